/*
 * Builds a floating stock panel from a line template, then keeps its texts, bars and fades up to
 * date. Init has to run first: it finds the canvas group and the panel, hides them and fills the
 * map of lines that Repaint and Line look in. Show and Hide share m_displayed, which also decides
 * whether Update moves the panel, and both stop the running fade before they start their own.
 */
#include "screens/GrangePicto.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/Tweens.h"
#include "screens/UIBindings.h"

#include <algorithm>
#include <cmath>

namespace {

// The group is the tween's target as well as what it changes, so Tweens::Kill on the group stops
// the fade. The two lambdas hold it by reference, so it has to outlive the tween.
Engine::Tween FadeGroup(Engine::CanvasGroup& group, float alpha, float seconds) {
    return Engine::Tweens::FadeTo(
        group, [&group] { return group.alpha(); }, [&group](float a) { group.SetAlpha(a); }, alpha,
        seconds);
}

}  // namespace

void StockResourceBloc::Init(const std::string& culture) {
    m_culture = culture;
    m_progress = ComponentAt<Engine::Image>(gameObject(), "Gauge/Fill");
    m_label = ComponentAt<Engine::Label>(gameObject(), "Gauge/Label");
}

// 12 of 40 writes "12/40" and fills 0.3; 45 of 40 writes the full text, and the clamp holds the
// bar at 1.
void StockResourceBloc::SetValue(int quantity, int max) {
    if (Engine::Label* label = m_label.Get()) {
        if (quantity >= max)
            label->SetText(Corvane::Localize::Localizer::Localize("game.grange.full"));
        else
            label->SetText(std::to_string(quantity) + "/" + std::to_string(max));
    }
    // A line without capacity has nothing to fill (and no division by 0).
    const float fill =
        max > 0 ? std::clamp(static_cast<float>(quantity) / static_cast<float>(max), 0.f, 1.f)
                : 0.f;
    if (Engine::Image* image = m_progress.Get()) image->SetFillAmount(fill);
}

float StockResourceBloc::Fill() const {
    const Engine::Image* image = m_progress.Get();
    return image ? image->fillAmount() : 0.f;
}

void GrangePicto::Init(int maxCapacity, const std::vector<std::string>& resourcesStored) {
    m_group = GetComponent<Engine::CanvasGroup>();
    m_moving = gameObject().FindChild("Background");
    m_displayed = true;  // so that the hide below applies
    Hide(false);
    m_lines.clear();
    Engine::GameObject* background = m_moving.Get();
    if (!background) return;
    // Whatever sits in the panel from an earlier Init goes, except the two children kept by name.
    for (const auto& child : background->children())
        if (child->name() != "top" && child->name() != "bottom") scene().Destroy(child.get());
    const StockResourceBloc* model = m_stockTemplate.Get();
    if (!model) return;
    for (const std::string& id : resourcesStored) {
        Engine::GameObject* copy = scene().Instantiate(model->gameObject(), background);
        if (copy) copy->SetActive(true);
        auto* line = copy ? copy->GetComponent<StockResourceBloc>() : nullptr;
        if (!line) continue;
        line->Init(id);
        line->SetValue(0, maxCapacity);
        // The ids should be distinct: a repeated one puts two lines in the panel, and the map
        // keeps only the later, so the first would stay at 0.
        m_lines[id] = line;
    }
}

void GrangePicto::Repaint(const std::map<std::string, int>& stock, int max) {
    // The lines lead, not the stock, so a stocked resource that was not given to Init is passed
    // over.
    for (auto& [id, handle] : m_lines) {
        StockResourceBloc* line = handle.Get();
        if (!line) continue;
        const auto it = stock.find(id);
        line->SetValue(it != stock.end() ? it->second : 0, max);
    }
}

StockResourceBloc* GrangePicto::Line(const std::string& resource) const {
    const auto it = m_lines.find(resource);
    return it != m_lines.end() ? it->second.Get() : nullptr;
}

void GrangePicto::Show() {
    if (m_displayed) return;
    m_displayed = true;
    Engine::CanvasGroup* group = m_group.Get();
    // Stops a fade out still running, whose end would otherwise switch off the panel just shown
    // again.
    if (group) Engine::Tweens::Kill(*group);
    if (Engine::GameObject* background = m_moving.Get()) background->SetActive(true);
    if (group) FadeGroup(*group, 1.f, c_fadeSeconds).SetEase(Engine::Ease::OutQuad);
}

void GrangePicto::Hide(bool animate) {
    // Only an animated hide is skipped when already hidden; an immediate one goes on, and so also
    // cuts short a fade out under way.
    if (animate && !m_displayed) return;
    Engine::CanvasGroup* group = m_group.Get();
    if (group) Engine::Tweens::Kill(*group);
    m_displayed = false;
    // The callback gets its own copy of the handle instead of this, and checks on its own whether
    // the panel still exists when the fade ends.
    Engine::Handle<Engine::GameObject> background = m_moving;
    if (animate && group) {
        FadeGroup(*group, 0.f, c_fadeSeconds)
            .SetEase(Engine::Ease::InQuad)
            .OnComplete([background] {
                if (Engine::GameObject* go = background.Get()) go->SetActive(false);
            });
        return;
    }
    if (group) group->SetAlpha(0.f);
    if (Engine::GameObject* go = background.Get()) go->SetActive(false);
}

void GrangePicto::Update() {
    if (!m_displayed) return;
    Engine::GameObject* background = m_moving.Get();
    if (!background) return;
    // At speed 1 and amplitude 1 the panel swings between -1 and 1 once in about 6.28 s. The whole
    // local position is written, so x and z are held at 0.
    const float y = std::sin(static_cast<float>(Engine::Time::time()) * m_oscillationSpeed) *
                    m_oscillationAmplitude;
    background->transform().SetLocalPosition({0.f, y, 0.f});
}
