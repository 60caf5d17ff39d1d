#pragma once
// Builds scene objects from JSON files (assets/scenes/*.json, assets/templates/*.json).
//
// An object: { "name", "active", "layer", "transform": { "position", "rotation" (Euler
// degrees), "scale" }, "components": [ { "type": "...", "enabled": true, <fields> } ],
// "children": [ ... ] }. An object may also be an instance of a template:
// { "name": "Player", "template": "Player", "transform": ... } copies the template and then
// applies its own name, active flag, layer, transform, extra components and children.
// A scene file is an object whose children are the scene's roots. A reference is the path of
// an object from the scene root ("/World/Room1/Tiles/T03"; in a template file, from the
// template's root, "/" being the root itself) or "template:Name".
//
// Every failure throws LoadError naming the file and the JSON path; nothing is attached to
// the scene then. Files are read within Resources::kMaxFileBytes and kMaxJsonDepth; objects
// nest at most kMaxObjectDepth deep, counting the objects of the templates they instantiate,
// and templates load within templates at most kMaxObjectDepth deep.

#include "Engine/LoadError.h"
#include "Engine/Scene.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Deepest nesting of objects (the default level nests 7 deep).
inline constexpr std::size_t kMaxObjectDepth = 64;

class SceneLoader {
public:
    // templatesDir holds "<Name>.json" files for "template:Name" references.
    SceneLoader(Scene& scene, std::filesystem::path templatesDir);

    // Loads a scene file and attaches (and wakes) its roots in file order; returns them.
    std::vector<GameObject*> LoadScene(const std::filesystem::path& file);
    // Loads scene text (tests); `file` only names it in errors.
    std::vector<GameObject*> LoadSceneText(const std::string& text, const std::string& file);
    // Loads a scene document parsed before (ParseJson), so that one parse serves many loads.
    std::vector<GameObject*> LoadSceneJson(const nlohmann::json& doc, const std::string& file);
    // Returns the template of that name, loading it on first use; throws when missing.
    GameObject* GetTemplate(const std::string& name);

private:
    struct Build;
    std::unique_ptr<GameObject> BuildObject(Build& build, const nlohmann::json& j,
                                            const std::string& at);
    void ResolveReferences(Build& build);

    Scene& m_scene;
    std::filesystem::path m_templatesDir;
    std::vector<std::string> m_loading;  // templates being built, to catch cycles
    std::size_t m_depth = 0;             // levels of the objects being built, templates' included
};

}  // namespace Engine
