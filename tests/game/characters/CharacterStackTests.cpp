// The carried stack: adding on top, the full stack dropping its bottom item, using the upper
// item of a kind, re-stacking, the carrying pose and the sway.

#include "CharacterTestSupport.h"
#include "Engine/Animator.h"
#include "Engine/Log.h"
#include "Varo/Tools/Pool/Pool.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterStack.h"
#include "characters/StackableItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using CharacterTest::CharacterFixture;
using Varo::Tools::Pool::Pool;

namespace {

// Adds and removes pooled items on a walker's stack and checks the order, the heights, the pose
// and the return to the pool. Items are listed from the bottom up, and each one's local height is
// the sum of the heights below it: 0.5 for wood and 1 for stone. The animator's layer 1 shows the
// carrying pose while the stack holds something. The last test moves the walker frame by frame to
// see the column lean.
class CharacterStackTest : public CharacterFixture {
protected:
    CharacterStackTest() {
        // Creates the walker and its scene objects, so it must come before the two lookups.
        Load();
        stack = walker->Stack();
        pivot = scene.Find("/Walker/StackPivot");
    }
    std::vector<float> Heights() const {
        std::vector<float> out;
        for (StackableItem* item : stack->Items())
            out.push_back(item->transform().localPosition().y);
        return out;
    }
    Animator* Anim() const { return walker->Animator()->GetAnimator(); }

    CharacterStack* stack = nullptr;
    GameObject* pivot = nullptr;
};

TEST_F(CharacterStackTest, ItemsHangUnderThePivotOneAboveTheOther) {
    // Empties the haptic record, so that only the pickup's impact is compared below.
    Haptics();
    stack->AddToStack("wood");
    EXPECT_EQ(Haptics(), (std::vector<std::string>{"LightImpact"}));
    EXPECT_EQ(Anim()->GetLayerWeight(1), 1.f);  // the first item shows the carrying pose
    EXPECT_EQ(Anim()->CurrentStateName(1), "Carry");
    stack->AddToStack("stone");
    stack->AddToStack("wood");
    EXPECT_EQ(stack->StackHeight(), 3);
    EXPECT_EQ(stack->ItemIds(), (std::vector<std::string>{"wood", "stone", "wood"}));
    // Wood is 0.5 high and stone 1, so the three items start at 0, 0 + 0.5 and 0.5 + 1.
    EXPECT_EQ(Heights(), (std::vector<float>{0.f, 0.5f, 1.5f}));
    for (StackableItem* item : stack->Items()) {
        EXPECT_EQ(item->gameObject().parent(), pivot);
        EXPECT_EQ(item->transform().localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
        EXPECT_EQ(item->transform().localScale(), glm::vec3(1.f));
        EXPECT_TRUE(item->gameObject().activeInHierarchy());
    }
}

TEST_F(CharacterStackTest, AFullStackDropsItsBottomItemForTheNewOne) {
    stack->AddToStack("stone");
    StackableItem* bottom = stack->Items()[0];
    for (int i = 0; i < 10; ++i)
        stack->AddToStack("wood");
    EXPECT_EQ(stack->StackHeight(), 10);
    EXPECT_EQ(stack->ItemIds(), std::vector<std::string>(10, "wood"));
    EXPECT_FALSE(bottom->gameObject().activeSelf());  // back in the pool
    EXPECT_EQ(bottom->gameObject().parent(), &Pool::Instance()->gameObject());
    // Packed in two columns of five, smaller: the top layer under half the single column's 4.5.
    const float step = 0.5f * CharacterStack::c_packedScale;
    EXPECT_FLOAT_EQ(Heights()[8], 4 * step);
    EXPECT_FLOAT_EQ(Heights().back(), 4 * step);
}

// Past four items the stack packs into two columns side by side across the back, items
// smaller; below that it is one column again. The lean steps by layer, not by item.
TEST_F(CharacterStackTest, ATallStackPacksIntoTwoColumnsAcrossTheBack) {
    for (int i = 0; i < 5; ++i)
        stack->AddToStack("wood");
    Frame();
    const glm::vec3 base = pivot->transform().position();
    const glm::vec3 across = pivot->transform().TransformDirection({1.f, 0.f, 0.f});
    const auto items = stack->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float side = glm::dot(items[i]->transform().position() - base, across);
        EXPECT_NEAR(side, i % 2 == 0 ? -CharacterStack::c_columnOffset
                                     : CharacterStack::c_columnOffset, 1e-4f) << i;
        EXPECT_EQ(items[i]->transform().localScale(), glm::vec3(CharacterStack::c_packedScale));
    }
    for (int i = 0; i < 100; ++i) {
        walker->transform().Translate({0.f, 0.f, 0.1f});
        Frame();
    }
    // Layer 2 leans twice as far as layer 1, whichever column.
    const float lean0 = ToEulerDegrees(items[0]->transform().localRotation()).x;
    const float lean4 = ToEulerDegrees(items[4]->transform().localRotation()).x;
    EXPECT_NEAR(ToEulerDegrees(items[3]->transform().localRotation()).x, lean4 / 2, 1e-2f);
    EXPECT_NEAR(lean0, 0.f, 1e-4f);
    EXPECT_GT(lean4, 0.f);

    ASSERT_TRUE(stack->UseItem("wood"));  // four left: one column at full size again
    Frame();
    EXPECT_EQ(Heights(), (std::vector<float>{0.f, 0.5f, 1.f, 1.5f}));
    for (StackableItem* item : stack->Items())
        EXPECT_EQ(item->transform().localScale(), glm::vec3(1.f));
}

TEST_F(CharacterStackTest, UsingAnItemTakesTheUpperOfItsKindAndClosesTheGap) {
    for (const char* id : {"stone", "wood", "stone", "stone", "wood", "stone"})
        stack->AddToStack(id);
    const auto before = stack->Items();
    EXPECT_TRUE(stack->UseItem("wood"));
    EXPECT_EQ(stack->StackHeight(), 5);
    EXPECT_EQ(stack->ItemIds(),
              (std::vector<std::string>{"stone", "wood", "stone", "stone", "stone"}));
    EXPECT_EQ(stack->Items()[1], before[1]);  // the lower wood stays
    EXPECT_FALSE(before[4]->gameObject().activeSelf());
    // Five: packed, each column rising by its own items (stone 1, wood 0.5, scaled).
    const float k = CharacterStack::c_packedScale;
    const std::vector<float> heights = Heights();
    const std::vector<float> packed{0.f, 0.f, 1.f * k, 0.5f * k, 2.f * k};
    ASSERT_EQ(heights.size(), packed.size());
    for (std::size_t i = 0; i < packed.size(); ++i)
        EXPECT_FLOAT_EQ(heights[i], packed[i]) << i;

    EXPECT_FALSE(stack->UseItem("gold"));
    EXPECT_EQ(stack->StackHeight(), 5);
}

TEST_F(CharacterStackTest, RemovingTheLastItemClearsTheCarryingPose) {
    stack->AddToStack("wood");
    EXPECT_TRUE(stack->UseItem("wood"));
    EXPECT_EQ(stack->StackHeight(), 0);
    EXPECT_EQ(Anim()->GetLayerWeight(1), 0.f);
    // Fills the stack again, because emptying it at once must clear the pose just as using the
    // last item does.
    stack->AddToStack("wood");
    stack->AddToStack("stone");
    stack->EmptyStack();
    EXPECT_EQ(stack->StackHeight(), 0);
    EXPECT_EQ(Anim()->GetLayerWeight(1), 0.f);
    EXPECT_EQ(Pool::Instance()->IdleCount("wood"), 2);
    EXPECT_EQ(Pool::Instance()->IdleCount("stone"), 2);
}

TEST_F(CharacterStackTest, AnItemThePoolDoesNotKnowChangesNothing) {
    ScopedLogCapture log;
    // Filled to the limit, since only a full stack would drop an item to make room.
    for (int i = 0; i < 10; ++i)
        stack->AddToStack("wood");
    stack->AddToStack("gold");
    EXPECT_EQ(stack->StackHeight(), 10);  // the bottom item was not dropped for nothing
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "CharacterStack: no pooled item gold"));
}

TEST_F(CharacterStackTest, TheColumnLeansAlongTheWalkAndStraightensWhenItStops) {
    for (int i = 0; i < 3; ++i)
        stack->AddToStack("wood");
    // Taken before the walk, to show that the lean moves items sideways without changing their
    // height.
    const float y2 = stack->Items()[2]->transform().position().y;
    // Walking 0.1 units per frame along +x: the lean settles at 0.1 per frame.
    for (int i = 0; i < 200; ++i) {
        // Moves before the frame, so the sway sees a shift of 0.1 in each step. 200 steps let the
        // lean settle.
        walker->transform().Translate({0.1f, 0.f, 0.f});
        Frame();
    }
    // Read after the walk, because the pivot has travelled 20 units with the walker.
    const glm::vec3 base = pivot->transform().position();
    const Transform& top = stack->Items()[2]->transform();
    // The offset grows with the index: item 2 is 0.1 * 1.5 * 2 = 0.3 units along the walk and
    // tilts by 0.1 * 8 * 2 = 1.6 degrees, while item 0 stays over the pivot.
    EXPECT_NEAR(top.position().x - base.x, 0.1f * 1.5f * 2, 1e-3f);
    EXPECT_NEAR(top.position().z - base.z, 0.f, 1e-4f);
    EXPECT_NEAR(top.position().y, y2, 1e-4f);
    EXPECT_NEAR(ToEulerDegrees(top.localRotation()).x, 0.1f * 8 * 2, 1e-2f);
    EXPECT_NEAR(stack->Items()[0]->transform().position().x, base.x, 1e-4f);

    // Standing still, the same number of frames brings the offset and the tilt back to zero.
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_NEAR(top.position().x, pivot->transform().position().x, 1e-3f);
    EXPECT_NEAR(ToEulerDegrees(top.localRotation()).x, 0.f, 1e-2f);
}

}  // namespace
