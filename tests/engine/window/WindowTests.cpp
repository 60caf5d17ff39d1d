// The desktop window on a virtual display (the registration runs it under xvfb-run); skipped
// where no display can be had.

#include "Engine/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Engine;

namespace {

// Opens a real window for each test and feeds it hand-made SDL events, so the tests check the
// translation into WindowEvent without a user or a device.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // A skip in SetUp also keeps the test body from running, so no test touches a window that
        // was not created. A failed ASSERT below has the same effect.
        if (!Window::HasDisplay(&reason)) GTEST_SKIP() << reason;
        WindowSettings settings;
        settings.vsync = false;
        ASSERT_TRUE(window.Create(settings)) << window.lastError();
        // Empties the queue, so that the event counts in the tests include only what they push
        // themselves.
        window.PollEvents();  // what the window manager says on opening
    }

    // Queues the events in order and translates them in one poll. The result refers to the
    // window's own list, so read it before polling again.
    const std::vector<WindowEvent>& Push(std::initializer_list<SDL_Event> events) {
        // Copied because the list's elements are const and SDL_PushEvent takes a non-const
        // pointer. SDL copies the event into its queue, so the local may go away.
        for (SDL_Event e : events)
            SDL_PushEvent(&e);
        return window.PollEvents();
    }

    Window window;
};

// Coordinates are SDL's, counted from the top left. Passing SDL_TOUCH_MOUSEID as which marks the
// event as a mouse press that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event WindowChange(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST_F(WindowFixture, OpensAtTheDefaultSizeWithACoreContext) {
    EXPECT_TRUE(window.isOpen());
    EXPECT_EQ(window.size(), glm::ivec2(1280, 720));
    EXPECT_EQ(window.drawableSize(), glm::ivec2(1280, 720));
    EXPECT_FLOAT_EQ(window.pixelScale(), 1.f);
    // epoxy gives the version as ten times the major plus the minor number, so 33 means OpenGL
    // 3.3.
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    window.SwapBuffers();
    window.Destroy();
    EXPECT_FALSE(window.isOpen());
    // Polling a destroyed window must give an empty list, not fail.
    EXPECT_TRUE(window.PollEvents().empty());
    window.Destroy();  // twice is fine
}

TEST_F(WindowFixture, PointerEventsComeInDrawablePixelsFromTheBottomLeft) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 200;
    motion.motion.xrel = 5;
    motion.motion.yrel = 4;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse, which
    // comes in whole window units.
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    const auto& events =
        Push({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20),
              MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 20),
              MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), motion,
              finger});
    ASSERT_EQ(events.size(), 4u);  // the copy of a touch as a mouse press is dropped
    EXPECT_EQ(events[0].type, WindowEventType::MouseButton);
    EXPECT_TRUE(events[0].down);
    // SDL numbers the left button 1 and the right button 3; the window's events use 0 and 1.
    EXPECT_EQ(events[0].button, 0);
    // The y axis is flipped within the height of 720: 720 - 20 = 700, and 720 - 200 = 520 for the
    // motion below. Its delta changes sign too, from 4 to -4.
    EXPECT_EQ(events[0].position, glm::vec2(100, 700));
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[2].type, WindowEventType::MouseMotion);
    EXPECT_EQ(events[2].position, glm::vec2(300, 520));
    EXPECT_EQ(events[2].delta, glm::vec2(5, -4));
    EXPECT_EQ(events[3].type, WindowEventType::Touch);
    EXPECT_EQ(events[3].phase, WindowTouchPhase::Began);
    EXPECT_EQ(events[3].fingerId, 7);
    // The fractions are scaled and then flipped: 0.25 * 1280 = 320 and (1 - 0.75) * 720 = 180.
    EXPECT_EQ(events[3].position, glm::vec2(320, 180));
}

TEST_F(WindowFixture, KeysFocusAndQuit) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_s;
    SDL_Event space = key;
    space.type = SDL_KEYUP;
    space.key.keysym.sym = SDLK_SPACE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    std::vector<WindowEventType> seen;
    // The callback gets the same events in the same order as the returned list, which the last
    // check compares.
    window.SetEventCallback([&](const WindowEvent& e) { seen.push_back(e.type); });
    const auto& events = Push({key, space, WindowChange(SDL_WINDOWEVENT_FOCUS_LOST),
                               WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED), quit, quit,
                               WindowChange(SDL_WINDOWEVENT_CLOSE)});
    // Seven events go in. The two quits and the window close collapse into one Quit, leaving two
    // keys, two focus changes and that quit.
    ASSERT_EQ(events.size(), 5u);  // one quit however many times it is asked
    EXPECT_STREQ(events[0].keyName, "S");
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[0].keyCode, SDLK_s);
    EXPECT_EQ(events[0].key, Engine::Key::S);
    EXPECT_STREQ(events[1].keyName, "Space");
    EXPECT_EQ(events[1].key, Engine::Key::Space);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].type, WindowEventType::FocusLost);
    EXPECT_EQ(events[3].type, WindowEventType::FocusGained);
    EXPECT_EQ(events[4].type, WindowEventType::Quit);
    EXPECT_TRUE(window.quitRequested());
    EXPECT_EQ(seen, (std::vector<WindowEventType>{
                        WindowEventType::Key, WindowEventType::Key, WindowEventType::FocusLost,
                        WindowEventType::FocusGained, WindowEventType::Quit}));
}

TEST_F(WindowFixture, RawHooksSeeEventsFirstAndMaySwallowThem) {
    int seenByHook = 0;
    // Returning true swallows the event. The hook sees both the press and the release, but only
    // the release reaches the list.
    const int id = window.AddRawEventHook([&](const SDL_Event& e) {
        ++seenByHook;
        return e.type == SDL_MOUSEBUTTONDOWN;
    });
    EXPECT_EQ(Push({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
                    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)})
                  .size(),
              1u);
    EXPECT_EQ(seenByHook, 2);
    window.RemoveRawEventHook(id);
    EXPECT_EQ(Push({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1)}).size(), 1u);
    // The press now comes through and the count stays at 2, so the removed hook was not called.
    EXPECT_EQ(seenByHook, 2);
}

// Filled in by the virtual pad's rumble callback through its userdata pointer, so it must outlive
// the device.
struct RumbleLog {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

TEST_F(WindowFixture, GamepadStickWithDeadZoneRumbleAndUnplugging) {
    RumbleLog rumble;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = &rumble;
    // SDL takes a C function pointer here, so the lambda cannot capture and reaches the log
    // through userdata. Returning 0 tells SDL that the rumble worked.
    desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
        auto* log = static_cast<RumbleLog*>(user);
        ++log->calls;
        log->low = low;
        log->high = high;
        return 0;
    };
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The last event of a type in the next poll that has one (each axis reports on its own).
    // SDL may deliver a device's events a moment later on a loaded machine: poll a few times.
    const auto find = [&](WindowEventType type) -> const WindowEvent* {
        // Waits at most about half a second: 50 polls with 10 ms between them. Events of other
        // types in those polls are dropped, so look for events in the order they are expected.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const WindowEvent* last = nullptr;
            for (const auto& e : window.PollEvents())
                if (e.type == type) last = &e;
            if (last) return last;
            SDL_Delay(10);
        }
        return nullptr;
    };
    ASSERT_TRUE(find(WindowEventType::GamepadAdded));
    EXPECT_TRUE(window.hasGamepad());
    // The test's own handle, needed to move the virtual axes below.
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_TRUE(joystick);

    struct Step {
        Sint16 x, y;
        glm::vec2 stick;
    };
    // The last row fits a dead zone of 0.2: (0.5 - 0.2) / (1 - 0.2) = 0.375. The third row has a
    // length of about 0.13, so it reads as zero. It follows a full deflection, so the return to
    // rest is a change to report.
    const Step steps[] = {
        {32767, 0, {1.f, 0.f}},       // full right
        {0, -32767, {0.f, 1.f}},      // SDL's up is negative: the stick's y is up
        {3000, 3000, {0.f, 0.f}},     // resting noise stays inside the dead zone
        {-16384, 0, {-0.375f, 0.f}},  // half way: rescaled past the dead zone
    };
    for (const Step& s : steps) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, s.x);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, s.y);
        const WindowEvent* e = find(WindowEventType::GamepadStick);
        ASSERT_TRUE(e) << s.x << "," << s.y;
        EXPECT_NEAR(e->stick.x, s.stick.x, 1e-3f);
        EXPECT_NEAR(e->stick.y, s.stick.y, 1e-3f);
    }

    EXPECT_TRUE(window.Rumble(0.5f, 1.f, 0.2f));
    EXPECT_EQ(rumble.calls, 1);
    // Strengths from 0 to 1 are scaled to 16 bits: 0.5 * 65535 is 32767.5, so the tolerance of 1
    // allows either rounding.
    EXPECT_NEAR(rumble.low, 32767, 1);
    EXPECT_EQ(rumble.high, 65535);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    // The removal may come a poll later, as the addition may.
    bool removed = false;
    // No stick can report 9, so the check below fails if no stick event arrives at all.
    glm::vec2 stick(9.f);
    for (int attempt = 0; attempt < 50 && !removed; ++attempt) {
        // Not done with find, which would drop the stick event if it came in the same poll as the
        // removal. The last step left the stick at -0.375, so there is a held stick to release.
        for (const auto& e : window.PollEvents()) {
            removed = removed || e.type == WindowEventType::GamepadRemoved;
            if (e.type == WindowEventType::GamepadStick) stick = e.stick;
        }
        if (!removed) SDL_Delay(10);
    }
    EXPECT_TRUE(removed);
    EXPECT_EQ(stick, glm::vec2(0.f));  // a held stick is let go
    EXPECT_FALSE(window.hasGamepad());
    // With no pad left, Rumble must report failure.
    EXPECT_FALSE(window.Rumble(1.f, 1.f, 0.1f));
}

}  // namespace
