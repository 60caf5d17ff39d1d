/*
 * Fills a popup with worker carts each time it opens. Open first clears the carts of the last
 * opening, then CreateCarts copies a template for each worker kind that passes its filters, lays
 * the copies out downwards and listens to their upgrade events. An upgrade in one cart comes back
 * through OnWorkerUpgraded, which has all live carts refresh.
 */
#include "screens/HireView.h"

#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/UIRect.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/UI/UIManager.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "screens/UIBindings.h"

namespace Varo::UI {

void HireView::Initialize() {
    UIAdditiveView::Initialize();
    m_content = gameObject().FindChild("SafeArea/Content");
    m_carts.clear();
    m_buttons += BindButton(gameObject(), "SafeArea/CloseButton", [this] { ClosePopup(); });
}

void HireView::Open(const ViewParameters& parameters) {
    UIAdditiveView::Open(parameters);
    ClearContent();
    CreateCarts();
}

void HireView::ClearContent() {
    if (Engine::GameObject* content = m_content.Get()) {
        std::vector<WorkerCart*> carts;
        content->GetComponentsInChildren(carts, true);
        // The upgrade connections go before the carts they lead to; the close button's connection
        // is kept in m_buttons and so survives a reopening.
        m_connections.Clear();
        for (WorkerCart* cart : carts)
            scene().Destroy(&cart->gameObject());
    }
    m_carts.clear();
}

void HireView::CreateCarts() {
    Engine::GameObject* content = m_content.Get();
    AIManager* ai = AIManager::Instance();
    if (!content || !ai) return;
    // Running offset of the next cart from the content's top edge: with a spacing of 16, a first
    // cart 200 high puts the second at y = -216.
    float top = 0.f;
    for (const WorkerData& data : ai->WorkersConfig().Workers) {
        // Customers are kinds of the configuration too, but they are never for hire.
        if (dynamic_cast<const AICustomer*>(data.Worker.Get())) continue;
        if (!ai->IsWorkerAvailable(data.WorkerId)) continue;
        const Engine::GameObject* model = data.ViewTemplate.Get();
        if (!model && m_cartTemplate.Get()) model = &m_cartTemplate.Get()->gameObject();
        if (!model) continue;
        // A cart kept inactive in the scene as a model gives inactive copies.
        Engine::GameObject* copy = scene().Instantiate(*model, content);
        if (copy) copy->SetActive(true);
        WorkerCart* cart = copy ? copy->GetComponent<WorkerCart>() : nullptr;
        // A template without a WorkerCart leaves nothing behind: its copy is destroyed and takes
        // no room in the stack.
        if (!cart) {
            if (copy) scene().Destroy(copy);
            continue;
        }
        if (auto* rect = copy->GetComponent<Engine::UIRect>()) {
            rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
            rect->SetPivot({0.5f, 1.f});
            rect->SetAnchoredPosition({0.f, -top});
            top += rect->sizeDelta().y + m_cartSpacing;
        }
        cart->Init(data);
        m_connections += cart->OnWorkerUpgraded.Connect(this, &HireView::OnWorkerUpgraded);
        m_carts.emplace_back(cart);
    }
}

void HireView::OnWorkerUpgraded(const WorkerData&) {
    for (const auto& handle : m_carts)
        if (WorkerCart* cart = handle.Get()) cart->RefreshInfos();
}

void HireView::ClosePopup() {
    if (auto* haptics = FX::HapticManager::Instance()) haptics->HapticLightImpact();
    if (UIManager* ui = UIManager::Instance()) ui->CloseView("grange");
}

}  // namespace Varo::UI
