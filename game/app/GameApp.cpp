#include "app/GameApp.h"
#include "flow/GameManager.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/Camera.h"
#include "Engine/Device.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Prefs.h"
#include "Engine/Random.h"
#include "Engine/Resources.h"
#include "Engine/SceneLoader.h"
#include "Engine/Screen.h"
#include "Engine/ScriptRunner.h"
#include "Engine/Time.h"
#include "app/ComponentRegistration.h"
#include "app/DataAssets.h"
#include "app/DesktopFrontend.h"
#include "app/OutputPaths.h"
#include "app/StateDump.h"
#include "characters/ScriptedStick.h"
#include "characters/ScriptedWalk.h"
#include "lab/Autoplay.h"
#include "lab/AutoplayReport.h"
#include "lab/BootTimer.h"
#include "lab/FrameBench.h"
#include "lab/SoakStats.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#ifndef IDLE_ASSETS_DIR
#define IDLE_ASSETS_DIR "assets"
#endif

namespace {
constexpr double kDefaultPlaySeconds = 5.0;  // a run with no stop condition and no window

Engine::AntiAliasing AntiAliasingOption(const std::string& name) {
    if (name == "none") return Engine::AntiAliasing::None;
    if (name == "msaa") return Engine::AntiAliasing::Msaa;
    return Engine::AntiAliasing::Fxaa;
}
}  // namespace

GameApp::GameApp() : m_script(std::make_unique<Engine::ScriptRunner>()) {}

GameApp::ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

namespace {
constexpr const char* c_ScratchPrefix = "idle-arcade-autoplay-";
}  // namespace

// A killed autoplay leaves its data folder behind. A folder whose store lock no process holds
// belongs to a run that has ended; one without a lock file yet is only taken once it is an
// hour old, so that a run between making its folder and opening its store keeps it.
void GameApp::RemoveStaleScratchFolders() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path folder = it->path();
        std::error_code entryError;
        if (!folder.filename().string().starts_with(c_ScratchPrefix) ||
            !it->is_directory(entryError) || it->is_symlink(entryError))
            continue;
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid()) continue;
        const fs::path lock = folder / Engine::PrefsStore::c_LockFileName;
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        bool stale;
        if (fd >= 0) {
            stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            const auto age = now - fs::last_write_time(folder, entryError);
            stale = !entryError && age > std::chrono::hours(1);
        }
        if (!stale) continue;
        fs::remove_all(folder, entryError);
        if (!entryError) Engine::Log::Info("Autoplay: removed the stale data folder " + folder.string());
    }
}

GameApp::~GameApp() {
    // The stores go with the app: the process-wide current store must not point at them.
    Engine::Prefs::SetCurrent(nullptr);
}

int GameApp::Run(int argc, char** argv) {
    if (Start(argc, argv))
        while (Step()) {
        }
    return Finish();
}

template <class F>
bool GameApp::Guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const Engine::LoadError& e) {
        // Nothing was saved: the store is only written by an orderly end.
        std::cerr << m_program << ": " << e.what() << "\n";
        Engine::Log::Error(e.what());
        m_status = 2;
    } catch (const std::exception& e) {
        std::cerr << m_program << ": " << e.what() << "\n";
        m_status = 1;
    }
    m_aborted = true;
    return false;
}

bool GameApp::Start(int argc, char** argv) {
    auto parsed = ParseCommandLine(argc, argv);
    if (argc > 0) m_program = std::filesystem::path(argv[0]).filename().string();
    m_aborted = true;  // until the run has started
    if (!parsed.ok()) {
        std::cerr << m_program << ": " << parsed.error << "\n" << Usage(m_program);
        m_status = 2;
        return false;
    }
    m_options = parsed.options;
    if (m_options.help) {
        std::cout << Usage(m_program);
        return false;
    }
    // What only a window can do is refused without one, rather than left undone.
    const bool windowed = !m_options.headless && m_options.script != "-";
    if (!windowed && (!m_options.screenshot.empty() || m_options.benchFrames)) {
        std::cerr << m_program << ": "
                  << (m_options.screenshot.empty() ? "--bench-frames" : "--screenshot")
                  << " needs a window; leave out --headless"
                  << (m_options.script == "-" ? " and --script -" : "") << "\n";
        m_status = 2;
        return false;
    }
    bool playing = false;
    Guarded([&] {
        if ((m_status = Setup()) != 0) return;
        m_aborted = false;
        if (m_options.script == "-") {
            m_mode = Mode::Stream;
        } else if (m_options.headless) {
            m_mode = Mode::Headless;
        } else {
            m_mode = Mode::Windowed;
            m_status = BeginWindowed();
        }
        // The mix file once every input is checked (a window's data checks end in
        // BeginWindowed).
        if (m_status == 0 && !OpenAudioOut()) m_status = 1;
        playing = m_status == 0;
    });
    return playing;
}

bool GameApp::Step() {
    bool more = false;
    Guarded([&] {
        switch (m_mode) {
            case Mode::Stream:
                m_status = PlayStream(std::cin);
                break;
            case Mode::Headless:
                more = Frame(static_cast<float>(m_options.dt));
                break;
            case Mode::Windowed:
                more = StepWindowed();
                break;
        }
    });
    return more;
}

int GameApp::Finish() {
    if (m_finished || m_aborted) return m_status;
    m_finished = true;
    Guarded([&] {
        if (m_mode == Mode::Windowed) m_status = EndWindowed();
        if (m_store && m_store->LockedOut()) {
            // Said once, when the store opened; nothing of this run is kept.
            m_status = 1;
            m_services.Stop();
            return;
        }
        if (!Shutdown() && m_status == 0) m_status = 1;
        // The dump and the report are written whatever the status: a run that failed to save
        // (a full disk) still says what it did.
        if (!m_options.dumpState.empty() && !WriteDump(m_options.dumpState) && m_status == 0)
            m_status = 1;
        if (m_audio && !m_audio->CloseFile()) {
            std::cerr << m_program << ": the audio file " << m_options.audioOut
                      << " could not be written whole\n";
            if (m_status == 0) m_status = 1;
        }
        if (m_autoplay && !m_options.report.empty()) {
            AutoplayRecord record = m_autoplay->Record();
            record.seed = m_options.seed.value_or(0);
            std::string error;
            if (!WriteAutoplayReport(record, m_options.report, error)) {
                std::cerr << m_program << ": " << error << "\n";
                m_status = 1;
            }
        }
        // After the dump, which reads the services' state.
        m_services.Stop();
    });
    return m_status;
}

// Every file the run writes, by the option that names it: checked against the data directory's
// files before anything is written.
std::vector<OutputPath> GameApp::Outputs() const {
    std::vector<OutputPath> outputs = {{"--log", m_options.logFile},
                                       {"--dump-state", m_options.dumpState},
                                       {"--screenshot", m_options.screenshot},
                                       {"--audio-out", m_options.audioOut}};
    if (!m_options.report.empty())
        for (const char* file : {"report.json", "report.png"})
            outputs.push_back({"--report", std::filesystem::path(m_options.report) / file});
    return outputs;
}

int GameApp::Setup() {
    // Every input is checked before the store is opened: a run that ends with status 2 has not
    // created, moved or written any stored file.
    Engine::Log::AddSink(Engine::Log::MakeConsoleSink(Engine::LogLevel::Warning));
    if (m_options.seed) Engine::Random::Seed(*m_options.seed);

    const std::filesystem::path assets =
        m_options.assets.empty() ? IDLE_ASSETS_DIR : m_options.assets;
    if (!std::filesystem::is_directory(assets)) {
        std::cerr << "no assets folder at " << assets.string() << "\n";
        return 2;
    }
    Engine::Resources::SetAssetsRoot(assets);

    // The bot plays the level from its start unless it is given a saved game to go on with.
    if (m_options.autoplay && m_options.dataDir.empty()) {
        RemoveStaleScratchFolders();
        std::error_code ec;
        std::string folder =
            (std::filesystem::temp_directory_path(ec) / (std::string(c_ScratchPrefix) + "XXXXXX"))
                .string();
        if (ec || !mkdtemp(folder.data())) {
            std::cerr << "--autoplay: cannot make a data folder of its own in the temporary "
                         "folder; give one with --data-dir\n";
            return 2;
        }
        m_scratchData.path = folder;
    }
    const std::filesystem::path dataDir = !m_scratchData.path.empty() ? m_scratchData.path
                                          : m_options.dataDir.empty()
                                              ? Engine::Prefs::DefaultDataDir()
                                              : std::filesystem::path(m_options.dataDir);
    m_dataDir = dataDir;
    // One game at a time on a data directory: a second one stops before it writes anything
    // (its log included, which may be the first one's). The store's own lock, taken when it
    // opens, settles two launches that start together.
    if (const std::string busy = Engine::PrefsStore::InUseElsewhere(dataDir); !busy.empty()) {
        std::cerr << "game: " << busy << "; quit that one first\n";
        return 1;
    }
    // No output may land on a file the game keeps there; the log file, which is opened (and
    // emptied) first, included.
    if (const std::string error = CheckOutputPaths(Outputs(), dataDir); !error.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    if (!m_options.logFile.empty()) {
        const std::filesystem::path logPath(m_options.logFile);
        const std::filesystem::path folder =
            logPath.has_parent_path() ? logPath.parent_path() : std::filesystem::path(".");
        // The log goes into an existing folder; none is created for it.
        auto sink = std::filesystem::is_directory(folder)
                        ? Engine::Log::MakeFileSink(m_options.logFile)
                        : nullptr;
        if (!sink) {
            std::cerr << "cannot write the log file " << m_options.logFile
                      << (std::filesystem::is_directory(folder) ? "" : " (no such folder)") << "\n";
            return 2;
        }
        Engine::Log::AddSink(sink);
    }
    // The mix file goes into an existing folder too; it is opened once the data is checked.
    if (!m_options.audioOut.empty()) {
        const std::filesystem::path out(m_options.audioOut);
        const std::filesystem::path folder =
            out.has_parent_path() ? out.parent_path() : std::filesystem::path(".");
        if (!std::filesystem::is_directory(folder) || std::filesystem::is_directory(out)) {
            std::cerr << "cannot write the audio file " << m_options.audioOut
                      << (std::filesystem::is_directory(folder) ? " (a folder)" : " (no such folder)")
                      << "\n";
            return 2;
        }
    }

    // A forced locale names a string file ("French") or a language by its code ("fr_FR.UTF-8").
    std::string forcedLocale = m_options.locale;
    if (!forcedLocale.empty() && forcedLocale.front() >= 'a' && forcedLocale.front() <= 'z') {
        const auto language = Engine::Device::FindLanguage(forcedLocale);
        if (!language) {
            std::cerr << "--locale: no known language for \"" << forcedLocale << "\"\n";
            return 2;
        }
        forcedLocale = language->name;
    }
    if (const auto& insets = m_options.safeArea)
        Engine::Screen::SetSafeAreaInsets((*insets)[0], (*insets)[1], (*insets)[2], (*insets)[3]);

    // Until every input is checked the game reads the store's values from a snapshot and keeps
    // its writes aside (the localizer stores its locale as the scene loads); the store itself
    // opens after the checks and takes them over.
    m_staging = Engine::PrefsStore::OpenSnapshot(dataDir);
    Engine::Prefs::SetCurrent(m_staging.get());

    Engine::Time::Reset();
    m_audio = std::make_unique<Engine::AudioEngine>();
    Engine::AudioEngine::SetCurrent(m_audio.get());
    m_audio->Seed(m_options.seed.value_or(0));
    ServiceStandIns::Options services;
    services.dataDir = dataDir;
    services.remoteConfigFile = m_options.remoteConfig;
    services.consent = m_options.consent;
    services.headless = m_options.headless || m_options.script == "-";
    std::string servicesError;
    if (!m_services.Start(services, servicesError)) {
        std::cerr << servicesError << "\n";
        return 2;
    }
    // Headless runs lay their UI out for the asked window as well.
    if (m_options.window)
        Engine::Screen::SetResolution(m_options.window->first, m_options.window->second);
    RegisterAllComponents();
    m_scene = std::make_unique<Engine::Scene>();
    Engine::Scene::SetCurrent(m_scene.get());
    AddEngineSystems(*m_scene);
    // The last navigation mesh is kept in the user's cache: a launch over the world as it was
    // left reads it back instead of building it again.
    if (auto* navigation = Engine::NavigationSystem::Of(*m_scene))
        navigation->SetMeshCacheFile(Engine::NavMeshBuilder::DefaultCacheFile());

    if (!m_options.script.empty() && m_options.script != "-") {
        // A script is a regular file, read within the data files' bound; a folder, a FIFO or
        // a device is refused at once.
        std::string why;
        const auto text = Engine::Resources::ReadFile(m_options.script, &why);
        if (!text) {
            std::cerr << "cannot read the script " << m_options.script << ": " << why << "\n";
            return 2;
        }
        std::istringstream in(*text);
        InstallScriptCommands();
        std::string error;
        if (!m_script->Load(in, m_options.script, error)) {
            std::cerr << error << "\n";
            return 2;
        }
        m_hasScript = true;
    } else if (m_options.script == "-") {
        InstallScriptCommands();
    }

    if (m_options.autoplay) {
        // The report folder is checked before the run, so that a long run cannot end unsaved.
        if (!m_options.report.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(m_options.report, ec);
            if (ec || !std::filesystem::is_directory(m_options.report)) {
                std::cerr << "--report: cannot create the folder " << m_options.report << "\n";
                return 2;
            }
        }
        // The bot plays with the script's own stick and walk: the player's input.
        ScriptedStick& stick = m_scene->AddSystem<ScriptedStick>();
        ScriptedWalk& walk = m_scene->AddSystem<ScriptedWalk>(*m_scene, stick);
        m_autoplay = &m_scene->AddSystem<Autoplay>(*m_scene, walk, stick);
        m_autoplay->SetChaos(m_options.chaos, m_options.seed.value_or(0));
    }

    if (m_options.statsEvery) {
        SoakStats& stats = m_scene->AddSystem<SoakStats>(*m_scene, *m_options.statsEvery);
        if (m_autoplay)
            stats.SetExtra([autoplay = m_autoplay](nlohmann::json& line) {
                const AutoplayRecord record = autoplay->Record();
                line["served"] = record.served;
                line["lost"] = record.lost;
                line["touches"] =
                    record.chaosTaps + record.chaosDrags + record.chaosButtons + record.chaosSticks;
            });
    }

    const std::filesystem::path sceneFile = m_options.scene.empty()
                                                ? assets / "scenes" / "Main.json"
                                                : std::filesystem::path(m_options.scene);
    // Components read the store from their first frame on (the save-version check runs there),
    // so the scene loads before the store is open. A forced locale is selected once, after the
    // first frame: over whatever the scene's game manager chose at its creation, and after the
    // save-version check, whose wipe of a first launch would take the stored choice away.
    m_forcedLocale = forcedLocale;
    Engine::SceneLoader loader(*m_scene, assets / "templates");
    loader.LoadScene(sceneFile);
    const GameDataChecks checks =
        PlanGameDataChecks(*m_scene, assets, sceneFile, assets / "templates");
    // The browser reads the store's folder back from the page's storage before the game
    // starts and has no threads: the store opens at once there, as headless.
#if defined(__EMSCRIPTEN__)
    const bool windowed = false;
#else
    const bool windowed = !m_options.headless && m_options.script != "-";
#endif
    if (!windowed) {
        RunGameDataChecks(checks);
        m_storeOpening = std::async(std::launch::deferred, [this, dataDir] {
            auto store = Engine::PrefsStore::Open(dataDir);
            if (!store->LockedOut()) m_services.PersistSettings();
            return store;
        });
        FinishStoreOpen();
        return 0;
    }
    // A window is to come: a worker reads the data files while SDL starts (AwaitDataChecks),
    // then opens the store and writes the service settings' file into the data folder that
    // the open has made, while the first frame runs and the window opens. Nothing else sees
    // the store until FinishStoreOpen, and the settings are only read meanwhile.
    auto checked = std::make_shared<std::promise<void>>();
    m_dataChecked = checked->get_future();
    m_storeOpening = std::async(std::launch::async, [this, checks, checked, dataDir] {
        try {
            RunGameDataChecks(checks);
        } catch (...) {
            checked->set_exception(std::current_exception());
            return std::unique_ptr<Engine::PrefsStore>();  // nothing is stored after bad data
        }
        checked->set_value();
        auto store = Engine::PrefsStore::Open(dataDir);
        if (!store->LockedOut()) m_services.PersistSettings();
        return store;
    });
    return 0;
}

void GameApp::AwaitDataChecks() {
    if (m_dataChecked.valid()) m_dataChecked.get();  // a bad file throws its LoadError here
}

void GameApp::FinishStoreOpen() {
    if (!m_storeOpening.valid()) return;
    m_store = m_storeOpening.get();
    if (!m_store) return;  // the data check failed: its error ends the run
    if (m_store->LockedOut()) {
        // Another process plays on this data directory: this one stops before it writes.
        std::cerr << "game: " << m_store->Problem() << "; quit that one first\n";
        m_quit = true;
        return;
    }
    // What the game wrote to the snapshot meanwhile goes into the store, which takes over.
    m_staging->CopyChangesTo(*m_store);
    Engine::Prefs::SetCurrent(m_store.get());
    m_staging.reset();
    if (!m_store->IsBacked()) SayStoreProblem();
}

void GameApp::SayStoreProblem() {
    m_storeProblem = "progress cannot be saved: " + m_store->Problem();
    Engine::Log::Error("[Prefs] The game plays on, but " + m_storeProblem);
    std::cerr << "game: " << m_storeProblem << "\n";
    if (m_frontend) m_frontend->ShowNotice("The game cannot save: " + m_storeProblem);
}

// Once a frame: the store's writer reports here, and a store that stopped saving during play
// (a full disk, a data directory that went read-only) is said once, not at every save; once
// saves work again, a later failure is said again.
void GameApp::WatchStore() {
    if (!m_store) return;
    m_store->Poll();
    if (m_store->Problem().empty()) {
        m_storeProblem.clear();
    } else if (m_storeProblem.empty()) {
        SayStoreProblem();
    }
}

// Scripts run on the real clock: it is the game clock while the game runs, and it goes on
// while the game is paused (time scale 0, the settings view), so that a script can close what
// paused it instead of waiting for ever.
double GameApp::ScriptClock() {
    return Engine::Time::realtimeSinceStartup();
}

bool GameApp::TimeIsUp() const {
    const auto& clock = Engine::Time::State();
    if (m_options.frames && clock.frameCount >= *m_options.frames) return true;
    if (m_options.seconds && clock.time + Engine::Time::kDeadlineSlack >= *m_options.seconds)
        return true;
    if (!m_options.frames && !m_options.seconds) {
        if (m_hasScript) return m_script->Finished() && ScriptClock() > m_script->LastTime();
        return clock.time + Engine::Time::kDeadlineSlack >= kDefaultPlaySeconds;
    }
    return false;
}

bool GameApp::Frame(float dt) {
    if (m_hasScript) m_script->RunDue(ScriptClock());
    if (m_quit) return false;
    if (m_hooks.done ? m_hooks.done() : m_endsOnTime && TimeIsUp()) return false;
    // Without a renderer the camera takes the screen's shape here (the window's renderer sets
    // it every frame), so that the views follow the asked window's shape.
    if (m_options.headless)
        if (Engine::Camera* camera = Engine::Camera::FindMain(*m_scene))
            camera->SetPixelSize({Engine::Screen::width(), Engine::Screen::height()});
    m_scene->Frame(dt);
    AdvanceAudio();
    WatchStore();
    SelectForcedLocale();
    if (m_hooks.afterUpdate) m_hooks.afterUpdate();
    return true;
}

void GameApp::AdvanceAudio() {
    if (m_audio) m_audio->Advance(Engine::Time::unscaledDeltaTime());
}

bool GameApp::OpenAudioOut() {
    if (m_options.audioOut.empty() || !m_audio) return true;
    std::string error;
    if (m_audio->OpenFile(m_options.audioOut, error)) return true;
    std::cerr << "game: " << error << "\n";
    Engine::Log::Error(error);
    return false;
}

void GameApp::SelectForcedLocale() {
    if (m_forcedLocale.empty()) return;
    Corvane::Localize::Localizer::SelectLocale(m_forcedLocale);
    m_forcedLocale.clear();
}

struct GameApp::WindowRun {
    explicit WindowRun(Engine::Scene& scene) : frontend(scene) {}
    DesktopFrontend frontend;
    BootTimer boot;
    std::unique_ptr<FrameBench> bench;
    bool screenshot = false;
    bool open = false;
    std::string reason;  // why no window can open
    std::chrono::steady_clock::time_point last;
};

int GameApp::NoWindow() const {
    std::cerr << "game: no window can open here (" << m_window->reason
              << "); play headless with: game --headless --seconds 10 --dump-state -\n";
    return 1;
}

int GameApp::BeginWindowed() {
    m_window = std::make_unique<WindowRun>(*m_scene);
    WindowRun& w = *m_window;
    w.boot.SceneLoaded();
    const bool display = w.frontend.CheckDisplay(w.reason);
    // Bad data ends the run with status 2 before anything else, a missing display included.
    AwaitDataChecks();
    if (!display) {
        FinishStoreOpen();
        return NoWindow();
    }
    w.frontend.PrepareScene();
    w.screenshot = !m_options.screenshot.empty();
    const bool bench = m_options.benchFrames.has_value();
    // A window lowers its render scale where the machine cannot hold the frame rate; a forced
    // scale, a screenshot or a benchmark keeps what it was given.
    if (!m_options.renderScale && !w.screenshot && !bench)
        if (GameManager* game = GameManager::Instance()) game->SetAdaptPerformance(true);
    // A screenshot without a stop condition shows the game after a short moment of play.
    if (w.screenshot && !m_options.frames && !m_options.seconds && !m_hasScript)
        m_options.seconds = 1.0;
    // A window plays on until it is closed, unless it is given a stop condition.
    m_endsOnTime = w.screenshot || m_options.frames || m_options.seconds || m_hasScript;
    m_hooks.afterShown = [&boot = w.boot] { boot.FrameShown(); };
    if (bench) {
        w.bench = std::make_unique<FrameBench>(*m_scene, w.frontend.frameStats(),
                                               *m_options.benchFrames, m_options.benchPlain,
                                               m_options.autoplay);
        m_hooks.done = [b = w.bench.get()] { return b->Done(); };
        m_hooks.afterUpdate = [b = w.bench.get()] { b->AfterUpdate(); };
        m_hooks.afterShown = [b = w.bench.get(), &boot = w.boot] {
            b->FrameShown();
            boot.FrameShown();
        };
    }
    // A shown frame costs far more than a headless one: completions of the services run
    // through within the frame that received them (the boot's steps go on in the same frame).
    m_scene->SetPromptCompletions(true);
    w.last = std::chrono::steady_clock::now();
    return 0;
}

// The window, its renderer and the store that a worker has been opening meanwhile.
bool GameApp::OpenWindow() {
    WindowRun& w = *m_window;
    const int width = m_options.window ? m_options.window->first : 0;
    const int height = m_options.window ? m_options.window->second : 0;
    const bool opened = w.frontend.Open(w.reason, width, height);
    FinishStoreOpen();
    if (!opened) return false;
    w.frontend.renderer().SetAntiAliasing(AntiAliasingOption(m_options.antiAliasing));
    if (m_options.renderScale)
        w.frontend.renderer().SetRenderScale(static_cast<float>(*m_options.renderScale));
    if (!m_storeProblem.empty()) w.frontend.ShowNotice("The game cannot save: " + m_storeProblem);
    m_frontend = &w.frontend;
    if (w.bench) w.frontend.SetVSync(false);  // measure the frame, not the display's pace
    // The sound plays through the desktop's device; without one the game plays on silent.
    if (std::string why; !m_audio->OpenDevice(why))
        Engine::Log::Info("[Audio] The game plays on silent: " + why);
    else
        Engine::Log::Info("[Audio] Playing through SDL's \"" + m_audio->DeviceDriver() + "\" driver");
    w.open = true;
    w.boot.WindowOpen();
    return true;
}

bool GameApp::StepWindowed() {
    WindowRun& w = *m_window;
    if (w.open && !w.frontend.PumpEvents()) {
        m_quit = true;  // the window was closed: the quit notice has gone out
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    const float real = std::chrono::duration<float>(now - w.last).count();
    w.last = now;
    // Screenshots play on the fixed frame time, so they show the same moment every run.
    const float dt = w.screenshot ? static_cast<float>(m_options.dt) : std::clamp(real, 0.f, 0.1f);
    // A paused game (its window in the background) runs no frame: game and real time stand
    // still, nothing moves, and the window waits for its events. Screenshots and benchmarks
    // play on regardless.
    if (w.open && w.frontend.Paused() && !w.screenshot && !w.bench) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return true;
    }
    if (!Frame(dt)) return false;
    if (!w.open) {
        // The first frame runs before the window opens: the game's start (the boot steps, the
        // world's assembly, the first game seconds of the boot's wait) needs no window, and it
        // runs while nothing is on the screen yet. The window's first shown frame is the next
        // one, under the black veil as ever.
        w.boot.FirstFrameRun();
        if (OpenWindow()) return true;
        m_status = NoWindow();
        return false;
    }
    w.frontend.Present(real);
    if (m_hooks.afterShown) m_hooks.afterShown();
    return true;
}

int GameApp::EndWindowed() {
    // The window goes before the quit notice and the last save, whatever the end.
    struct Close {
        GameApp& app;
        ~Close() {
            app.m_hooks = {};
            app.m_frontend = nullptr;
            app.m_window.reset();
        }
    } close{*this};
    if (m_status != 0) return m_status;
    WindowRun& w = *m_window;
    // A run that ended before its first frame still opens its window (a screenshot of it).
    if (!w.open && !OpenWindow()) return NoWindow();
    if (m_store && m_store->LockedOut()) return 1;
    if (w.screenshot && !w.frontend.Screenshot(m_options.screenshot)) return 1;
    if (w.bench) w.bench->Print(w.boot);
    return 0;
}

int GameApp::PlayStream(std::istream& in) {
    // --frames and --seconds bound a stream as they bound a file script: no line plays past
    // them, and the run ends when they are reached.
    const bool bounded = m_options.frames || m_options.seconds;
    const auto stop = [&] { return m_quit || (bounded && TimeIsUp()); };
    const float dt = static_cast<float>(m_options.dt);
    m_endsOnTime = false;  // the stream's own stop
    std::string text;
    bool tooLong = false;
    while (!stop() && Engine::ScriptRunner::ReadLine(in, text, tooLong)) {
        if (tooLong) {
            // A line without an end in sight (a device on standard input) ends the run.
            std::cerr << "--script -: a line longer than " << Engine::ScriptRunner::kMaxLineBytes
                      << " bytes\n";
            return 2;
        }
        std::string error;
        auto line = Engine::ScriptRunner::ParseStreamLine(text, error);
        if (!line) {
            if (!error.empty()) Engine::Log::Warning("Script: " + error + ": " + text);
            continue;
        }
        if (line->advance) {
            const double until = ScriptClock() + *line->advance;
            while (!stop() && ScriptClock() + Engine::Time::kDeadlineSlack < until)
                Frame(dt);
            continue;
        }
        if (line->t)
            while (!stop() && ScriptClock() + Engine::Time::kDeadlineSlack < *line->t)
                Frame(dt);
        if (stop()) break;
        m_script->Run(line->json);
        std::cout.flush();
    }
    return 0;
}

void GameApp::InstallScriptCommands() {
    m_script->On("quit", [this](const nlohmann::json&) {
        m_scene->SendApplicationQuit();
        m_quit = true;
    });
    m_script->On("pause", [this](const nlohmann::json& line) {
        m_scene->SendApplicationPause(line.at("pause").get<bool>());
    });
    // A drill for the store's fault handling: from now on the store's files act as on a full
    // disk ("full"), a read-only file system ("read-only") or a sound device ("ok").
    m_script->On("storage", [](const nlohmann::json& line) {
        const std::string mode = line.at("storage").get<std::string>();
        if (mode == "full") {
            Engine::PrefsStore::SimulateStorageFault(Engine::StorageFault::DiskFull);
        } else if (mode == "read-only") {
            Engine::PrefsStore::SimulateStorageFault(Engine::StorageFault::ReadOnly);
        } else if (mode == "ok") {
            Engine::PrefsStore::SimulateStorageFault(Engine::StorageFault::None);
        } else {
            Engine::Log::Warning(
                "Script: \"storage\" is \"full\", \"read-only\" or \"ok\", not \"" + mode + "\"");
        }
    });
    m_script->On("dump", [this](const nlohmann::json& line) {
        WriteDump(line.at("dump").get<std::string>());
    });
    InstallGameScriptCommands(*m_script, *m_scene);
}

bool GameApp::Shutdown() {
    if (m_shutDown) return true;
    m_shutDown = true;
    FinishStoreOpen();
    // A run that ended before its first frame still stores the forced choice.
    SelectForcedLocale();
    // An orderly end is a quit: components hear it, then the store is saved. A last save that
    // failed ends the run with a non-zero status: the progress of this session is lost.
    if (!m_quit) m_scene->SendApplicationQuit();
    if (m_store && !m_store->Save()) {
        std::cerr << "game: the last save failed; this session's progress is not stored\n";
        return false;
    }
    return true;
}

nlohmann::json GameApp::BuildStateDump() const {
    return ::BuildStateDump(*m_scene, *m_store);
}

bool GameApp::WriteDump(const std::string& target) const {
    const nlohmann::json dump = BuildStateDump();
    if (target == "-") {
        std::cout << dump.dump() << "\n";
        std::cout.flush();
        return true;
    }
    for (const std::filesystem::path& kept : KeptDataFiles(m_dataDir))
        if (SameFile(target, kept)) {
            Engine::Log::Error("the state dump " + target + " would overwrite " + kept.string() +
                               ", a file the game keeps in its data directory");
            return false;
        }
    std::ofstream out(target);
    if (!out) {
        Engine::Log::Error("cannot write the state dump " + target);
        return false;
    }
    out << dump.dump(2) << "\n";
    return static_cast<bool>(out);
}
