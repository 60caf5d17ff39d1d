// World benchmarks: the assembly of a world (restore of a save with every other tile bought,
// element set-up, the navigation-mesh build, idle units) for the default level and for a
// generated level of 1,000 tiles and 1,000 elements; and SaveWorld of both levels into a store
// on disk, the caller's cost with the write in the background beside the cost of waiting for
// the disk. The scene is loaded outside the timing.

#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Resources.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"
#include "app/ComponentRegistration.h"
#include "world/World.h"
#include "world/ground/GroundTile.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using nlohmann::json;

const std::filesystem::path kAssets = IDLE_ASSETS_DIR;

// A scratch data directory for an on-disk store, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "world-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Rooms of 10 x 10 tiles, five to a row, each tile with one element on it; the first tile of
// each room's rows is free and every other tile needs its left neighbour.
std::string GeneratedLevel(int rooms) {
    constexpr float cell = 6.f;
    constexpr int perRow = 5;
    json roomObjects = json::array();
    for (int r = 0; r < rooms; ++r) {
        const int column = r % perRow, row = r / perRow;
        json tiles = json::array(), elements = json::array();
        const std::string roomName = "Room" + std::to_string(r);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const int x = column * 10 + i, y = row * 10 + j;
                const std::string name = "T" + std::to_string(x) + "_" + std::to_string(y);
                json requirements = json::array();
                if (i > 0)
                    requirements.push_back("/World/" + roomName + "/Tiles/T" +
                                           std::to_string(x - 1) + "_" + std::to_string(y));
                tiles.push_back(
                    {{"name", name},
                     {"transform", {{"position", {cell * x, 0, cell * y}}}},
                     {"components",
                      {{{"type", "GroundTile"},
                        {"m_unlockMode", i == 0 ? "Free" : "Currency"},
                        {"m_currency", "coin"},
                        {"m_currencyAmount", 10 + 5 * i},
                        {"m_unlockRequirements", requirements},
                        {"m_syncToGrid", true}}}},
                     {"children",
                      {{{"name", "Model"},
                        {"components", {{{"type", "MeshRenderer"}, {"mesh", "tile"}}}}},
                       {{"name", "Price"},
                        {"components",
                         {{{"type", "Canvas"}, {"space", "world"}},
                          {{"type", "CanvasGroup"}},
                          {{"type", "GroundPrice"}}}},
                        {"children",
                         {{{"name", "Text"}, {"components", {{{"type", "Label"}}}}},
                          {{"name", "Icon"}, {"components", {{{"type", "Image"}}}}}}}},
                       {{"name", "BuyZone"},
                        {"components",
                         {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}},
                          {{"type", "SubTrigger"}}}}}}}});
                elements.push_back(
                    {{"name", "E" + name},
                     {"transform", {{"position", {cell * x + 1, 0, cell * y + 1}}}},
                     {"components",
                      {{{"type", "StackItemElement"}, {"m_boxContentId", "water"}},
                       {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 3}}},
                       {{"type", "SubTrigger"}}}},
                     {"children",
                      {{{"name", "Crate"}, {"components", {{{"type", "MeshRenderer"}}}}},
                       {{"name", "Pile"}, {"components", {{{"type", "MeshRenderer"}}}}}}}});
            }
        const float width = cell * 10;
        const float x0 = width * column - cell / 2, z0 = width * row - cell / 2;
        roomObjects.push_back(
            {{"name", roomName},
             {"components", {{{"type", "Room"}}}},
             {"children",
              {{{"name", "Floor"},
                {"transform", {{"position", {x0 + width / 2, 0, z0 + width / 2}}}},
                {"components", {{{"type", "NavMeshSurface"}, {"size", {width, 0.2, width}}}}}},
               {{"name", "WallBack"},
                {"transform", {{"position", {x0 + width / 2, 1.5, z0 + width - 1}}}},
                {"components", {{{"type", "NavMeshObstacle"}, {"size", {width - 12, 3, 0.6}}}}}},
               {{"name", "Tiles"}, {"children", tiles}},
               {{"name", "Elements"}, {"children", elements}}}}});
    }
    json scene = {{"children",
                   {{{"name", "Managers"},
                     {"children",
                      {{{"name", "SaveManager"},
                        {"components", {{{"type", "SaveManager"}, {"m_saveVersion", "1.0"}}}}}}}},
                    {{"name", "World"},
                     {"components", {{{"type", "World"}, {"m_cellSize", cell}}}},
                     {"children", roomObjects}}}}};
    return scene.dump();
}

// A scene with the game's systems over a store; the world is loaded, not yet assembled.
class Level {
public:
    Level(Engine::PrefsStore& store, const std::string* text, const std::filesystem::path& file) {
        Engine::Time::Reset();
        Engine::Prefs::SetCurrent(&store);
        m_scene = std::make_unique<Engine::Scene>();
        Engine::Scene::SetCurrent(m_scene.get());
        AddEngineSystems(*m_scene);
        Engine::SceneLoader loader(*m_scene, kAssets / "templates");
        if (text)
            loader.LoadSceneText(*text, "generated.json");
        else
            loader.LoadScene(file);
        world = World::Instance();
    }
    ~Level() {
        m_scene.reset();
        Engine::Scene::SetCurrent(nullptr);
        Engine::Prefs::SetCurrent(nullptr);
    }
    bool NavigationBuilt() const {
        const auto* navigation = Engine::NavigationSystem::Of(*m_scene);
        return navigation && navigation->IsBuilt();
    }
    World* world = nullptr;

private:
    std::unique_ptr<Engine::Scene> m_scene;
};

// A save in which every other tile of the level is bought and the rest half paid.
void WriteSave(Engine::PrefsStore& store, const std::string* text,
               const std::filesystem::path& file) {
    Level level(store, text, file);
    level.world->CreateWold();
    int i = 0;
    for (const auto& handle : level.world->Tiles()) {
        GroundTile* tile = handle.Get();
        if (tile && tile->UnlockMode() == GroundUnlockMode::Currency)
            tile->UpdateUnlockState(i++ % 2 == 0 ? 0 : tile->CurrencyAmountTotal() / 2, false);
    }
    store.SetString("w_tiles", level.world->BuildTilesSave());
    store.SetString("w_elements", level.world->BuildElementsSave());
}

void Assemble(benchmark::State& state, const std::string* text, const std::filesystem::path& file) {
    Engine::Log::RemoveAllSinks();
    Engine::Resources::SetAssetsRoot(kAssets);
    RegisterAllComponents();
    auto store = Engine::PrefsStore::OpenInMemory();
    store->SetString("v", "1.0");
    WriteSave(*store, text, file);
    std::size_t tiles = 0, elements = 0;
    bool built = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(*store, text, file);
        state.ResumeTiming();
        level->world->CreateWold();
        state.PauseTiming();
        tiles = level->world->Tiles().size();
        elements = level->world->Elements().size();
        built = level->NavigationBuilt();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["navmesh"] = built ? 1 : 0;
}

void BM_AssembleDefaultLevel(benchmark::State& state) {
    Assemble(state, nullptr, kAssets / "scenes" / "Main.json");
}
BENCHMARK(BM_AssembleDefaultLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AssembleGeneratedLevel(benchmark::State& state) {
    const std::string text = GeneratedLevel(10);
    Assemble(state, &text, {});
}
BENCHMARK(BM_AssembleGeneratedLevel)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The navigation-mesh build alone, the largest share of an assembly.
void NavMesh(benchmark::State& state, const std::string* text, const std::filesystem::path& file) {
    Engine::Log::RemoveAllSinks();
    Engine::Resources::SetAssetsRoot(kAssets);
    RegisterAllComponents();
    auto store = Engine::PrefsStore::OpenInMemory();
    store->SetString("v", "1.0");
    Level level(*store, text, file);
    level.world->CreateWold();
    for (auto _ : state)
        benchmark::DoNotOptimize(level.world->RebuildNavigationMesh());
}

void BM_NavMeshDefaultLevel(benchmark::State& state) {
    NavMesh(state, nullptr, kAssets / "scenes" / "Main.json");
}
BENCHMARK(BM_NavMeshDefaultLevel)->Unit(benchmark::kMillisecond);

void BM_NavMeshGeneratedLevel(benchmark::State& state) {
    const std::string text = GeneratedLevel(10);
    NavMesh(state, &text, {});
}
BENCHMARK(BM_NavMeshGeneratedLevel)->Unit(benchmark::kMillisecond);

// SaveWorld into a store on disk, as a tile unlock runs it, timed on the calling (main)
// thread. `waited` keeps the caller until the save is on disk, as every unlock did before the
// store wrote in the background; otherwise the caller only builds the texts and hands the
// changes over, and the writer's own time (the transaction and its fsync) is waited for
// outside the timing, so that every save meets an idle writer, as saves seconds apart do in
// play. `writer_ms` is that wait: the part of the durable write the caller no longer sees.
void SaveWorld(benchmark::State& state, const std::string* text, const std::filesystem::path& file,
               bool waited) {
    Engine::Log::RemoveAllSinks();
    Engine::Resources::SetAssetsRoot(kAssets);
    RegisterAllComponents();
    ScratchDir dir;
    auto store = Engine::PrefsStore::Open(dir.path());
    store->SetString("v", "1.0");
    WriteSave(*store, text, file);
    Level level(*store, text, file);
    level.world->CreateWold();
    const std::size_t tiles = level.world->Tiles().size();
    std::size_t i = 0;
    double writerSeconds = 0;
    for (auto _ : state) {
        // A payment between saves, so every save has a change to write.
        GroundTile* tile = level.world->Tiles()[i++ % tiles].Get();
        tile->UpdateUnlockState(tile->CurrencyAmountLeft() > 0 ? tile->CurrencyAmountLeft() - 1 : 5,
                                false);
        level.world->SaveWorld();
        if (waited) {
            if (!store->Save()) state.SkipWithError("save failed");
            continue;
        }
        state.PauseTiming();
        const auto begin = std::chrono::steady_clock::now();
        if (!store->Save()) state.SkipWithError("save failed");
        writerSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(level.world->BuildTilesSave().size() +
                                                  level.world->BuildElementsSave().size());
    if (!waited)
        state.counters["writer_ms"] =
            benchmark::Counter(writerSeconds * 1000.0 / static_cast<double>(state.iterations()));
}

void BM_SaveWorldGeneratedLevel(benchmark::State& state) {
    const std::string text = GeneratedLevel(10);
    SaveWorld(state, &text, {}, false);
}
BENCHMARK(BM_SaveWorldGeneratedLevel)->Unit(benchmark::kMillisecond);

void BM_SaveWorldGeneratedLevelWaited(benchmark::State& state) {
    const std::string text = GeneratedLevel(10);
    SaveWorld(state, &text, {}, true);
}
BENCHMARK(BM_SaveWorldGeneratedLevelWaited)->Unit(benchmark::kMillisecond);

void BM_SaveWorldDefaultLevel(benchmark::State& state) {
    SaveWorld(state, nullptr, kAssets / "scenes" / "Main.json", false);
}
BENCHMARK(BM_SaveWorldDefaultLevel)->Unit(benchmark::kMillisecond);

void BM_SaveWorldDefaultLevelWaited(benchmark::State& state) {
    SaveWorld(state, nullptr, kAssets / "scenes" / "Main.json", true);
}
BENCHMARK(BM_SaveWorldDefaultLevelWaited)->Unit(benchmark::kMillisecond);

// The two texts alone, without the store.
void BM_BuildSaveTextsGeneratedLevel(benchmark::State& state) {
    Engine::Log::RemoveAllSinks();
    Engine::Resources::SetAssetsRoot(kAssets);
    RegisterAllComponents();
    const std::string text = GeneratedLevel(10);
    auto store = Engine::PrefsStore::OpenInMemory();
    store->SetString("v", "1.0");
    Level level(*store, &text, {});
    level.world->CreateWold();
    for (auto _ : state) {
        benchmark::DoNotOptimize(level.world->BuildTilesSave());
        benchmark::DoNotOptimize(level.world->BuildElementsSave());
    }
}
BENCHMARK(BM_BuildSaveTextsGeneratedLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
