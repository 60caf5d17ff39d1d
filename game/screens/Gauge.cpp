/*
 * Keeps the target fill and the shown fill apart: SetValue moves the target, and Update moves the
 * shown value a share of the gap per frame and paints it on the fill image. Awake finds the child
 * parts and has to run before the other calls can show anything, since they pass over an empty
 * handle.
 */
#include "screens/Gauge.h"

#include "screens/UIBindings.h"

#include <algorithm>

namespace Varo::UI {

void Gauge::Awake() {
    m_background = ComponentAt<Engine::Image>(gameObject(), "frontGauge");
    m_progress = ComponentAt<Engine::Image>(gameObject(), "contentGauge");
    m_labelStart = ComponentAt<Engine::Label>(gameObject(), "startText");
    m_labelGoal = ComponentAt<Engine::Label>(gameObject(), "goalText");
    m_destinationValue = m_currentValue = 0.f;
    Repaint();
}

void Gauge::SetValue(float ratio, bool instant) {
    // NaN reads as empty.
    m_destinationValue = ratio > 0.f ? std::min(ratio, 1.f) : 0.f;
    // Otherwise only the target changes here, and Update closes the gap over the next frames.
    if (instant) m_currentValue = m_destinationValue;
    Repaint();
}

void Gauge::Reset() {
    m_destinationValue = m_currentValue = 0.f;
    Repaint();
}

void Gauge::Update() {
    if (m_currentValue == m_destinationValue) return;
    // With the easing at 0.15, a fill going from 0 to 1 shows 0.15, then 0.2775; the speed follows
    // the frame rate, not the clock.
    m_currentValue += m_easing * (m_destinationValue - m_currentValue);
    Repaint();
}

void Gauge::Repaint() {
    if (Engine::Image* fill = m_progress.Get()) fill->SetFillAmount(m_currentValue);
}

void Gauge::SetColors(const Engine::Color& background, const Engine::Color& progress,
                      const Engine::Color& labels) {
    if (Engine::Image* image = m_background.Get()) image->SetColor(background);
    if (Engine::Image* image = m_progress.Get()) image->SetColor(progress);
    if (Engine::Label* label = m_labelStart.Get()) label->SetColor(labels);
    if (Engine::Label* label = m_labelGoal.Get()) label->SetColor(labels);
}

std::string Gauge::FormatLevel(int level) {
    std::string text = std::to_string(level);
    return text.size() == 1 ? "0" + text : text;
}

void Gauge::SetLevel(int level) {
    if (Engine::Label* label = m_labelStart.Get()) label->SetText(FormatLevel(level));
    if (Engine::Label* label = m_labelGoal.Get()) label->SetText(FormatLevel(level + 1));
}

}  // namespace Varo::UI
