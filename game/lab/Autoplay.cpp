#include "lab/Autoplay.h"

#include "Engine/Button.h"
#include "Engine/EnabledList.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/UI/UIManager.h"
#include "characters/CharacterStack.h"
#include "characters/Collectible.h"
#include "characters/Player.h"
#include "characters/ScriptedStick.h"
#include "characters/ScriptedWalk.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "screens/HireView.h"
#include "world/World.h"
#include "world/elements/StackItemElement.h"
#include "world/ground/GroundTile.h"
#include "world/machines/MachineElement.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

using Kind = AutoplayDecision::Kind;

constexpr const char* kCoin = "coin";
// A buyable tile counts as reachable when the way over the mesh ends this close to its centre
// (the locked tile itself may lie off the mesh; its buy zone starts at its edge).
constexpr float kTileReach = 4.f;
// A walk target that moves less than this keeps the walk under way.
constexpr float kRetargetDistance = 0.3f;

glm::vec2 Ground(const glm::vec3& p) {
    return {p.x, p.z};
}

Varo::UI::UIView* OpenView(const char* id) {
    auto* ui = Varo::UI::UIManager::Instance();
    Varo::UI::UIView* view = ui ? ui->GetView(id) : nullptr;
    return view && view->IsOpened() ? view : nullptr;
}

// Presses the button at path under an open view, as a finger would: only when it can be
// pressed now (its view not fading, no group forbidding it).
bool PressIn(const char* viewId, const char* path) {
    Varo::UI::UIView* view = OpenView(viewId);
    Engine::GameObject* target = view ? view->gameObject().FindChild(path) : nullptr;
    auto* button = target ? target->GetComponent<Engine::Button>() : nullptr;
    return button && button->IsInteractable() && button->Press();
}

}  // namespace

Autoplay::Autoplay(Engine::Scene& scene, ScriptedWalk& walk, ScriptedStick& stick)
    : m_scene(scene), m_walk(walk), m_stick(stick) {}

const Player* Autoplay::FindPlayer() {
    // The first active player, as FindObjectOfType finds it; looked up again only when it has
    // gone or been switched off.
    const Player* player = m_player.Get();
    if (player && player->gameObject().activeInHierarchy()) return player;
    const Player* found = m_scene.FindObjectOfType<Player>();
    m_player = const_cast<Player*>(found);
    return found;
}

bool Autoplay::Reachable(const glm::vec2& from, const glm::vec2& to) {
    const auto* navigation = m_scene.GetSystem<Engine::NavigationSystem>();
    if (!navigation || !navigation->IsBuilt()) return true;  // nothing to ask: try the walk
    const std::uint64_t mesh = navigation->mesh().Generation();
    const auto same = [&](const Reach& r) {
        return r.from == from && r.to == to && r.mesh == mesh;
    };
    for (const Reach& r : m_reaches)
        if (same(r)) return r.reachable;
    for (const Reach& r : m_reachesBefore)
        if (same(r)) {
            m_reaches.push_back(r);
            return r.reachable;
        }
    const auto end = navigation->mesh().FindPathEnd({from.x, 0.f, from.y}, {to.x, 0.f, to.y});
    const bool reachable = end && glm::length(Ground(*end) - to) <= kTileReach;
    m_reaches.push_back({from, to, mesh, reachable});
    return reachable;
}

void Autoplay::CheckTiles() {
    auto& tiles = m_view.tiles;
    m_order.clear();
    int revealing = 0;  // candidates left that reveal something
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i].reachable = false;
        if (tiles[i].left <= 0) continue;
        m_order.emplace_back(static_cast<float>(tiles[i].left), i);
        revealing += tiles[i].reveals > 0 ? 1 : 0;
    }
    std::sort(m_order.begin(), m_order.end());
    bool cheapest = false, cheapestRevealing = false;
    for (const auto& [left, i] : m_order) {
        if (cheapest && (cheapestRevealing || revealing == 0)) break;
        AutoplaySnapshot::Tile& tile = tiles[i];
        revealing -= tile.reveals > 0 ? 1 : 0;
        if (cheapest && tile.reveals == 0) continue;
        tile.reachable = Reachable(m_view.player, tile.position);
        if (!tile.reachable) continue;
        cheapest = true;
        cheapestRevealing = cheapestRevealing || tile.reveals > 0;
    }
}

void Autoplay::CheckCoins() {
    m_order.clear();
    for (std::size_t i = 0; i < m_coinPoints.size(); ++i)
        m_order.emplace_back(glm::length(m_coinPoints[i] - m_view.player), i);
    std::sort(m_order.begin(), m_order.end());
    for (const auto& [distance, i] : m_order)
        if (Reachable(m_view.player, m_coinPoints[i])) {
            m_view.coinsOnGround.push_back(m_coinPoints[i]);
            return;
        }
}

void Autoplay::ReadCustomers(const AIManager& ai) {
    // Read once a frame: the record's watch and the snapshot look at the same customers (none
    // comes or goes between the two, within the bot's own step).
    const long long frame = Engine::Time::frameCount();
    if (frame == m_customerListFrame) return;
    m_customerListFrame = frame;
    m_customerList.clear();
    const Engine::Scene& scene = ai.gameObject().scene();
    for (AICustomer* customer : Engine::EnabledList<AICustomer>::Items())
        if (&customer->gameObject().scene() == &scene) m_customerList.push_back(customer);
}

const AutoplaySnapshot& Autoplay::ReadSnapshot() {
    std::swap(m_reaches, m_reachesBefore);
    m_reaches.clear();
    AutoplaySnapshot& view = m_view;
    const Player* player = FindPlayer();
    view.player = glm::vec2(0.f);
    view.carried.clear();
    view.capacity = 0;
    if (player) {
        view.player = Ground(player->transform().position());
        if (const CharacterStack* stack = player->Stack()) {
            stack->ItemIds(view.carried);
            view.capacity = stack->MaxStackSize();
        }
    }
    view.coins = 0;
    if (auto* inventory = Varo::Inventory::InventoryManager::Instance())
        view.coins = inventory->GetCurrency(kCoin);

    // The lists keep their elements, so that their strings keep their buffers.
    std::size_t requests = 0, stacks = 0, tiles = 0;
    // The customers whose request bubble shows.
    if (const AIManager* ai = AIManager::Instance()) {
        ReadCustomers(*ai);
        for (const AICustomer* customer : m_customerList) {
            const MachineElement* machine = customer->Machine();
            const StackItemElement* request = customer->RequestedResource();
            const Engine::GameObject* bubble = customer->RequestPicto();
            if (!machine || !request || customer->ResourceFilled() || !bubble ||
                !bubble->activeSelf())
                continue;
            if (requests == view.requests.size()) view.requests.emplace_back();
            view.requests[requests].machine = Ground(machine->transform().position());
            view.requests[requests++].item = request->Content();
        }
    }

    if (const World* world = World::Instance()) {
        for (const auto& handle : world->Elements()) {
            const auto* stack = dynamic_cast<const StackItemElement*>(handle.Get());
            if (!stack || !stack->Active()) continue;
            if (stacks == view.stacks.size()) view.stacks.emplace_back();
            view.stacks[stacks].position = Ground(stack->transform().position());
            view.stacks[stacks++].item = stack->Content();
        }
        for (const auto& handle : world->Tiles()) {
            const GroundTile* tile = handle.Get();
            if (!tile || tile->Unlocked() || !tile->IsBuyable() || tile->UnlockCurrency() != kCoin)
                continue;
            int reveals = 0;
            for (const auto& element : tile->Elements())
                if (dynamic_cast<const MachineElement*>(element.Get()) ||
                    dynamic_cast<const StackItemElement*>(element.Get()))
                    ++reveals;
            if (tiles == view.tiles.size()) view.tiles.emplace_back();
            AutoplaySnapshot::Tile& entry = view.tiles[tiles++];
            entry.name = tile->gameObject().name();
            entry.position = Ground(tile->transform().position());
            entry.left = tile->CurrencyAmountLeft();
            entry.reveals = reveals;
            entry.reachable = true;
        }
    }
    view.requests.resize(requests);
    view.stacks.resize(stacks);
    view.tiles.resize(tiles);
    if (player) CheckTiles();

    m_coinPoints.clear();
    for (const Collectible* coin : Engine::EnabledList<Collectible>::Items())
        if (&coin->gameObject().scene() == &m_scene && !coin->Taken() && coin->Resource() == kCoin)
            m_coinPoints.push_back(Ground(coin->transform().position()));
    view.coinsOnGround.clear();
    if (player)
        CheckCoins();
    else
        view.coinsOnGround = m_coinPoints;

    view.hires = m_hires;
    view.hireViewOpen = OpenView("grange") != nullptr;
    return view;
}

void Autoplay::SetChaos(double share, std::uint64_t seed) {
    m_chaos =
        share > 0.0 ? std::make_unique<AutoplayChaos>(m_scene, m_stick, share, seed) : nullptr;
    m_record.chaosShare = share > 0.0 ? share : 0.0;
}

AutoplayRecord Autoplay::Record() const {
    AutoplayRecord record = m_record;
    if (m_chaos) {
        const AutoplayChaos::Counts& counts = m_chaos->counts();
        record.chaosTaps = counts.taps;
        record.chaosDrags = counts.drags;
        record.chaosButtons = counts.buttons;
        record.chaosSticks = counts.sticks;
    }
    return record;
}

void Autoplay::OnEndOfFrame() {
    const auto* states = Varo::Core::StateManager::Instance();
    const std::string state = states ? states->CurrentState() : std::string();
    Observe(state == "game");
    if (m_chaos) {
        // A push takes the stick from the bot's walk; once it lets go, the bot presses the
        // stick again from the next frame on, as after a lifted finger.
        if (m_chaos->Step()) {
            m_walk.Cancel();
            m_hasWalkTarget = false;
        }
        const bool held = m_chaos->HoldsStick();
        if (m_chaosHeldStick && !held) m_liftedFrame = Engine::Time::frameCount();
        m_chaosHeldStick = held;
        if (held) return;
    }
    if (CloseSettings()) return;
    if (state == "menu") {
        LeaveMenu();
        return;
    }
    if (state != "game") return;
    Play();
}

void Autoplay::LeaveMenu() {
    // The whole menu screen is the tap-to-start control.
    if (PressIn("menu", "TapToStart")) Engine::Log::Info("Autoplay: tap to start");
}

bool Autoplay::CloseSettings() {
    // The settings view pauses the game: a player who opened it by mistake closes it again.
    if (!OpenView("settings")) return false;
    if (m_walk.IsWalking() || m_stick.IsHolding()) m_liftedFrame = Engine::Time::frameCount();
    m_walk.Cancel();
    m_stick.Release();
    m_hasWalkTarget = false;
    if (PressIn("settings", "Popup/CloseButton")) Engine::Log::Info("Autoplay: close settings");
    return true;
}

void Autoplay::ReadHireView() {
    const auto* hire = dynamic_cast<const Varo::UI::HireView*>(OpenView("grange"));
    if (!hire) return;
    std::vector<AutoplaySnapshot::Hire> offers;
    const AIManager* ai = AIManager::Instance();
    for (const auto& handle : hire->Carts())
        if (const WorkerCart* cart = handle.Get()) {
            const std::string& id = cart->Data().WorkerId;
            // A kind at its highest level is no offer, though its cart still shows a price
            // (and would take the coins for a level that is refused).
            const bool more = ai && ai->CanUpgradeWorker(id);
            offers.push_back(
                {id, cart->Data().Resource, more ? cart->Price() : 0, cart->CurrentLevel()});
        }
    m_hires = std::move(offers);
}

void Autoplay::Play() {
    // The hire view takes presses once it has faded in, as a player waits for it to show.
    if (const Varo::UI::UIView* hire = OpenView("grange"); hire && hire->Opacity() < 1.f) {
        m_walk.Cancel();
        m_stick.Release();
        m_hasWalkTarget = false;
        return;
    }
    ReadHireView();
    const AutoplaySnapshot& view = ReadSnapshot();
    const AutoplayDecision decision = m_brain.Decide(view, Engine::Time::time());
    if (decision.kind != m_lastKind)
        Engine::Log::Info(std::string("Autoplay: ") + DecisionName(decision.kind) +
                          (decision.target.empty() ? "" : " " + decision.target));
    m_lastKind = decision.kind;
    Carry(decision);
}

void Autoplay::WalkTowards(const glm::vec2& point) {
    const Player* player = FindPlayer();
    if (!player) return;
    const float away = glm::length(point - Ground(player->transform().position()));
    const bool moved = !m_hasWalkTarget || glm::length(point - m_walkTarget) > kRetargetDistance;
    // There (the walk ended within its arrival distance): stand.
    if (!moved && !m_walk.IsWalking() && away <= ScriptedWalk::c_arrivalDistance * 2.f) return;
    if (!moved && m_walk.IsWalking()) return;
    // A finger lifted in this frame (a walk that just ended) is pressed again in the next
    // one: a press fed in the frame of the lift would be lost with it.
    if (m_liftedFrame == Engine::Time::frameCount()) return;
    m_walkTarget = point;
    m_hasWalkTarget = true;
    m_walk.WalkTo(point, c_walkTimeout);
}

void Autoplay::Carry(const AutoplayDecision& decision) {
    if (m_wasWalking && !m_walk.IsWalking()) m_liftedFrame = Engine::Time::frameCount();
    CarryOut(decision);
    m_wasWalking = m_walk.IsWalking();
}

void Autoplay::CarryOut(const AutoplayDecision& decision) {
    switch (decision.kind) {
        case Kind::Fetch:
        case Kind::Serve:
        case Kind::Collect:
        case Kind::Pay:
            WalkTowards(decision.point);
            return;
        default:
            break;
    }
    // Buttons are pressed standing still.
    if (m_walk.IsWalking() || m_stick.IsHolding()) m_liftedFrame = Engine::Time::frameCount();
    m_walk.Cancel();
    m_stick.Release();
    m_hasWalkTarget = false;
    switch (decision.kind) {
        case Kind::OpenHire:
            PressIn("game", "SafeArea/HireButton");
            break;
        case Kind::BuyHire:
            if (const auto* hire = dynamic_cast<const Varo::UI::HireView*>(OpenView("grange")))
                for (const auto& handle : hire->Carts()) {
                    const WorkerCart* cart = handle.Get();
                    Engine::Button* button = cart ? cart->PriceButton() : nullptr;
                    if (cart && cart->Data().WorkerId == decision.target && button &&
                        button->IsInteractable())
                        button->Press();
                }
            break;
        case Kind::CloseHire:
            PressIn("grange", "SafeArea/CloseButton");
            break;
        default:
            break;
    }
}

void Autoplay::Observe(bool playing) {
    const double now = Engine::Time::time();
    const World* world = World::Instance();
    if (world) {
        int forSale = 0, forSaleOpen = 0;
        for (const auto& handle : world->Tiles()) {
            const GroundTile* tile = handle.Get();
            if (!tile) continue;
            // A gatekeeper is never for sale: nothing opens behind it.
            if (tile->UnlockMode() != GroundUnlockMode::GateKeeper) {
                ++forSale;
                forSaleOpen += tile->Unlocked() ? 1 : 0;
            }
            if (!tile->Unlocked() || !m_tilesSeenUnlocked.insert(tile).second) continue;
            if (!m_unlocked.insert(tile->gameObject().name()).second) continue;
            m_record.unlocks.push_back(
                {tile->gameObject().name(), m_started ? now : 0.0, tile->CurrencyAmountTotal()});
            if (!m_started) ++m_record.tilesAtStart;
        }
        m_record.tilesTotal = static_cast<int>(world->Tiles().size());
        m_record.tilesForSale = forSale;
        if (m_record.allOpenAt < 0.0 && forSale > 0 && forSaleOpen == forSale)
            m_record.allOpenAt = m_started ? now : 0.0;
    }
    // What opened before the game began (the free start tiles, a saved world) is the start.
    m_started = m_started || (world != nullptr && playing);

    if (const AIManager* ai = AIManager::Instance()) {
        ReadCustomers(*ai);
        m_customersNow.clear();
        const auto find = [](const std::vector<CustomerSeen>& list, Engine::ObjectId id) {
            return std::find_if(list.begin(), list.end(),
                                [&](const CustomerSeen& seen) { return seen.id == id; });
        };
        for (const AICustomer* customer : m_customerList) {
            if (!customer->RequestedResource()) continue;
            const Engine::ObjectId id = customer->gameObject().Id();
            const bool filled = customer->ResourceFilled();
            const auto before = find(m_customers, id);
            if (filled && (before == m_customers.end() || !before->filled)) ++m_record.served;
            m_customersNow.push_back({id, filled});
        }
        for (const CustomerSeen& before : m_customers)
            if (!before.filled && find(m_customersNow, before.id) == m_customersNow.end())
                ++m_record.lost;
        std::swap(m_customers, m_customersNow);

        for (const WorkerData& data : ai->WorkersConfig().Workers) {
            // Customers are kinds of the configuration too; only workers are hired.
            if (dynamic_cast<const AICustomer*>(data.Worker.Get())) continue;
            const int level = ai->GetWorkerLevel(data.WorkerId);
            const auto last = m_workerLevels.find(data.WorkerId);
            if (last != m_workerLevels.end() && last->second == level) continue;
            m_workerLevels[data.WorkerId] = level;
            m_record.workers.push_back({now, data.WorkerId, level});
        }
    }

    auto* inventory = Varo::Inventory::InventoryManager::Instance();
    while (now + Engine::Time::kDeadlineSlack >= m_nextSample) {
        m_record.coins.push_back(inventory ? inventory->GetCurrency(kCoin) : 0);
        const AIManager* manager = AIManager::Instance();
        m_record.workerCoins.push_back(manager ? manager->CoinsFromWorkers() : 0);
        m_nextSample += 1.0;
    }
    m_record.seconds = now;
    if (const AIManager* manager = AIManager::Instance())
        m_record.servedByWorkers = manager->ServedByWorkers();
}
