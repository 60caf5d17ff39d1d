/*
 * Checks the camera's view and projection maths, the lookup of the main camera, and the component
 * that trails a target. Each test poses objects in a small scene, then compares the results with
 * values worked out by hand from the geometry. World points are pushed through the view matrix or
 * onto the screen, and one test goes back from screen to world with a ray. The follow tests build
 * on the camera fixture and move the camera either through whole scene frames or by stepping the
 * follow component directly. The first frame matters there, because it snaps the camera into place
 * before any smoothing can be measured.
 */
#include "Engine/Camera.h"
#include "Engine/CameraFollow.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The scene is declared first because the two initializers below it use it, and members are built
// in declaration order.
struct CameraFixture : ::testing::Test {
    Scene scene;
    GameObject* go = scene.CreateGameObject("Camera");
    Camera* camera = go->AddComponent<Camera>();

    void SetUp() override {
        Time::Reset();
        Scene::SetCurrent(&scene);
    }
    // Runs before the fixture's members are destroyed, so the current scene never points at a dead
    // one.
    void TearDown() override { Scene::SetCurrent(nullptr); }
};

TEST_F(CameraFixture, ViewPutsTheCameraAtTheOriginLookingDownMinusZ) {
    go->transform().SetPosition({3, 4, 5});
    go->transform().SetEulerAngles({30, 45, 0});
    const glm::mat4 view = camera->ViewMatrix();
    const glm::vec3 eye = glm::vec3(view * glm::vec4(3, 4, 5, 1));
    EXPECT_NEAR(glm::length(eye), 0.f, 1e-4f);
    // Ten units along the object's forward must land at z = -10, since view space looks down -z.
    const glm::vec3 ahead =
        glm::vec3(view * glm::vec4(glm::vec3(3, 4, 5) + go->transform().forward() * 10.f, 1));
    EXPECT_NEAR(ahead.x, 0.f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.f, 1e-4f);
    EXPECT_NEAR(ahead.z, -10.f, 1e-4f);
    const glm::vec3 right =
        glm::vec3(view * glm::vec4(glm::vec3(3, 4, 5) + go->transform().right(), 1));
    EXPECT_NEAR(right.x, 1.f, 1e-4f);  // the object's right is the screen's right
}

TEST_F(CameraFixture, WorldToScreenMapsTheViewAxisToTheCentreAndKeepsLeftAndRight) {
    camera->SetPixelSize({1280, 720});
    // Ten up and ten back with a 45 degree downward pitch puts the world origin exactly on the
    // view axis.
    go->transform().SetPosition({0, 10, -10});
    go->transform().SetEulerAngles({45, 0, 0});
    const glm::vec3 center = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(center.x, 640.f, 1e-2f);
    EXPECT_NEAR(center.y, 360.f, 1e-2f);
    // The z result is the distance along the view axis in world units, here sqrt(10² + 10²), about
    // 14.14, not a normalized depth.
    EXPECT_NEAR(center.z, std::sqrt(200.f), 1e-3f);
    EXPECT_GT(camera->WorldToScreenPoint({5, 0, 0}).x, 640.f);   // +x on the right
    EXPECT_GT(camera->WorldToScreenPoint({0, 0, 5}).y, 360.f);   // further away is higher up
    EXPECT_LT(camera->WorldToScreenPoint({0, 10, -20}).z, 0.f);  // behind the camera
}

TEST_F(CameraFixture, ProjectionFollowsFieldOfViewAndAspect) {
    camera->SetFieldOfView(60.f);
    const glm::mat4 p = camera->ProjectionMatrix(2.f);
    EXPECT_NEAR(p[1][1], 1.f / std::tan(glm::radians(30.f)), 1e-5f);
    EXPECT_NEAR(p[0][0], p[1][1] / 2.f, 1e-5f);
    // The top edge of the view at distance d is d * tan(fov / 2) above the axis.
    camera->SetPixelSize({800, 400});
    // The camera is unrotated at the origin, so a point 5.77 up at distance 10 sits on the top
    // edge. Expecting 400 there means screen y grows upwards.
    const glm::vec3 top =
        camera->WorldToScreenPoint({0, std::tan(glm::radians(30.f)) * 10.f, 10.f});
    EXPECT_NEAR(top.y, 400.f, 1e-2f);
}

TEST_F(CameraFixture, ScreenPointRayPassesThroughWhatProjectsThere) {
    camera->SetPixelSize({1280, 720});
    go->transform().SetPosition({2, 12, -9});
    go->transform().SetEulerAngles({50, -20, 0});
    const glm::vec3 world(4.f, 0.5f, 3.f);
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    const Camera::Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    const glm::vec3 toPoint = world - ray.origin;
    // Projecting onto the ray this way needs a unit direction, which is checked above. The pixel
    // carries no depth, so only the distance from the line to the point can be compared.
    const glm::vec3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
    EXPECT_NEAR(glm::distance(closest, world), 0.f, 1e-3f);
    EXPECT_NEAR(glm::distance(ray.origin, go->transform().position()), camera->nearClipPlane(),
                0.2f);
}

TEST_F(CameraFixture, MainIsTheFirstEnabledCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    GameObject* other = scene.CreateGameObject("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), second);
    // The second camera itself stays enabled; its inactive object alone rules it out.
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// The lookup skips the walk when the scene has one enabled camera: with two it is still the
// first in the scene's order, and another scene's cameras do not count.
TEST_F(CameraFixture, MainWithSeveralCamerasAndScenes) {
    GameObject* later = scene.CreateGameObject("Later");
    Camera* second = later->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    Scene elsewhere;
    Camera* foreign = elsewhere.CreateGameObject("Foreign")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), second);
    // Takes the scene as an argument, so it finds the foreign camera while the current scene is
    // still the fixture's.
    EXPECT_EQ(Camera::FindMain(elsewhere), foreign);
    later->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::main(), camera);
}

// The base fixture is built first, so its camera object already exists when the follow component
// is added to it.
struct FollowFixture : CameraFixture {
    GameObject* player = scene.CreateGameObject("Player");
    CameraFollow* follow = go->AddComponent<CameraFollow>();

    void SetUp() override {
        CameraFixture::SetUp();
        follow->SetTarget(player);
        follow->SetDistance(20.f);
        follow->SetPitch(50.f);
        follow->SetOffset({0, 1, 0});
        follow->SetSmoothing(0.2f);
    }
    // Worked out from the player's position at the time of the call, so it must not be used once
    // the player is destroyed.
    glm::vec3 Wanted() const {
        return follow->DesiredPosition(player->transform().position() + follow->offset());
    }
};

TEST_F(FollowFixture, StartsBehindAndAboveLookingDownAtTheTarget) {
    // Moved before the first frame, so the snap already uses this position.
    player->transform().SetPosition({5, 0, 5});
    scene.Frame(1.f / 60);  // Start snaps
    const glm::vec3 p = go->transform().position();
    const glm::vec3 look(5, 1, 5);
    EXPECT_NEAR(glm::distance(p, look), 20.f, 1e-3f);
    EXPECT_LT(p.z, 5.f);  // behind: the camera looks along +z
    EXPECT_NEAR(glm::degrees(std::asin((p.y - look.y) / 20.f)), 50.f, 1e-2f);
    const glm::vec3 screen = camera->WorldToScreenPoint(look);
    EXPECT_NEAR(screen.x, 640.f, 0.5f);
    EXPECT_NEAR(screen.y, 360.f, 0.5f);
}

TEST_F(FollowFixture, ConvergesOnAMovedTargetAtTheSamePaceAtAnyFrameRate) {
    // Gets the snap out of the way, so the gap measured below comes only from the player's move.
    scene.Frame(1.f / 60);
    player->transform().SetPosition({10, 0, 0});
    const float startGap = glm::distance(go->transform().position(), Wanted());

    // Half a second at 60 fps against the same at 20 fps, stepped directly.
    const glm::vec3 from = go->transform().position();
    for (int i = 0; i < 30; ++i)
        follow->Follow(1.f / 60);
    const glm::vec3 at60 = go->transform().position();
    // Both runs must start from the same spot for their end points to be comparable.
    go->transform().SetPosition(from);
    for (int i = 0; i < 10; ++i)
        follow->Follow(1.f / 20);
    const glm::vec3 at20 = go->transform().position();
    // Decay per step multiplies up to the same total: 30 steps of e^(-1/12) and 10 steps of
    // e^(-1/4) both give e^(-2.5), about 0.08. A fixed fraction per frame would fail here.
    EXPECT_NEAR(glm::distance(at60, at20), 0.f, 1e-3f);
    // e^(-0.5 / 0.2) of the gap is left.
    EXPECT_NEAR(glm::distance(at60, Wanted()), startGap * std::exp(-2.5f), 1e-3f);

    for (int i = 0; i < 120; ++i)
        scene.Frame(1.f / 60);
    EXPECT_LT(glm::distance(go->transform().position(), Wanted()), 1e-3f);
}

TEST_F(FollowFixture, ZeroSmoothingFollowsRigidlyAndALostTargetLeavesTheCamera) {
    follow->SetSmoothing(0.f);
    // Uses up the initial snap, so the next frame tests rigid following itself.
    scene.Frame(1.f / 60);
    player->transform().SetPosition({-4, 0, 7});
    scene.Frame(1.f / 60);
    EXPECT_NEAR(glm::distance(go->transform().position(), Wanted()), 0.f, 1e-4f);

    const glm::vec3 before = go->transform().position();
    scene.DestroyImmediate(player);
    scene.Frame(1.f / 60);
    // Exact equality, because without a target the camera must not move at all.
    EXPECT_EQ(go->transform().position(), before);
}

}  // namespace
