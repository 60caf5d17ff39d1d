/*
 * Hides and shows the elements on the ground and gives them their save identity. Init stores the
 * authored scale and has to run before Show, which restores it. The object's active flag is what
 * marks an element as shown, so after Hide, which only shrinks it, another Show does nothing. An
 * animated Show hands over to DoShow, which shrinks the children of the appear root and tweens
 * them back one after another.
 */
#include "world/elements/GroundElement.h"

#include "Engine/GameObject.h"
#include "Engine/Tweens.h"
#include "Varo/FX/Particles/ParticleManager.h"
#include "Varo/FX/SoundManager.h"
#include "world/Room.h"
#include "world/WorldSave.h"
#include "world/ground/GroundTile.h"

#include <vector>

namespace {
constexpr float kPartRise = 0.12f;  // local units a part drops in from
constexpr float kPartScaleSeconds = 0.25f;
constexpr float kPartMoveSeconds = 0.1f;
constexpr float kPartSpacingSeconds = 0.15f;
constexpr float kHideSeconds = 0.25f;
constexpr float kSmokeScale = 3.f;
}  // namespace

void GroundElement::Init() {
    // Read before the scale is zeroed. Init must run once: a second run would store zero, and Show
    // would bring the element up without size.
    m_originalScale = transform().localScale();
    transform().SetLocalScale(glm::vec3(0.f));
    gameObject().SetActive(false);
}

void GroundElement::Show(bool animate) {
    if (gameObject().activeSelf()) return;
    // Scaled first, so that its colliders enter the physics world at their size.
    transform().SetLocalScale(m_originalScale);
    gameObject().SetActive(true);
    if (animate) StartSequence("DoShow", DoShow());
}

void GroundElement::RefreshManualUnlock(bool animate) {
    for (const auto& handle : m_appearGroup) {
        const GroundTile* tile = handle.Get();
        // A tile that is gone counts as locked, so the element stays hidden.
        if (!tile || !tile->Unlocked()) return;
    }
    Show(animate);
}

void GroundElement::Hide(bool animate) {
    // A tween still running on this transform would go on writing the scale over the one set here.
    Engine::Tweens::Kill(transform());
    if (animate) {
        Engine::Tweens::ScaleTo(transform(), 0.f, kHideSeconds).SetEase(Engine::Ease::InBack);
    } else {
        transform().SetLocalScale(glm::vec3(0.f));
    }
}

Engine::GameObject& GroundElement::GetAppearRoot() {
    return gameObject();
}

std::string GroundElement::SaveData() {
    return {};
}

void GroundElement::LoadData(const std::string&) {}

void GroundElement::ApplyIdleTime(int) {}

std::string GroundElement::SaveID() const {
    // Taken from the current world position, so moving an element generally changes its id.
    return WorldSave::SaveIdOf(transform().position());
}

std::string GroundElement::GetRoomName() const {
    const Room* room = gameObject().GetComponentInParent<Room>();
    if (!room) return {};
    std::string name = room->gameObject().name();
    for (char& c : name) {
        // Changes ASCII letters only, whatever the locale: "Room A2" becomes "room a2".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

bool GroundElement::Active() const {
    return gameObject().activeSelf();
}

Engine::Sequence GroundElement::DoShow() {
    struct Part {
        // A handle, because the part may be destroyed during the waits between pops.
        Engine::Handle<Engine::GameObject> object;
        glm::vec3 scale;
        glm::vec3 position;
    };
    std::vector<Part> parts;
    Engine::GameObject& root = GetAppearRoot();
    for (const auto& child : root.children()) {
        Engine::Transform& t = child->transform();
        parts.push_back({child.get(), t.localScale(), t.localPosition()});
        // The targets are stored just above, before this overwrites them. All parts shrink in this
        // first pass, so none stands at full size while it waits for its turn.
        t.SetLocalScale(glm::vec3(0.f));
        t.SetLocalPosition(t.localPosition() + glm::vec3(0.f, kPartRise, 0.f));
    }
    if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("element_pop");
    if (auto* particles = Varo::FX::Particles::ParticleManager::Instance()) {
        if (Engine::ParticleSystem* smoke =
                particles->CreateParticle("smoke_burst", transform().position(), true))
            smoke->transform().SetLocalScale(glm::vec3(kSmokeScale));
    }
    for (const Part& part : parts) {
        Engine::GameObject* object = part.object.Get();
        if (!object) continue;
        Engine::Transform& t = object->transform();
        Engine::Tweens::ScaleTo(t, part.scale, kPartScaleSeconds).SetEase(Engine::Ease::OutBack);
        Engine::Tweens::LocalMoveTo(t, part.position, kPartMoveSeconds)
            .SetEase(Engine::Ease::OutBack);
        // Shorter than the 0.25 s scaling, so neighbouring pops overlap: four parts start at about
        // 0, 0.15, 0.3 and 0.45 s. A part that is gone is skipped without a wait.
        co_await Engine::WaitForSeconds{kPartSpacingSeconds};
    }
}
