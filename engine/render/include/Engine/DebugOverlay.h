#pragma once
// The debug overlay: a Dear ImGui panel over the frame, shown and hidden with F1. It plots the
// frame times, shows the renderer's counts, and draws the panels the game adds (with ImGui
// calls; <imgui.h> comes with engine_render). While it has the mouse or the keyboard, those
// events do not reach the game. ImGui keeps one context: one overlay at a time.

#include "Engine/FrameStats.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Window;
class Renderer;

class DebugOverlay {
public:
    // Sets up ImGui on the window's GL context; `renderer` (optional) supplies the counts.
    explicit DebugOverlay(Window& window, const Renderer* renderer = nullptr);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool visible() const { return m_visible; }
    void SetVisible(bool visible);
    // Shows or hides the overlay; F1 in the window does it too (and the key goes no further).
    void Toggle() { SetVisible(!m_visible); }
    // Calls back with the new visibility whenever it changes, F1 included: the app hangs what
    // answers only while the overlay is open on it.
    void OnVisibilityChanged(std::function<void(bool visible)> changed) {
        m_visibilityChanged = std::move(changed);
    }

    // Adds a collapsible section drawn with ImGui calls every frame the overlay shows.
    void AddPanel(std::string title, std::function<void()> draw);
    // Adds a layer drawn with ImGui calls on every frame, shown or not (screens that stand in
    // for a platform's own, such as a full-screen ad); `wanted` tells whether it has anything to
    // show this frame, and while it does, it takes the mouse like the panel.
    void AddForeground(std::function<bool()> wanted, std::function<void()> draw);
    // Records the time the last frame took.
    void RecordFrame(float seconds) { m_frames.Add(seconds); }
    const FrameStats& frames() const { return m_frames; }

    // Draws the overlay into the current frame when visible (after Renderer::Render, before
    // the swap).
    void Draw();

private:
    struct Panel {
        std::string title;
        std::function<void()> draw;
    };
    Window& m_window;
    const Renderer* m_renderer;
    FrameStats m_frames{240};
    std::vector<Panel> m_panels;
    struct Foreground {
        std::function<bool()> wanted;
        std::function<void()> draw;
    };
    std::vector<Foreground> m_foregrounds;
    bool ForegroundWanted() const;
    std::vector<float> m_plot;
    int m_hook = 0;
    bool m_visible = false;
    std::function<void(bool)> m_visibilityChanged;
    bool m_ready = false;
};

}  // namespace Engine
