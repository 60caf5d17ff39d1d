#include "lab/AutoplayBrain.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using Kind = AutoplayDecision::Kind;

// Within this distance of a stack the bot counts as standing at it.
constexpr float kAtStackDistance = 1.5f;

int Count(const std::vector<std::string>& items, const std::string& item) {
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

// Items the waiting customers ask for, with how many of each, in the order of the items' ids;
// out keeps its storage from call to call.
void ReadDemand(const AutoplaySnapshot& view, AutoplayBrain::Demand& out) {
    out.clear();
    for (const auto& request : view.requests) {
        const auto at = std::lower_bound(
            out.begin(), out.end(), request.item,
            [](const std::pair<std::string, int>& entry, const std::string& item) {
                return entry.first < item;
            });
        if (at != out.end() && at->first == request.item)
            ++at->second;
        else
            out.insert(at, {request.item, 1});
    }
}

const std::pair<std::string, int>* Find(const AutoplayBrain::Demand& demand,
                                        const std::string& item) {
    for (const auto& entry : demand)
        if (entry.first == item) return &entry;
    return nullptr;
}

const AutoplaySnapshot::Stack* NearestStack(const AutoplaySnapshot& view, const std::string& item) {
    const AutoplaySnapshot::Stack* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& stack : view.stacks) {
        if (stack.item != item) continue;
        const float d = glm::length(stack.position - view.player);
        if (d < bestDistance) {
            bestDistance = d;
            best = &stack;
        }
    }
    return best;
}

// Whether something on the back is asked for by a waiting customer.
bool CarriesWanted(const AutoplaySnapshot& view, const AutoplayBrain::Demand& demand) {
    return std::any_of(view.carried.begin(), view.carried.end(),
                       [&](const std::string& item) { return Find(demand, item) != nullptr; });
}

AutoplayDecision Walk(Kind kind, glm::vec2 point, std::string target) {
    return {kind, point, std::move(target)};
}

}  // namespace

const char* DecisionName(AutoplayDecision::Kind kind) {
    switch (kind) {
        case Kind::Idle:
            return "idle";
        case Kind::Fetch:
            return "fetch";
        case Kind::Serve:
            return "serve";
        case Kind::Collect:
            return "collect";
        case Kind::Pay:
            return "pay";
        case Kind::OpenHire:
            return "open_hire";
        case Kind::BuyHire:
            return "buy_hire";
        case Kind::CloseHire:
            return "close_hire";
    }
    return "idle";
}

const AutoplaySnapshot::Tile* AutoplayBrain::BestTile(const AutoplaySnapshot& view) {
    const AutoplaySnapshot::Tile* cheapest = nullptr;
    const AutoplaySnapshot::Tile* cheapestRevealing = nullptr;
    for (const auto& tile : view.tiles) {
        if (!tile.reachable || tile.left <= 0) continue;
        if (!cheapest || tile.left < cheapest->left) cheapest = &tile;
        if (tile.reveals > 0 && (!cheapestRevealing || tile.left < cheapestRevealing->left))
            cheapestRevealing = &tile;
    }
    // A tile that brings a machine or a stack earns; a plain one only opens the way. The
    // plain one goes first only when it costs less than half.
    if (cheapestRevealing && cheapest && 2 * cheapest->left >= cheapestRevealing->left)
        return cheapestRevealing;
    return cheapest;
}

const AutoplaySnapshot::Hire* AutoplayBrain::BestHire(const AutoplaySnapshot& view) {
    if (!view.hires) return nullptr;
    const AutoplaySnapshot::Tile* tile = BestTile(view);
    int cheapestTile = std::numeric_limits<int>::max();
    for (const auto& t : view.tiles)
        if (t.reachable && t.left > 0) cheapestTile = std::min(cheapestTile, t.left);
    const AutoplaySnapshot::Hire* best = nullptr;
    for (const auto& hire : *view.hires) {
        if (hire.price <= 0 || hire.price > view.coins) continue;
        // Tiles first while one costs less than twice the level: they open machines and
        // stacks to work on, and each level of a worker adds less than the one before. The
        // first levels of a kind that has a stack to work at come before tiles.
        if (tile && !IsEarlyHire(view, hire) && 2 * hire.price > cheapestTile) continue;
        if (!best || hire.price < best->price) best = &hire;
    }
    return best;
}

bool AutoplayBrain::IsEarlyHire(const AutoplaySnapshot& view, const AutoplaySnapshot::Hire& hire) {
    return hire.price > 0 && hire.level < c_earlyLevels &&
           std::any_of(view.stacks.begin(), view.stacks.end(),
                       [&](const auto& s) { return s.item == hire.resource; });
}

bool AutoplayBrain::SavingForHire(const AutoplaySnapshot& view) {
    // An early level not affordable yet: the coins go to it, not to the next tile.
    if (!view.hires) return false;
    return std::any_of(view.hires->begin(), view.hires->end(), [&](const auto& hire) {
        return IsEarlyHire(view, hire) && hire.price > view.coins;
    });
}

bool AutoplayBrain::HireAllowed(const AutoplaySnapshot& view) const {
    // Levels bought between two tiles are few, so that coins also pile up for the next tile;
    // once no tile is left to buy, workers take everything.
    return !BestTile(view) || m_hiresSinceTile < c_hiresPerTile;
}

std::optional<AutoplayDecision> AutoplayBrain::KeepFetching(const AutoplaySnapshot& view,
                                                            double now) {
    if (m_mode != Kind::Fetch) return std::nullopt;
    const auto* wanted = Find(m_demand, m_target);
    const AutoplaySnapshot::Stack* stack = NearestStack(view, m_target);
    const int carried = Count(view.carried, m_target);
    const bool full = static_cast<int>(view.carried.size()) >= view.capacity;
    if (!stack || !wanted || carried >= wanted->second || full) {
        m_mode = Kind::Idle;
        return std::nullopt;
    }
    // Walking there, or being handed items, is progress; standing at a stack that gives
    // nothing is not.
    const bool atStack = glm::length(stack->position - view.player) <= kAtStackDistance;
    if (!atStack || view.carried.size() > m_carriedWhenChecked) m_lastProgress = now;
    m_carriedWhenChecked = view.carried.size();
    if (now - m_lastProgress > c_stuckSeconds) {
        m_mode = Kind::Idle;
        m_stuckItem = m_target;
        m_stuckUntil = now + c_stuckSeconds;
        return std::nullopt;
    }
    return Walk(Kind::Fetch, stack->position, m_target);
}

std::optional<AutoplayDecision> AutoplayBrain::StartFetching(const AutoplaySnapshot& view,
                                                             double now) {
    if (static_cast<int>(view.carried.size()) >= view.capacity) return std::nullopt;
    // The item most asked for beyond what is carried; the nearest stack of it.
    const AutoplaySnapshot::Stack* best = nullptr;
    int bestMissing = 0;
    float bestDistance = 0.f;
    for (const auto& [item, wanted] : m_demand) {
        if (item == m_stuckItem && now < m_stuckUntil) continue;
        const int missing = wanted - Count(view.carried, item);
        const AutoplaySnapshot::Stack* stack = NearestStack(view, item);
        if (missing <= 0 || !stack) continue;
        const float d = glm::length(stack->position - view.player);
        if (!best || missing > bestMissing || (missing == bestMissing && d < bestDistance)) {
            best = stack;
            bestMissing = missing;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    m_mode = Kind::Fetch;
    m_target = best->item;
    m_lastProgress = now;
    m_carriedWhenChecked = view.carried.size();
    return Walk(Kind::Fetch, best->position, best->item);
}

std::optional<AutoplayDecision> AutoplayBrain::Serve(const AutoplaySnapshot& view) const {
    const AutoplaySnapshot::Request* best = nullptr;
    float bestDistance = 0.f;
    for (const auto& request : view.requests) {
        if (Count(view.carried, request.item) == 0) continue;
        const float d = glm::length(request.machine - view.player);
        if (!best || d < bestDistance) {
            best = &request;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    return Walk(Kind::Serve, best->machine, best->item);
}

AutoplayDecision AutoplayBrain::StepInAndOut(const AutoplayDecision& serve, double now) {
    // A machine hears the player walking into its zone: a request that came while the player
    // already stood there is served by stepping out and in again.
    const float away = glm::length(serve.point - m_player);
    auto stepOut = [&] {
        const glm::vec2 from = m_player - serve.point;
        const glm::vec2 dir =
            glm::length(from) > 1e-3f ? from / glm::length(from) : glm::vec2(0.f, -1.f);
        return Walk(Kind::Serve, serve.point + dir * (c_stepOutDistance + 0.5f), serve.target);
    };
    if (m_steppingOut) {
        if (away < c_stepOutDistance) return stepOut();
        m_steppingOut = false;
        m_atMachineSince = -1.0;
    }
    if (away > c_atMachineDistance) {
        m_atMachineSince = -1.0;
        return serve;
    }
    if (m_atMachineSince < 0.0) m_atMachineSince = now;
    if (now - m_atMachineSince > c_serveWaitSeconds) {
        m_steppingOut = true;
        return stepOut();
    }
    return serve;
}

AutoplayDecision AutoplayBrain::Decide(const AutoplaySnapshot& view, double now) {
    m_player = view.player;
    ReadDemand(view, m_demand);
    if (view.hireViewOpen) {
        m_mode = Kind::Idle;
        m_hireLooked = true;
        if (const auto* hire = BestHire(view); hire && HireAllowed(view)) {
            ++m_hiresSinceTile;
            return {Kind::BuyHire, view.player, hire->worker};
        }
        return {Kind::CloseHire, view.player, {}};
    }
    if (auto fetch = KeepFetching(view, now)) return *fetch;
    // A delivery under way ends before new fetching starts.
    if (m_mode == Kind::Serve)
        if (auto serve = Serve(view)) return StepInAndOut(*serve, now);
    if (m_mode == Kind::Pay) {
        const AutoplaySnapshot::Tile* tile = nullptr;
        for (const auto& t : view.tiles)
            if (t.name == m_target) tile = &t;
        if (tile && view.coins > 0) return Walk(Kind::Pay, tile->position, tile->name);
        if (!tile) m_hiresSinceTile = 0;  // bought
        m_mode = Kind::Idle;
    }
    // With nothing on the back that a waiting customer asks for, what can be bought now goes
    // first: it makes the next coins come faster. (An item nobody wants, picked up by a stray
    // touch or left by a customer who walked out, stays on the back until someone asks for
    // it; it must not keep the bot from paying for the tiles that bring those customers.)
    if (!CarriesWanted(view, m_demand)) {
        if ((BestHire(view) && HireAllowed(view)) ||
            (!view.hires && !m_hireLooked && view.coins >= c_firstHireLook))
            return {Kind::OpenHire, view.player, {}};
        if (const auto* tile = BestTile(view);
            tile && view.coins >= tile->left && !SavingForHire(view)) {
            m_mode = Kind::Pay;
            m_target = tile->name;
            return Walk(Kind::Pay, tile->position, tile->name);
        }
    }
    if (auto fetch = StartFetching(view, now)) return *fetch;
    if (auto serve = Serve(view)) {
        m_mode = Kind::Serve;
        m_steppingOut = false;
        m_atMachineSince = -1.0;
        return StepInAndOut(*serve, now);
    }
    m_mode = Kind::Idle;

    if (!view.coinsOnGround.empty()) {
        const glm::vec2* nearest = nullptr;
        for (const auto& coin : view.coinsOnGround)
            if (!nearest || glm::length(coin - view.player) < glm::length(*nearest - view.player))
                nearest = &coin;
        return Walk(Kind::Collect, *nearest, "coin");
    }

    if ((BestHire(view) && HireAllowed(view)) ||
        (!view.hires && !m_hireLooked && view.coins >= c_firstHireLook))
        return {Kind::OpenHire, view.player, {}};

    if (const auto* tile = BestTile(view); tile && view.coins > 0 && !SavingForHire(view)) {
        // With customers waiting, only a tile that can be paid off is worth the walk.
        if (view.coins >= tile->left || view.requests.empty())
            return Walk(Kind::Pay, tile->position, tile->name);
    }
    return {Kind::Idle, view.player, {}};
}
