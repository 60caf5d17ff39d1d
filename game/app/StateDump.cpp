#include "StateDump.h"

#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/StateManager.h"

nlohmann::json BuildStateDump(const Engine::Scene&, const Engine::PrefsStore& prefs) {
    nlohmann::json dump;
    const auto* states = Varo::Core::StateManager::Instance();
    dump["state"] = states ? states->CurrentState() : std::string();
    const auto& clock = Engine::Time::State();
    dump["time"] = clock.time;
    dump["frame"] = clock.frameCount;
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& entry : prefs.Entries()) {
        std::visit([&](const auto& v) { stored[entry.key] = v; }, entry.value);
    }
    dump["prefs"] = stored;
    return dump;
}
