#pragma once
// Shared pieces of the framework suites: a scratch assets folder whose Resources the tests
// write, and a fixture with a scene, a fresh clock and an in-memory preferences store.

#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Random.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace GameCoreTest {

// A temporary assets root; Write("StateIds", json) creates Resources/StateIds.json. The previous
// root comes back when it goes.
class TempResources {
public:
    TempResources() : m_previous(Engine::Resources::AssetsRoot()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gamecore-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
        std::filesystem::create_directories(m_root / "Resources");
        Engine::Resources::SetAssetsRoot(m_root);
    }
    ~TempResources() {
        Engine::Resources::SetAssetsRoot(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    void Write(const std::string& name, const std::string& json) {
        std::ofstream(m_root / "Resources" / (name + ".json")) << json;
        Engine::Resources::ClearCache();
    }
    void Remove(const std::string& name) {
        std::filesystem::remove(m_root / "Resources" / (name + ".json"));
        Engine::Resources::ClearCache();
    }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_root;
};

// Members are built in this order and torn down in reverse: the scene goes first, while the
// store its components talk to is still installed.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() {
        Engine::Time::Reset();
        Engine::Random::Seed(1234);
        Engine::Prefs::SetCurrent(store.get());
        Engine::Scene::SetCurrent(&scene);
        resources.Write("StateIds", R"({"Ids": ["loading", "menu", "game", "success", "failed"]})");
        resources.Write("PoolIds", R"({"Ids": []})");
    }
    ~SceneFixture() override { Engine::Prefs::SetCurrent(nullptr); }

    void Frame(float dt = 1.f / 60) { scene.Frame(dt); }

    std::unique_ptr<Engine::PrefsStore> store = Engine::PrefsStore::OpenInMemory();
    TempResources resources;
    Engine::Scene scene;
};

}  // namespace GameCoreTest
