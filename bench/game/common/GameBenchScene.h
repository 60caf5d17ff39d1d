#pragma once
// A game scene for a benchmark, prepared as the game binary prepares its own: only errors
// logged, the clock reset and the random numbers seeded, the assets of the source tree, a
// preferences store in memory, the game's component types registered (once a process). The
// scene and the store are the current ones while it lives. The systems are the benchmark's
// to add (AddEngineSystems for all of them).

#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Random.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"
#include "app/ComponentRegistration.h"

#include <cstdint>
#include <memory>
#include <string>

class GameBenchScene {
public:
    explicit GameBenchScene(std::uint64_t seed) {
        Engine::Log::RemoveAllSinks();
        Engine::Log::AddSink(Engine::Log::MakeConsoleSink(Engine::LogLevel::Error));
        Engine::Time::Reset();
        Engine::Random::Seed(seed);
        Engine::Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        Engine::Prefs::SetCurrent(m_store.get());
        Engine::Scene::SetCurrent(&m_scene);
        static const bool registered = [] {
            RegisterAllComponents();  // the game binary's own list
            return true;
        }();
        (void)registered;
    }
    ~GameBenchScene() {
        Engine::Scene::SetCurrent(nullptr);
        Engine::Prefs::SetCurrent(nullptr);
    }
    GameBenchScene(const GameBenchScene&) = delete;
    GameBenchScene& operator=(const GameBenchScene&) = delete;

    Engine::Scene& scene() { return m_scene; }

    // The default level: the game's own scene file and templates.
    void LoadDefaultLevel() {
        Engine::SceneLoader(m_scene, std::string(IDLE_ASSETS_DIR) + "/templates")
            .LoadScene(std::string(IDLE_ASSETS_DIR) + "/scenes/Main.json");
    }

private:
    std::unique_ptr<Engine::PrefsStore> m_store = Engine::PrefsStore::OpenInMemory();
    Engine::Scene m_scene;
};
