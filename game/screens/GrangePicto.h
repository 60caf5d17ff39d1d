#pragma once
// The barn picto: a floating panel ("Background") listing stored resources, one line each
// with a fill bar ("Gauge/Fill") and a label ("Gauge/Label": "12/40", or the localized
// "game.grange.full" once full). It fades in and out and bobs on game time while shown.

#include "Engine/CanvasGroup.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Object.h"

#include <map>
#include <string>
#include <vector>

class StockResourceBloc : public Engine::Component {
public:
    void Init(const std::string& culture);
    // Shows quantity against max ("12/40", the full text from max on); a max of 0 or less
    // fills nothing.
    void SetValue(int quantity, int max);
    const std::string& Culture() const { return m_culture; }
    float Fill() const;
    Engine::Label* LineLabel() const { return m_label.Get(); }

    template <class V>
    void Visit(V&) {}

private:
    std::string m_culture;
    Engine::Handle<Engine::Image> m_progress;
    Engine::Handle<Engine::Label> m_label;
};

class GrangePicto : public Engine::Component {
public:
    static constexpr float c_fadeSeconds = 0.5f;

    // Hides at once and builds one line per stored resource, each at 0 of maxCapacity.
    void Init(int maxCapacity, const std::vector<std::string>& resourcesStored);
    // Every line shows its quantity from stock (0 when missing) against max.
    void Repaint(const std::map<std::string, int>& stock, int max);
    void Show();
    void Hide(bool animate);
    void Update() override;

    bool Displayed() const { return m_displayed; }
    StockResourceBloc* Line(const std::string& resource) const;

    template <class V>
    void Visit(V& v) {
        v("m_stockTemplate", m_stockTemplate);
        v("m_oscillationSpeed", m_oscillationSpeed);
        v("m_oscillationAmplitude", m_oscillationAmplitude);
    }

private:
    Engine::Handle<StockResourceBloc> m_stockTemplate;
    float m_oscillationSpeed = 1.f;      // radians per second
    float m_oscillationAmplitude = 1.f;  // local units
    Engine::Handle<Engine::CanvasGroup> m_group;
    Engine::Handle<Engine::GameObject> m_moving;
    bool m_displayed = false;
    std::map<std::string, Engine::Handle<StockResourceBloc>> m_lines;
};
