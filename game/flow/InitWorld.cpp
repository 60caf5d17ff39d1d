/*
 * Looks up the world, the characters and the customers in the current scene and starts each one
 * found.
 */
#include "flow/InitWorld.h"

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "flow/IGameCharacters.h"
#include "flow/IGameCustomers.h"
#include "flow/IGameWorld.h"

void InitWorld::Execute() {
    Engine::Scene* scene = Engine::Scene::Current();
    if (IGameWorld* world = scene ? scene->FindObjectOfType<IGameWorld>() : nullptr)
        world->CreateWold();
    else
        Engine::Log::Warning("InitWorld: no world in the scene");
    // Comes after the world is built, because the characters are placed at its spawn; the
    // customers follow, as they take their spawn point and waiting line from it.
    if (IGameCharacters* characters = scene ? scene->FindObjectOfType<IGameCharacters>() : nullptr)
        characters->Init();
    else
        Engine::Log::Warning("InitWorld: no characters manager in the scene");
    if (IGameCustomers* customers = scene ? scene->FindObjectOfType<IGameCustomers>() : nullptr)
        customers->Init();
    else
        Engine::Log::Warning("InitWorld: no AI manager in the scene");
    NotifyComplete();
}
