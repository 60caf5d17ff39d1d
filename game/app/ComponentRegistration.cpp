#include "ComponentRegistration.h"

#include "Engine/Scene.h"
#include "Engine/ScriptRunner.h"

void RegisterAllComponents() {}

void AddEngineSystems(Engine::Scene&) {}

void InstallGameScriptCommands(Engine::ScriptRunner&, Engine::Scene&) {}
