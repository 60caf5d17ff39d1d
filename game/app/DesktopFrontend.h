#pragma once
// The game in a desktop window: turns the window's events into the engine's input and the
// application notices, draws the scene each frame with the debug overlay (F1), and takes
// screenshots. Keys go to the input layer, whose keyboard stick source reads the move keys of
// the binding table (WASD, arrows); a gamepad's left stick feeds the gamepad source; the
// mouse's left button is the first touch. F1 opens the debug overlay, and with it the debug
// keys of the binding table.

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

    // Whether a window can open here (false with a one-line reason); what it starts is kept
    // for Open.
    bool CheckDisplay(std::string& reason);
    // What the scene needs from the front end before it runs, with no window yet: the UI
    // sprites and a camera (one that follows the player when the scene has none).
    void PrepareScene();
    // Opens the window (of that size in pixels, 0 for the default) and the renderer; false
    // with a one-line reason when it cannot. Prepares the scene if PrepareScene did not.
    bool Open(std::string& reason, int width = 0, int height = 0);
    // Reads the window's events into input and notices. False once the window was closed
    // (the quit notice has been sent).
    bool PumpEvents();
    // The window lost the focus and has not got it back: the game is paused.
    bool Paused() const { return m_paused; }
    // Shows a message in the window for the rest of the run (a band at the bottom of the screen
    // and the window's title), e.g. that the progress cannot be saved.
    void ShowNotice(const std::string& text);
    // Draws the frame that just ran and shows it.
    void Present(float frameSeconds);
    // Draws the current frame and writes it as a PNG (before the buffers swap).
    bool Screenshot(const std::string& path);

    // Frame pacing by the display; off for measuring what a frame costs.
    void SetVSync(bool on) { m_window.SetVSync(on); }
    Engine::Renderer& renderer() { return m_renderer; }
    Engine::DebugOverlay* overlay() { return m_overlay.get(); }
    const Engine::FrameStats& frameStats() const { return m_frames; }
    Engine::FrameStats& frameStats() { return m_frames; }
    void ClearFrameStats() { m_frames.Clear(); }

private:
    void Draw();
    void EnsureCamera();
    void RegisterSprites();
    void OnEvent(const Engine::WindowEvent& e);

    Engine::Scene& m_scene;
    Engine::Window m_window;
    Engine::Renderer m_renderer;
    std::unique_ptr<Engine::DebugOverlay> m_overlay;
    Engine::FrameStats m_frames{600};
    bool m_quit = false;
    bool m_mouseDown = false;
    bool m_paused = false;
    bool m_displayChecked = false;
    bool m_scenePrepared = false;
};
