/*
 * Drives the input manager with fed touches, keys and stick values and compares the events it
 * raises with lists of text. The fixture sets up a scene with the input system, Make() loads a
 * manager from scene text and connects a recorder to its events, and the touch helpers feed one
 * change and play one frame. Take() then hands over what was recorded and empties the list, so
 * each check covers the frames since the previous one. Input, time and the current scene are
 * global, so the fixture resets them around each test.
 */
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"
#include "Varo/Inputs/InputComponents.h"
#include "Varo/Inputs/InputManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Engine;
using Varo::Inputs::HoldType;
using Varo::Inputs::InputManager;
using Events = std::vector<std::string>;

namespace {

std::string Format(const char* name, glm::vec2 v) {
    // %g drops trailing zeros and keeps six significant digits, which is why the expected texts
    // read "1,0" and "0.707107".
    char text[96];
    std::snprintf(text, sizeof text, "%s %g,%g", name, v.x, v.y);
    return text;
}

// A scene with the input system and one input manager whose events are all written down as
// "tapdown 0,0", "hold 1,0", "swipe 0,100", "up", ... Touches are fed to the engine's input and
// a frame is played after each.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        Input::Reset();
        Time::Reset();
        Scene::SetCurrent(&scene);
        scene.AddSystem<InputSystem>();
        Varo::Inputs::RegisterInputComponents();
    }
    ~InputTest() override {
        // Runs before the scene member is destroyed, so the global pointer does not outlive the
        // scene.
        Scene::SetCurrent(nullptr);
        Input::Reset();
    }

    // Builds the manager from a scene file with these fields ("" for the defaults), in place
    // of the one made before, with no touch down and nothing recorded.
    InputManager* Make(const std::string& fields = "") {
        // Tests with a table call Make() once per case. The old manager is removed at once, not at
        // the end of a frame, so that Instance() below gives the new one.
        if (input) scene.DestroyImmediate(&input->gameObject());
        Input::Reset();
        events.clear();
        // The object is left open so that extra fields can follow after a comma; the closing brace
        // is added with the surrounding scene text.
        std::string component = R"({ "type": "InputManager")";
        if (!fields.empty()) component += ", " + fields;
        const std::string text =
            R"({ "children": [ { "name": "Input", "components": [ )" + component + " } ] } ] }";
        SceneLoader(scene, "templates").LoadSceneText(text, "input.json");
        input = InputManager::Instance();
        Record(input->OnInputTapDownEvent, "tapdown");
        Record(input->OnInputTapEvent, "tap");
        Record(input->OnInputHoldStartEvent, "holdstart");
        Record(input->OnInputHoldMoveEvent, "hold");
        Record(input->OnInputHoldStopEvent, "holdstop");
        Record(input->OnInputSwipeEvent, "swipe");
        Record(input->OnInputSwipeLeft, "left");
        Record(input->OnInputSwipeRight, "right");
        Record(input->OnInputSwipeUp, "up");
        Record(input->OnInputSwipeDown, "down");
        return input;
    }

    void Record(Event<glm::vec2>& e, const char* name) {
        // The name is kept as a bare pointer, so it must outlive the connection; the callers pass
        // string literals.
        connections += e.Connect([this, name](glm::vec2 v) { events.push_back(Format(name, v)); });
    }
    void Record(Event<>& e, const char* name) {
        connections += e.Connect([this, name] { events.push_back(name); });
    }

    // Reads dt at each call, so a test can change the frame length between gestures.
    void Frame() { scene.Frame(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Touch(int finger, Engine::TouchPhase action, glm::vec2 p) {
        // One change per frame: the manager gets to see the press, the moves and the release in
        // separate frames.
        Input::FeedTouch(finger, action, p);
        Frame();
    }
    void Down(glm::vec2 p) { Touch(0, Engine::TouchPhase::Began, p); }
    void Move(glm::vec2 p) { Touch(0, Engine::TouchPhase::Moved, p); }
    void Up(glm::vec2 p) { Touch(0, Engine::TouchPhase::Ended, p); }
    // Takes what was recorded so far.
    Events Take() { return std::exchange(events, {}); }

    // A press at `from` and a release at `to`, `held` game seconds later (a whole number of
    // frames); returns the events of the release frame.
    Events Gesture(glm::vec2 from, glm::vec2 to, float held) {
        Down(from);
        // The release plays a frame of its own, hence the minus one. Held for 0.5 s at 0.125 s a
        // frame: three still frames plus the release frame make four after the press. Rounding
        // absorbs the error in a quotient such as 0.4 / 0.1.
        Frames(static_cast<int>(std::lround(held / dt)) - 1);
        // Drops the press and hold events, leaving just those of the release frame.
        Take();
        Up(to);
        return Take();
    }

    float dt = 0.125f;  // exact in binary, so time limits can be hit exactly
    Scene scene;
    // Owned by the scene; Make() replaces it.
    InputManager* input = nullptr;
    Events events;
    Engine::Connections connections;  // the test's listeners
};

const std::string kStick = R"("m_holdEnabled": true, "m_holdType": "VirtualStick")";

TEST_F(InputTest, VirtualStickCentreIsDraggedToStayOneRadiusFromTheFinger) {
    Make(kStick);
    Down({0, 0});
    EXPECT_EQ(Take(), (Events{"tapdown 0,0", "holdstart 0,0"}));
    Move({80, 0});
    // The finger is 80 from the centre, past the radius of 50, so the value is cut to 1 and the
    // centre moves to 80 - 50 = 30.
    EXPECT_EQ(Take(), (Events{"hold 1,0"}));
    EXPECT_EQ(input->VirtualStickPosition(), glm::vec3(30, 0, 0));
    Move({60, 0});
    // Measured from the dragged centre: (60 - 30) / 50 = 0.6.
    EXPECT_EQ(Take(), (Events{"hold 0.6,0"}));
    EXPECT_EQ(input->VirtualStickPosition(), glm::vec3(30, 0, 0)) << "within the radius";
    Up({60, 0});
    // No tap or swipe follows: a travel of 60 is too far for the one and too short for the other.
    EXPECT_EQ(Take(), (Events{"holdstop 0.6,0"}));
}

// The keyboard, a gamepad and the script hold the stick without a finger; the strongest wins,
// and a finger press takes over.
TEST_F(InputTest, StickSourcesHoldTheStickBesideTheTouchStick) {
    Make(kStick);
    Input::FeedKey(Engine::Key::W, true);
    Frame();
    // The start and the first value arrive in the same frame, unlike a finger press, which reports
    // just the start.
    EXPECT_EQ(Take(), (Events{"holdstart 0,0", "hold 0,1"}));
    EXPECT_TRUE(input->IsStickHeld());
    Input::FeedKey(Engine::Key::Right, true);
    Frame();
    EXPECT_EQ(Take(), (Events{"hold 0.707107,0.707107"})) << "a diagonal is normalised";
    // Its length is about 1.12 against 1 for the keyboard, so the gamepad's value is used alone;
    // the sources are not added together.
    Input::FeedStick(StickSource::Gamepad, {-1.f, 0.5f});
    Frame();
    EXPECT_EQ(Take(), (Events{"hold -1,0.5"})) << "the strongest source";
    // The three sources are let go before the next frame, so one stop is reported and no values in
    // between.
    Input::FeedStick(StickSource::Gamepad, {0.f, 0.f});
    Input::FeedKey(Engine::Key::W, false);
    Input::FeedKey(Engine::Key::Right, false);
    Frame();
    EXPECT_EQ(Take(), (Events{"holdstop 0,0"}));
    EXPECT_FALSE(input->IsStickHeld());

    Input::FeedStick(StickSource::Script, {0.5f, 0.f});
    Frame();
    Take();
    Down({0, 0});
    // The script's hold gives way without a "holdstop"; listeners just see a new start.
    EXPECT_EQ(Take(), (Events{"tapdown 0,0", "holdstart 0,0"})) << "the finger has the stick";
    Move({50, 0});
    EXPECT_EQ(Take(), (Events{"hold 1,0"}));
    Up({50, 0});
    // Handing back takes a single frame: the finger's stop, then a start and a value for the
    // script's stick, which was still held at 0.5 all along.
    EXPECT_EQ(Take(), (Events{"holdstop 1,0", "holdstart 0,0", "hold 0.5,0"}))
        << "once the finger is lifted the script's stick holds again";
    Frame();
    EXPECT_EQ(Take(), (Events{"hold 0.5,0"}));
}

TEST_F(InputTest, VirtualStickAxesClampOneByOne) {
    Make(kStick);
    Down({0, 0});
    Move({100, 100});
    // The offset from the old centre is (100, 100), two radii on each axis, and each axis is cut
    // to 1 by itself. Measured after the drag it would come out as about 0.707 on both.
    EXPECT_EQ(Take(), (Events{"tapdown 0,0", "holdstart 0,0", "hold 1,1"}))
        << "a diagonal deflection reaches (1, 1)";
    const glm::vec3 c = input->VirtualStickPosition();
    // The centre ends 50 from the finger on the diagonal, so 50 / √2, about 35.4, short of it on
    // each axis: near 64.6.
    EXPECT_NEAR(c.x, 100 - 50 / std::sqrt(2.f), 1e-3);
    EXPECT_NEAR(c.y, c.x, 1e-6) << "on the line to its old place";

    Move({c.x - 50, c.y});
    EXPECT_EQ(Take(), (Events{"hold -1,0"}));
    EXPECT_NEAR(input->VirtualStickPosition().x, c.x, 1e-4) << "exactly one radius: no drag";
    // -25 / 50 and -10 / 50 give -0.5 and -0.2, with no dead zone or rescaling inside the radius.
    Move({c.x - 25, c.y - 10});
    EXPECT_EQ(Take(), (Events{"hold -0.5,-0.2"}));
}

TEST_F(InputTest, HoldValueByHoldType) {
    // For a press at (10, 10), the expected lists cover a move to (15, 20), a still frame and a
    // release at (18, 24). The still frame tells the two deltas apart: from the start it stays
    // 5,10, from the previous frame it drops to 0,0.
    struct Case {
        const char* type;
        Events expected;
    } cases[] = {
        {"ScreenPosition", {"hold 15,20", "hold 15,20", "holdstop 18,24"}},
        {"DeltaFromStart", {"hold 5,10", "hold 5,10", "holdstop 8,14"}},
        {"DeltaFromPrevious", {"hold 5,10", "hold 0,0", "holdstop 3,4"}},
    };
    for (const Case& c : cases) {
        Make(std::string(R"("m_holdEnabled": true, "m_holdType": ")") + c.type + "\"");
        Down({10, 10});
        Take();
        Move({15, 20});
        Frame();  // the finger stays
        // The release is about 16 from the press, too far for a tap, so the stop is the last
        // event.
        Up({18, 24});
        EXPECT_EQ(Take(), c.expected) << c.type;
    }
}

TEST_F(InputTest, AStillFingerReportsNoTravelFromThePreviousFrame) {
    Make(R"("m_holdEnabled": true)");
    Down({5, 5});
    Take();
    Frames(3);
    EXPECT_EQ(Take(), (Events{"hold 0,0", "hold 0,0", "hold 0,0"}));
}

TEST_F(InputTest, HoldFramesWithHoldsOffStillTrackThePreviousPosition) {
    Make();
    Down({0, 0});
    Move({10, 0});
    EXPECT_EQ(Take(), (Events{"tapdown 0,0"})) << "holds are off by default";
    // The position has to be tracked while holds are off. Otherwise the first value after
    // switching them on would be a jump of 25 from the press, not 25 - 10 = 15.
    input->SetHoldEnabled(true);
    Move({25, 0});
    EXPECT_EQ(Take(), (Events{"hold 15,0"})) << "from the last frame, not from the press";
}

TEST_F(InputTest, OnlyTheFirstTouchIsRead) {
    // Screen positions are reported here so that a value taken from the second finger would show
    // up as 200,200 or 300,300.
    Make(R"("m_holdEnabled": true, "m_holdType": "ScreenPosition")");
    Down({0, 0});
    Touch(1, Engine::TouchPhase::Began, {200, 200});
    Touch(1, Engine::TouchPhase::Moved, {300, 300});
    Touch(1, Engine::TouchPhase::Ended, {300, 300});
    EXPECT_EQ(Take(), (Events{"tapdown 0,0", "holdstart 0,0", "hold 0,0", "hold 0,0", "hold 0,0"}))
        << "a second finger changes nothing";
    EXPECT_TRUE(input->IsDown());
    Up({0, 0});
    // The stop comes before the tap. The release is four frames after the press, 0.5 s, which
    // still counts as a tap.
    EXPECT_EQ(Take(), (Events{"holdstop 0,0", "tap 0,0"}));
}

TEST_F(InputTest, AHoldFrameReportsEvenWithoutAPress) {
    Make(R"("m_holdEnabled": true, "m_holdType": "ScreenPosition")");
    Down({0, 0});
    // The second finger goes down while the first is still the one being read, so its press goes
    // unnoticed.
    Touch(1, Engine::TouchPhase::Began, {200, 200});
    Up({0, 0});
    Take();
    EXPECT_FALSE(input->IsDown());
    Frame();  // the second finger is now the first touch, already down
    // Hold frames follow the state of the first touch, not IsDown(), so listeners can get a value
    // with no start before it and, as below, no stop after it.
    EXPECT_EQ(Take(), (Events{"hold 200,200"}));
    EXPECT_FALSE(input->IsDown());
    Touch(1, Engine::TouchPhase::Ended, {200, 200});
    EXPECT_EQ(Take(), Events{}) << "a release without a press does nothing";
}

TEST_F(InputTest, Swipes) {
    // Two checks decide a case. The length of the travel must reach the amplitude, 100 by default,
    // for "swipe"; then one enabled axis alone must reach it for a direction. A travel of (71, 71)
    // is about 100.4 long, so it swipes, but 71 is short of 100 and no direction follows. A
    // disabled axis is left out of the choice: (-101, 500) with vertical off still gives "left".
    struct Case {
        const char* name;
        std::string fields;
        glm::vec2 travel;
        float held;  // seconds
        Events expected;
    } cases[] = {
        {"straight up", "", {0, 100}, 0.5f, {"swipe 0,100", "up"}},
        {"short of the amplitude", "", {0, 99}, 0.5f, {}},
        {"down", "", {0, -150}, 0.5f, {"swipe 0,-150", "down"}},
        {"right", "", {150, 0}, 0.5f, {"swipe 150,0", "right"}},
        {"diagonal, dominant axis short", "", {71, 71}, 0.5f, {"swipe 71,71"}},
        {"exactly the amplitude, no axis reaches it", "", {60, -80}, 0.5f, {"swipe 60,-80"}},
        {"equal axes are horizontal", "", {-120, 120}, 0.5f, {"swipe -120,120", "left"}},
        {"vertical wins when larger", "", {-100, 120}, 0.5f, {"swipe -100,120", "up"}},
        {"horizontal off",
         R"("m_swipeXEnabled": false)",
         {300, 110},
         0.5f,
         {"swipe 300,110", "up"}},
        {"vertical off", R"("m_swipeYEnabled": false)", {30, 200}, 0.5f, {"swipe 30,200"}},
        {"vertical off, horizontal reaches",
         R"("m_swipeYEnabled": false)",
         {-101, 500},
         0.5f,
         {"swipe -101,500", "left"}},
        {"no directions",
         R"("m_swipeXEnabled": false, "m_swipeYEnabled": false)",
         {200, 0},
         0.5f,
         {"swipe 200,0"}},
        {"swipes off", R"("m_swipeEnabled": false)", {0, 300}, 0.5f, {}},
        {"exactly the time limit", "", {0, 100}, 2.f, {"swipe 0,100", "up"}},
        {"past the time limit", "", {0, 100}, 2.125f, {}},
        {"own amplitude", R"("m_minSwipeAmplitude": 30)", {0, 30}, 0.5f, {"swipe 0,30", "up"}},
    };
    for (const Case& c : cases) {
        Make(c.fields);
        // Away from the origin, so a position used by mistake in place of the travel would fail
        // the cases.
        const glm::vec2 from{500, 500};
        EXPECT_EQ(Gesture(from, from + c.travel, c.held), c.expected) << c.name;
    }
}

TEST_F(InputTest, Taps) {
    // Both limits are inclusive: 0.5 s and a distance of 10 still tap, and (6, 8) is exactly 10
    // long. The event carries the place of the press, 40,30, wherever the finger was lifted.
    struct Case {
        const char* name;
        std::string fields;
        glm::vec2 travel;
        float held;  // seconds
        // Frames of 0.1 s are not exact in binary, so the cases that use them stay clear of the
        // limit; those at the limit use 0.125 s.
        float dt;
        Events expected;
    } cases[] = {
        {"quick", "", {0, 0}, 0.4f, 0.1f, {"tap 40,30"}},
        {"too long", "", {0, 0}, 0.6f, 0.1f, {}},
        {"exactly the time limit", "", {0, 0}, 0.5f, 0.125f, {"tap 40,30"}},
        {"just past the time limit", "", {0, 0}, 0.625f, 0.125f, {}},
        {"exactly the distance", "", {6, 8}, 0.25f, 0.125f, {"tap 40,30"}},
        {"too far", "", {0, 10.5f}, 0.25f, 0.125f, {}},
        {"taps off", R"("m_tapEnabled": false)", {0, 0}, 0.25f, 0.125f, {}},
        {"own limits",
         R"("m_maxTapTime": 1, "m_maxTapDistance": 20)",
         {0, 20},
         1.f,
         0.125f,
         {"tap 40,30"}},
    };
    for (const Case& c : cases) {
        Make(c.fields);
        // Make() plays no frames, so setting the length after it still covers the whole gesture.
        dt = c.dt;
        const glm::vec2 from{40, 30};
        EXPECT_EQ(Gesture(from, from + c.travel, c.held), c.expected) << c.name;
    }
}

TEST_F(InputTest, TapDownOnlyWhenTapsAreOn) {
    Make(R"("m_tapEnabled": false, "m_holdEnabled": true)");
    Down({1, 2});
    // Switching taps off silences the press event as well as the tap; the hold start is
    // independent of it.
    EXPECT_EQ(Take(), (Events{"holdstart 1,2"}));
}

TEST_F(InputTest, ACancelledTouchIsARelease) {
    Make(R"("m_holdEnabled": true, "m_holdType": "DeltaFromStart")");
    Down({10, 10});
    Take();
    Touch(0, Engine::TouchPhase::Canceled, {12, 10});
    // The cancel position counts like a release position: 12 - 10 = 2 for the stop, and a travel
    // of 2 after one frame is near and quick enough for a tap.
    EXPECT_EQ(Take(), (Events{"holdstop 2,0", "tap 10,10"}));
    EXPECT_FALSE(input->IsDown());
}

TEST_F(InputTest, HoldValueIsOnlyWorkedOutForListeners) {
    Make(kStick);
    // Clear() removes the recorders too, so the missing hold events below are expected.
    input->OnInputHoldMoveEvent.Clear();
    input->OnInputHoldStopEvent.Clear();
    Down({0, 0});
    Move({200, 0});
    // The drag is a side effect of working out the stick's value. With nobody listening the centre
    // stays at the press, even with the finger four radii away.
    EXPECT_EQ(input->VirtualStickPosition(), glm::vec3(0, 0, 0))
        << "no listener: the stick is not dragged";
    Up({200, 0});
    // Swipes are judged from the press and the release, so they do not depend on the hold
    // listeners.
    EXPECT_EQ(Take(), (Events{"tapdown 0,0", "holdstart 0,0", "swipe 200,0", "right"}));
}

}  // namespace
