#pragma once
// The hire view ("grange", additive): one cart per worker kind of the AI manager's workers
// configuration, in its order, under "SafeArea/Content"; customer kinds are not offered. The
// carts are built anew on every opening, stacked from the top; a purchase in one refreshes
// them all. The close button ("SafeArea/CloseButton") closes the view.

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "screens/UIAdditiveView.h"
#include "screens/WorkerCart.h"

#include <vector>

namespace Varo::UI {

class HireView : public UIAdditiveView {
public:
    void Initialize() override;
    void Open(const ViewParameters& parameters) override;
    void Close() override { UIAdditiveView::Close(); }
    void ClosePopup();

    const std::vector<Engine::Handle<WorkerCart>>& Carts() const { return m_carts; }

    template <class V>
    void Visit(V& v) {
        UIAdditiveView::Visit(v);
        v("m_cartTemplate", m_cartTemplate);
        v("m_cartSpacing", m_cartSpacing);
    }

private:
    void ClearContent();
    void CreateCarts();
    void OnWorkerUpgraded(const WorkerData& data);

    Engine::Handle<Engine::GameObject> m_content;
    std::vector<Engine::Handle<WorkerCart>> m_carts;
    // The cart of a kind that names none of its own.
    Engine::Handle<WorkerCart> m_cartTemplate;
    float m_cartSpacing = 16.f;         // canvas units between two carts
    Engine::Connections m_connections;  // to the events this listens to
    Engine::Connections m_buttons;      // its buttons' clicks
};

}  // namespace Varo::UI
