#pragma once
// The state dump: one JSON object describing the running game, for tests, tools and players
// who drive the game from another program.

#include <nlohmann/json_fwd.hpp>

namespace Engine {
class Scene;
class PrefsStore;
}  // namespace Engine

nlohmann::json BuildStateDump(const Engine::Scene& scene, const Engine::PrefsStore& prefs);
