// Template files: the input is read as the template "Fuzz" from a folder that also holds the
// game's own templates (so it can instantiate or refer to them, or to itself), then placed in
// a scene as an instance, with every component type of the game registered. A bad file is a
// LoadError naming it, never a crash, and a good one builds, clones and tears down cleanly.

#include "Engine/LoadError.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "FuzzInput.h"
#include "app/ComponentRegistration.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A folder of this process with links to the game's templates; the input goes in beside them.
struct TemplateFolder {
    fs::path dir = fs::temp_directory_path() / ("idle-fuzz-template-" + std::to_string(getpid()));
    TemplateFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(fs::path(IDLE_ASSETS_DIR) / "templates"))
            fs::create_symlink(entry.path(), dir / entry.path().filename());
        RegisterAllComponents();
        Engine::Log::RemoveAllSinks();  // a bad file's lines are expected by the thousand
    }
    ~TemplateFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TemplateFolder folder;
    {
        std::ofstream out(folder.dir / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Engine::Scene scene;
    Engine::Scene::SetCurrent(&scene);
    try {
        Engine::SceneLoader loader(scene, folder.dir);
        loader.GetTemplate("Fuzz");
        // As a scene places it: an instance with its own name and transform, cloned from it.
        loader.LoadSceneText(
            R"({"children": [{"name": "Placed", "template": "Fuzz",
                "transform": {"position": [1, 0, 2], "rotation": [0, 90, 0]}}]})",
            "fuzz-scene.json");
    } catch (const Engine::LoadError&) {
    }
    Engine::Scene::SetCurrent(nullptr);
    return 0;
}
