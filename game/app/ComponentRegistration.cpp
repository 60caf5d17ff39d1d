#include "ComponentRegistration.h"

#include "Engine/NavMeshAgent.h"
#include "Engine/ParticlesComponents.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/AnimationComponents.h"
#include "Engine/InputSystem.h"
#include "Engine/Scene.h"
#include "Engine/TweenSystem.h"
#include "Engine/UIComponents.h"
#include "Engine/UIEventSystem.h"
#include "Engine/ScriptRunner.h"
#include "Varo/Core/GameCoreComponents.h"
#include "WorldComponents.h"
#include "Engine/Log.h"
#include "FlowComponents.h"
#include "Varo/Core/StateManager.h"

void RegisterAllComponents() {
    Varo::Core::RegisterGameCoreComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterNavigationComponents();
    Engine::RegisterUIComponents();
    Engine::RegisterAnimationComponents();
    Engine::RegisterParticlesComponents();
    RegisterWorldComponents();
    RegisterFlowComponents();
}

void AddEngineSystems(Engine::Scene& scene) {
    scene.AddSystem<Engine::PhysicsSystem>();
    scene.AddSystem<Engine::InputSystem>();
    scene.AddSystem<Engine::UIEventSystem>(scene);
    scene.AddSystem<Engine::NavigationSystem>(scene);
    scene.AddSystem<Engine::TweenSystem>();
}

void InstallGameScriptCommands(Engine::ScriptRunner& script, Engine::Scene&) {
    script.On("state", [](const nlohmann::json& line) {
        const std::string stateId = line.at("state").get<std::string>();
        if (auto* states = Varo::Core::StateManager::Instance())
            states->ChangeState(stateId);
        else
            Engine::Log::Warning("Script: \"state\" needs a StateManager in the scene");
    });
}
