// The game itself on a fuzzed saved game and a fuzzed input script: the default scene (its
// file read and parsed once), a store holding the input's rows, the world restored from them at the
// boot, and a few seconds of frames with the script's touches, stick, walks, gifts, clicks
// and state changes; then the quit notice (the world saved back) and the state dump. Every
// run starts from the same clock, seed, screen and services, so an input plays the same each
// time.
//
// An input is JSON Lines. A line with "k" is a stored row, its value under "i" (int), "f"
// (float) or "s" (string):
//   {"k":"w_tiles","s":"0:0:0\n1:0:25\n"}   {"k":"coin","i":-5}   {"k":"Player_x","f":1e30}
// Every other line is a line of the input script, as --script reads it:
//   {"t":0.5,"state":"game"}   {"t":1,"walk_to":[6,4]}   {"t":1.2,"give":{"coin":100}}

#include "Corvane/Localize/Localizer.h"
#include "Engine/Input.h"
#include "Engine/JsonFile.h"
#include "Engine/LoadError.h"
#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Random.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "Engine/Screen.h"
#include "Engine/ScriptRunner.h"
#include "Engine/Time.h"
#include "FreshServices.h"
#include "FuzzInput.h"
#include "app/ComponentRegistration.h"
#include "app/StateDump.h"
#include "flow/DateTime.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr double kPlaySeconds = 3.0;  // game seconds: the boot, the menu and some play
constexpr float kDt = 1.f / 30;
// 2027-01-04 12:00 UTC: idle grants are counted from here.
constexpr std::int64_t kNowTicks = DateTime::UnixEpochTicks + 1'799'064'000LL * 10'000'000LL;

// The default scene, read and parsed once for every run.
const nlohmann::json& SceneDocument() {
    static const nlohmann::json doc = [] {
        const auto file = std::filesystem::path(IDLE_ASSETS_DIR) / "scenes" / "Main.json";
        std::ifstream in(file, std::ios::binary);
        return Engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}),
                                 file.string());
    }();
    return doc;
}

// Puts one row into the store; false when the line is not a row.
bool StoreRow(const nlohmann::json& line, Engine::PrefsStore& store) {
    if (!line.is_object() || !line.contains("k") || !line["k"].is_string()) return false;
    const std::string key = line["k"].get<std::string>();
    if (const auto i = line.find("i"); i != line.end() && i->is_number_integer())
        store.SetInt(key, static_cast<int>(i->get<long long>()));
    else if (const auto f = line.find("f"); f != line.end() && f->is_number())
        store.SetFloat(key, f->get<float>());
    else if (const auto s = line.find("s"); s != line.end() && s->is_string())
        store.SetString(key, s->get<std::string>());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Engine::Log::RemoveAllSinks();  // a hostile save's warnings come by the hundred
        Engine::Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        RegisterAllComponents();
        DateTime::FixNow(DateTime(kNowTicks));
        return SceneDocument().is_object();
    }();
    if (!ready) std::abort();

    // The rows go into the store; the rest is the script.
    auto store = Engine::PrefsStore::OpenInMemory();
    std::string script;
    std::istringstream lines(Fuzz::Text(data, size));
    for (std::string text; std::getline(lines, text);) {
        const auto line = nlohmann::json::parse(text, nullptr, false);
        if (!StoreRow(line, *store)) script += text + "\n";
    }

    Engine::Time::Reset();
    Engine::Random::Seed(1);
    Engine::Input::Reset();
    Engine::Screen::SetResolution(1280, 720);
    Corvane::Localize::Localizer::Reset();
    Engine::Prefs::SetCurrent(store.get());
    {
        FreshServices services;
        Engine::Scene scene;
        Engine::Scene::SetCurrent(&scene);
        AddEngineSystems(scene);
        Engine::ScriptRunner runner;
        bool quit = false;
        runner.On("pause", [&scene](const nlohmann::json& line) {
            scene.SendApplicationPause(line.at("pause").get<bool>());
        });
        runner.On("quit", [&quit](const nlohmann::json&) { quit = true; });
        InstallGameScriptCommands(runner, scene);
        std::istringstream in(script);
        std::string error;
        const bool scripted = runner.Load(in, "fuzz.jsonl", error);
        try {
            Engine::SceneLoader(scene, std::filesystem::path(IDLE_ASSETS_DIR) / "templates")
                .LoadSceneJson(SceneDocument(), "Main.json");
        } catch (const Engine::LoadError&) {
            std::abort();  // the shipped scene always loads
        }
        while (!quit && Engine::Time::time() + Engine::Time::kDeadlineSlack < kPlaySeconds) {
            if (scripted) runner.RunDue(Engine::Time::realtimeSinceStartup());
            if (!quit) scene.Frame(kDt);
        }
        scene.SendApplicationQuit();  // saves the world back into the store
        (void)BuildStateDump(scene, *store).dump();
        Engine::Scene::SetCurrent(nullptr);
    }
    Engine::Prefs::SetCurrent(nullptr);
    return 0;
}
