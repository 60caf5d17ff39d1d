#include "StateDump.h"

#include "CharacterAction.h"
#include "ConstantKeys.h"
#include "GameManager.h"
#include "CharacterStack.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Player.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The session bookkeeping, read without the write-back of defaults: a dump changes no store.
nlohmann::json SessionDump(const Engine::PrefsStore& prefs) {
    nlohmann::json session;
    session["count"] = prefs.GetInt(ConstantKeys::PP_SessionCount);
    const GameManager* game = GameManager::Instance();
    const float elapsed =
        game ? static_cast<float>(Engine::Time::time()) - game->StartSessionTime() : 0.f;
    session["play_time"] = prefs.GetFloat(ConstantKeys::PP_PlayTime) + elapsed;
    const bool recorded = !prefs.GetString(ConstantKeys::PP_LastSession).empty();
    session["idle_time"] = game && recorded ? game->GetIdleTime() : 0.f;
    return session;
}

nlohmann::json Point(const glm::vec3& p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

// Every stored balance: the integer keys "Currency" + id.
nlohmann::json Currencies(const Engine::PrefsStore& prefs) {
    constexpr std::string_view prefix = Varo::Inventory::InventoryManager::c_currency;
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : prefs.Entries()) {
        if (entry.key.size() <= prefix.size() || entry.key.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (const auto* value = std::get_if<std::int32_t>(&entry.value))
            out[entry.key.substr(prefix.size())] = *value;
    }
    return out;
}

nlohmann::json PlayerState(const Engine::Scene& scene) {
    const Player* player = scene.FindObjectOfType<Player>();
    if (!player) return nullptr;
    nlohmann::json out;
    out["position"] = Point(player->transform().position());
    const CharacterStack* stack = player->Stack();
    out["stack"] = stack ? stack->ItemIds() : std::vector<std::string>{};
    std::vector<CharacterAction*> actions;
    player->gameObject().GetComponents(actions);
    nlohmann::json names = nlohmann::json::array();
    for (const CharacterAction* action : actions)
        names.push_back(ActionName(action->ActionType));
    out["actions"] = names;
    return out;
}

}  // namespace

nlohmann::json BuildStateDump(const Engine::Scene& scene, const Engine::PrefsStore& prefs) {
    nlohmann::json dump;
    const auto* states = Varo::Core::StateManager::Instance();
    dump["state"] = states ? states->CurrentState() : std::string();
    const auto& clock = Engine::Time::State();
    dump["time"] = clock.time;
    dump["frame"] = clock.frameCount;
    dump["session"] = SessionDump(prefs);
    dump["currencies"] = Currencies(prefs);
    dump["player"] = PlayerState(scene);
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& entry : prefs.Entries()) {
        std::visit([&](const auto& v) { stored[entry.key] = v; }, entry.value);
    }
    dump["prefs"] = stored;
    return dump;
}
