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
