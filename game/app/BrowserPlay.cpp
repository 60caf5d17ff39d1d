// The browser build's play. The page (web/page.js) reads the store's folder back from
// IndexedDB, then main starts the game as a window would (GameApp::Start) and hands the frames
// to the browser's frame loop (emscripten_set_main_loop_arg): one Step a callback, the same
// frame body, renderer and shaders as the desktop window's. The page reaches the game through
// the idle_web_* functions below.
//
// Every write of the store is followed by a copy of its folder to IndexedDB; so is the page
// going to the background or away, after the game has saved on its pause notice.

#include "app/GameApp.h"

#include "Engine/Log.h"
#include "Engine/Screen.h"

#include "Varo/Core/StateManager.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

GameApp* g_app = nullptr;  // the one game of the page
std::string g_dumpText;    // the last dump handed to the page (the text's memory)

// The page's side: web/page.js sets these on Module.
EM_JS(void, PageSyncStorage, (int force), {
    if (Module.idleSyncStorage) Module.idleSyncStorage(!!force);
});
EM_JS(void, PageMenuShown, (), {
    if (Module.idleMenuShown) Module.idleMenuShown();
});
EM_JS(void, PageStopped, (int status), {
    if (Module.idleStopped) Module.idleStopped(status);
});

}  // namespace

int GameApp::PlayInBrowser(int argc, char** argv) {
    g_app = this;
    if (!Start(argc, argv)) {
        const int status = Finish();
        PageStopped(status);
        return status;
    }
    if (!m_hasScript) InstallScriptCommands();
    // 0: the browser's own pace (requestAnimationFrame); false: main returns, the game stays.
    emscripten_set_main_loop_arg(&GameApp::BrowserFrame, this, 0, false);
    return 0;
}

void GameApp::BrowserFrame(void* self) {
    GameApp& app = *static_cast<GameApp*>(self);
    if (!app.Step()) {
        // A script's quit, a stop condition, the browser's quit event or an error.
        emscripten_cancel_main_loop();
        const int status = app.Finish();
        app.SyncStorage(true);
        PageStopped(status);
        return;
    }
    app.SyncStorage(false);
    if (!app.m_menuShown) {
        const auto* states = Varo::Core::StateManager::Instance();
        if (states && states->CurrentState() == "menu") {
            app.m_menuShown = true;
            PageMenuShown();
        }
    }
}

void GameApp::SyncStorage(bool force) {
    const std::uint64_t writes = m_store ? m_store->WritesEnded() : 0;
    if (!force && writes == m_writesSynced) return;
    m_writesSynced = writes;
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
    if (!m_scene || hidden == m_pageHidden) return;
    m_pageHidden = hidden;
    // The game saves on its pause notice; the copy to IndexedDB follows at once, written or
    // not, since a page in the background may be closed without another word.
    m_scene->SendApplicationPause(hidden);
    if (hidden) {
        if (m_store) m_store->Save();
        SyncStorage(true);
    }
}

extern "C" {

// The state dump as JSON text (what --dump-state writes); the page copies it out.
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
