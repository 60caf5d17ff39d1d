#pragma once
// Parameters of one action kind, a data asset under "ActionParameters/" in the resources:
//
//   Resources/ActionParameters/StackParameters.json
//   { "type": "StackActionParameters", "Action": "Stack", "WalkSpeedRatio": 1, "StartDelay": 0.5 }
//
// "type" names the asset's class; an asset without it is a plain ActionParameters. Classes of
// parameters register under their name with RegisterKind, so the actions that need more fields
// bring their own class and find it again with a dynamic cast.

#include "Engine/JsonReader.h"
#include "characters/ActionList.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

class ActionParameters {
public:
    virtual ~ActionParameters() = default;

    ActionList Action = ActionList::None;  // the kind the asset belongs to; actions ignore it
    float WalkSpeedRatio = 1.f;            // factor on the base walking speed while acting

    template <class V>
    void Visit(V& v) {
        v("Action", Action);
        v("WalkSpeedRatio", WalkSpeedRatio);
    }

    // Loads "ActionParameters/<file>"; none when it is missing (an information line), malformed
    // or of an unknown type (an error line naming the file). Read once per file (until the
    // resources' cache is cleared) and shared by every caller.
    static std::shared_ptr<const ActionParameters> Load(std::string_view file);
    // Reads "ActionParameters/<file>" like Load, but throws an Engine::LoadError naming the file
    // (and the JSON path) when it is missing, malformed or of an unknown type. The start-up
    // check of the game's data assets uses it.
    static std::shared_ptr<const ActionParameters> Read(std::string_view file);

    // Makes a class of parameters loadable by its "type" name.
    template <class T>
    static void RegisterKind(const std::string& typeName) {
        RegisterReader(typeName, [](const nlohmann::json& j, const std::string& file) {
            auto p = std::make_shared<T>();
            ReadFields(j, *p, file);
            return std::shared_ptr<const ActionParameters>(std::move(p));
        });
    }

private:
    // Load without the cache: Read, with a missing file logged as information and a bad one
    // as an error.
    static std::shared_ptr<const ActionParameters> LoadUncached(std::string_view file);
    using Reader = std::shared_ptr<const ActionParameters> (*)(const nlohmann::json&,
                                                               const std::string& file);
    static void RegisterReader(const std::string& typeName, Reader reader);
    template <class T>
    static void ReadFields(const nlohmann::json& j, T& out, const std::string& file);
};

template <class T>
void ActionParameters::ReadFields(const nlohmann::json& j, T& out, const std::string& file) {
    Engine::ReadAsset(j, out, file, {"type"});
}
