/*
 * Runs virtual cameras through scene frames and checks where the brain puts the real camera. Each
 * virtual camera follows and looks at one shared target; the brain picks the active one with the
 * highest priority and moves the real camera to it by a cut or a blend. The fixture makes its
 * scene the current one and resets the clock before it builds anything. The last test checks the
 * noise function on its own.
 */
#include "Engine/Camera.h"
#include "Engine/CameraBrain.h"
#include "Engine/CameraNoise.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/Transform.h"
#include "Engine/VirtualCamera.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>

using namespace Engine;

namespace {

constexpr float kDt = 1.f / 60;

class CameraBrainTest : public ::testing::Test {
protected:
    CameraBrainTest() {
        Time::Reset();
        Scene::SetCurrent(&scene);
        target = scene.CreateGameObject("Player");
        GameObject* cam = scene.CreateGameObject("MainCamera");
        camera = cam->AddComponent<Camera>();
        brain = cam->AddComponent<CameraBrain>();
        brain->SetBlendTime(1.f);
        brain->SetBlend(CameraBlend::Linear);
    }
    // The scene is a member and dies right after this body, so the current-scene pointer has to be
    // cleared first.
    ~CameraBrainTest() override { Scene::SetCurrent(nullptr); }

    // The target starts at the origin, so until it moves a camera's offset is also the world
    // position expected of it.
    VirtualCamera* AddVCam(const char* name, const glm::vec3& offset, int priority) {
        GameObject* go = scene.CreateGameObject(name);
        auto* v = go->AddComponent<VirtualCamera>();
        v->SetFollow(target);
        v->SetFollowOffset(offset);
        v->SetLookAt(target);
        v->SetPriority(priority);
        return v;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kDt);
    }
    glm::vec3 CameraPosition() const { return camera->transform().position(); }

    Scene scene;
    GameObject* target = nullptr;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, ShowsTheHighestPriorityAtOnceThenBlendsToANewLiveCamera) {
    VirtualCamera* menu = AddVCam("Menu", {10, 5, 0}, 10);
    VirtualCamera* play = AddVCam("Play", {0, 20, -10}, 0);
    Frames(1);
    // No frame has run before this one, so there is no earlier view to blend from and the one
    // second blend does not apply.
    EXPECT_EQ(brain->liveCamera(), menu);
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(10, 5, 0)), 0.f, 1e-4f)
        << "the first live camera is a cut";

    play->SetPriority(10);  // equal priorities: the one raised last is live
    Frames(1);
    EXPECT_EQ(brain->liveCamera(), play);
    EXPECT_TRUE(brain->isBlending());
    // Halfway through a linear blend of one second the camera sits between the two views.
    Frames(29);
    const glm::vec3 half = CameraPosition();
    // With the frame above, 30 of 60 frames are done: halfway from (10, 5, 0) to (0, 20, -10) is x
    // 5 and y 12.5. One frame moves x by about 0.17 and y by 0.25, so the tolerances allow for
    // being one frame off.
    EXPECT_NEAR(half.x, 5.f, 0.3f);
    EXPECT_NEAR(half.y, 12.5f, 0.5f);
    // Brings the total to 70 frames, past the 60 that the blend takes.
    Frames(40);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(0, 20, -10)), 0.f, 1e-4f);
    // The camera looks at the target.
    const glm::vec3 forward = camera->transform().rotation() * glm::vec3(0, 0, 1);
    // The camera looks along its local +Z. The target is at the origin, so the direction to it is
    // the negated camera position, and a dot product of 1 means the two agree.
    EXPECT_NEAR(glm::dot(forward, glm::normalize(-CameraPosition())), 1.f, 1e-4f);
}

TEST_F(CameraBrainTest, FollowsAMovingTargetWithDampingAndIgnoresDisabledCameras) {
    VirtualCamera* play = AddVCam("Play", {0, 10, -10}, 10);
    VirtualCamera* other = AddVCam("Other", {50, 0, 0}, 20);
    other->gameObject().SetActive(false);  // an inactive camera is never live
    play->SetDamping(0.5f);
    // Lets the camera settle at its offset before the target jumps; otherwise the trailing
    // measured next would have no known start.
    Frames(1);
    EXPECT_EQ(brain->liveCamera(), play);
    target->transform().SetPosition({10, 0, 0});
    Frames(1);
    const float x1 = CameraPosition().x;
    EXPECT_GT(x1, 0.f);
    EXPECT_LT(x1, 10.f) << "damped: the camera trails its target";
    // Four seconds, long against a damping of 0.5, so the remaining distance has all but gone.
    Frames(240);
    EXPECT_NEAR(CameraPosition().x, 10.f, 1e-2f);

    other->gameObject().SetActive(true);
    Frames(1);
    // Priority 20 wins in the first frame after activation; the live camera changes at once even
    // though the view may still be blending.
    EXPECT_EQ(brain->liveCamera(), other);
}

TEST_F(CameraBrainTest, NoiseMovesTheViewOnlyWhileItsGainIsUp) {
    VirtualCamera* play = AddVCam("Play", {0, 10, -10}, 10);
    auto* noise = play->gameObject().AddComponent<CameraNoise>();
    // A cut keeps blending out of the measured positions, so a change in them comes from the
    // noise.
    brain->SetBlend(CameraBlend::Cut);
    Frames(2);
    const glm::vec3 rest = CameraPosition();
    noise->SetAmplitudeGain(1.f);
    noise->SetFrequencyGain(2.f);
    // The largest offset over 30 frames is taken because noise passes through zero, and a single
    // frame could happen to land there.
    float largest = 0.f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        largest = std::max(largest, glm::distance(CameraPosition(), rest));
    }
    EXPECT_GT(largest, 0.01f);
    noise->SetAmplitudeGain(0.f);
    noise->SetFrequencyGain(0.f);
    // One frame is enough to be back at rest: the noise is an offset on top of the view and does
    // not build up in it.
    Frames(1);
    EXPECT_NEAR(glm::distance(CameraPosition(), rest), 0.f, 1e-5f);
}

TEST(PerlinNoise, IsZeroAtWholeNumbersAndStaysInRange) {
    // Negative whole numbers are included because rounding toward zero instead of down would pick
    // the wrong cell there.
    for (int i = -5; i <= 5; ++i)
        EXPECT_FLOAT_EQ(PerlinNoise1D(static_cast<float>(i)), 0.f);
    // The step of 0.037 samples between whole numbers, where the noise is not zero. The bound of
    // 1.001 leaves room for rounding, and the second check limits the slope to about 10 per unit,
    // so a jump at a cell border would fail.
    for (float x = -10.f; x < 10.f; x += 0.037f) {
        EXPECT_LE(std::abs(PerlinNoise1D(x)), 1.001f) << x;
        // Continuous: a small step moves it a little.
        EXPECT_LT(std::abs(PerlinNoise1D(x + 1e-3f) - PerlinNoise1D(x)), 0.01f) << x;
    }
}

}  // namespace
