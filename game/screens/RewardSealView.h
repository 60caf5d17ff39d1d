#pragma once
// The reward seal ("reward-seal", additive): a badge that names the seal it was opened with
// (its parameters, the seal's id) until the player closes it.

#include "screens/UIAdditiveView.h"

namespace Varo::UI {

class RewardSealView : public UIAdditiveView {
public:
    void Initialize() override;
    void Open(const ViewParameters& parameters) override;

    void OnCloseClicked();
    // The id the view was last opened with; empty when opened without one.
    const std::string& SealId() const { return m_sealId; }

    template <class V>
    void Visit(V& v) {
        UIAdditiveView::Visit(v);
    }

private:
    std::string m_sealId;
    Engine::Connections m_buttons;  // its buttons' clicks
};

}  // namespace Varo::UI
