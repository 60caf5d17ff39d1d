// Colliders on scene objects: contacts reach the components of both objects, in order, and
// objects that leave the world send nothing.

#include "Engine/PhysicsSystem.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Writes down trigger events in the order they arrive, with the other object's name, so a test can
// compare the whole sequence and notice repeated or missing events.
struct Recorder : Component {
    std::vector<std::string> log;
    void OnTriggerEnter(Collider& other) override {
        log.push_back("enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back("exit " + other.gameObject().name());
    }
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // Added before any collider is created, so the fixture's colliders have a world to enter.
        scene.AddSystem<PhysicsSystem>();
        zone = scene.CreateGameObject("Zone");
        auto* box = zone->AddComponent<BoxCollider>();
        // Centred on the origin, the zone spans x from -2 to 2 and y from -1 to 1.
        box->m_size = {4, 2, 4};
        box->SetTrigger(true);
        zoneLog = zone->AddComponent<Recorder>();
        walker = scene.CreateGameObject("Walker");
        walker->transform().SetPosition({-5, 1, 0});
        // Kinematic, so gravity leaves the walker alone and the tests place it through its
        // transform.
        walker->AddComponent<Rigidbody>()->m_isKinematic = true;
        walker->AddComponent<CapsuleCollider>();
        // The body type is read when the collider enters the world: re-enter as kinematic.
        walker->SetActive(false);
        walker->SetActive(true);
        walkerLog = walker->AddComponent<Recorder>();
    }
    // Frames are as long as the 0.02 s physics step, so the counts passed here read as steps.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(0.02f);
    }

    Scene scene;
    GameObject* zone = nullptr;
    GameObject* walker = nullptr;
    Recorder* zoneLog = nullptr;
    Recorder* walkerLog = nullptr;
};

}  // namespace

TEST_F(PhysicsSystemTest, WalkingThroughAZoneReportsEnterThenExitToBothObjects) {
    // Half-unit moves are exact in float, so the walk ends at x = 5. It spends many frames inside
    // the zone, yet each side must log a single enter and a single exit.
    for (float x = -5; x <= 5; x += 0.5f) {
        walker->transform().SetPosition({x, 1, 0});
        Step();
    }
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter Walker", "exit Walker"}));
    EXPECT_EQ(walkerLog->log, (std::vector<std::string>{"enter Zone", "exit Zone"}));
}

// Leaving the world by deactivation or destruction is not reported as an exit. The zone's log
// therefore holds one enter, still one while the walker is inactive, two after it comes back
// inside, and still two once it is destroyed.
TEST_F(PhysicsSystemTest, DeactivatedOrDestroyedSendNoExitAndReactivatedInsideEnters) {
    walker->transform().SetPosition({0, 1, 0});
    Step();
    ASSERT_EQ(zoneLog->log.size(), 1u);
    walker->SetActive(false);
    // Several frames, so that an exit sent late would show up too.
    Step(3);
    EXPECT_EQ(zoneLog->log.size(), 1u);
    walker->SetActive(true);
    Step();
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter Walker", "enter Walker"}));
    scene.Destroy(walker);
    Step(3);
    EXPECT_EQ(zoneLog->log.size(), 2u);
}

TEST_F(PhysicsSystemTest, DynamicBodiesMoveTheirObjectsAndRaysFindColliders) {
    GameObject* ground = scene.CreateGameObject("Ground");
    // Placed at x = 20, well away from the zone and the walker; with height 1 its top is at y = 0.
    ground->transform().SetPosition({20, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->m_size = {10, 1, 10};
    GameObject* crate = scene.CreateGameObject("Crate");
    crate->transform().SetPosition({20, 3, 0});
    // The body is added before the collider because the body type is read when the collider enters
    // the world.
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>();
    Step(150);
    // Three seconds are enough to land; the default box is 1 high, so its centre rests at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    auto hit = scene.GetSystem<PhysicsSystem>()->Raycast({20, 10, 0}, {0, -1, 0}, 50.f);
    ASSERT_TRUE(hit);
    // The crate's top is at about y = 1, so the ray from above meets it before the ground.
    EXPECT_EQ(&hit->collider->gameObject(), crate);
}

// Drag is a decay rate: a body of drag 1.5 keeps its throw and slows to about e^-1.5 of its
// speed in a second; drags of 1 and more used to stop bodies dead at every step.
TEST_F(PhysicsSystemTest, DragSlowsAThrownBodyByItsRateInsteadOfStoppingIt) {
    struct Case {
        float drag;
        float speedAfterOneSecond;
    };
    for (const Case c : {Case{0.f, 10.f}, Case{0.5f, 6.07f}, Case{1.5f, 2.23f}, Case{3.f, 0.50f}}) {
        GameObject* coin = scene.CreateGameObject("Coin");
        coin->transform().SetPosition({-40, 50, 0});
        auto* rb = coin->AddComponent<Rigidbody>();
        rb->m_drag = c.drag;
        rb->SetUseGravity(false);
        coin->AddComponent<SphereCollider>();
        rb->AddVelocityChange({10, 0, 0});
        Step(50);  // one second
        EXPECT_NEAR(rb->velocity().x, c.speedAfterOneSecond, 0.1f) << "drag " << c.drag;
        EXPECT_GT(coin->transform().position().x, -40.f + 0.9f * c.speedAfterOneSecond)
            << "drag " << c.drag;
        scene.Destroy(coin);
        Step();
    }
}

TEST_F(PhysicsSystemTest, KinematicSwitchesAndLayerChangesReachTheWorld) {
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform().SetPosition({20, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->m_size = {10, 1, 10};
    GameObject* crate = scene.CreateGameObject("Crate");
    crate->transform().SetPosition({20, 3, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>();
    Step(10);
    // Kept as the reference height: the crate is still in the air after 0.2 s, so any later change
    // while kinematic would be visible.
    const float falling = crate->transform().position().y;
    EXPECT_LT(falling, 3.f);
    // Kinematic: physics no longer moves the object, the object moves the body.
    body->SetKinematic(true);
    Step(30);
    EXPECT_FLOAT_EQ(crate->transform().position().y, falling);
    // Moves the object and not the body. If the old body position were written back, the height
    // would not stay at 4.
    crate->transform().SetPosition({20, 4, 0});
    Step(30);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 4.f);
    // Dynamic again: it falls from where the object put it and lands.
    body->SetKinematic(false);
    Step(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);

    // A layer changed while nothing moves is given to the world at the next step.
    PhysicsSystem& physics = *scene.GetSystem<PhysicsSystem>();
    crate->SetLayer(5);
    Step();
    auto onFive = physics.Raycast({20, 10, 0}, {0, -1, 0}, 50.f, 1u << 5);
    ASSERT_TRUE(onFive);
    EXPECT_EQ(&onFive->collider->gameObject(), crate);
    // The inverted mask accepts every layer but 5, so the ray passes through the crate and finds
    // the ground below. This shows that the crate left its old layer and was not just added to the
    // new one.
    auto hit = physics.Raycast({20, 10, 0}, {0, -1, 0}, 50.f, ~(1u << 5));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), ground);
}
