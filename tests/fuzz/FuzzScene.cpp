// Scene files (and the templates they name, which share the object grammar) with every
// component type of the game registered: a bad file is a LoadError naming it, never a crash,
// and a good one builds and tears down cleanly.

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
        // No template folder: a template reference is a load error like any other.
        Engine::SceneLoader(scene, std::filesystem::path("/nonexistent-templates"))
            .LoadSceneText(Fuzz::Text(data, size), "fuzz.json");
    } catch (const Engine::LoadError&) {
    }
    Engine::Scene::SetCurrent(nullptr);
    return 0;
}
