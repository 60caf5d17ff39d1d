/*
 * Loads parameter assets and turns each into the class its "type" names. Load answers from a cache
 * while the resources' cache serial is unchanged, else goes through LoadUncached to Read, which
 * picks a registered reader. Read reports problems by throwing; LoadUncached turns those into log
 * lines and null.
 */
#include "characters/ActionParameters.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"

#include <nlohmann/json.hpp>

#include <map>

namespace {

using ReaderMap =
    std::map<std::string,
             std::shared_ptr<const ActionParameters> (*)(const nlohmann::json&, const std::string&),
             std::less<>>;

constexpr std::string_view c_folder = "ActionParameters/";

ReaderMap& Readers() {
    static ReaderMap readers;
    return readers;
}

}  // namespace

std::string ActionName(ActionList action) {
    const std::string_view name = Engine::EnumName(action);
    // A value with an empty enum name, such as 9, prints as "9".
    return name.empty() ? std::to_string(static_cast<std::int32_t>(action)) : std::string(name);
}

void ActionParameters::RegisterReader(const std::string& typeName, Reader reader) {
    Readers()[typeName] = reader;
}

namespace {

// Parameters already read, by file: data assets are shared read-only, so every action of a
// kind shares one copy, and starting an action reads and allocates nothing once warm.
struct ParsedParameters {
    unsigned cacheSerial;  // the resources' cache it was read from
    std::shared_ptr<const ActionParameters> parameters;
};

std::map<std::string, ParsedParameters, std::less<>>& Parsed() {
    static std::map<std::string, ParsedParameters, std::less<>> parsed;
    return parsed;
}

}  // namespace

// A changed serial makes the stored copy stale and the file is read again; callers still holding
// the old copy keep it alive through their pointer. Failures are not stored, so each call for a
// bad file tries and logs again.
std::shared_ptr<const ActionParameters> ActionParameters::Load(std::string_view file) {
    auto& parsed = Parsed();
    const auto known = parsed.find(file);
    if (known != parsed.end() && known->second.cacheSerial == Engine::Resources::CacheSerial())
        return known->second.parameters;
    std::shared_ptr<const ActionParameters> parameters = LoadUncached(file);
    if (parameters)
        parsed.insert_or_assign(std::string(file),
                                ParsedParameters{Engine::Resources::CacheSerial(), parameters});
    return parameters;
}

std::shared_ptr<const ActionParameters> ActionParameters::LoadUncached(std::string_view file) {
    const std::string name = std::string(c_folder) + std::string(file);
    // Tested before Read so that a null document ends as an information line, where Read would
    // throw for it.
    if (!Engine::Resources::LoadJson(name)) {
        Engine::Log::Info(name + " not found in Resources");
        return nullptr;
    }
    try {
        return Read(file);
    } catch (const Engine::LoadError& e) {
        Engine::Log::Error(e.what());
        return nullptr;
    }
}

std::shared_ptr<const ActionParameters> ActionParameters::Read(std::string_view file) {
    const std::string name = std::string(c_folder) + std::string(file);
    // Used only in error messages; the document itself is fetched by name.
    const std::string path =
        (Engine::Resources::AssetsRoot() / "Resources" / (name + ".json")).string();
    const nlohmann::json* json = Engine::Resources::LoadJson(name);
    if (!json) throw Engine::LoadError(path, "", "missing or not valid JSON");
    if (!json->is_object()) throw Engine::LoadError(path, "", "expected an object");
    const auto type = json->find("type");
    if (type == json->end()) {
        auto p = std::make_shared<ActionParameters>();
        ReadFields(*json, *p, path);
        return p;
    }
    if (!type->is_string())
        throw Engine::LoadError(path, "/type", "expected the name of a parameters class");
    const std::string typeName = type->get<std::string>();
    // The base class is built in here, ahead of the table, so it needs no registration and a
    // reader registered under this name is not consulted.
    if (typeName == "ActionParameters") {
        auto p = std::make_shared<ActionParameters>();
        ReadFields(*json, *p, path);
        return p;
    }
    const auto reader = Readers().find(typeName);
    if (reader == Readers().end())
        throw Engine::LoadError(path, "/type", "unknown parameters class \"" + typeName + "\"");
    return reader->second(*json, path);
}
