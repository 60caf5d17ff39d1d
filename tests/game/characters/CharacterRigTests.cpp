// The body's limbs follow what the shipped customer controller plays.

#include "Engine/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// Plays the shipped Customer controller on a bare body and reads the limb angles that the rig
// derives from it. Tests drive the Animator through the MoveSpeed parameter, a named state or a
// layer weight, then step the scene so that the rig can follow. Angles are in degrees: an arm goes
// negative when it swings forward or up and positive when it swings back.
class CharacterRigTest : public ::testing::Test {
protected:
    // The assets root is global, so the old one is saved before the body replaces it, and the
    // destructor restores it.
    CharacterRigTest() : m_previousRoot(Resources::AssetsRoot()) {
        Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        // Drops assets cached under another root, so the controller comes from the shipped folder.
        Resources::ClearCache();
        Time::Reset();
        Scene::SetCurrent(&scene);
        body = scene.CreateGameObject("Body");
        for (const char* part : {"Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"})
            scene.CreateGameObject(part, body);
        animator = body->AddComponent<Animator>();
        EXPECT_TRUE(animator->SetController("Customer"));
        // Added last, when the limbs and the controller are already in place.
        rig = body->AddComponent<CharacterRig>();
    }
    ~CharacterRigTest() override {
        Scene::SetCurrent(nullptr);
        Resources::SetAssetsRoot(m_previousRoot);
        Resources::ClearCache();
    }
    // Plays `seconds` and returns the largest swing of the left leg seen.
    float Play(float seconds) {
        float largest = 0.f;
        for (float t = 0.f; t < seconds; t += 1.f / 60) {
            scene.Frame(1.f / 60);
            largest = std::max(largest, std::abs(rig->LegAngle(true)));
            EXPECT_NEAR(rig->LegAngle(true), -rig->LegAngle(false), 1e-4f) << "legs in opposition";
        }
        return largest;
    }

    std::filesystem::path m_previousRoot;
    Scene scene;
    GameObject* body = nullptr;
    Animator* animator = nullptr;
    CharacterRig* rig = nullptr;
};

TEST_F(CharacterRigTest, StandsWhenStillWalksThenRunsAsTheSpeedGrows) {
    EXPECT_EQ(Play(0.5f), 0.f);
    EXPECT_EQ(rig->motion(), CharacterRig::Motion::Idle);

    animator->SetFloat("MoveSpeed", 2.f);
    const float walk = Play(1.f);
    EXPECT_EQ(rig->motion(), CharacterRig::Motion::Walk);
    EXPECT_GT(walk, 10.f);

    animator->SetFloat("MoveSpeed", 7.f);
    const float run = Play(1.f);
    EXPECT_EQ(rig->motion(), CharacterRig::Motion::Run);
    EXPECT_GT(run, walk * 1.2f) << "a run swings the legs further";
}

TEST_F(CharacterRigTest, TheMachinePunchLandsOnTheClipsHitAndTheLiftTopsOnItsEvent) {
    animator->Play("Punch", CharacterAnimator::c_baseLayer);
    // The impossible time -1 makes the later check fail if the arm never moves forward.
    float mostForward = 0.f, atTime = -1.f;
    for (int i = 0; i < 48; ++i) {  // one 0.8 s clip
        scene.Frame(1.f / 60);
        const float n = animator->NormalizedTime(CharacterAnimator::c_baseLayer);
        // Forward is negative, so the furthest thrust is the smallest angle. The fraction of the
        // normalized time, times the 0.8 s length, gives the moment within the clip: 0.375 becomes
        // 0.3 s.
        if (rig->ArmAngle(false) < mostForward) {
            mostForward = rig->ArmAngle(false);
            atTime = (n - std::floor(n)) * 0.8f;
        }
    }
    EXPECT_EQ(rig->motion(), CharacterRig::Motion::Punch);
    EXPECT_LT(mostForward, -80.f) << "the right arm thrusts forward";
    // The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(atTime, 0.3f, 0.05f) << "at the clip's punch event";

    animator->Play("Lift", CharacterAnimator::c_baseLayer);
    float highest = 0.f;
    // 96 frames are 1.6 s. Raised arms are negative as well, so the minimum finds the top of the
    // lift.
    for (int i = 0; i < 96; ++i) {
        scene.Frame(1.f / 60);
        highest = std::min(highest, rig->ArmAngle(true));
    }
    EXPECT_EQ(rig->motion(), CharacterRig::Motion::Lift);
    EXPECT_LT(highest, -160.f) << "arms straight up at the top";
}

TEST_F(CharacterRigTest, TheCarryingPoseBringsTheArmsBackToTheStack) {
    animator->SetLayerWeight(CharacterAnimator::c_topLayer, 1.f);
    animator->Play("Carry", CharacterAnimator::c_topLayer);
    // Gives the pose time to blend in, which is why the weight is compared with 0.99 and not with
    // 1.
    Play(1.f);
    EXPECT_GT(rig->carryWeight(), 0.99f);
    EXPECT_GT(rig->ArmAngle(true), 45.f);
    EXPECT_GT(rig->ArmAngle(false), 45.f);
    // The Carry state is left playing; taking the layer's weight away is enough to bring the arms
    // down.
    animator->SetLayerWeight(CharacterAnimator::c_topLayer, 0.f);
    Play(1.f);
    EXPECT_LT(std::abs(rig->ArmAngle(true)), 5.f);
}

}  // namespace
