#include "Engine/JsonFile.h"

#include "Engine/LoadError.h"
#include "Engine/Resources.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Engine {

namespace {

using nlohmann::json;

// Builds the document as nlohmann's own DOM parser does, and knows at every moment the JSON
// pointer of the value being read, so that a failure can name it.
class DocumentBuilder {
public:
    DocumentBuilder(json& root, const std::string& file) : m_root(root), m_file(file) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(json::number_integer_t v) { return Value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Value(v); }
    bool string(json::string_t& v) { return Value(std::move(v)); }
    bool binary(json::binary_t& v) { return Value(std::move(v)); }

    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(json::string_t& key) {
        Level& level = m_stack.back();
        level.member = &(*level.value)[key];
        level.key = key;
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // nlohmann's messages start with "[json.exception.parse_error.101] ".
        std::string_view what = e.what();
        if (const auto end = what.find("] "); what.front() == '[' && end != what.npos)
            what.remove_prefix(end + 2);
        throw LoadError(m_file, Pointer(), "not valid JSON: " + std::string(what));
    }

private:
    struct Level {
        json* value;
        json* member = nullptr;  // in an object: the value of the key just read
        std::string key;
    };

    // The pointer of the value being read: through the open containers (each the last element
    // or the member of the key just read in its parent), then the next index of an array or
    // the key just read in an object.
    std::string Pointer() const {
        std::string pointer;
        for (std::size_t i = 0; i < m_stack.size(); ++i) {
            const Level& level = m_stack[i];
            const bool open = i + 1 < m_stack.size();  // an element of it is being read
            if (level.value->is_array()) {
                pointer += "/" + std::to_string(level.value->size() - (open ? 1 : 0));
            } else if (level.member) {
                pointer += "/" + PointerToken(level.key);
            } else {
                break;  // between members: the object itself
            }
        }
        return pointer;
    }

    template <class V>
    json* Place(V&& v) {
        if (m_stack.empty()) {
            m_root = json(std::forward<V>(v));
            return &m_root;
        }
        Level& level = m_stack.back();
        if (level.value->is_array()) {
            level.value->emplace_back(std::forward<V>(v));
            return &level.value->back();
        }
        json* member = level.member;
        *member = json(std::forward<V>(v));
        return member;
    }

    template <class V>
    bool Value(V&& v) {
        Place(std::forward<V>(v));
        Done();
        return true;
    }

    bool Open(json::value_t type) {
        if (m_stack.size() >= kMaxJsonDepth)
            throw LoadError(m_file, Pointer(),
                            "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        json* value = Place(type);
        m_stack.push_back({value});
        return true;
    }

    bool Close() {
        m_stack.pop_back();
        Done();
        return true;
    }

    // A value is complete: its object now sits between members.
    void Done() {
        if (!m_stack.empty()) m_stack.back().member = nullptr;
    }

    json& m_root;
    const std::string& m_file;
    std::vector<Level> m_stack;
};

}  // namespace

std::string PointerToken(std::string_view key) {
    std::string token;
    token.reserve(key.size());
    for (const char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

json ParseJson(const std::string& text, const std::string& file) {
    json document;
    DocumentBuilder builder(document, file);
    json::sax_parse(text, &builder);
    return document;
}

json ReadJsonFile(const std::filesystem::path& path) {
    std::string why;
    auto text = Resources::ReadFile(path, &why);
    if (!text) throw LoadError(path.string(), "", why);
    return ParseJson(*text, path.string());
}

}  // namespace Engine
