// The browser build's play: the page (web/page.js) calls main once the store's folder has been
// read back from IndexedDB; main sets the game up as on the desktop and hands the frames to
// the browser's frame loop (emscripten_set_main_loop_arg), one frame a callback. The page
// reaches the game through the idle_web_* functions below.
//
// Rules kept here:
// - The frame is the desktop window's: events, the due script lines, the scene's frame, the
//   store's watch, the renderer's present. Nothing blocks: the browser owns the loop.
// - Every write of the store is followed by a copy of its folder to IndexedDB; so is the
//   page going to the background, after the game has saved (its pause notice).

#include "app/GameApp.h"

#include "Engine/Log.h"
#include "Engine/Screen.h"
#include "Engine/Time.h"
#include "app/DesktopFrontend.h"
#include "app/StateDump.h"
#include "flow/GameManager.h"

#include "Varo/Core/StateManager.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

GameApp* g_app = nullptr;          // the one game of the page
std::string g_dumpText;            // the last dump handed to the page (its memory)

// The page's side: web/page.js sets these on Module.
EM_JS(void, PageSyncStorage, (int force), {
    if (Module.idleSyncStorage) Module.idleSyncStorage(!!force);
});
EM_JS(void, PageMenuShown, (), {
    if (Module.idleMenuShown) Module.idleMenuShown();
});
EM_JS(void, PageFailed, (const char* text), {
    if (Module.idleFailed) Module.idleFailed(UTF8ToString(text));
});

double NowMs() {
    return emscripten_get_now();
}

}  // namespace

struct GameApp::BrowserPlay {
    explicit BrowserPlay(Engine::Scene& scene) : frontend(scene) {}
    DesktopFrontend frontend;
    bool windowOpen = false;
    bool menuShown = false;
    bool hidden = false;
    double lastMs = 0.0;
    std::uint64_t writesSynced = 0;
};

int GameApp::PlayBrowser() {
    g_app = this;
    m_browser = new BrowserPlay(*m_scene);
    std::string reason;
    if (!m_browser->frontend.CheckDisplay(reason)) {
        PageFailed(("The game cannot draw here: " + reason).c_str());
        return 1;
    }
    m_browser->frontend.PrepareScene();
    if (GameManager* game = GameManager::Instance()) game->SetAdaptPerformance(true);
    m_scene->SetPromptCompletions(true);
    if (!m_hasScript) InstallScriptCommands();
    m_browser->lastMs = NowMs();
    // 0: the browser's own pace (requestAnimationFrame); false: main returns, the game stays.
    emscripten_set_main_loop_arg(&GameApp::BrowserFrame, this, 0, false);
    return 0;
}

void GameApp::BrowserFrame(void* self) {
    GameApp& app = *static_cast<GameApp*>(self);
    BrowserPlay& b = *app.m_browser;
    try {
        if (b.windowOpen) b.frontend.PumpEvents();  // a page is closed by the browser, not SDL
        if (app.m_hasScript) app.m_script->RunDue(ScriptClock());
        const double now = NowMs();
        const float real = static_cast<float>((now - b.lastMs) / 1000.0);
        b.lastMs = now;
        app.m_scene->Frame(std::clamp(real, 0.f, 0.1f));
        app.WatchStore();
        if (!b.windowOpen) {
            // As on the desktop, the first frame runs before the canvas's context is made.
            std::string reason;
            const int width = app.m_options.window ? app.m_options.window->first : 0;
            const int height = app.m_options.window ? app.m_options.window->second : 0;
            if (!b.frontend.Open(reason, width, height)) {
                PageFailed(("The game cannot draw here: " + reason).c_str());
                emscripten_cancel_main_loop();
                return;
            }
            app.m_frontend = &b.frontend;
            b.windowOpen = true;
        } else {
            b.frontend.Present(real);
        }
        app.SyncStorage(false);
        if (!b.menuShown) {
            const auto* states = Varo::Core::StateManager::Instance();
            if (states && states->CurrentState() == "menu") {
                b.menuShown = true;
                PageMenuShown();
            }
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        PageFailed((std::string("The game stopped: ") + e.what()).c_str());
        emscripten_cancel_main_loop();
    }
}

void GameApp::SyncStorage(bool force) {
    const std::uint64_t writes = m_store ? m_store->WritesEnded() : 0;
    if (!force && writes == m_browser->writesSynced) return;
    m_browser->writesSynced = writes;
    PageSyncStorage(force ? 1 : 0);
}

void GameApp::SendLine(const std::string& text) {
    std::string error;
    auto line = Engine::ScriptRunner::ParseStreamLine(text, error);
    if (!line) {
        if (!error.empty()) Engine::Log::Warning("Script: " + error + ": " + text);
        return;
    }
    if (line->advance) {
        Engine::Log::Warning("Script: the page plays in real time; \"advance\" is not run");
        return;
    }
    m_script->Run(line->json);
    SyncStorage(false);
}

void GameApp::PageHidden(bool hidden) {
    if (!m_browser || hidden == m_browser->hidden) return;
    m_browser->hidden = hidden;
    // The game saves on its pause notice (and waits for the write); the copy to IndexedDB
    // follows at once, whether anything was written or not, since the page may not come back.
    m_scene->SendApplicationPause(hidden);
    if (m_store) m_store->Save();
    if (hidden) SyncStorage(true);
    // Frames paused with the page: the next one must not count the time away.
    m_browser->lastMs = NowMs();
}

extern "C" {

// The state dump as JSON text (the same as --dump-state writes); the page copies it out.
EMSCRIPTEN_KEEPALIVE const char* idle_web_dump() {
    if (!g_app) return "";
    g_dumpText = g_app->BuildStateDump().dump();
    return g_dumpText.c_str();
}

// One input-script line.
EMSCRIPTEN_KEEPALIVE void idle_web_send(const char* line) {
    if (g_app && line) g_app->SendLine(line);
}

EMSCRIPTEN_KEEPALIVE void idle_web_page_hidden(int hidden) {
    if (g_app) g_app->PageHidden(hidden != 0);
}

// The browser's safe area (env(safe-area-inset-*)), in device pixels.
EMSCRIPTEN_KEEPALIVE void idle_web_safe_area(int left, int top, int right, int bottom) {
    Engine::Screen::SetSafeAreaInsets(left, top, right, bottom);
}

}  // extern "C"
