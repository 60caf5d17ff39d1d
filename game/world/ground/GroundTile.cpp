/*
 * Keeps a tile's payment and lock state and plays its reveal. UpdateUnlockState stores the amount
 * left, derives m_unlocked from it and the mode, then refreshes the model, label, fill and buy
 * zone. An animated unlock goes through Show to the Reveal sequence, which pops the model, shows
 * the registered elements and raises OnTileUnlocked last. Init has to run first, since it finds
 * the children all this works on. While the buy zone is active, the player entering or leaving it
 * starts or stops the Terraform action.
 */
#include "world/ground/GroundTile.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Transform.h"
#include "Engine/Tweens.h"
#include "Varo/FX/Particles/ParticleManager.h"
#include "Varo/FX/SoundManager.h"
#include "characters/Character.h"
#include "world/WorldSave.h"
#include "world/elements/GroundElement.h"
#include "world/triggers/SubTrigger.h"

#include <algorithm>

namespace {
constexpr float kModelPopSeconds = 0.5f;
// The pop: up to a little over its size, then back, within kModelPopSeconds.
constexpr float kModelPopScale = 1.25f;
constexpr float kModelPopUpSeconds = 0.32f;
constexpr float kElementSpacingSeconds = 0.07f;
// The burst that goes off when a bought tile pops up.
constexpr const char* kUnlockBurst = "unlock_burst";

// The character on the collider's object or its nearest ancestor that carries one.
Character* CharacterOf(Engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<Character>();
}
}  // namespace

void GroundTile::Init() {
    m_price = gameObject().GetComponentInChildren<GroundPrice>(true);
    m_model = gameObject().FindChild("Model");
    // Only a direct child counts as the model.
    if (m_model && m_model->parent() != &gameObject()) m_model.Reset();
    // Taken before a reveal scales the model to zero; the pop is measured from this scale and ends
    // at it.
    if (Engine::GameObject* model = m_model.Get())
        m_originalScale = model->transform().localScale();
    if (GroundPrice* price = m_price.Get()) price->Init();
    // The plate's fill, which grows as the tile is paid (optional content).
    m_paidFill = gameObject().FindChild("BuyZone/Fill");
    if (Engine::GameObject* fill = m_paidFill.Get()) m_fillScale = fill->transform().localScale();
    m_elements.clear();
    m_buyCollider = gameObject().GetComponentInChildren<SubTrigger>(true);
    if (SubTrigger* zone = m_buyCollider.Get()) {
        m_connections += zone->OnSubTriggerEnter.Connect(this, &GroundTile::OnBuyZoneEnter);
        m_connections += zone->OnSubTriggerExit.Connect(this, &GroundTile::OnBuyZoneExit);
    }
    UpdateUnlockState(-1, false);
}

void GroundTile::SetGridPosition(int x, int y) {
    m_gridX = x;
    m_gridY = y;
    gameObject().SetName("Tile [" + std::to_string(x) + "," + std::to_string(y) + "]");
}

void GroundTile::UpdateUnlockState(int currencyAmount, bool animate) {
    // A negative amount stands for the full price: Init's -1 leaves a tile of price 50 with 50 to
    // pay, while 0 means paid.
    if (currencyAmount < 0) currencyAmount = m_currencyAmount;
    m_currencyAmountLeft = currencyAmount;
    // A Free tile is unlocked whatever is left, and a GateKeeper stays locked here even at 0;
    // ForceUnlock can still open it.
    m_unlocked = (m_unlockMode == GroundUnlockMode::Free || currencyAmount <= 0) &&
                 m_unlockMode != GroundUnlockMode::GateKeeper;
    if (Engine::GameObject* model = m_model.Get()) model->SetActive(m_unlocked);
    if (m_unlocked && animate) Show();
    if (GroundPrice* price = m_price.Get()) price->SetPrice(m_currencyAmountLeft, false);
    UpdatePaidFill();
    UpdateBuyable();
}

void GroundTile::UpdatePaidFill() {
    Engine::GameObject* fill = m_paidFill.Get();
    if (!fill) return;
    // The share already paid: price 200 with 50 left gives 1 - 50 / 200 = 0.75. A price of 0 is
    // kept out of the division, and more left than the price clamps to 0.
    const float paid =
        m_currencyAmount > 0
            ? std::clamp(1.f - static_cast<float>(m_currencyAmountLeft) / m_currencyAmount, 0.f,
                         1.f)
            : 0.f;
    fill->SetActive(paid > 0.f);
    // The fill grows from the plate's centre, over its whole area at the last coin.
    fill->transform().SetLocalScale({m_fillScale.x * paid, m_fillScale.y, m_fillScale.z * paid});
}

// Sets the state directly, whatever the mode. The label and the buy zone are hidden by the next
// UpdateBuyable. Without animate no reveal runs, so OnTileUnlocked is not raised.
void GroundTile::ForceUnlock(bool animate) {
    m_unlocked = true;
    m_currencyAmountLeft = 0;
    if (animate) {
        Show();
    } else if (Engine::GameObject* model = m_model.Get()) {
        model->SetActive(true);
        model->transform().SetLocalScale(m_originalScale);
    }
}

void GroundTile::UpdateBuyable() {
    // A tile without requirements is ready at once. The loop runs on after a locked requirement,
    // so each one logs its own line.
    bool ready = true;
    for (const auto& requirement : m_unlockRequirements) {
        const GroundTile* tile = requirement.Get();
        // A requirement that is gone can never be unlocked.
        if (!tile || !tile->Unlocked()) {
            Engine::Log::Info("neighbours not ready");
            ready = false;
        }
    }
    m_buyable = ready && m_unlockMode != GroundUnlockMode::GateKeeper;
    // An unlocked tile can remain buyable in m_buyable; its label and zone are switched off by
    // this second condition.
    const bool show = m_buyable && !m_unlocked;
    if (GroundPrice* price = m_price.Get()) price->SetEnabled(show);
    if (SubTrigger* zone = m_buyCollider.Get()) zone->gameObject().SetActive(show);
}

void GroundTile::RegisterElement(GroundElement* element) {
    // Reveal shows the elements in the order they were registered. Init empties the list, so
    // registering comes after it.
    m_elements.emplace_back(element);
}

std::string GroundTile::GetSerializedState() const {
    // The amount left is written, not the unlocked flag: cell (3, -1) with 20 to pay gives
    // "3:-1:20".
    return WorldSave::TileRecordText(m_gridX, m_gridY, m_currencyAmountLeft);
}

void GroundTile::Show() {
    // A reveal that is asked for again starts over rather than running twice.
    StopSequence("Show");
    // Stays set until NotifyUnlocked, marking a tile whose reveal has begun but whose unlock has
    // not been announced.
    m_revealPending = true;
    StartSequence("Show", Reveal());
}

void GroundTile::NotifyUnlocked() {
    // Cleared before the event, so listeners already find the reveal finished.
    m_revealPending = false;
    OnTileUnlocked.Raise(*this);
}

Engine::Sequence GroundTile::Reveal() {
    if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("unlock_fanfare");
    if (auto* particles = Varo::FX::Particles::ParticleManager::Instance())
        particles->CreateParticle(kUnlockBurst, transform().position() + glm::vec3(0.f, 0.5f, 0.f),
                                  true);
    if (Engine::GameObject* model = m_model.Get()) {
        model->SetActive(true);
        model->transform().SetLocalScale(glm::vec3(0.f));
        // A reveal that was started over may have left tweens on the model, which would pull
        // against the two set up below.
        Engine::Tweens::Kill(model->transform());
        Engine::Tweens::ScaleTo(model->transform(), m_originalScale * kModelPopScale,
                                kModelPopUpSeconds)
            .SetEase(Engine::Ease::OutQuad);
        // The delay lets the growth to 1.25 end first; the return then takes 0.5 - 0.32 = 0.18 s,
        // so both fit in the wait below.
        Engine::Tweens::ScaleTo(model->transform(), m_originalScale,
                                kModelPopSeconds - kModelPopUpSeconds)
            .SetEase(Engine::Ease::InQuad)
            .SetDelay(kModelPopUpSeconds);
    }
    co_await Engine::WaitForSeconds{kModelPopSeconds};
    // Index by index: an element's reveal may not add to the list, but stays safe if it does.
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (GroundElement* element = m_elements[i].Get()) element->Show(true);
        co_await Engine::WaitForSeconds{kElementSpacingSeconds};
    }
    // Comes after the last element has been told to show. With three elements that is about 0.5 +
    // 3 * 0.07 = 0.71 s after the start.
    NotifyUnlocked();
}

void GroundTile::OnBuyZoneEnter(Engine::Collider& other) {
    Character* character = CharacterOf(other);
    if (character && character->IsPlayer()) character->StartAction(ActionList::Terraform, this);
}

void GroundTile::OnBuyZoneExit(Engine::Collider& other) {
    Character* character = CharacterOf(other);
    if (character && character->IsPlayer())
        character->StopCurrentAction(ActionList::Terraform, this);
}
