/*
 * Turns events fed between frames into the touch, button, key and stick state of one frame. Feed
 * calls for touches, buttons and keys only queue; AdvanceFrame clears the last frame's transitions
 * and then applies the queue until Apply refuses an event. The refused event stays at the head, so
 * order holds across all devices. Stick deflections bypass the queue and are compared at the end
 * of AdvanceFrame.
 */
#include "Engine/InputState.h"

#include "Engine/KeyBindings.h"
#include "Engine/Log.h"
#include "Engine/Text.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

bool Has(const std::vector<Key>& keys, Key key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Ended(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

bool ValidButton(int button) {
    return button >= 0 && button < InputState::kMouseButtons;
}

}  // namespace

void InputState::FeedTouch(int fingerId, TouchPhase phase, const glm::vec2& position) {
    if (phase == TouchPhase::Stationary) return;
    Enqueue({Kind::Touch, fingerId, static_cast<int>(phase), position});
}

void InputState::FeedMouseButton(int button, bool down) {
    // Apply indexes the button arrays without a check, so bad numbers must be stopped here.
    if (!ValidButton(button)) return;
    Enqueue({Kind::MouseButton, button, down ? 1 : 0, {}});
}

void InputState::FeedMousePosition(const glm::vec2& position) {
    Enqueue({Kind::MousePosition, 0, 0, position});
}

void InputState::FeedKey(Key key, bool down) {
    if (key == Key::None) return;
    Enqueue({Kind::Key, static_cast<int>(key), down ? 1 : 0, {}});
}

// Relies on ApplyKey refusing the release while the key is in m_keysDown: the first AdvanceFrame
// applies the press and leaves one event queued, the second applies the release.
void InputState::FeedKeyPress(Key key) {
    FeedKey(key, true);
    FeedKey(key, false);
}

void InputState::FeedStick(StickSource source, const glm::vec2& deflection) {
    // NaN is tested first because std::clamp would pass it through.
    const auto axis = [](float v) { return std::isnan(v) ? 0.f : std::clamp(v, -1.f, 1.f); };
    m_stickFed[static_cast<std::size_t>(source)] = {axis(deflection.x), axis(deflection.y)};
}

void InputState::Enqueue(Pending e) {
    if (m_queue.size() >= kMaxQueued) {
        // Warns once per overflow; the flag clears when an event is accepted again.
        if (!m_overflowed) Log::Warning("Input: too many events waiting; dropping new ones");
        m_overflowed = true;
        return;
    }
    m_overflowed = false;
    m_queue.push_back(std::move(e));
}

void InputState::AdvanceFrame() {
    std::erase_if(m_touches, [](const Touch& t) { return Ended(t.phase); });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.f);
    }
    // These must be cleared before the queue is applied: Apply reads them to decide what has to
    // wait, and stale entries would hold events back for good.
    m_buttonDown.fill(false);
    m_buttonUp.fill(false);
    m_keysDown.clear();
    m_keysUp.clear();

    // Applies events up to the first one that must wait; the rest keep their order.
    std::size_t applied = 0;
    while (applied < m_queue.size() && Apply(m_queue[applied]))
        ++applied;
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(applied));

    // Read after the queue, so a key pressed this frame already steers. This overwrites whatever
    // was fed for the keyboard.
    m_stickFed[static_cast<std::size_t>(StickSource::Keyboard)] = KeyBindings::KeyboardStick(*this);
    // The longest vector wins and a tie keeps the earlier source. Keyboard (0, 1) beats gamepad
    // (0.6, 0.5), of length about 0.78, but loses to script (1, 1), of length about 1.41.
    m_stick = glm::vec2(0.f);
    for (const glm::vec2& fed : m_stickFed)
        if (glm::length(fed) > glm::length(m_stick)) m_stick = fed;
}

void InputState::Reset() {
    m_touches.clear();
    m_buttonHeld.fill(false);
    m_buttonDown.fill(false);
    m_buttonUp.fill(false);
    m_mousePosition = glm::vec2(0.f);
    m_keysHeld.clear();
    m_keysDown.clear();
    m_keysUp.clear();
    m_queue.clear();
    // A fed deflection holds until replaced, so it would otherwise carry over into the new run.
    m_stickFed.fill(glm::vec2(0.f));
    m_stick = glm::vec2(0.f);
    m_overflowed = false;
}

bool InputState::Apply(const Pending& e) {
    switch (e.kind) {
        case Kind::Touch:
            return ApplyTouch(e);
        case Kind::MouseButton: {
            const auto b = static_cast<std::size_t>(e.id);
            if (e.value) {
                if (m_buttonUp[b]) return false;  // released this frame: press next frame
                // A repeated press is consumed without a second down; returning false here would
                // block the queue.
                if (m_buttonHeld[b]) return true;
                m_buttonHeld[b] = m_buttonDown[b] = true;
            } else {
                if (m_buttonDown[b]) return false;  // pressed this frame: release next frame
                if (!m_buttonHeld[b]) return true;
                m_buttonHeld[b] = false;
                m_buttonUp[b] = true;
            }
            return true;
        }
        case Kind::MousePosition:
            m_mousePosition = e.position;
            return true;
        case Kind::Key:
            return ApplyKey(e);
    }
    return true;
}

// Returns true also for events it ignores, since false stops the whole queue. A touch that began
// at x 10 and moved to 14 in the same frame stays Began with zero delta; a release at 20 waits,
// and next frame gives Ended with delta 6.
bool InputState::ApplyTouch(const Pending& e) {
    const auto phase = static_cast<TouchPhase>(e.value);
    Touch* t = FindTouch(e.id);
    if (phase == TouchPhase::Began) {
        if (!t) {
            m_touches.push_back({e.id, e.position, glm::vec2(0.f), TouchPhase::Began});
            return true;
        }
        if (Ended(t->phase)) return false;  // the finger must show its end for one frame
        // A second press of a finger that is down: the window missed a release; treat it as
        // a move.
    } else if (!t || Ended(t->phase)) {
        return true;  // no such finger: a stray event
    }

    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        if (t->phase == TouchPhase::Began) return false;
        // Adds to moves already applied this frame: from 10 to 14, then released at 20, gives 10
        // in total.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = phase;
        return true;
    }
    const glm::vec2 delta = e.position - t->position;
    t->position = e.position;
    if (t->phase == TouchPhase::Began) return true;  // a new touch has no travel yet
    t->deltaPosition += delta;
    // A move to the same spot leaves the touch Stationary. Once Moved it stays so, even if later
    // moves bring the delta back to zero.
    if (t->phase == TouchPhase::Stationary && delta != glm::vec2(0.f)) t->phase = TouchPhase::Moved;
    return true;
}

bool InputState::ApplyKey(const Pending& e) {
    const Key key = static_cast<Key>(e.id);
    if (e.value) {
        if (Has(m_keysUp, key)) return false;
        if (Has(m_keysHeld, key)) return true;  // auto-repeat
        m_keysHeld.push_back(key);
        m_keysDown.push_back(key);
    } else {
        if (Has(m_keysDown, key)) return false;
        auto it = std::find(m_keysHeld.begin(), m_keysHeld.end(), key);
        if (it == m_keysHeld.end()) return true;
        m_keysHeld.erase(it);
        m_keysUp.push_back(key);
    }
    return true;
}

// The pointer is good only until m_touches next changes size.
Touch* InputState::FindTouch(int fingerId) {
    for (Touch& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const Touch& InputState::GetTouch(int index) const {
    // Shared by all out-of-range calls, so the returned reference stays valid.
    static const Touch none;
    if (index < 0 || index >= touchCount()) return none;
    return m_touches[static_cast<std::size_t>(index)];
}

bool InputState::GetMouseButton(int button) const {
    return ValidButton(button) && m_buttonHeld[static_cast<std::size_t>(button)];
}

bool InputState::GetMouseButtonDown(int button) const {
    return ValidButton(button) && m_buttonDown[static_cast<std::size_t>(button)];
}

bool InputState::GetMouseButtonUp(int button) const {
    return ValidButton(button) && m_buttonUp[static_cast<std::size_t>(button)];
}

bool InputState::GetKey(Key key) const {
    return Has(m_keysHeld, key);
}
bool InputState::GetKeyDown(Key key) const {
    return Has(m_keysDown, key);
}
bool InputState::GetKeyUp(Key key) const {
    return Has(m_keysUp, key);
}

bool InputState::anyKey() const {
    return !m_keysHeld.empty() ||
           std::any_of(m_buttonHeld.begin(), m_buttonHeld.end(), [](bool b) { return b; });
}

bool InputState::anyKeyDown() const {
    return !m_keysDown.empty() ||
           std::any_of(m_buttonDown.begin(), m_buttonDown.end(), [](bool b) { return b; });
}

}  // namespace Engine
