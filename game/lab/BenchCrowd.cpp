/*
 * Puts extra load on a scene by filling a square around the player with navigating capsules and
 * physics coins. The constructor creates everything at once, and Update, called repeatedly, keeps
 * it busy by giving stopped walkers new goals and throwing low coins up again. Both draw positions
 * from RandomPoint, around a centre fixed at construction.
 */
#include "lab/BenchCrowd.h"

#include "Engine/BlobShadow.h"
#include "Engine/Collider.h"
#include "Engine/MeshRenderer.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Random.h"
#include "characters/Player.h"

// Without a Player in the scene the centre stays at the origin. The lists keep bare pointers to
// the scene's objects, so these must stay alive as long as Update is called.
BenchCrowd::BenchCrowd(Engine::Scene& scene, int walkers, int coins) : m_scene(scene) {
    if (Player* player = scene.FindObjectOfType<Player>())
        m_centre = player->transform().position();
    // A floor for the coins to land on, in case the level's ground has no colliders.
    Engine::GameObject* floor = scene.CreateGameObject("BenchFloor");
    floor->transform().SetPosition(m_centre + glm::vec3(0, -0.5f, 0));
    // With m_spread at 12 the box is 48 units wide, twice the square in which coins appear, so
    // coins that drift outwards still land on it.
    floor->AddComponent<Engine::BoxCollider>()->m_size = {4 * m_spread, 1.f, 4 * m_spread};
    for (int i = 0; i < walkers; ++i) {
        Engine::GameObject* go = scene.CreateGameObject("BenchWalker");
        go->transform().SetPosition(RandomPoint());
        auto* body = scene.CreateGameObject("Body", go);
        // The mesh hangs on a raised child, so the root that the agent moves can stay at ground
        // level.
        body->transform().SetLocalPosition({0, 1, 0});
        auto* mesh = body->AddComponent<Engine::MeshRenderer>();
        mesh->SetMesh("capsule");
        mesh->SetColor(Engine::Color{0.95f, 0.55f, 0.35f, 1.f});
        go->AddComponent<Engine::BlobShadow>();
        auto* agent = go->AddComponent<Engine::NavMeshAgent>();
        agent->SetDestination(RandomPoint());
        m_walkers.push_back(go);
    }
    for (int i = 0; i < coins; ++i) {
        Engine::GameObject* go = scene.CreateGameObject("BenchCoin");
        // Starting heights of 1 to 5 units keep the coins from all landing at once.
        go->transform().SetPosition(RandomPoint() +
                                    glm::vec3(0, 1.f + Engine::Random::Range(0.f, 4.f), 0));
        go->transform().SetLocalScale({0.5f, 0.1f, 0.5f});
        auto* mesh = go->AddComponent<Engine::MeshRenderer>();
        mesh->SetMesh("cylinder");
        mesh->SetColor(Engine::Color{1.f, 0.8f, 0.2f, 1.f});
        go->AddComponent<Engine::Rigidbody>();
        go->AddComponent<Engine::SphereCollider>()->m_radius = 0.5f;
        m_coins.push_back(go);
    }
}

// Picks from a square at the centre's height, without asking the navigation mesh whether the point
// can be reached.
glm::vec3 BenchCrowd::RandomPoint() const {
    return m_centre + glm::vec3(Engine::Random::Range(-m_spread, m_spread), 0.f,
                                Engine::Random::Range(-m_spread, m_spread));
}

void BenchCrowd::Update() {
    for (Engine::GameObject* go : m_walkers)
        if (auto* agent = go->GetComponent<Engine::NavMeshAgent>(); agent && agent->isStopped())
            agent->SetDestination(RandomPoint());
    for (Engine::GameObject* go : m_coins) {
        auto* body = go->GetComponent<Engine::Rigidbody>();
        // The velocity test keeps a coin that was just thrown, still low but rising at 5 or more,
        // from being pushed again on the next call.
        if (body && go->transform().position().y < 0.6f && body->velocity().y <= 0.1f)
            body->AddVelocityChange({Engine::Random::Range(-2.f, 2.f),
                                     Engine::Random::Range(5.f, 8.f),
                                     Engine::Random::Range(-2.f, 2.f)});
    }
}
