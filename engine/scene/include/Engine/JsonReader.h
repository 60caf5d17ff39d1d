#pragma once
// Reading component fields and data assets from JSON. The reader walks a type's fields through
// its Visit member template:
//
//   template <class V> void Visit(V& v) { v("m_poolId", m_poolId); v("m_amount", m_amount); }
//
// Supported field types: bool, integers, floats, strings, enums (by name, see EnumNames),
// glm vectors, rotations (Euler degrees), colours, vectors of these, nested structs with their
// own Visit, and Handle<T> references (an object path, or "template:Name").
//
// Only the JSON document's declaration is needed here: every step that looks into a JSON value
// is a plain function of JsonReader.cpp, so a unit that instantiates the reader for its types
// (a module's component registration) does not compile the JSON library.

#include "Engine/Color.h"
#include "Engine/ComponentType.h"
#include "Engine/EnumNames.h"
#include "Engine/FieldTraits.h"
#include "Engine/GameObject.h"
#include "Engine/LoadError.h"
#include "Engine/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// An object reference met while reading, resolved once the whole file is built.
struct PendingReference {
    void* handle;                             // the Handle<T> field
    void (*assign)(void* handle, Object* o);  // stores o in it
    Object* (*pick)(GameObject& go);          // the object itself, or its component of type T
    std::string path;
    std::string pointer;
    std::string targetType;
};

struct LoadContext {
    std::string file;
    std::vector<PendingReference> references;
};

class JsonReader {
public:
    // Reads the fields of `object`, found at `pointer` in the file.
    JsonReader(const nlohmann::json& object, std::string pointer, LoadContext& context)
        : m_json(object), m_pointer(std::move(pointer)), m_ctx(context) {}

    // One visited field: read when the object has its key, left as it is otherwise.
    template <class T>
    void operator()(std::string_view name, T& field) {
        m_visited.push_back(name);
        if (const nlohmann::json* j = Member(name)) Read(*j, field, Child(m_pointer, name));
    }

    // Reads the fields of `out` from this reader's object, then fails on a key that no field
    // claimed, except `ignored`.
    template <class T>
    void ReadFields(T& out, std::initializer_list<std::string_view> ignored = {}) {
        ExpectObject(m_json, m_pointer);
        out.Visit(*this);
        RejectUnknownKeys(ignored);
    }

    // Fails on a key that no visited field claimed (a misspelt field name), except `ignored`.
    void RejectUnknownKeys(std::initializer_list<std::string_view> ignored = {}) const;

    [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const;

    LoadContext& context() { return m_ctx; }
    const std::string& pointer() const { return m_pointer; }

    template <class T>
    void Read(const nlohmann::json& j, T& out, const std::string& at) {
        if constexpr (std::is_same_v<T, bool>) {
            out = ReadBool(j, at);
        } else if constexpr (std::is_integral_v<T>) {
            out = static_cast<T>(
                ReadInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), at));
        } else if constexpr (std::is_floating_point_v<T>) {
            out = static_cast<T>(ReadNumber(j, at));
        } else if constexpr (std::is_same_v<T, std::string>) {
            out = ReadString(j, at);
        } else if constexpr (NamedEnum<T>) {
            const auto& names = EnumNames<T>::names;
            out = static_cast<T>(ReadEnumIndex(j, names.data(), names.size(), at));
        } else if constexpr (std::is_same_v<T, glm::vec2>) {
            ReadFloats(j, &out.x, 2, at);
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            ReadFloats(j, &out.x, 3, at);
        } else if constexpr (std::is_same_v<T, glm::vec4>) {
            ReadFloats(j, &out.x, 4, at);
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            out = ReadRotation(j, at);
        } else if constexpr (std::is_same_v<T, Color>) {
            out = ReadColor(j, at);
        } else if constexpr (IsVector<T>::value) {
            const std::size_t n = ArraySize(j, at);
            out.clear();
            out.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                Read(Element(j, i), out[i], at + "/" + std::to_string(i));
        } else if constexpr (IsHandle<T>::value) {
            ReadHandle(j, out, at);
        } else if constexpr (Visitable<T, JsonReader>) {
            JsonReader nested(j, at, m_ctx);
            nested.ReadFields(out);
        } else {
            static_assert(sizeof(T) == 0, "this field type cannot be read from JSON");
        }
    }

private:
    // The value of a key of this reader's object; none when the key is absent.
    const nlohmann::json* Member(std::string_view name) const;
    // The pointer of a key under `at`.
    static std::string Child(const std::string& at, std::string_view key);

    bool ReadBool(const nlohmann::json& j, const std::string& at) const;
    // An integer within [min, max], given as the bounds of the field's type.
    long long ReadInteger(const nlohmann::json& j, long long min, unsigned long long max,
                          const std::string& at) const;
    double ReadNumber(const nlohmann::json& j, const std::string& at) const;
    std::string ReadString(const nlohmann::json& j, const std::string& at) const;
    // The index of a value given by name (one of `names`) or by number.
    std::size_t ReadEnumIndex(const nlohmann::json& j, const char* const* names, std::size_t count,
                              const std::string& at) const;
    void ReadFloats(const nlohmann::json& j, float* out, std::size_t n,
                    const std::string& at) const;
    // Euler degrees [x, y, z], or a quaternion [x, y, z, w].
    glm::quat ReadRotation(const nlohmann::json& j, const std::string& at) const;
    // "#RRGGBB", "#RRGGBBAA", or an array of 3 or 4 numbers.
    Color ReadColor(const nlohmann::json& j, const std::string& at) const;
    // Fails unless j is an array; returns its size.
    std::size_t ArraySize(const nlohmann::json& j, const std::string& at) const;
    static const nlohmann::json& Element(const nlohmann::json& j, std::size_t i);
    void ExpectObject(const nlohmann::json& j, const std::string& at) const;
    // The path of a reference; none for null.
    std::optional<std::string> ReadReferencePath(const nlohmann::json& j,
                                                 const std::string& at) const;

    template <class T>
    void ReadHandle(const nlohmann::json& j, Handle<T>& out, const std::string& at) {
        out.Reset();
        auto path = ReadReferencePath(j, at);
        if (!path) return;
        PendingReference ref;
        ref.handle = &out;
        ref.assign = [](void* h, Object* o) {
            static_cast<Handle<T>*>(h)->SetId(o ? o->Id() : ObjectId{});
        };
        ref.pick = [](GameObject& go) -> Object* {
            if constexpr (std::is_same_v<T, GameObject>)
                return &go;
            else
                return go.GetComponent<T>();
        };
        ref.path = std::move(*path);
        ref.pointer = at;
        if constexpr (std::is_same_v<T, GameObject>)
            ref.targetType = "object";
        else
            ref.targetType = "component";
        m_ctx.references.push_back(std::move(ref));
    }

    const nlohmann::json& m_json;
    std::string m_pointer;
    LoadContext& m_ctx;
    std::vector<std::string_view> m_visited;
};

// Reads a plain data asset (no object references) from JSON; throws LoadError. Keys in
// `ignored` are left to the caller (a "type" tag that chose the class).
template <class T>
void ReadAsset(const nlohmann::json& j, T& out, const std::string& file,
               std::initializer_list<std::string_view> ignored = {}) {
    LoadContext ctx{file, {}};
    JsonReader reader(j, "", ctx);
    if constexpr (Visitable<T, JsonReader>)
        reader.ReadFields(out, ignored);
    else
        reader.Read(j, out, "");
    if (!ctx.references.empty())
        throw LoadError(file, ctx.references.front().pointer,
                        "a data asset cannot refer to objects");
}

}  // namespace Engine
