#include "InitWorld.h"

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "IGameCharacters.h"
#include "IGameWorld.h"

void InitWorld::Execute() {
    Engine::Scene* scene = Engine::Scene::Current();
    if (IGameWorld* world = scene ? scene->FindObjectOfType<IGameWorld>() : nullptr)
        world->CreateWold();
    else
        Engine::Log::Warning("InitWorld: no world in the scene");
    if (IGameCharacters* characters = scene ? scene->FindObjectOfType<IGameCharacters>() : nullptr)
        characters->Init();
    else
        Engine::Log::Warning("InitWorld: no characters manager in the scene");
    // The customer manager starts here, after the characters, once it exists.
    NotifyComplete();
}
