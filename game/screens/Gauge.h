#pragma once
// A progress gauge: a fill ("contentGauge") that eases towards its value, 15 % of the gap per
// frame, over a background ("frontGauge"), with optional level labels ("startText",
// "goalText": the level and the next one, two digits at least).

#include "Engine/Color.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Object.h"

#include <string>

namespace Varo::UI {

class Gauge : public Engine::Component {
public:
    void Awake() override;
    void Update() override;

    // The target fill, clamped to 0..1; with instant, shown at once.
    void SetValue(float ratio, bool instant);
    void Reset();
    void SetColors(const Engine::Color& background, const Engine::Color& progress,
                   const Engine::Color& labels);
    void SetLevel(int level);

    float DestinationValue() const { return m_destinationValue; }
    float CurrentValue() const { return m_currentValue; }
    // A level as the labels show it: a "0" in front of a single character.
    static std::string FormatLevel(int level);

    template <class V>
    void Visit(V& v) {
        v("m_easing", m_easing);
    }

private:
    void Repaint();

    float m_easing = 0.15f;
    Engine::Handle<Engine::Image> m_background;
    Engine::Handle<Engine::Image> m_progress;
    Engine::Handle<Engine::Label> m_labelStart;
    Engine::Handle<Engine::Label> m_labelGoal;
    float m_destinationValue = 0.f;
    float m_currentValue = 0.f;
};

}  // namespace Varo::UI
