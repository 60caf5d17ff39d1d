#pragma once
// The game in a desktop window: turns the window's events into the engine's input and the
// application notices, draws the scene each frame with the debug overlay (F1), and takes
// screenshots. Keyboard (WASD, arrows) and a gamepad's left stick drive the virtual stick as a
// held touch around the screen centre; the mouse's left button is the first touch.

#include "Engine/DebugOverlay.h"
#include "Engine/FrameStats.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Window.h"

#include <memory>
#include <string>

class DesktopFrontend {
public:
    explicit DesktopFrontend(Engine::Scene& scene);
    ~DesktopFrontend();

    // Opens the window (of that size in pixels, 0 for the default) and the renderer; false
    // with a one-line reason when it cannot.
    bool Open(std::string& reason, int width = 0, int height = 0);
    // Reads the window's events into input and notices. False once the window was closed
    // (the quit notice has been sent).
    bool PumpEvents();
    // Draws the frame that just ran and shows it.
    void Present(float frameSeconds);
    // Draws the current frame and writes it as a PNG (before the buffers swap).
    bool Screenshot(const std::string& path);

    // Frame pacing by the display; off for measuring what a frame costs.
    void SetVSync(bool on) { m_window.SetVSync(on); }
    Engine::Renderer& renderer() { return m_renderer; }
    Engine::DebugOverlay* overlay() { return m_overlay.get(); }
    const Engine::FrameStats& frameStats() const { return m_frames; }

private:
    void Draw();
    void EnsureCamera();
    void RegisterSprites();
    void FeedStick();
    void OnEvent(const Engine::WindowEvent& e);

    Engine::Scene& m_scene;
    Engine::Window m_window;
    Engine::Renderer m_renderer;
    std::unique_ptr<Engine::DebugOverlay> m_overlay;
    Engine::FrameStats m_frames{600};
    bool m_quit = false;
    bool m_mouseDown = false;
    bool m_up = false, m_down = false, m_left = false, m_right = false;
    glm::vec2 m_padStick{0.f};
};
