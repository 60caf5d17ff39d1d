// Scene files with every component type of the game registered and the game's own templates
// to instantiate (template files themselves are the "template" target): a bad file is a
// LoadError naming it, never a crash, and a good one builds and tears down cleanly.

#include "Engine/LoadError.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "FuzzInput.h"
#include "app/ComponentRegistration.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        RegisterAllComponents();
        Engine::Log::RemoveAllSinks();  // a bad file's lines are expected by the thousand
        return true;
    }();
    (void)registered;
    Engine::Scene scene;
    Engine::Scene::SetCurrent(&scene);
    try {
        Engine::SceneLoader(scene, std::filesystem::path(IDLE_ASSETS_DIR) / "templates")
            .LoadSceneText(Fuzz::Text(data, size), "fuzz.json");
    } catch (const Engine::LoadError&) {
    }
    Engine::Scene::SetCurrent(nullptr);
    return 0;
}
