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

std::shared_ptr<const ActionParameters> ActionParameters::Load(std::string_view file) {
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
