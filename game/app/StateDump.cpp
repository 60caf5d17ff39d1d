#include "StateDump.h"

#include "ConstantKeys.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "GameManager.h"
#include "Varo/Core/StateManager.h"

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
}  // namespace

nlohmann::json BuildStateDump(const Engine::Scene&, const Engine::PrefsStore& prefs) {
    nlohmann::json dump;
    const auto* states = Varo::Core::StateManager::Instance();
    dump["state"] = states ? states->CurrentState() : std::string();
    const auto& clock = Engine::Time::State();
    dump["time"] = clock.time;
    dump["frame"] = clock.frameCount;
    dump["session"] = SessionDump(prefs);
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& entry : prefs.Entries()) {
        std::visit([&](const auto& v) { stored[entry.key] = v; }, entry.value);
    }
    dump["prefs"] = stored;
    return dump;
}
