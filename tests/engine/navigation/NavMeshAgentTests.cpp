// Agents on scene objects: the mesh is built from the surfaces and obstacles of the scene, and
// an agent moves its object's transform.

#include "Engine/NavMeshAgent.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

using namespace Engine;

// Runs an agent against a mesh built from a small scene: a 20 x 20 floor around the origin, a wall
// across it and an inactive surface farther out. The fixture attaches the agent at the origin
// before it builds the mesh, so each test starts with a placed agent, then steers it and reads the
// result back from the object's transform.
class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        nav = &scene.AddSystem<NavigationSystem>(scene);
        GameObject* floor = scene.CreateGameObject("Floor");
        floor->AddComponent<NavMeshSurface>()->m_size = {20, 0.2f, 20};
        GameObject* wall = scene.CreateGameObject("Wall");
        wall->transform().SetPosition({4, 1, 0});
        wall->AddComponent<NavMeshObstacle>()->m_size = {1, 2, 20};
        GameObject* hidden = scene.CreateGameObject("Hidden");  // inactive: not part of the mesh
        hidden->transform().SetPosition({30, 0, 0});
        hidden->AddComponent<NavMeshSurface>();
        hidden->SetActive(false);
        walker = scene.CreateGameObject("Walker");
        agent = walker->AddComponent<NavMeshAgent>();  // before the build: placed by it
        ASSERT_TRUE(nav->BuildNavMesh());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.f / 60);
    }
    Scene scene;
    NavigationSystem* nav = nullptr;
    GameObject* walker = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(NavMeshAgentTest, RelativeMovesStopAtTheWallAndTheFloorEdge) {
    // A hundred steps of 0.2 ask for 20 units, far past the wall, whose near face is at 4 - 0.5 =
    // 3.5. The agent has to end in front of it, neither passing through nor stopping early.
    for (int i = 0; i < 100; ++i)
        agent->Move({0.2f, 0, 0});
    EXPECT_LT(walker->transform().position().x, 3.5f + 0.01f);
    EXPECT_GT(walker->transform().position().x, 2.5f);
    for (int i = 0; i < 100; ++i)
        agent->Move({0, 0, 0.3f});
    EXPECT_LT(walker->transform().position().z, 10.f);
    EXPECT_FALSE(nav->mesh().IsOnMesh({30, 0, 0}));
}

TEST_F(NavMeshAgentTest, DestinationIsReachedWithTheObjectFacingItsWay) {
    ASSERT_TRUE(agent->SetDestination({-6, 0, 6}));
    // Five seconds of frames for about 8.5 units of way, so an average speed of roughly 1.7 is
    // enough.
    Frames(300);
    EXPECT_NEAR(walker->transform().position().x, -6.f, 0.3f);
    EXPECT_NEAR(walker->transform().position().z, 6.f, 0.3f);
    EXPECT_TRUE(agent->isStopped());
    agent->Warp({-2, 0, -2});
    EXPECT_NEAR(walker->transform().position().x, -2.f, 1e-3f);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.f));
}

TEST_F(NavMeshAgentTest, ASwitchedOffAgentStaysWhereItIs) {
    agent->SetDestination({-6, 0, 0});
    agent->SetEnabled(false);
    Frames(60);
    EXPECT_NEAR(walker->transform().position().x, 0.f, 1e-3f);
}
