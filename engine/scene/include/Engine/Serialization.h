#pragma once
// Reading component fields and data assets from JSON, and remapping object references when a
// subtree is copied. Both walk a type's fields through its Visit member template:
//
//   template <class V> void Visit(V& v) { v("m_poolId", m_poolId); v("m_amount", m_amount); }
//
// Supported field types: bool, integers, floats, strings, enums (by name, see EnumNames),
// glm vectors, rotations (Euler degrees), colours, vectors of these, nested structs with their
// own Visit, and Handle<T> references (an object path, or "template:Name").

#include "Engine/Color.h"
#include "Engine/ComponentType.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// A data file that cannot be used: names the file and the JSON path inside it.
class LoadError : public std::runtime_error {
public:
    LoadError(const std::string& file, const std::string& pointer, const std::string& message)
        : std::runtime_error(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message) {}
};

// Names of an enumeration's values, indexed by value:
//   template <> struct Engine::EnumNames<GroundUnlockMode> {
//       static constexpr std::array names{"Free", "Currency", "Rewarded", "GateKeeper"};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

template <class E>
std::string_view EnumName(E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < EnumNames<E>::names.size() ? std::string_view(EnumNames<E>::names[i]) : "";
}

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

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
    JsonReader(const nlohmann::json& object, std::string pointer, LoadContext& context)
        : m_json(object), m_pointer(std::move(pointer)), m_ctx(context) {}

    template <class T>
    void operator()(std::string_view name, T& field) {
        m_visited.push_back(name);
        auto it = m_json.find(name);
        if (it == m_json.end()) return;
        Read(*it, field, m_pointer + "/" + std::string(name));
    }

    // Fails on a key that no visited field claimed (a misspelt field name), except `ignored`.
    void RejectUnknownKeys(std::initializer_list<std::string_view> ignored = {}) const {
        for (auto it = m_json.begin(); it != m_json.end(); ++it) {
            const std::string& key = it.key();
            if (std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
            if (std::find(m_visited.begin(), m_visited.end(), key) == m_visited.end())
                Fail(m_pointer + "/" + key, "unknown field");
        }
    }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
        throw LoadError(m_ctx.file, pointer, message);
    }

    LoadContext& context() { return m_ctx; }
    const std::string& pointer() const { return m_pointer; }

    template <class T>
    void Read(const nlohmann::json& j, T& out, const std::string& at) {
        using nlohmann::json;
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) Fail(at, "expected true or false");
            out = j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) Fail(at, "expected an integer");
            const auto v = j.get<long long>();
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<unsigned long long>(v) >
                              static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                Fail(at, "integer out of range");
            out = static_cast<T>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) Fail(at, "expected a number");
            out = j.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) Fail(at, "expected a string");
            out = j.get<std::string>();
        } else if constexpr (NamedEnum<T>) {
            ReadEnum(j, out, at);
        } else if constexpr (std::is_same_v<T, glm::vec2>) {
            ReadFloats(j, &out.x, 2, at);
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            ReadFloats(j, &out.x, 3, at);
        } else if constexpr (std::is_same_v<T, glm::vec4>) {
            ReadFloats(j, &out.x, 4, at);
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            if (j.is_array() && j.size() == 4) {
                float v[4];
                ReadFloats(j, v, 4, at);
                out = glm::quat(v[3], v[0], v[1], v[2]);
            } else {
                glm::vec3 e;
                ReadFloats(j, &e.x, 3, at);
                out = EulerDegrees(e);
            }
        } else if constexpr (std::is_same_v<T, Color>) {
            ReadColor(j, out, at);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) Fail(at, "expected an array");
            out.clear();
            out.resize(j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                Read(j[i], out[i], at + "/" + std::to_string(i));
        } else if constexpr (IsHandle<T>::value) {
            ReadHandle(j, out, at);
        } else if constexpr (Visitable<T, JsonReader>) {
            if (!j.is_object()) Fail(at, "expected an object");
            JsonReader nested(j, at, m_ctx);
            out.Visit(nested);
            nested.RejectUnknownKeys();
        } else {
            static_assert(sizeof(T) == 0, "this field type cannot be read from JSON");
        }
    }

private:
    void ReadFloats(const nlohmann::json& j, float* out, std::size_t n, const std::string& at) {
        if (!j.is_array() || j.size() != n)
            Fail(at, "expected an array of " + std::to_string(n) + " numbers");
        for (std::size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) Fail(at + "/" + std::to_string(i), "expected a number");
            out[i] = j[i].get<float>();
        }
    }

    void ReadColor(const nlohmann::json& j, Color& out, const std::string& at) {
        if (j.is_string()) {
            auto c = Color::FromHex(j.get<std::string>());
            if (!c) Fail(at, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            out = *c;
            return;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float v[4] = {1, 1, 1, 1};
            ReadFloats(j, v, j.size(), at);
            out = {v[0], v[1], v[2], v[3]};
            return;
        }
        Fail(at, "expected a colour \"#RRGGBB\" or an array of 3 or 4 numbers");
    }

    template <class E>
    void ReadEnum(const nlohmann::json& j, E& out, const std::string& at) {
        const auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            const auto s = j.get<std::string>();
            for (std::size_t i = 0; i < names.size(); ++i)
                if (s == names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
            Fail(at, "unknown value \"" + s + "\"");
        }
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            if (v < 0 || v >= static_cast<long long>(names.size())) Fail(at, "value out of range");
            out = static_cast<E>(v);
            return;
        }
        Fail(at, "expected the name of a value");
    }

    template <class T>
    void ReadHandle(const nlohmann::json& j, Handle<T>& out, const std::string& at) {
        out.Reset();
        if (j.is_null()) return;
        if (!j.is_string()) Fail(at, "expected an object path or null");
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
        ref.path = j.get<std::string>();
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

// Points references into a copied subtree at the copy. The map is sorted by original index.
class HandleRemapper {
public:
    explicit HandleRemapper(const std::vector<std::pair<ObjectId, ObjectId>>& map) : m_map(map) {}

    template <class T>
    void operator()(std::string_view, T& field) {
        Remap(field);
    }

    template <class T>
    void Remap(T& field) {
        if constexpr (IsHandle<T>::value) {
            const ObjectId id = field.Id();
            auto it = std::lower_bound(m_map.begin(), m_map.end(), id.index,
                                       [](const std::pair<ObjectId, ObjectId>& e, std::uint32_t i) {
                                           return e.first.index < i;
                                       });
            if (it != m_map.end() && it->first == id) field.SetId(it->second);
        } else if constexpr (IsVector<T>::value) {
            for (auto& e : field)
                Remap(e);
        } else if constexpr (Visitable<T, HandleRemapper>) {
            field.Visit(*this);
        }
    }

private:
    const std::vector<std::pair<ObjectId, ObjectId>>& m_map;
};

// The names under which component types appear in scene files.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(const std::string& name) {
        ComponentType& type = detail::MutableTypeOf<T>();
        type.name = name;
        if constexpr (Visitable<T, JsonReader>)
            type.read = [](Component& c, JsonReader& r) { static_cast<T&>(c).Visit(r); };
        else
            type.read = [](Component&, JsonReader&) {};
        if constexpr (Visitable<T, HandleRemapper>)
            type.remap = [](Component& c, HandleRemapper& r) { static_cast<T&>(c).Visit(r); };
        m_types[name] = &type;
    }
    const ComponentType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, const ComponentType*, std::less<>> m_types;
};

template <class T>
void RegisterComponent(const std::string& name) {
    ComponentRegistry::Instance().Register<T>(name);
}

// Reads a plain data asset (no object references) from JSON; throws LoadError.
template <class T>
void ReadAsset(const nlohmann::json& j, T& out, const std::string& file) {
    LoadContext ctx{file, {}};
    JsonReader reader(j, "", ctx);
    reader.Read(j, out, "");
    if (!ctx.references.empty())
        throw LoadError(file, ctx.references.front().pointer,
                        "a data asset cannot refer to objects");
}

}  // namespace Engine
