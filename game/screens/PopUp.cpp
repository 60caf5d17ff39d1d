/*
 * Fills a panel's title and text and plays its appear and disappear states. The labels are looked
 * up once, by whichever comes first of Awake and a setter, and a setter whose label is missing
 * does nothing. Open and Close raise their events within the same call, so listeners run while the
 * animation is only starting.
 */
#include "screens/PopUp.h"

#include "Engine/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Tweens.h"
#include "screens/UIBindings.h"

namespace Varo::UI {

namespace {
constexpr float c_springFrom = 0.85f;     // scale the panel springs in from
constexpr float c_springSeconds = 0.25f;  // real seconds
}  // namespace

void PopUp::Awake() {
    FindParts();
    m_closeClick = BindButton(gameObject(), "CloseButton", [this] { OnCloseButtonCliked(); });
}

void PopUp::FindParts() {
    if (m_partsFound) return;
    // Set before the lookups, so a label missing the first time is not searched for again.
    m_partsFound = true;
    m_title = ComponentAt<Engine::Label>(gameObject(), "Title");
    m_content = ComponentAt<Engine::Label>(gameObject(), "Text");
}

void PopUp::SetTitle(const std::string& title) {
    FindParts();
    if (Engine::Label* label = m_title.Get()) label->SetText(title);
}

void PopUp::SetMessage(const std::string& message) {
    FindParts();
    if (Engine::Label* label = m_content.Get()) label->SetText(message);
}

void PopUp::Open() {
    auto* animator = GetComponent<Engine::Animator>();
    // An inactive object, or one without an Animator, skips the visuals but still raises the event
    // below.
    if (animator && gameObject().activeInHierarchy()) {
        animator->Play(c_appearState);
        Engine::Transform& t = transform();
        // Ends a spring left over from an earlier Open, which would go on writing the scale
        // against the new one.
        Engine::Tweens::Kill(t);
        t.SetLocalScale(glm::vec3(c_springFrom));
        Engine::Tweens::ScaleTo(t, 1.f, c_springSeconds)
            .SetEase(Engine::Ease::OutBack)
            .SetUpdate(true);
    }
    OnOpenComplete.Raise();
}

void PopUp::Close() {
    if (auto* animator = GetComponent<Engine::Animator>()) animator->Play(c_disappearState);
    OnCloseComplete.Raise();
}

}  // namespace Varo::UI
