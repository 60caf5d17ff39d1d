#pragma once
// The composition root of the game binary: reads the command line, sets up logging, the
// random seed, the assets and the preferences store, loads the scene and plays it headless
// (fixed frame time) or in a window, runs the input script and writes the state dump.

#include "Engine/CommandLine.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/ScriptRunner.h"
#include "app/ServiceStandIns.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>

#include <filesystem>
#include <future>
#include <istream>
#include <memory>
#include <string>

namespace Engine {
class ScriptRunner;
}

class Autoplay;
class DesktopFrontend;

class GameApp {
public:
    GameApp();
    ~GameApp();

    // Exit status: 0 normal end, 2 bad arguments or data files, 1 anything else.
    int Run(int argc, char** argv);

    // The state dump of the running game (also used by tests and benchmarks).
    nlohmann::json BuildStateDump() const;

#if defined(__EMSCRIPTEN__)
    // The page's hooks in the browser build (web/page.js, game/app/BrowserPlay.cpp).
    // Runs one input-script line at once, as `--script -` does (a "t" is not waited for).
    void SendLine(const std::string& text);
    // The page went to the background (a phone's app switch, a closed tab) or came back.
    void PageHidden(bool hidden);
#endif

private:
    int Setup();
    // The store opens after every input is checked. A windowed run checks the data files and
    // then opens the store on a worker while SDL starts, the first frame runs and the window
    // opens (the store's first write waits on the disk); the game reads the snapshot until
    // FinishStoreOpen, on the main thread, takes the store over.
    void AwaitDataChecks();
    void FinishStoreOpen();
    int PlayHeadless();
    int PlayWindowed();
    int PlayStream(std::istream& in);
    void Frame();
    void InstallScriptCommands();
    bool WriteDump(const std::string& target) const;
    // Sends the quit notice and saves the store; false when that last save failed.
    bool Shutdown();
    bool TimeIsUp() const;
    // Says, once, that progress cannot be saved: log, standard error and the window.
    void SayStoreProblem();
    void WatchStore();
    static double ScriptClock();
#if defined(__EMSCRIPTEN__)
    // The browser plays one frame per callback of the page's frame loop: Run returns and the
    // game lives on with the page.
    struct BrowserPlay;
    int PlayBrowser();
    static void BrowserFrame(void* app);
    void SyncStorage(bool force);
    BrowserPlay* m_browser = nullptr;  // lives as long as the page
#endif

    Engine::AppOptions m_options;
    // A data folder of this run alone (autoplay without --data-dir), removed once the stores
    // declared after it have closed.
    struct ScratchFolder {
        std::filesystem::path path;
        ~ScratchFolder();
    } m_scratchData;
    std::unique_ptr<Engine::PrefsStore> m_store;
    ServiceStandIns m_services;
    std::unique_ptr<Engine::PrefsStore> m_staging;  // until the store opens (Setup)
    std::future<void> m_dataChecked;                // the worker's check
    std::future<std::unique_ptr<Engine::PrefsStore>> m_storeOpening;  // the worker's open
    std::unique_ptr<Engine::Scene> m_scene;
    std::unique_ptr<Engine::ScriptRunner> m_script;
    bool m_hasScript = false;
    Autoplay* m_autoplay = nullptr;  // a system of the scene, with --autoplay
    bool m_quit = false;
    bool m_shutDown = false;
    std::string m_storeProblem;  // why the store cannot save, once said; empty when it can
    DesktopFrontend* m_frontend = nullptr;  // while the window plays
};
