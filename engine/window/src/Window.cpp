/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into plain WindowEvent
 * values. Create takes SDL's video subsystem, either fresh or from an earlier HasDisplay, then
 * makes the window, the context and the gamepad; Destroy releases them in the opposite order and
 * also cleans up after a failed Create. PollEvents offers each raw event to the hooks, and what
 * they let through goes to Translate, which passes results to Push for the list and the callback.
 * Positions are flipped here from SDL's top-left origin to a bottom-left one.
 */
#include "Engine/Window.h"

#include "Engine/Log.h"

#include "Engine/GlApi.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// SDL's key code as the engine's; Key::None for keys the game has no code for.
Engine::Key KeyOf(SDL_Keycode code) {
    using Engine::Key;
    // Maps a key by its distance from the first of its range, so Key must keep the letters, the
    // digits and F1 to F12 consecutive and in SDL's order. SDLK_c, for example, is 2 past SDLK_a
    // and becomes Key::A + 2.
    const auto offset = [](Key first, int n) {
        return static_cast<Key>(static_cast<int>(first) + n);
    };
    if (code >= SDLK_a && code <= SDLK_z) return offset(Key::A, code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return offset(Key::Digit0, code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12) return offset(Key::F1, code - SDLK_F1);
    switch (code) {
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}

}  // namespace

namespace Engine {

namespace {

constexpr float kStickDeadZone = 0.2f;  // of full deflection; worn sticks rest near 0.1
// HasDisplay left SDL's video subsystem running (one reference) for the next Create to take.
bool g_videoKeptFromCheck = false;

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL numbers mouse buttons 1 left, 2 middle, 3 right; the input facade 0 left, 1 right,
// 2 middle.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // Extra buttons keep their order after the first three: SDL's 4 becomes 3 and 5
            // becomes 4, so none collides with 0 to 2.
            return sdlButton - 1;
    }
}

// The dead zone is a circle, so the stick's direction is kept. The rest of the travel is stretched
// to start from 0 at the zone's edge, which avoids a jump there: a raw (0.6, 0) gives (0.6 - 0.2)
// / 0.8 = 0.5. A corner such as (1, 1) has length 1.41 and is capped to length 1, about (0.71,
// 0.71). The early return also keeps a centred stick from dividing by zero.
glm::vec2 ApplyDeadZone(glm::vec2 raw) {
    const float r = glm::length(raw);
    if (r < kStickDeadZone) return glm::vec2(0.f);
    const float scaled = std::min(1.f, (r - kStickDeadZone) / (1.f - kStickDeadZone));
    return raw / r * scaled;
}

// The negative side reaches -32768, which divides to slightly less than -1; the clamp brings it
// back into range.
float AxisValue(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f);
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver and the system libraries under SDL keep allocations to the end of the process
// by design. LeakSanitizer hears of them by library name, provided the driver is still mapped
// when it looks: the driver is pinned before the context that loaded it goes away.
int PinGlDriver(dl_phdr_info* info, std::size_t, void*) {
    const char* name = info->dlpi_name;
    // RTLD_NOLOAD loads nothing new: it finds the library already mapped, and RTLD_NODELETE then
    // keeps it mapped after its last close.
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libLLVM") ||
                 std::strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero tells dl_iterate_phdr to go on, so several matching libraries can be pinned in one
    // walk.
    return 0;
}
#endif

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's runtime looks this function up by its exact C name and reads one suppression per
// line from the result.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libLLVM\nleak:libgallium\nleak:libdbus-1.so\nleak:libX11.so\n"
           "leak:libxcb.so\nleak:libubsan.so\n";
}
#endif

// Needs a current context, because the version is read from it. Versions are major * 10 + minor,
// so 3.3 is 33 and 4.6 is 46. The version is written even when it is too low, which lets Create
// name it in its error.
bool GlContextSufficient(int* version) {
#if IDLE_GLES
    // An ES context is ES 3.0 or nothing: SDL asked for WebGL2.
    if (version) *version = 30;
    return true;
#else
    const int v = epoxy_gl_version();
    if (version) *version = v;
    return v >= 33;
#endif
}

Window::Window() = default;

Window::~Window() {
    // Destroy clears each handle as it releases it, so running it here after an explicit call
    // releases nothing twice.
    Destroy();
}

bool Window::HasDisplay(std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    // Without a display server SDL quietly falls back to an off-screen driver; a player asking
    // for a window deserves to hear there is none. An explicit SDL_VIDEODRIVER is respected.
    const bool driverChosen = EnvSet("SDL_VIDEODRIVER");
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    if (!driverChosen && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        return fail("no display: DISPLAY is not set (use --headless, or run under xvfb-run)");
#endif
    // A check again without a window since: the settings may have changed, so start afresh.
    if (g_videoKeptFromCheck) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Cleared before the new start, so that a failure below does not leave Create expecting a
    // reference that nobody holds.
    g_videoKeptFromCheck = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display: SDL video failed to start: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (!driverChosen && (name == "offscreen" || name == "dummy")) {
        // Gives back the reference just taken; the flag is still false here, so Create will start
        // the video subsystem itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* display = std::getenv("DISPLAY");
        return fail("no display: cannot reach the display server" +
                    (display && *display ? std::string(" at DISPLAY=") + display : std::string()));
    }
    // Kept running for the window that follows: starting SDL's video a second time costs
    // several times the first start.
    g_videoKeptFromCheck = true;
    // Wipes the text of an earlier failed check when the caller reuses the same string.
    if (reason) reason->clear();
    return true;
}

bool Window::Create(const WindowSettings& settings) {
    // A second Create replaces the old window. Hooks and the callback are not touched by Destroy,
    // so they carry over to the new one.
    Destroy();
    m_quitRequested = false;
    // The message is built before this runs, so SDL's error text is captured before Destroy makes
    // further SDL calls that could change it.
    auto fail = [&](const std::string& why) {
        m_lastError = why;
        Log::Error("Window: " + why);
        Destroy();
        return false;
    };
    // A display check that just started the video subsystem hands it over.
    if (g_videoKeptFromCheck) {
        g_videoKeptFromCheck = false;
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // m_sdlStarted is still false at this point, so the Destroy inside fail does not quit a
        // video subsystem that never started.
        return fail(std::string("SDL video failed to start: ") + SDL_GetError());
    }
    // From here on Destroy owes SDL one video quit, whether the reference was taken here or came
    // from HasDisplay.
    m_sdlStarted = true;
    // Gamepads are optional: a failure is logged and the window opens without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("Window: no gamepad support: ") + SDL_GetError());

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;

    // Multisampling is nice to have; a driver that refuses it gets a second try without.
    for (int samples : {settings.msaaSamples, 0}) {
        // SDL keeps these attributes globally and uses them when the window is created, so they
        // are reset and set again before each attempt.
        SDL_GL_ResetAttributes();
#if IDLE_GLES
        // WebGL2.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        m_window =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, settings.width), std::max(1, settings.height), flags);
        // The framebuffer format belongs to the window, so when the context fails the window goes
        // too and the next attempt starts with a new one.
        if (m_window) {
            m_context = SDL_GL_CreateContext(m_window);
            if (m_context) break;
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
        // With msaaSamples 0 both entries of the list are the same, so the loop ends after one
        // attempt; with 4 it tries 4 and then 0.
        if (samples == 0) break;
    }
    if (!m_window) return fail(std::string("cannot open the window: ") + SDL_GetError());
#if IDLE_GLES
    if (!m_context) return fail(std::string("no WebGL2 context: ") + SDL_GetError());
#else
    if (!m_context) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
#endif
    // The version check, the swap interval and glGetString below all act on the current context,
    // so this comes before them.
    SDL_GL_MakeCurrent(m_window, m_context);
    // A driver offering 32 is reported as "3.2": the division gives the major number and the
    // remainder the minor.
    if (int version = 0; !GlContextSufficient(&version))
        return fail("OpenGL 3.3 is needed, the driver offers " + std::to_string(version / 10) +
                    "." + std::to_string(version % 10));
    SetVSync(settings.vsync);

    // Stops at the first pad that opens; one that fails leaves m_gamepad null and the next is
    // tried. While a pad found here stays open, Translate ignores added-device events, so no
    // GamepadAdded event is pushed for it.
    for (int i = 0; i < SDL_NumJoysticks() && !m_gamepad; ++i)
        if (SDL_IsGameController(i)) OpenGamepad(i);

    Log::Info(std::string("Window: ") + std::to_string(drawableSize().x) + "x" +
              std::to_string(drawableSize().y) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// The context goes before the window it was made for, and both before the video subsystem. Each
// step checks its own handle, so a half-finished Create can be undone as well.
void Window::Destroy() {
    if (m_gamepad) {
        SDL_GameControllerClose(m_gamepad);
        m_gamepad = nullptr;
        m_gamepadId = -1;
    }
    if (m_context) {
#if defined(__SANITIZE_ADDRESS__)
        dl_iterate_phdr(PinGlDriver, nullptr);
#endif
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_sdlStarted) {
        // The controller subsystem may have failed to start in Create, so it is quit only when it
        // is running.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_sdlStarted = false;
    }
    // The stick returns to rest without an event; a caller that tracks it gets no GamepadStick
    // from closing the window.
    m_rawStick = m_stick = glm::vec2(0.f);
}

const std::vector<WindowEvent>& Window::PollEvents() {
    m_events.clear();
    // Before Create or after Destroy there is no queue to read, and the caller gets an empty list.
    if (!m_sdlStarted) return m_events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool swallowed = false;
        // Hooks run in the order they were added, and the first to return true keeps the event
        // from later hooks and from Translate.
        for (std::size_t i = 0; i < m_hooks.size() && !swallowed; ++i)
            swallowed = m_hooks[i].fn(e);
        if (!swallowed) Translate(e);
    }
    return m_events;
}

void Window::SetEventCallback(std::function<void(const WindowEvent&)> callback) {
    m_callback = std::move(callback);
}

int Window::AddRawEventHook(std::function<bool(const SDL_Event&)> hook) {
    m_hooks.push_back({m_nextHookId, std::move(hook)});
    // Ids count up from 1 and are not reused, so removing with an old id cannot take out a newer
    // hook.
    return m_nextHookId++;
}

void Window::RemoveRawEventHook(int id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

void Window::Push(const WindowEvent& e) {
    m_events.push_back(e);
    if (m_callback) m_callback(e);
}

// Scales window points to pixels and turns y upwards. In a 2560 x 1440 drawable at scale 2, the
// point (100, 50) becomes (200, 1440 - 100) = (200, 1340).
glm::vec2 Window::ToDrawable(float x, float y) const {
    const float scale = pixelScale();
    const glm::ivec2 drawable = drawableSize();
    return {x * scale, static_cast<float>(drawable.y) - y * scale};
}

// Breaking out of the switch pushes `out` at the end, while returning drops the event or means
// that its events were pushed already. A new case therefore has to set the type before it breaks.
void Window::Translate(const SDL_Event& e) {
    WindowEvent out;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Closing the last window makes SDL send both a window close and a quit;
            // m_quitRequested lets only the first of them through as a Quit event.
            if (m_quitRequested) return;
            m_quitRequested = true;
            out.type = WindowEventType::Quit;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.type = WindowEventType::FocusLost;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.type = WindowEventType::FocusGained;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.type = WindowEventType::FocusLost;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.type = WindowEventType::FocusGained;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.type = WindowEventType::Resized;
                    // SDL's own event data holds the size in window points, so the pixel size is
                    // asked for instead.
                    out.size = drawableSize();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (m_quitRequested) return;
                    m_quitRequested = true;
                    out.type = WindowEventType::Quit;
                    break;
                default:
                    return;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL copies touches into mouse events; the touch events already carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            out.type = WindowEventType::MouseButton;
            out.down = e.type == SDL_MOUSEBUTTONDOWN;
            out.button = MouseButtonIndex(e.button.button);
            out.position =
                ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.type = WindowEventType::MouseMotion;
            out.position =
                ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // A movement needs only the scale and the sign of y, not the window's height: 3 right
            // and 2 down at scale 2 gives (6, -4).
            out.delta = glm::vec2(e.motion.xrel, -e.motion.yrel) * pixelScale();
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            out.type = WindowEventType::MouseWheel;
            // With reversed scrolling SDL reports the opposite signs; the factor undoes that. The
            // precise values keep fractions of a step from smooth wheels and touchpads.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            out.delta = glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            out.type = WindowEventType::Touch;
            out.phase = e.type == SDL_FINGERDOWN ? WindowTouchPhase::Began
                        : e.type == SDL_FINGERUP ? WindowTouchPhase::Ended
                                                 : WindowTouchPhase::Moved;
            out.fingerId = static_cast<long long>(e.tfinger.fingerId);
            // Finger coordinates are 0 to 1 across the window, top-left origin.
            const glm::vec2 drawable = drawableSize();
            // In a 2000 x 1000 drawable a touch at (0.25, 0.25) lands at (500, 750).
            out.position = {e.tfinger.x * drawable.x, (1.f - e.tfinger.y) * drawable.y};
            out.delta = glm::vec2(e.tfinger.dx, -e.tfinger.dy) * drawable;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            out.type = WindowEventType::Key;
            out.down = e.type == SDL_KEYDOWN;
            out.repeat = e.key.repeat != 0;
            out.keyCode = e.key.keysym.sym;
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            // Copies at most 23 bytes into the zeroed array, so a longer name is cut and the last
            // byte remains the terminator.
            std::strncpy(out.keyName, name ? name : "", sizeof(out.keyName) - 1);
            out.key = KeyOf(e.key.keysym.sym);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // One pad is used at a time; another plugged in meanwhile is ignored.
            if (m_gamepad) return;
            // For this event `which` is a device index, as SDL_GameControllerOpen expects. In the
            // other controller events it is the instance id, which is compared with m_gamepadId.
            OpenGamepad(e.cdevice.which);
            if (!m_gamepad) return;
            out.type = WindowEventType::GamepadAdded;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (!m_gamepad || e.cdevice.which != m_gamepadId) return;
            SDL_GameControllerClose(m_gamepad);
            m_gamepad = nullptr;
            m_gamepadId = -1;
            out.type = WindowEventType::GamepadRemoved;
            // Pushed before the stick is let go, so listeners hear of the removal first and then
            // of the stick's return to zero, if it was deflected.
            Push(out);
            // A stick held when the pad went away is let go.
            m_rawStick = glm::vec2(0.f);
            EmitStick();
            return;
        case SDL_CONTROLLERAXISMOTION:
            // With no pad open m_gamepadId is -1, which matches no real instance id, so stray
            // events are dropped.
            if (e.caxis.which != m_gamepadId) return;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                m_rawStick.x = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                m_rawStick.y = -AxisValue(e.caxis.value);  // SDL's y grows downwards
            else
                return;
            // An axis event carries one axis only; m_rawStick keeps the other's last value so that
            // the dead zone sees the whole stick.
            EmitStick();
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which != m_gamepadId) return;
            out.type = WindowEventType::GamepadButton;
            out.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            out.button = e.cbutton.button;
            break;
        default:
            return;
    }
    Push(out);
}

void Window::EmitStick() {
    const glm::vec2 stick = ApplyDeadZone(m_rawStick);
    // Movement inside the dead zone yields zero each time, so it adds no events; coming back to
    // rest sends a single zero.
    if (stick == m_stick) return;
    m_stick = stick;
    WindowEvent out;
    out.type = WindowEventType::GamepadStick;
    out.stick = stick;
    Push(out);
}

void Window::OpenGamepad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("Window: cannot open the gamepad: ") + SDL_GetError());
        return;
    }
    // Set only once the pad is open, because callers read a null m_gamepad as a failed attempt.
    m_gamepad = pad;
    m_gamepadId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    m_rawStick = m_stick = glm::vec2(0.f);
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("Window: gamepad ") + (name ? name : "(unnamed)"));
}

void Window::SwapBuffers() {
    if (m_window) SDL_GL_SwapWindow(m_window);
}

void Window::SetVSync(bool on) {
    if (!m_context) return;
    // Adaptive sync first where the driver has it; then plain.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetTitle(std::string_view title) {
    // A string_view need not end in a zero byte, so it is copied into a string for SDL.
    if (m_window) SDL_SetWindowTitle(m_window, std::string(title).c_str());
}

glm::ivec2 Window::size() const {
    glm::ivec2 s(0);
    if (m_window) SDL_GetWindowSize(m_window, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s(0);
    if (m_window) SDL_GL_GetDrawableSize(m_window, &s.x, &s.y);
    return s;
}

float Window::pixelScale() const {
    const glm::ivec2 points = size();
    // Without a window, or at zero width, the scale is 1, which avoids dividing by zero. The ratio
    // of the widths serves for both axes.
    return points.x > 0 ? static_cast<float>(drawableSize().x) / static_cast<float>(points.x) : 1.f;
}

bool Window::hasRumble() const {
    return m_gamepad && SDL_GameControllerHasRumble(m_gamepad);
}

bool Window::Rumble(float low, float high, float seconds) {
    if (!m_gamepad) return false;
    auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.f, 1.f) * 65535.f); };
    // The 60 second limit keeps the conversion to an unsigned number in range, and a negative time
    // becomes 0; 1.5 seconds gives 1500 ms.
    const Uint32 ms = static_cast<Uint32>(std::clamp(seconds, 0.f, 60.f) * 1000.f);
    return SDL_GameControllerRumble(m_gamepad, strength(low), strength(high), ms) == 0;
}

}  // namespace Engine
