#include "lab/AutoplayChaos.h"

#include "Engine/Button.h"
#include "Engine/GameObject.h"
#include "Engine/Input.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/UIRect.h"
#include "characters/ScriptedStick.h"

#include <algorithm>
#include <vector>

namespace {
// The shares of the gestures, in this order: tap, drag, button, stick.
constexpr double kTapShare = 0.35;
constexpr double kDragShare = 0.25;
constexpr double kButtonShare = 0.25;
}  // namespace

AutoplayChaos::AutoplayChaos(Engine::Scene& scene, ScriptedStick& stick, double share,
                             std::uint64_t seed)
    : m_scene(scene), m_stick(stick), m_share(share), m_random(seed ^ 0x9e3779b97f4a7c15ull) {}

double AutoplayChaos::Uniform(double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(m_random);
}

int AutoplayChaos::Frames(int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(m_random);
}

glm::vec2 AutoplayChaos::RandomPoint() {
    const int width = std::max(1, Engine::Screen::width());
    const int height = std::max(1, Engine::Screen::height());
    return {static_cast<float>(Uniform(0.0, width)), static_cast<float>(Uniform(0.0, height))};
}

bool AutoplayChaos::Step() {
    switch (m_gesture) {
        case Gesture::Tap:
            if (--m_framesLeft <= 0) {
                Engine::Input::FeedTouch(0, Engine::TouchPhase::Ended, m_at);
                m_gesture = Gesture::None;
            }
            return false;
        case Gesture::Drag:
            if (--m_framesLeft <= 0) {
                Engine::Input::FeedTouch(0, Engine::TouchPhase::Ended, m_at);
                m_gesture = Gesture::None;
            } else {
                m_at += m_step;
                Engine::Input::FeedTouch(0, Engine::TouchPhase::Moved, m_at);
            }
            return false;
        case Gesture::Stick:
            // Counted in frames, as the touches are: a push lasts while the game is paused
            // too (game time stands still then), and ends.
            if (--m_framesLeft <= 0 || !m_stick.IsHolding()) {
                m_stick.Release();
                m_gesture = Gesture::None;
            }
            return false;
        case Gesture::None:
            break;
    }
    if (m_share <= 0.0 || Uniform(0.0, 1.0) >= m_share) return false;
    Begin();
    return m_gesture == Gesture::Stick;
}

void AutoplayChaos::Begin() {
    const double pick = Uniform(0.0, 1.0);
    if (pick >= kTapShare + kDragShare && pick < kTapShare + kDragShare + kButtonShare &&
        BeginButtonPress())
        return;
    if (pick >= kTapShare + kDragShare + kButtonShare) {
        // Any way, any strength: the stick's deflection is a point of the unit square.
        const glm::vec2 deflection(static_cast<float>(Uniform(-1.0, 1.0)),
                                   static_cast<float>(Uniform(-1.0, 1.0)));
        m_framesLeft = Frames(6, 90);
        // Held until the frames run out (the hold's own game-time end lies beyond them).
        m_stick.Hold(deflection, 3600.0);
        m_gesture = Gesture::Stick;
        ++m_counts.sticks;
        return;
    }
    m_at = RandomPoint();
    Engine::Input::FeedTouch(0, Engine::TouchPhase::Began, m_at);
    if (pick < kTapShare) {
        m_gesture = Gesture::Tap;
        m_framesLeft = Frames(1, 6);
        ++m_counts.taps;
        return;
    }
    // A drag (or a button press with no button to press: a drag from where it would be).
    const glm::vec2 to = RandomPoint();
    m_gesture = Gesture::Drag;
    m_framesLeft = Frames(6, 90);
    m_step = (to - m_at) / static_cast<float>(m_framesLeft);
    ++m_counts.drags;
}

bool AutoplayChaos::BeginButtonPress() {
    // What a player sees to press: the buttons that would click now.
    std::vector<Engine::Button*> buttons;
    for (Engine::Button* button : m_scene.FindObjectsOfType<Engine::Button>())
        if (button->IsInteractable()) buttons.push_back(button);
    if (buttons.empty()) return false;
    Engine::Button* button =
        buttons[static_cast<std::size_t>(Frames(0, static_cast<int>(buttons.size()) - 1))];
    const Engine::Rect rect = Engine::ScreenRectOf(button->gameObject());
    // Somewhere on the button; what lies over it there (another element) takes the press,
    // as it would under a finger.
    m_at = {static_cast<float>(rect.x + Uniform(0.1, 0.9) * rect.width),
            static_cast<float>(rect.y + Uniform(0.1, 0.9) * rect.height)};
    Engine::Input::FeedTouch(0, Engine::TouchPhase::Began, m_at);
    m_gesture = Gesture::Tap;
    m_framesLeft = Frames(1, 3);
    ++m_counts.buttons;
    return true;
}
