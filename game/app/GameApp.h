#pragma once
// The composition root of the game binary: reads the command line, sets up logging, the
// random seed, the assets and the preferences store, loads the scene and plays it headless
// (fixed frame time) or in a window, runs the input script and writes the state dump.

#include "Engine/AudioEngine.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/ScriptRunner.h"
#include "app/GameOptions.h"
#include "app/OutputPaths.h"
#include "app/ServiceStandIns.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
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

    // The run in steps, for a host that owns the loop (a browser's per-frame callback): Start
    // once; while it returned true, Step once a frame until Step returns false; then Finish,
    // which ends the run and gives its exit status. Run is exactly these three. No step blocks
    // on a loop of its own, except that a script read from standard input plays in one step.
    bool Start(int argc, char** argv);
    bool Step();
    int Finish();

    // What a loop adds around the frame body, each part optional: the lab's counters and load,
    // the boot timer. They are set up by the loop that plays.
    struct FrameHooks {
        std::function<void()> afterUpdate;  // after the scene's frame, before it is shown
        std::function<void()> afterShown;   // after a frame was shown on the screen
        std::function<bool()> done;  // an end of its own (the benchmark's count), in place of
                                     // the run's stop conditions
    };

    // The state dump of the running game (also used by tests and benchmarks).
    nlohmann::json BuildStateDump() const;

#if defined(__EMSCRIPTEN__)
    // The browser build (game/app/BrowserPlay.cpp): Start, then one Step per callback of the
    // page's frame loop; returns at once, and the game lives on with the page.
    int PlayInBrowser(int argc, char** argv);
    // The page's hooks (web/page.js).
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
    // The frame body, the same for every loop: the script's due lines, the stop conditions,
    // the scene's frame, the store's watch, the hooks. False, with nothing played, once the run
    // is over.
    bool Frame(float dt);
    // The windowed run's steps: its start, one frame, its end (the screenshot, the figures).
    int BeginWindowed();
    bool StepWindowed();
    int EndWindowed();
    bool OpenWindow();
    int NoWindow() const;
    int PlayStream(std::istream& in);
    // Runs f; an exception ends the run with its status (2 for bad data), and nothing is saved.
    template <class F>
    bool Guarded(F&& f);
    void InstallScriptCommands();
    bool WriteDump(const std::string& target) const;
    // Sends the quit notice and saves the store; false when that last save failed.
    bool Shutdown();
    bool TimeIsUp() const;
    // Says, once, that progress cannot be saved: log, standard error and the window.
    void SayStoreProblem();
    void WatchStore();
    static double ScriptClock();
    // The mix file of --audio-out, from the first frame on; false (said) when it cannot be made.
    bool OpenAudioOut();
    // Lets the frame's time pass for the sound: the mix file gets its samples.
    void AdvanceAudio();

    std::vector<OutputPath> Outputs() const;
    // Selects the --locale choice, once (after the first frame).
    void SelectForcedLocale();
    static void RemoveStaleScratchFolders();
#if defined(__EMSCRIPTEN__)
    static void BrowserFrame(void* app);
    // Asks the page to copy the store's folder to IndexedDB when the store has written since
    // the last copy (always when forced).
    void SyncStorage(bool force);
    std::uint64_t m_writesSynced = 0;
    bool m_pageHidden = false;
    bool m_menuShown = false;
#endif

    AppOptions m_options;
    std::filesystem::path m_dataDir;  // where the store and the service files live
    std::string m_forcedLocale;       // --locale as a string file's name, until selected
    // A data folder of this run alone (autoplay without --data-dir), removed once the stores
    // declared after it have closed.
    struct ScratchFolder {
        std::filesystem::path path;
        ~ScratchFolder();
    } m_scratchData;
    std::unique_ptr<Engine::PrefsStore> m_store;
    // Sound, before the scene (its sound manager registers the clips as it loads) and after
    // it (the scene's last sounds are mixed before the file closes).
    std::unique_ptr<Engine::AudioEngine> m_audio;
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

    enum class Mode { Headless, Windowed, Stream };
    Mode m_mode = Mode::Headless;
    std::string m_program = "game";
    FrameHooks m_hooks;
    bool m_endsOnTime = true;  // the run's stop conditions end it (TimeIsUp)
    int m_status = 0;          // the run's exit status so far
    bool m_aborted = false;    // ended before or outside an orderly end: nothing more to do
    bool m_finished = false;
    struct WindowRun;
    std::unique_ptr<WindowRun> m_window;  // while the windowed run plays
};
