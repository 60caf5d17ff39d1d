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

std::shared_ptr<const ActionParameters> ActionParameters::Load(std::string_view file) {
    auto& parsed = Parsed();
    const auto known = parsed.find(file);
    if (known != parsed.end() && known->second.cacheSerial == Engine::Resources::CacheSerial())
        return known->second.parameters;
    std::shared_ptr<const ActionParameters> parameters = Read(file);
    if (parameters)
        parsed.insert_or_assign(std::string(file),
                                ParsedParameters{Engine::Resources::CacheSerial(), parameters});
    return parameters;
}

std::shared_ptr<const ActionParameters> ActionParameters::Read(std::string_view file) {
    const std::string name = std::string(c_folder) + std::string(file);
    const nlohmann::json* json = Engine::Resources::LoadJson(name);
    if (!json) {
        Engine::Log::Info(name + " not found in Resources");
        return nullptr;
    }
    if (!json->is_object()) {
        Engine::Log::Error(name + ": expected an object");
        return nullptr;
    }
    try {
        const auto type = json->find("type");
        if (type == json->end()) {
            auto p = std::make_shared<ActionParameters>();
            ReadFields(*json, *p, name);
            return p;
        }
        if (!type->is_string()) {
            Engine::Log::Error(name + ": /type: expected the name of a parameters class");
            return nullptr;
        }
        const std::string typeName = type->get<std::string>();
        if (typeName == "ActionParameters") {
            auto p = std::make_shared<ActionParameters>();
            ReadFields(*json, *p, name);
            return p;
        }
        const auto reader = Readers().find(typeName);
        if (reader == Readers().end()) {
            Engine::Log::Error(name + ": /type: unknown parameters class \"" + typeName + "\"");
            return nullptr;
        }
        return reader->second(*json, name);
    } catch (const Engine::LoadError& e) {
        Engine::Log::Error(e.what());
        return nullptr;
    }
}
