/*
 * Brings up a scene in a fixed order: the navigation mesh, then Init on every character found,
 * then StartGame on the player.
 */
#include "app/SandboxStart.h"

#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Scene.h"
#include "characters/Character.h"
#include "characters/Player.h"

void SandboxStart::Start() {
    if (m_buildNavMesh) {
        // Missing navigation is only logged; the characters are still initialised.
        if (Engine::NavigationSystem* nav = Engine::NavigationSystem::Of(scene()))
            nav->BuildNavMesh();
        else
            Engine::Log::Warning("SandboxStart: the scene has no navigation");
    }
    for (Character* character : scene().FindObjectsOfType<Character>())
        character->Init();
    if (m_startPlayer)
        if (Player* player = scene().FindObjectOfType<Player>()) player->StartGame();
}
