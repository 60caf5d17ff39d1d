/*
 * Makes the bag swing 10 degrees about its local x axis and back, 0.15 s each way, on every
 * interaction event, whatever its text.
 */
#include "world/machines/BoxingMachineElement.h"

#include "Engine/GameObject.h"
#include "Engine/Tweens.h"

namespace {
constexpr float kSwingSeconds = 0.15f;
const glm::vec3 kSwingAngles{10.f, 0.f, 0.f};  // local Euler degrees
}  // namespace

void BoxingMachineElement::InteractionEvent(const std::string&) {
    // A separate flag, so that a machine without a bag is searched once and not again at every
    // event.
    if (!m_bagLookedUp) {
        m_bagLookedUp = true;
        m_bag = gameObject().FindChild("BoxingBag_01/BoxingBag_01_Bag");
    }
    Engine::GameObject* bag = m_bag.Get();
    if (!bag) return;
    Engine::Transform& t = bag->transform();
    // A hit during a swing cuts it short and starts anew from the current angle.
    Engine::Tweens::Kill(t);
    // The return swing starts later, when the bag may be gone, so the callback keeps a handle and
    // checks it again.
    Engine::Handle<Engine::GameObject> handle = bag;
    Engine::Tweens::LocalRotateTo(t, kSwingAngles, kSwingSeconds)
        .SetEase(Engine::Ease::OutQuad)
        .OnComplete([handle] {
            if (Engine::GameObject* b = handle.Get())
                Engine::Tweens::LocalRotateTo(b->transform(), glm::vec3(0.f), kSwingSeconds)
                    .SetEase(Engine::Ease::OutQuad);
        });
}
