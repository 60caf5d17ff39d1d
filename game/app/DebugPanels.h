#pragma once
// The game's sections of the F1 debug overlay: the game state, the balances with buttons that
// add coins, and the world's tiles.

namespace Engine {
class DebugOverlay;
class Scene;
}  // namespace Engine

void AddGameDebugPanels(Engine::DebugOverlay& overlay, Engine::Scene& scene);
