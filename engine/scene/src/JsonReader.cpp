/*
 * Turns JSON values into checked C++ values for loading. Each reader takes the value and its JSON
 * pointer, tests the type, and on a mismatch goes through Fail, which throws a LoadError naming
 * the file and the place. Since Fail does not return, code after a failed check can rely on the
 * type.
 */
#include "Engine/JsonReader.h"

#include "Engine/JsonFile.h"
#include "Engine/Transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine {

using nlohmann::json;

// Call this after the fields have been read: a key counts as known only if it is in m_visited or
// in the ignored list.
void JsonReader::RejectUnknownKeys(std::initializer_list<std::string_view> ignored) const {
    for (auto it = m_json.begin(); it != m_json.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
        if (std::find(m_visited.begin(), m_visited.end(), key) == m_visited.end())
            Fail(Child(m_pointer, key), "unknown field");
    }
}

void JsonReader::Fail(const std::string& pointer, const std::string& message) const {
    throw LoadError(m_ctx.file, pointer, message);
}

// Returns nullptr for an absent key, but a valid pointer for a key whose value is null. The
// pointer refers into m_json and does not own anything.
const json* JsonReader::Member(std::string_view name) const {
    auto it = m_json.find(name);
    return it == m_json.end() ? nullptr : &*it;
}

std::string JsonReader::Child(const std::string& at, std::string_view key) {
    return at + "/" + PointerToken(key);
}

bool JsonReader::ReadBool(const json& j, const std::string& at) const {
    if (!j.is_boolean()) Fail(at, "expected true or false");
    return j.get<bool>();
}

long long JsonReader::ReadInteger(const json& j, long long min, unsigned long long max,
                                  const std::string& at) const {
    if (!j.is_number_integer()) Fail(at, "expected an integer");
    const auto v = j.get<long long>();
    // The upper bound is unsigned, so only positive values are cast for it. With min -128 and max
    // 127, casting -1 would give a huge number and wrongly reject it.
    if (v < min || (v > 0 && static_cast<unsigned long long>(v) > max))
        Fail(at, "integer out of range");
    return v;
}

double JsonReader::ReadNumber(const json& j, const std::string& at) const {
    if (!j.is_number()) Fail(at, "expected a number");
    return j.get<double>();
}

std::string JsonReader::ReadString(const json& j, const std::string& at) const {
    if (!j.is_string()) Fail(at, "expected a string");
    return j.get<std::string>();
}

// Accepts the exact, case-sensitive name or its position in names: with count 3, the number 2
// passes and 3 fails.
std::size_t JsonReader::ReadEnumIndex(const json& j, const char* const* names, std::size_t count,
                                      const std::string& at) const {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (std::size_t i = 0; i < count; ++i)
            if (s == names[i]) return i;
        Fail(at, "unknown value \"" + s + "\"");
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < 0 || v >= static_cast<long long>(count)) Fail(at, "value out of range");
        return static_cast<std::size_t>(v);
    }
    Fail(at, "expected the name of a value");
}

void JsonReader::ReadFloats(const json& j, float* out, std::size_t n, const std::string& at) const {
    if (!j.is_array() || j.size() != n)
        Fail(at, "expected an array of " + std::to_string(n) + " numbers");
    for (std::size_t i = 0; i < n; ++i) {
        // Earlier elements are already written when this fails: [1, "x", 3] sets out[0], then
        // reports the pointer ending in "/1".
        if (!j[i].is_number()) Fail(at + "/" + std::to_string(i), "expected a number");
        out[i] = j[i].get<float>();
    }
}

glm::quat JsonReader::ReadRotation(const json& j, const std::string& at) const {
    if (j.is_array() && j.size() == 4) {
        float v[4];
        ReadFloats(j, v, 4, at);
        // The file order is x, y, z, w, but the glm constructor takes w first: [0, 0, 0, 1]
        // becomes the identity.
        return glm::quat(v[3], v[0], v[1], v[2]);
    }
    glm::vec3 e;
    ReadFloats(j, &e.x, 3, at);
    return EulerDegrees(e);
}

Color JsonReader::ReadColor(const json& j, const std::string& at) const {
    if (j.is_string()) {
        auto c = Color::FromHex(j.get_ref<const std::string&>());
        if (!c) Fail(at, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return *c;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha stays 1 when only three numbers are given: [0.5, 0, 0] reads as {0.5, 0, 0, 1}.
        float v[4] = {1, 1, 1, 1};
        ReadFloats(j, v, j.size(), at);
        return {v[0], v[1], v[2], v[3]};
    }
    Fail(at, "expected a colour \"#RRGGBB\" or an array of 3 or 4 numbers");
}

std::size_t JsonReader::ArraySize(const json& j, const std::string& at) const {
    if (!j.is_array()) Fail(at, "expected an array");
    return j.size();
}

// Does no checks; the caller must keep i below ArraySize.
const json& JsonReader::Element(const json& j, std::size_t i) {
    return j[i];
}

void JsonReader::ExpectObject(const json& j, const std::string& at) const {
    if (!j.is_object()) Fail(at, "expected an object");
}

// An explicit null gives nullopt, which stays distinct from an empty path string.
std::optional<std::string> JsonReader::ReadReferencePath(const json& j,
                                                         const std::string& at) const {
    if (j.is_null()) return std::nullopt;
    if (!j.is_string()) Fail(at, "expected an object path or null");
    return j.get<std::string>();
}

}  // namespace Engine
