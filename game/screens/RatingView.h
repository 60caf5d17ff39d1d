#pragma once
// The rating pop-up ("rating", additive): thumbs up leads to the store review, thumbs down
// closes it. Each opening prepares the review.

#include "screens/UIAdditiveView.h"

namespace Varo::UI {

class RatingView : public UIAdditiveView {
public:
    void Initialize() override;
    void Open(const ViewParameters& parameters) override;

    void OnThumbUpClicked();
    void OnThumbDownClicked();

    template <class V>
    void Visit(V& v) {
        UIAdditiveView::Visit(v);
    }

private:
    Engine::Connections m_buttons;  // its buttons' clicks
};

}  // namespace Varo::UI
