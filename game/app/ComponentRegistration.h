#pragma once
// Wiring of every module into the game binary: the component types scene files may name and
// the engine systems a scene runs with.

namespace Engine {
class PhysicsSystem;
class Scene;
class ScriptRunner;
}  // namespace Engine

// Registers the component types of the engine, the framework and the game.
void RegisterAllComponents();
// Adds the engine systems (physics, navigation, tweens, input) to a new scene.
void AddEngineSystems(Engine::Scene& scene);
// Adds the physics system alone, with the game's rules (which layers touch); AddEngineSystems
// adds it this way.
Engine::PhysicsSystem& AddGamePhysics(Engine::Scene& scene);
// Installs the game's input-script commands (touch, stick, give, ...).
void InstallGameScriptCommands(Engine::ScriptRunner& script, Engine::Scene& scene);
