#include "ComponentRegistration.h"

#include "Engine/NavMeshAgent.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/Scene.h"
#include "Engine/ScriptRunner.h"
#include "WorldComponents.h"

void RegisterAllComponents() {
    Engine::RegisterPhysicsComponents();
    Engine::RegisterNavigationComponents();
    RegisterWorldComponents();
}

void AddEngineSystems(Engine::Scene& scene) {
    scene.AddSystem<Engine::PhysicsSystem>();
    scene.AddSystem<Engine::NavigationSystem>(scene);
}

void InstallGameScriptCommands(Engine::ScriptRunner&, Engine::Scene&) {}
