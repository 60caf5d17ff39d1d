/*
 * Feeds touch, key, mouse and stick events into an InputState, steps it frame by frame and
 * compares what it shows. Fed events wait in a queue and become visible at AdvanceFrame, so the
 * order is feed, advance, read. An event that would hide a change from the same frame, such as the
 * release of a finger just pressed, stays queued for the next frame together with those fed after
 * it. The later tests cover the stick, the key bindings, whose debug switch lives outside any
 * InputState, and the names of keys.
 */
#include "Engine/InputState.h"

#include "Engine/KeyBindings.h"

#include "Engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// One letter per frame for finger 0: B began, M moved, S stationary, E ended, C cancelled,
// '-' no touch.
char PhaseLetter(const InputState& input) {
    // A phase cannot say that there is no touch, so the count is asked first.
    if (input.touchCount() == 0) return '-';
    switch (input.GetTouch(0).phase) {
        case TouchPhase::Began:
            return 'B';
        case TouchPhase::Moved:
            return 'M';
        case TouchPhase::Stationary:
            return 'S';
        case TouchPhase::Ended:
            return 'E';
        case TouchPhase::Canceled:
            return 'C';
    }
    // No expected string holds a '?', so a phase matching none of the cases makes the comparison
    // fail.
    return '?';
}

// One scripted touch event. It names no finger, as the test below feeds all of them to finger 0.
struct Fed {
    TouchPhase phase;
    glm::vec2 pos;
};

constexpr auto Down = TouchPhase::Began;
constexpr auto Move = TouchPhase::Moved;
constexpr auto Up = TouchPhase::Ended;
constexpr auto Cancel = TouchPhase::Canceled;

// Each inner list is fed, then the frame advances once and adds one letter, so phases has as many
// letters as there are lists; an empty list is a frame without events. In the re-press case the
// second frame gets a release and a press: it shows E, the press waits and gives B in the third
// frame, and the fourth shows S.
TEST(InputStateTest, TouchPhasesFollowFedEventsOverFrames) {
    struct Case {
        const char* what;
        std::vector<std::vector<Fed>> frames;  // events fed before each frame
        const char* phases;                    // what finger 0 shows in each frame
    } cases[] = {
        {"press, hold, drag, release",
         {{{Down, {10, 10}}}, {}, {{Move, {20, 10}}}, {{Up, {20, 10}}}, {}},
         "BSME-"},
        {"a press and release in one frame are both seen",
         {{{Down, {1, 1}}, {Up, {1, 1}}}, {}, {}},
         "BE-"},
        {"a tap with a wiggle", {{{Down, {1, 1}}, {Move, {2, 2}}, {Up, {3, 3}}}, {}, {}}, "BE-"},
        {"a re-press waits for the end to show",
         {{{Down, {1, 1}}}, {{Up, {1, 1}}, {Down, {5, 5}}}, {}, {}},
         "BEBS"},
        {"cancel", {{{Down, {1, 1}}}, {{Cancel, {1, 1}}}, {}}, "BC-"},
        {"stray moves and releases are ignored", {{{Move, {1, 1}}}, {{Up, {1, 1}}}}, "--"},
        {"a move to the same place stays stationary", {{{Down, {4, 4}}}, {{Move, {4, 4}}}}, "BS"},
        {"a second press without a release moves", {{{Down, {4, 4}}}, {{Down, {9, 4}}}}, "BM"},
    };
    for (const auto& c : cases) {
        // A new state per case, so that a finger still down or an event still queued cannot reach
        // the next one.
        InputState input;
        std::string seen;
        for (const auto& frame : c.frames) {
            for (const Fed& e : frame)
                input.FeedTouch(0, e.phase, e.pos);
            input.AdvanceFrame();
            seen += PhaseLetter(input);
        }
        EXPECT_EQ(seen, c.phases) << c.what;
    }
}

// The delta of a frame is measured from the position shown in the frame before, however many moves
// were fed in between. A first press has no earlier position and so a delta of zero.
TEST(InputStateTest, PositionsAndDeltasAddUpWithinAFrame) {
    InputState input;
    input.FeedTouch(0, Down, {100, 200});
    EXPECT_EQ(input.touchCount(), 0);  // nothing shows before the frame starts
    input.AdvanceFrame();
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100, 200));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));

    // Two moves for one frame: x goes 100, 110, 130 and y goes 200, 190, 180. The last position
    // shows, with the sum (30, -20) as its delta.
    input.FeedTouch(0, Move, {110, 190});
    input.FeedTouch(0, Move, {130, 180});
    input.AdvanceFrame();
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(130, 180));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, -20));

    // A frame without events brings the delta back to zero instead of repeating the last one.
    input.AdvanceFrame();
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));
    // The release carries a position of its own, and the way there from 130 to 140 still counts as
    // movement.
    input.FeedTouch(0, Up, {140, 180});
    input.AdvanceFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(10, 0));
}

// Touches are listed in the order they were pressed, not by finger id: 7 came first and stays at
// index 0 ahead of 3. An index is therefore no lasting name for a finger; fingerId is.
TEST(InputStateTest, FingersKeepTheirOrderAndTheirOwnPhases) {
    InputState input;
    input.FeedTouch(7, Down, {1, 1});
    input.AdvanceFrame();
    input.FeedTouch(3, Down, {2, 2});
    input.AdvanceFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).fingerId, 3);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);

    input.FeedTouch(7, Up, {1, 1});
    // The first step shows finger 7 as ended, the second takes it off the list and finger 3 moves
    // up to index 0.
    input.AdvanceFrame();
    input.AdvanceFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    // Out of range: an empty touch, not a crash.
    EXPECT_EQ(input.GetTouch(1).fingerId, -1);
    EXPECT_EQ(input.GetTouch(-1).fingerId, -1);
}

// The release cannot share a frame with its own press, so it waits, and the key fed behind it
// waits too although nothing else holds it back. Letting the key through would show it earlier
// than the release it followed.
TEST(InputStateTest, EventsAfterAWaitingOneKeepTheirOrder) {
    InputState input;
    input.FeedTouch(0, Down, {1, 1});
    input.FeedTouch(0, Up, {1, 1});
    input.FeedKey(Engine::Key::K, true);
    input.AdvanceFrame();
    EXPECT_EQ(PhaseLetter(input), 'B');
    EXPECT_FALSE(input.GetKey(Engine::Key::K));  // fed after the release, so it comes with it
    input.AdvanceFrame();
    EXPECT_EQ(PhaseLetter(input), 'E');
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::K));
    EXPECT_EQ(input.queuedCount(), 0u);
}

TEST(InputStateTest, KeysAreDownAndUpForExactlyOneFrame) {
    using Engine::Key;
    // Per frame: d went down, h held, u went up, '.' for none of them.
    auto state = [](const InputState& in, Engine::Key key) {
        // The three flags are read separately, so a wrong mix shows as well: the frame of a press
        // must read "dh.", both down and held, and that of a release "..u", no longer held.
        std::string s;
        s += in.GetKeyDown(key) ? 'd' : '.';
        s += in.GetKey(key) ? 'h' : '.';
        s += in.GetKeyUp(key) ? 'u' : '.';
        return s;
    };
    // A press and release fed together spread over two frames, "dh." and then "..u". A repeated
    // press of a held key adds no second d, and a release of a key that was not down adds no u.
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<Engine::Key, bool>>> frames;
        Engine::Key read;  // the key read back
        std::vector<std::string> expected;
    } cases[] = {
        {"press and hold",
         {{{Key::S, true}}, {}, {{Key::S, false}}, {}},
         Key::S,
         {"dh.", ".h.", "..u", "..."}},
        {"press and release fed together",
         {{{Key::S, true}, {Key::S, false}}, {}, {}},
         Key::S,
         {"dh.", "..u", "..."}},
        {"auto-repeat is not a new press",
         {{{Key::S, true}}, {{Key::S, true}}},
         Key::S,
         {"dh.", ".h."}},
        {"another key is untouched", {{{Key::A, true}}}, Key::S, {"..."}},
        {"a release without a press", {{{Key::S, false}}}, Key::S, {"..."}},
    };
    for (const auto& c : cases) {
        InputState input;
        std::vector<std::string> seen;
        for (const auto& frame : c.frames) {
            for (const auto& [name, down] : frame)
                input.FeedKey(name, down);
            input.AdvanceFrame();
            seen.push_back(state(input, c.read));
        }
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

// FeedKeyPress feeds a press and its release, so it takes two frames to play out. In the second
// the key counts as released, and anyKey is already false.
TEST(InputStateTest, KeyPressHelperAndAnyKey) {
    InputState input;
    input.FeedKeyPress(Engine::Key::U);
    input.AdvanceFrame();
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::U));
    EXPECT_TRUE(input.anyKey());
    EXPECT_TRUE(input.anyKeyDown());
    input.AdvanceFrame();
    EXPECT_TRUE(input.GetKeyUp(Engine::Key::U));
    EXPECT_FALSE(input.anyKey());
    EXPECT_FALSE(input.anyKeyDown());

    input.FeedMouseButton(1, true);
    input.AdvanceFrame();
    EXPECT_TRUE(input.anyKey());  // mouse buttons count, as players expect
}

TEST(InputStateTest, MouseButtonsAndPosition) {
    InputState input;
    // A position and a button press do not hide each other, so both show in the same frame.
    input.FeedMousePosition({300, 40});
    input.FeedMouseButton(0, true);
    input.AdvanceFrame();
    EXPECT_EQ(input.mousePosition(), glm::vec2(300, 40));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));

    input.AdvanceFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));

    // The release plays in this frame and the press of the same button is held back. Applied
    // together they would leave the button down with no sign of a second click.
    input.FeedMouseButton(0, false);
    input.FeedMouseButton(0, true);  // a quick second click: its press shows next frame
    input.AdvanceFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    input.AdvanceFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));

    input.FeedMouseButton(99, true);  // no such button: ignored
    input.AdvanceFrame();
    EXPECT_FALSE(input.GetMouseButton(99));
    EXPECT_FALSE(input.GetMouseButton(-1));
}

// Each loop step feeds two events, a press and a release, so the loop offers twice what the queue
// takes. The queue stays at its limit, and the many dropped events give a single warning, not one
// each.
TEST(InputStateTest, AFeederThatOutrunsTheFramesIsCutOffWithOneWarning) {
    ScopedLogCapture log;
    InputState input;
    // Each press takes two frames, so presses fed faster pile up.
    for (std::size_t i = 0; i < InputState::kMaxQueued; ++i)
        input.FeedKeyPress(Engine::Key::S);
    EXPECT_EQ(input.queuedCount(), InputState::kMaxQueued);
    EXPECT_EQ(log->Count("Input: too many events waiting; dropping new ones"), 1);
    input.AdvanceFrame();
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::S));  // the oldest events still play
    // Just the press was taken; the release of the same key has to wait for the next frame, so one
    // event has left the queue.
    EXPECT_EQ(input.queuedCount(), InputState::kMaxQueued - 1);
}

// The release is still queued when Reset comes, so this covers waiting events as well as the touch
// and key already showing.
TEST(InputStateTest, ResetForgetsEverything) {
    InputState input;
    input.FeedTouch(0, Down, {1, 1});
    input.FeedKey(Engine::Key::S, true);
    input.AdvanceFrame();
    input.FeedTouch(0, Up, {1, 1});
    input.Reset();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetKey(Engine::Key::S));
    EXPECT_EQ(input.queuedCount(), 0u);
}

}  // namespace

namespace {

// Of the fed sources the one with the longest stick wins; they are not added up. S and Left point
// down and left, and the diagonal is scaled to length 1, which gives 0.7071 on both axes. The
// gamepad's 0.2 is too weak to replace it.
TEST(InputStateTest, TheStickIsTheStrongestSourceAndTheKeyboardsComesFromTheBindings) {
    InputState input;
    input.AdvanceFrame();
    EXPECT_EQ(input.stick(), glm::vec2(0.f));
    input.FeedKey(Engine::Key::S, true);
    input.FeedKey(Engine::Key::Left, true);
    input.AdvanceFrame();
    EXPECT_NEAR(input.stick().x, -0.7071f, 1e-4f);
    EXPECT_NEAR(input.stick().y, -0.7071f, 1e-4f);
    input.FeedStick(StickSource::Gamepad, {0.2f, 0.f});
    input.AdvanceFrame();
    EXPECT_NEAR(input.stick().x, -0.7071f, 1e-4f) << "the keys are the stronger source";
    // The keys are still held here, so the script's stick has to win against them and not just
    // against rest. Its x of 3 comes out as 1.
    input.FeedStick(StickSource::Script, {3.f, std::nanf("")});
    EXPECT_NEAR(input.stick().x, -0.7071f, 1e-4f) << "a feed waits for the next frame";
    input.AdvanceFrame();
    EXPECT_EQ(input.stick(), glm::vec2(1.f, 0.f)) << "clamped, NaN read as 0";
    // Neither the held keys nor the sticks fed earlier may come back in the frame after a Reset.
    input.Reset();
    input.AdvanceFrame();
    EXPECT_EQ(input.stick(), glm::vec2(0.f));
}

TEST(KeyBindingsTest, EachKeyHasOneActionAndDebugActionsWaitForTheOverlay) {
    using KeyBindings::Action;
    std::vector<Engine::Key> keys;
    for (const auto& b : KeyBindings::Table()) {
        // Counts the key among those already passed, so a second binding fails at its own row and
        // is reported by name.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), b.key), 0)
            << Engine::KeyName(b.key) << " is bound twice";
        keys.push_back(b.key);
    }
    InputState input;
    input.FeedKey(Engine::Key::E, true);
    input.AdvanceFrame();
    EXPECT_FALSE(KeyBindings::Pressed(input, Action::EndSession));
    // The switch is looked up when the question is asked: the same press that was refused above
    // counts now, without another frame.
    KeyBindings::SetDebugKeysEnabled(true);
    EXPECT_TRUE(KeyBindings::Pressed(input, Action::EndSession));
    EXPECT_TRUE(KeyBindings::Held(input, Action::EndSession));
    // Enabling the debug keys must not make E trigger an action that is bound to another key.
    EXPECT_FALSE(KeyBindings::Pressed(input, Action::MoveDown));
    // The switch is shared by the whole program, so it is put back to off for the tests that run
    // after this one.
    KeyBindings::SetDebugKeysEnabled(false);
}

}  // namespace

// Every key has a name that reads back as it, whatever its case; other names read as none.
TEST(KeyNamesTest, EveryKeyRoundTripsThroughItsName) {
    using Engine::Key;
    // Starts at 1, as value 0 is not checked for a name here, and stops before Count, which marks
    // the end of the keys.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key key = static_cast<Key>(i);
        const std::string name(Engine::KeyName(key));
        // An empty name reads as no key, as shown below, so it could not make the round trip.
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(Engine::KeyFromName(name), key) << name;
    }
    EXPECT_EQ(Engine::KeyFromName("left shift"), Key::LeftShift);
    EXPECT_EQ(Engine::KeyFromName("gamepad a"), Key::GamepadA);
    EXPECT_EQ(Engine::KeyFromName("w"), Key::W);
    // Names must match in full: "Shift" does not say which side, and "WW" begins with a valid name
    // but is not one.
    for (const char* unknown : {"", "Shift", "F13", "Gamepad B", "WW"})
        EXPECT_EQ(Engine::KeyFromName(unknown), std::nullopt) << unknown;
}
