/*
 * Leads the player to one place at a time by gathering the state of the world, choosing a goal
 * from it and hanging an arrow over the result. While the state is "game", Update has Gather
 * refill m_situation and passes it to ChooseGoal every c_refreshSeconds; PlaceArrow runs each
 * frame with the last goal. ChooseGoal reads nothing but its argument, so a choice can be worked
 * out without a scene. Update also holds back the tutorial's arrow unless both agree on the tile.
 */
#include "demand/GoalGuide.h"

#include "Engine/Time.h"
#include "Engine/Transform.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "characters/CharacterStack.h"
#include "characters/Player.h"
#include "characters/StackableItem.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "demand/CharactersManager.h"
#include "demand/TutoManager.h"
#include "world/World.h"
#include "world/elements/StackItemElement.h"
#include "world/ground/GroundTile.h"
#include "world/machines/MachineElement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Within this distance (on the ground) of the goal the player is there: the arrow would stand
// on the player's head.
constexpr float kReachedDistance = 2.5f;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

const char* GoalKindName(GoalKind kind) {
    switch (kind) {
        case GoalKind::Stack:
            return "stack";
        case GoalKind::Machine:
            return "machine";
        case GoalKind::Tile:
            return "tile";
        case GoalKind::None:
            break;
    }
    return "none";
}

// Requests come before tiles, and the load decides which end of a request counts: its stack with
// empty hands, its machine otherwise. The strict comparison keeps the first of equally near ones.
Goal ChooseGoal(const GoalSituation& s) {
    Goal goal;
    float best = std::numeric_limits<float>::max();
    if (s.carried.empty()) {
        for (const auto& r : s.requests) {
            const float d = GroundDistance(s.player, r.stack);
            if (d < best) {
                best = d;
                goal = {GoalKind::Stack, r.stack, r.resource};
            }
        }
    } else {
        for (const auto& r : s.requests) {
            if (std::find(s.carried.begin(), s.carried.end(), r.resource) == s.carried.end())
                continue;
            const float d = GroundDistance(s.player, r.machine);
            if (d < best) {
                best = d;
                goal = {GoalKind::Machine, r.machine, r.resource};
            }
        }
    }
    // Carried items nobody asks for end up here without a goal, as does a situation without
    // requests, and the tiles decide. best still holds its maximum then, since it is only lowered
    // together with setting a goal.
    if (goal.kind != GoalKind::None) return goal;
    // The cheapest tile is the one affordable first: affordable now when its price is within
    // the coins, else the closest to it.
    int cheapest = std::numeric_limits<int>::max();
    for (const auto& t : s.tiles) {
        const float d = GroundDistance(s.player, t.position);
        // A cheaper tile wins at any distance and hands its own distance to best for later ties.
        // With 40 coins and tiles of 50 at 8 units, 30 at 20 and 30 at 5, the goal passes through
        // all three and ends on the last, affordable since 40 >= 30.
        if (t.left < cheapest || (t.left == cheapest && d < best)) {
            cheapest = t.left;
            best = d;
            goal = {GoalKind::Tile, t.position, {}, s.coins >= t.left};
        }
    }
    return goal;
}

const char* GoalGuide::HintKey() const {
    switch (m_goal.kind) {
        case GoalKind::Stack:
            return "guide.stack";
        case GoalKind::Machine:
            return "guide.machine";
        case GoalKind::Tile:
            return "guide.tile";
        case GoalKind::None:
            break;
    }
    return "";
}

void GoalGuide::Start() {
    if (Engine::GameObject* arrow = m_arrow.Get()) arrow->SetActive(false);
}

void GoalGuide::Update() {
    const auto* states = Varo::Core::StateManager::Instance();
    m_active = states && states->CurrentState() == "game";
    m_sinceRefresh += Engine::Time::unscaledDeltaTime();
    if (!m_active) {
        m_goal = {};
        // A full timer makes the first frame back in the game choose at once instead of waiting
        // 0.2 seconds.
        m_sinceRefresh = c_refreshSeconds;
    } else if (m_sinceRefresh >= c_refreshSeconds) {
        m_sinceRefresh = 0.f;
        Gather();
        m_goal = ChooseGoal(m_situation);
    }
    PlaceArrow();
    // The tutorial's arrow points at its own tile: it shows only while the guide's goal is that
    // same tile, so two arrows never point two ways.
    if (const TutoManager* tuto = TutoManager::Instance())
        if (ArrowIndicator* arrow = tuto->PlayerArrow()) arrow->SetHeld(!GoalIsTile(arrow->Target()));
}

// Goal keeps a position and no tile, so the match is made by distance on the ground; a null tile
// never matches.
bool GoalGuide::GoalIsTile(const Engine::GameObject* tile) const {
    if (m_goal.kind != GoalKind::Tile || !tile) return false;
    const glm::vec3 at = tile->transform().position();
    return glm::distance(glm::vec2(at.x, at.z), glm::vec2(m_goal.target.x, m_goal.target.z)) <
           c_sameTileDistance;
}

void GoalGuide::Gather() {
    GoalSituation& s = m_situation;
    s.carried.clear();
    s.requests.clear();
    s.tiles.clear();
    s.coins = 0;
    const CharactersManager* characters = CharactersManager::Instance();
    const Player* player = characters ? characters->GetPlayer() : nullptr;
    // With the lists already emptied and no player, ChooseGoal returns None and the arrow is
    // hidden.
    if (!player) return;
    s.player = player->transform().position();
    if (const CharacterStack* stack = player->Stack())
        for (const StackableItem* item : stack->Items())
            if (item) s.carried.push_back(item->GetPoolId());
    if (auto* inventory = Varo::Inventory::InventoryManager::Instance())
        s.coins = inventory->GetCurrency("coin");
    if (const AIManager* ai = AIManager::Instance()) {
        m_customers.clear();
        ai->gameObject().GetComponentsInChildren(m_customers);
        for (const AICustomer* customer : m_customers) {
            if (customer->ResourceFilled() || customer->IsLeaving()) continue;
            const StackItemElement* stack = customer->RequestedResource();
            const MachineElement* machine = customer->Machine();
            // Both ends are needed because ChooseGoal may pick either one, depending on what is
            // carried.
            if (!stack || !machine || !stack->Active()) continue;
            s.requests.push_back(
                {stack->Content(), stack->transform().position(), machine->transform().position()});
        }
    }
    if (const World* world = World::Instance())
        for (const auto& handle : world->Tiles()) {
            const GroundTile* tile = handle.Get();
            if (!tile || tile->Unlocked() || !tile->IsBuyable() ||
                tile->UnlockMode() != GroundUnlockMode::Currency ||
                tile->UnlockCurrency() != "coin")
                continue;
            s.tiles.push_back({tile->CurrencyAmountLeft(), tile->transform().position()});
        }
}

void GoalGuide::PlaceArrow() {
    Engine::GameObject* arrow = m_arrow.Get();
    if (!arrow) return;
    // The player's position dates from the last Gather, so the arrow may react up to one refresh
    // late.
    const bool show = m_goal.kind != GoalKind::None &&
                      GroundDistance(m_situation.player, m_goal.target) > kReachedDistance;
    if (arrow->activeSelf() != show) arrow->SetActive(show);
    if (!show) return;
    m_bob += Engine::Time::unscaledDeltaTime() * c_bobSpeed;
    // Keeps the phase within about one turn so the float stays precise over a long session; the
    // sine is unchanged by it.
    if (m_bob > 6.2831853f) m_bob -= 6.2831853f;
    // Swings between 2.85 and 3.55 units above the goal.
    const float y = c_arrowHeight + c_bobHeight * std::sin(m_bob);
    arrow->transform().SetPosition(m_goal.target + glm::vec3(0.f, y, 0.f));
}
