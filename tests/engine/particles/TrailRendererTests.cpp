/*
 * Drives a trail-recording component frame by frame and checks which points it holds afterwards.
 * The fixture owns a scene with one object carrying the trail; its tests change the trail's
 * settings, move the object in fixed time steps and read the points back. Point ages depend on the
 * global clock, which is reset before a test starts. The last test instead loads a trail from
 * scene text and inspects a copy of it.
 */
#include "Engine/ParticlesComponents.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"
#include "Engine/TrailRenderer.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// An eighth of a second is exact in binary, so sums of frames can be compared with == and the age
// limit can be hit exactly.
constexpr float kDt = 0.125f;

class TrailTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // One frame after moving the object by `step` along x.
    void Move(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            auto& t = go->transform();
            t.SetPosition(t.position() + glm::vec3(step, 0, 0));
            scene.Frame(kDt);
        }
    }
    Scene scene;
    // Initialised in declaration order: the object needs the scene and the trail needs the object,
    // so these members must stay in this order.
    GameObject* go = scene.CreateGameObject("Coin");
    TrailRenderer* trail = go->AddComponent<TrailRenderer>();
};

}  // namespace

TEST_F(TrailTest, RecordsAPointOnceTheObjectHasMovedFarEnough) {
    trail->minVertexDistance = 0.5f;
    Move(1, 1.f);
    // Distance counts from the last recorded point at x = 1, not from the previous frame, so 1.6
    // is the first position at least 0.5 away. That is the fourth frame, hence the time 4 * kDt.
    Move(4, 0.2f);  // 0.2, 0.4, 0.6 (recorded), 0.8
    ASSERT_EQ(trail->positionCount(), 2);
    EXPECT_EQ(trail->points()[0].position, glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(trail->points()[1].position.x, 1.6f);
    EXPECT_EQ(trail->points()[1].time, 4 * kDt);
}

TEST_F(TrailTest, PointsAgeOutAfterTheirTimeEmittingOrNot) {
    trail->time = 0.5f;
    Move(4, 1.f);
    EXPECT_EQ(trail->positionCount(), 4);
    trail->emitting = false;
    Move(2, 1.f);
    // Now t = 0.75: the point of 0.125 is older than 0.5 s; the one of 0.25 is just 0.5 s old.
    ASSERT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(trail->points()[0].position, glm::vec3(2, 0, 0));
    // At t = 1.25 the newest point, recorded at 0.5, is 0.75 s old, so none is left.
    Move(4, 1.f);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, ClearDropsEveryPointAndRecordingGoesOnFromThere) {
    Move(3, 1.f);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // The pooled coin: cleared, not emitting for a frame, then emitting again from its new place.
    trail->emitting = false;
    go->transform().SetPosition({50, 0, 0});
    Move(1, 0.f);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Move(1, 1.f);
    ASSERT_EQ(trail->positionCount(), 1);
    // The one point is at the new place; nothing links it to the positions before the jump to x =
    // 50.
    EXPECT_EQ(trail->points()[0].position, glm::vec3(51, 0, 0));
}

TEST_F(TrailTest, ADisabledTrailRecordsNothing) {
    trail->SetEnabled(false);
    Move(3, 1.f);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->SetEnabled(true);
    Move(1, 1.f);
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailTest, FieldsLoadFromSceneFilesAndTravelWithCopies) {
    // Registered before the load so that the loader can resolve the type name in the text.
    RegisterParticlesComponents();
    SceneLoader loader(scene, "unused-templates");
    loader.LoadSceneText(R"({ "children": [ { "name": "Streak", "components": [
        { "type": "TrailRenderer", "time": 0.3, "minVertexDistance": 0.05, "emitting": false,
          "startWidth": 0.4, "endWidth": 0.1, "startColor": "#FFCC00", "endColor": "#FFCC0000" } ] } ] })",
                         "inline.json");
    GameObject* copy = scene.Instantiate(*scene.Find("/Streak"));
    auto* t = copy->GetComponent<TrailRenderer>();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->time, 0.3f);
    EXPECT_FLOAT_EQ(t->minVertexDistance, 0.05f);
    // The tests above record without setting emitting, so it starts out true and false must have
    // come from the text and survived the copy.
    EXPECT_FALSE(t->emitting);
    EXPECT_FLOAT_EQ(t->startWidth, 0.4f);
    EXPECT_FLOAT_EQ(t->endWidth, 0.1f);
    EXPECT_EQ(t->endColor.a, 0.f);
}
