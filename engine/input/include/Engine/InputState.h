#pragma once
// Touches, mouse buttons and keys of the current frame, built from fed events.
//
// Feeding: the window (and the input-script runner) call the Feed* functions between frames;
// the events wait in a queue. AdvanceFrame (the InputSystem's pre-update step) starts a frame:
//   1. touches that ended or were cancelled last frame are removed; the others turn
//      Stationary with a zero delta; last frame's key and button downs and ups are cleared;
//   2. queued events are applied in order. A touch moves as often as it likes within a frame
//      (the deltas add up), but it changes phase at most once: an event that would hide a
//      phase (a release in the frame the touch began, a new press of a finger that ended this
//      frame, a key released in the frame it went down) and every event after it wait for the
//      next frame. So a press and release fed together are seen as a press for one frame and
//      a release in the next, never lost.
//
// The queue holds at most kMaxQueued events; beyond that, new events are dropped with a
// warning (a feeder that outruns the frames, not a player).
//
// Keys are named as the window names them ("S", "Space", "Left Shift"); names match without
// regard to ASCII case. Mouse buttons: 0 left, 1 right, 2 middle (up to 7).
//
// Mouse as the first touch: on a desktop the window feeds the left button both as the mouse
// (FeedMouseButton / FeedMousePosition) and as finger 0 (Began on press, Moved while held,
// Ended on release), so code reading touches plays with a mouse too. It stops doing so while
// real touches arrive (SDL marks mouse events made from touches with SDL_TOUCH_MOUSEID; those
// are dropped, not fed twice). The window also flips y, since these positions grow upwards.
//
// Stick sources: besides a finger dragging the touch stick, the stick can be deflected by the
// keyboard (the move keys of KeyBindings.h, read from the held keys), a gamepad's left stick
// and the input script, each fed as a deflection that holds until fed again. AdvanceFrame
// takes the strongest of them as the frame's stick().

#include "Engine/Key.h"
#include "Engine/Touch.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Where a stick deflection comes from.
enum class StickSource { Keyboard, Gamepad, Script };

class InputState {
public:
    static constexpr int kMouseButtons = 8;
    static constexpr std::size_t kMaxQueued = 1024;

    // Feeding, between frames.
    // Queues a touch event: Began (down), Moved, Ended (up) or Canceled. Stationary is a no-op.
    void FeedTouch(int fingerId, TouchPhase phase, const glm::vec2& position);
    // Queues a press (down) or release of a mouse button.
    void FeedMouseButton(int button, bool down);
    // Queues a new pointer position, screen pixels.
    void FeedMousePosition(const glm::vec2& position);
    // Queues a key press (down) or release.
    void FeedKey(Key key, bool down);
    // Queues a press and a release: the key is down for exactly one frame.
    void FeedKeyPress(Key key);
    // Sets a source's deflection (each axis clamped to -1..1; NaN reads 0), seen from the next
    // frame on. The keyboard's is worked out from the held keys and need not be fed.
    void FeedStick(StickSource source, const glm::vec2& deflection);

    // Starts a frame: see the top of this file.
    void AdvanceFrame();
    // Forgets every touch, button, key and queued event.
    void Reset();

    // Reading, during a frame.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    // Returns touch i in the order the fingers went down; an empty touch (fingerId -1,
    // Canceled) for an index out of range.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return m_touches; }

    bool GetMouseButton(int button) const;      // held
    bool GetMouseButtonDown(int button) const;  // went down this frame
    bool GetMouseButtonUp(int button) const;    // went up this frame
    const glm::vec2& mousePosition() const { return m_mousePosition; }

    bool GetKey(Key key) const;      // held
    bool GetKeyDown(Key key) const;  // went down this frame
    bool GetKeyUp(Key key) const;    // went up this frame
    // True while any key or mouse button is held.
    bool anyKey() const;
    // True when any key or mouse button went down this frame.
    bool anyKeyDown() const;
    // The frame's stick: the strongest of the sources, each axis -1..1; zero when none is
    // deflected.
    const glm::vec2& stick() const { return m_stick; }

    // Events waiting for a later frame (tests).
    std::size_t queuedCount() const { return m_queue.size(); }

private:
    enum class Kind { Touch, MouseButton, MousePosition, Key };
    struct Pending {
        Kind kind;
        int id;     // finger, button, key
        int value;  // phase, or 1 for down / 0 for up
        glm::vec2 position;
    };
    void Enqueue(Pending e);
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const Pending& e);
    bool ApplyTouch(const Pending& e);
    bool ApplyKey(const Pending& e);
    Touch* FindTouch(int fingerId);

    std::vector<Touch> m_touches;
    std::array<bool, kMouseButtons> m_buttonHeld{};
    std::array<bool, kMouseButtons> m_buttonDown{};
    std::array<bool, kMouseButtons> m_buttonUp{};
    glm::vec2 m_mousePosition{0.f};
    std::vector<Key> m_keysHeld;
    std::vector<Key> m_keysDown;
    std::vector<Key> m_keysUp;
    std::vector<Pending> m_queue;
    std::array<glm::vec2, 3> m_stickFed{};  // by StickSource
    glm::vec2 m_stick{0.f};
    bool m_overflowed = false;  // warned about since the queue was last below its limit
};

}  // namespace Engine
