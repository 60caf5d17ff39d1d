#pragma once
// The boot's stages, each counted from the process's start: the scene loaded, the first frame
// run, the window and its renderer open, the first frame shown, and "menu" on the screen. The
// boot line goes to the log once, from the shown frame that reached "menu".

#include <optional>

class BootTimer {
public:
    // Milliseconds since the process started (as near as the program can see it: before main,
    // once the libraries it links are loaded).
    static double SinceStart();

    void SceneLoaded() { m_sceneLoadedMs = SinceStart(); }
    void FirstFrameRun() { m_firstFrameRunMs = SinceStart(); }
    void WindowOpen() { m_windowOpenMs = SinceStart(); }
    // After every shown frame.
    void FrameShown();

    std::optional<double> bootMs() const { return m_bootMs; }
    double windowOpenMs() const { return m_windowOpenMs; }
    double firstFrameShownMs() const { return m_firstFrameShownMs.value_or(0.0); }

private:
    double m_sceneLoadedMs = 0.0;
    double m_firstFrameRunMs = 0.0;
    double m_windowOpenMs = 0.0;
    std::optional<double> m_firstFrameShownMs;
    std::optional<double> m_bootMs;
};
