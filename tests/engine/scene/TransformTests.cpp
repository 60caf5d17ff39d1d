/*
 * Checks world and local transform values against ones worked out by hand, and rotations built
 * from Euler angles or from a direction.
 */
#include "Engine/Scene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(TransformTest, WorldValuesFollowParents) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("P");
    GameObject* child = scene.CreateGameObject("C", parent);
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // Yaw 90: forward (+Z) turns to +X.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(parent->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    child->transform().SetPosition({10, 0, 0});
    ExpectNear(child->transform().localPosition(), {0, 0, 0});
    // The child's local position is now zero, so it must follow the parent to the origin, although
    // its world position was already computed once.
    parent->transform().SetLocalPosition({0, 0, 0});
    ExpectNear(child->transform().position(), {0, 0, 0});  // cache refreshed
}

TEST(TransformTest, EulerRoundTripsAndLookRotationOfZeroKeepsRotation) {
    for (glm::vec3 e :
         {glm::vec3(0, 0, 0), glm::vec3(30, 45, 60), glm::vec3(0, 270, 0), glm::vec3(350, 10, 5)}) {
        const glm::vec3 back = ToEulerDegrees(EulerDegrees(e));
        // Different angles can describe one rotation, and q and -q are the same rotation, so the
        // test compares quaternions by the absolute value of their dot product.
        const glm::quat a = EulerDegrees(e), b = EulerDegrees(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    const glm::quat q = EulerDegrees({0, 45, 0});
    // A zero direction gives no rotation to build, so the third argument comes back unchanged.
    EXPECT_EQ(LookRotation({0, 0, 0}, {0, 1, 0}, q), q);
    const glm::quat look = LookRotation({1, 0, 0}, {0, 1, 0}, q);
    ExpectNear(look * glm::vec3(0, 0, 1), {1, 0, 0});
}
