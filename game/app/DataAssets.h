#pragma once
// The start-up check of the data assets the loaded scene cannot play without, run before
// anything is stored: the id lists of its managers ("StateIds" with a StateManager, "PoolIds"
// with a Pool, "ParticleIds" with a ParticleManager), the action parameters when it has
// characters ("ActionParameters/StackParameters", "TerraformParameters",
// "UseMachineParameters", each of its own class) and every animation controller an Animator
// names in the scene file or in the templates ("Animations/<name>"). A missing or malformed one
// throws an Engine::LoadError that names the file and the JSON path, as a bad scene file does; the
// game ends with status 2.

#include <filesystem>

namespace Engine {
class Scene;
}

// Checks the assets under assetsRoot/Resources that the loaded scene needs, and the
// controllers that sceneFile and the templates under templatesDir name.
void CheckGameDataAssets(const Engine::Scene& scene, const std::filesystem::path& assetsRoot,
                         const std::filesystem::path& sceneFile,
                         const std::filesystem::path& templatesDir);

// The same check in two parts, so that the files can be read on a worker: what the scene
// needs (on the main thread: it looks at the scene), then the files read and checked (on any
// thread, which then has the resource cache to itself until it is done).
struct GameDataChecks {
    bool stateIds = false, viewIds = false, poolIds = false, particleIds = false,
         actionParameters = false;
    std::filesystem::path assetsRoot, sceneFile, templatesDir;
};
GameDataChecks PlanGameDataChecks(const Engine::Scene& scene,
                                  const std::filesystem::path& assetsRoot,
                                  const std::filesystem::path& sceneFile,
                                  const std::filesystem::path& templatesDir);
void RunGameDataChecks(const GameDataChecks& checks);
