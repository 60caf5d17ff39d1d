/*
 * Writes the id received as the view's parameters on the seal's label, and closes the view by its
 * own id when the button is pressed.
 */
#include "screens/RewardSealView.h"

#include "Engine/GameObject.h"
#include "Engine/Label.h"
#include "Varo/UI/UIManager.h"
#include "screens/UIBindings.h"

#include <any>

namespace Varo::UI {

void RewardSealView::Initialize() {
    UIAdditiveView::Initialize();
    m_buttons += BindButton(gameObject(), "Popup/CloseButton", [this] { OnCloseClicked(); });
}

void RewardSealView::Open(const ViewParameters& parameters) {
    // The pointer form of any_cast gives null, not an exception, when the parameters are empty or
    // hold another type.
    const auto* id = std::any_cast<std::string>(&parameters);
    m_sealId = id ? *id : std::string();
    // An empty id is written too, which clears the name left by an earlier opening.
    if (Engine::GameObject* name = gameObject().FindChild("Popup/SealName"))
        if (auto* label = name->GetComponent<Engine::Label>()) label->SetText(m_sealId);
    UIAdditiveView::Open(parameters);
}

void RewardSealView::OnCloseClicked() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseView("reward-seal");
}

}  // namespace Varo::UI
