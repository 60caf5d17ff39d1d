// Cost of saving the preferences store: the game saves on every tile unlock and on pause, on
// the main thread, so a save of a typical store (~200 keys) has to stay well inside a frame.

#include "Engine/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Changes `changed` of 200 keys (ints, floats and strings in turn), then saves.
void SaveChanges(benchmark::State& state, Engine::PrefsStore& store) {
    const int changed = static_cast<int>(state.range(0));
    int round = 0;
    for (int i = 0; i < 200; ++i)
        store.SetInt("key" + std::to_string(i), i);
    store.Save();
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < changed; ++i) {
            const std::string key = "key" + std::to_string(i);
            switch (i % 3) {
                case 0:
                    store.SetInt(key, round);
                    break;
                case 1:
                    store.SetFloat(key, static_cast<float>(round) * 0.25f);
                    break;
                default:
                    store.SetString(key, "value " + std::to_string(round));
                    break;
            }
        }
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * changed);
}

void BM_SaveOnDisk(benchmark::State& state) {
    ScratchDir dir;
    auto store = Engine::PrefsStore::Open(dir.path());
    SaveChanges(state, *store);
}
BENCHMARK(BM_SaveOnDisk)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_SaveInMemory(benchmark::State& state) {
    auto store = Engine::PrefsStore::OpenInMemory();
    SaveChanges(state, *store);
}
BENCHMARK(BM_SaveInMemory)->Arg(200)->Unit(benchmark::kMicrosecond);

// Opening and loading a file of 200 keys, as at every launch.
void BM_Open200(benchmark::State& state) {
    ScratchDir dir;
    {
        auto store = Engine::PrefsStore::Open(dir.path());
        for (int i = 0; i < 200; ++i)
            store->SetString("key" + std::to_string(i), "some value");
        store->Save();
    }
    for (auto _ : state) {
        auto store = Engine::PrefsStore::Open(dir.path());
        benchmark::DoNotOptimize(store->GetString("key7"));
    }
}
BENCHMARK(BM_Open200)->Unit(benchmark::kMicrosecond);

}  // namespace
