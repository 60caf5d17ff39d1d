#include "lab/BootTimer.h"

#include "Engine/Log.h"

#include "Varo/Core/StateManager.h"

#include <chrono>
#include <cstdio>

namespace {
// Initialised before main: the process's start as near as the program can see it.
const auto g_processStart = std::chrono::steady_clock::now();
}  // namespace

double BootTimer::SinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     g_processStart)
        .count();
}

void BootTimer::FrameShown() {
    if (!m_firstFrameShownMs) m_firstFrameShownMs = SinceStart();
    if (m_bootMs) return;
    const auto* states = Varo::Core::StateManager::Instance();
    if (!states || states->CurrentState() != "menu") return;
    // Counted once "menu" is on the screen: the frame that reached it was shown.
    m_bootMs = SinceStart();
    char line[240];
    std::snprintf(line, sizeof line,
                  "Boot: menu shown %.1f ms after the start (scene loaded %.1f, first frame run "
                  "%.1f, window open %.1f, first frame shown %.1f)",
                  *m_bootMs, m_sceneLoadedMs, m_firstFrameRunMs, m_windowOpenMs,
                  *m_firstFrameShownMs);
    Engine::Log::Info(line);
}
