#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (functions through
// libepoxy), its events as a plain list, buffer swaps, and the first gamepad with rumble.
// It knows nothing of the game: the app driver turns the events into input and notices.

#include "Engine/WindowEvent.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace Engine {

struct WindowSettings {
    std::string title = "Idle Arcade";
    int width = 1280;  // window points
    int height = 720;
    bool resizable = true;
    bool highDpi = true;  // a drawable of the display's real pixels
    bool vsync = true;
    // Samples of the window's own framebuffer, 0 for none; dropped when the driver refuses
    // them. The renderer smooths edges itself (Renderer::SetAntiAliasing), so none by default.
    int msaaSamples = 0;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when a window can be opened here. When not, `reason` gets one line saying why
    // (no DISPLAY, or SDL's video start-up failed) for the app to print.
    static bool HasDisplay(std::string* reason = nullptr);

    // Opens the window and makes its GL context current; false (with the reason logged and
    // kept in lastError()) when SDL, the window or a 3.3 core context cannot be had.
    bool Create(const WindowSettings& settings = {});
    // Closes the window and releases SDL; safe to call twice.
    void Destroy();
    bool isOpen() const { return m_window != nullptr; }
    const std::string& lastError() const { return m_lastError; }

    // Reads every pending event; returns the frame's list (valid until the next call).
    const std::vector<WindowEvent>& PollEvents();
    // Also called for each event as it is read, after the list gets it.
    void SetEventCallback(std::function<void(const WindowEvent&)> callback);
    // Sees each raw SDL event first (the debug overlay); returning true swallows it.
    int AddRawEventHook(std::function<bool(const SDL_Event&)> hook);
    void RemoveRawEventHook(int id);
    // True once a Quit event was read.
    bool quitRequested() const { return m_quitRequested; }

    // Shows the frame drawn since the last swap.
    void SwapBuffers();
    void SetVSync(bool on);
    void SetTitle(std::string_view title);
    // Size in window points and in drawable pixels (larger on high-density screens).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    // Drawable pixels per window point.
    float pixelScale() const;

    // The first gamepad, opened when it is plugged in (or at Create).
    bool hasGamepad() const { return m_gamepad != nullptr; }
    bool hasRumble() const;
    // Shakes the gamepad: low and high frequency strengths 0 to 1 for `seconds`; false when
    // there is no gamepad or it cannot rumble.
    bool Rumble(float low, float high, float seconds);

    // For the backends that need SDL's own objects (the debug overlay).
    SDL_Window* nativeWindow() const { return m_window; }
    void* glContext() const { return m_context; }

private:
    void Translate(const SDL_Event& e);
    void Push(const WindowEvent& e);
    void OpenGamepad(int deviceIndex);
    void EmitStick();
    glm::vec2 ToDrawable(float x, float y) const;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    _SDL_GameController* m_gamepad = nullptr;
    int m_gamepadId = -1;
    glm::vec2 m_rawStick{0.f};
    glm::vec2 m_stick{0.f};
    std::vector<WindowEvent> m_events;
    std::function<void(const WindowEvent&)> m_callback;
    struct Hook {
        int id;
        std::function<bool(const SDL_Event&)> fn;
    };
    std::vector<Hook> m_hooks;
    int m_nextHookId = 1;
    bool m_quitRequested = false;
    bool m_sdlStarted = false;
    std::string m_lastError;
};

}  // namespace Engine
