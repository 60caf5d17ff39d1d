// The animation front and the widgets of a character: what Init finds and resets, the action
// animations, the arrow's distance rule, the gauge, the transform widgets.

#include "CharacterTestSupport.h"
#include "Engine/Animator.h"
#include "Engine/Canvas.h"
#include "Engine/Image.h"
#include "Engine/Log.h"
#include "characters/AnimationEventCatcher.h"
#include "characters/ArrowIndicator.h"
#include "characters/AttractionZone.h"
#include "characters/AutoRotate.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterStack.h"
#include "characters/GaugeTake.h"
#include "characters/LockOnTransform.h"
#include "characters/LockRotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using CharacterTest::CharacterFixture;

namespace {

// Anim() dereferences walker and its animation front unchecked, so a test that uses it calls
// Load() first. The event test and the transform test build their own objects and need no loaded
// character.
class CharacterWidgetTest : public CharacterFixture {
protected:
    Animator* Anim() const { return walker->Animator()->GetAnimator(); }
    GameObject* Find(const char* path) const { return scene.Find(path); }
    // As a member of the derived fixture it is destroyed before the base's members, so the
    // listeners are released while the rest of the fixture still stands.
    Engine::Connections connections;  // the test's listeners
};

TEST_F(CharacterWidgetTest, InitFindsTheCompanionsAndResetsThem) {
    Load();
    EXPECT_NE(walker->Animator(), nullptr);
    EXPECT_NE(walker->Stack(), nullptr);
    EXPECT_NE(walker->Agent(), nullptr);
    EXPECT_NE(walker->Zone(), nullptr);
    EXPECT_NE(walker->Arrow(), nullptr);
    EXPECT_NE(walker->CharacterCanvas(), nullptr);
    EXPECT_EQ(walker->ModelPivot(), Find("/Walker/ModelPivot"));
    ASSERT_NE(walker->Gauge(), nullptr);
    EXPECT_FLOAT_EQ(walker->MoveSpeed(), 5.f);

    ASSERT_NE(Anim(), nullptr);
    EXPECT_FALSE(Anim()->GetBool("isRunning"));
    EXPECT_EQ(Anim()->CurrentStateName(0), "Idle");
    EXPECT_EQ(Anim()->GetLayerWeight(1), 0.f);
    EXPECT_EQ(Find("/Walker/ModelPivot/Body")->transform().localPosition(), glm::vec3(0.f));

    // The gauge starts empty and hidden; the arrow of a character that is not the player too.
    EXPECT_FALSE(walker->Gauge()->gameObject().activeSelf());
    EXPECT_EQ(walker->Gauge()->Progress()->fillAmount(), 0.f);
    EXPECT_FALSE(Find("/Walker/Arrow")->activeSelf());
    EXPECT_FLOAT_EQ(walker->Zone()->Radius(), 2.f);
    // The stack is emptied: what stood under its pivot goes at the end of the frame.
    Frame();
    EXPECT_EQ(Find("/Walker/StackPivot/Placeholder"), nullptr);
}

TEST_F(CharacterWidgetTest, ActionAnimationsPlayOnTheirLayers) {
    Load();
    ScopedLogCapture log;
    CharacterAnimator* animator = walker->Animator();

    // The second argument is a state name, which only some actions use. Carrying plays "Carry" on
    // layer 1 whatever is passed, and raises that layer's weight from the 0 set by Init to 1.
    animator->StartAction(ActionList::CarryStuff, "ignored");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "CARRYING STUFF"));
    EXPECT_EQ(Anim()->GetLayerWeight(1), 1.f);
    EXPECT_EQ(Anim()->CurrentStateName(1), "Carry");

    // This has to follow the carry action: layer 1 now has weight 1, so reading 0 afterwards shows
    // that the machine action took the carry pose off. Before it, 0 would only be the value Init
    // left.
    animator->StartAction(ActionList::UseMachine, "Run");
    EXPECT_FLOAT_EQ(Anim()->GetFloat("MoveSpeed"), 10.f);
    EXPECT_EQ(Anim()->CurrentStateName(0), "Run");
    EXPECT_EQ(Anim()->GetLayerWeight(1), 0.f);

    // An empty name is skipped; an unknown one plays nothing; other kinds do nothing.
    animator->Idle();
    // Back to a known state, so that each of the three calls below would be noticed: had one of
    // them played "Run", the state would be "Run" and MoveSpeed 10 again.
    animator->SetMoveSpeed(0.f);
    animator->StartAction(ActionList::UseMachine, "");
    animator->StartAction(ActionList::UseMachine, "Dance");
    animator->StartAction(ActionList::Stack, "Run");
    EXPECT_EQ(Anim()->CurrentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(Anim()->GetFloat("MoveSpeed"), 0.f);
}

TEST_F(CharacterWidgetTest, TheAnimatedBodyStaysOnItsPivot) {
    Load();
    Transform& body = Find("/Walker/ModelPivot/Body")->transform();
    // Stands in for a clip that moves the body off its pivot. One frame must undo both the offset
    // and the turn; the quaternion compared below takes w first, so (1, 0, 0, 0) is no rotation.
    body.SetLocalPosition({0.f, 0.4f, 0.2f});
    body.SetLocalEulerAngles({0.f, 30.f, 0.f});
    Frame();
    EXPECT_EQ(body.localPosition(), glm::vec3(0.f));
    EXPECT_EQ(body.localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(CharacterWidgetTest, ThePlayersArrowShowsOnlyFartherThanFiveUnits) {
    // The argument makes the character the player, whose arrow object stays active after loading,
    // unlike the one in the Init test.
    Load(true);
    ArrowIndicator* arrow = walker->Arrow();
    ASSERT_TRUE(arrow->gameObject().activeSelf());
    GameObject* model = arrow->Model();
    ASSERT_NE(model, nullptr);
    GameObject* goal = scene.CreateGameObject("Goal");
    goal->transform().SetPosition({10.f, 0.f, 0.f});

    // The goal lies 10 units along +x, beyond the limit of 5, so the model shows and the arrow's
    // forward axis has x close to 1.
    arrow->SetTarget(goal);
    Frame();
    EXPECT_TRUE(model->activeSelf());
    EXPECT_NEAR(arrow->transform().forward().x, 1.f, 1e-4f);

    // Only the model is switched off here. The arrow's own object stays active and can show the
    // model again once the distance is back to 10, whereas Hide() at the end switches off the
    // object itself.
    walker->transform().SetPosition({6.f, 0.f, 0.f});  // 4 units away
    Frame();
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(arrow->gameObject().activeSelf());

    walker->transform().SetPosition({0.f, 0.f, 0.f});
    Frame();
    EXPECT_TRUE(model->activeSelf());
    arrow->Hide();
    EXPECT_FALSE(arrow->gameObject().activeSelf());
}

TEST_F(CharacterWidgetTest, TheGaugeShowsItsProgress) {
    Load();
    GaugeTake* gauge = walker->Gauge();
    gauge->Show();
    gauge->SetProgress(0.4f);
    EXPECT_TRUE(gauge->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(gauge->Progress()->fillAmount(), 0.4f);
    gauge->Hide();
    EXPECT_FALSE(gauge->gameObject().activeSelf());
}

TEST_F(CharacterWidgetTest, AnimationEventsReachTheListeners) {
    GameObject* go = scene.CreateGameObject("Customer");
    auto* catcher = go->AddComponent<AnimationEventCatcher>();
    catcher->OnAnimationEvent(AnimationEvent{0.f, "OnAnimationEvent", "lonely"});  // no listener
    std::vector<std::string> heard;
    connections +=
        catcher->OnAnimationEventCatched.Connect([&](const std::string& e) { heard.push_back(e); });
    catcher->OnAnimationEvent(AnimationEvent{0.f, "OnAnimationEvent", "hit"});
    // The second field is the event's function name, and one other than "OnAnimationEvent" is
    // dropped. The string overload carries no such name and is passed on as it is, so two of the
    // three calls are heard.
    catcher->OnAnimationEvent(AnimationEvent{0.f, "Footstep", "left"});
    catcher->OnAnimationEvent(std::string("done"));
    EXPECT_EQ(heard, (std::vector<std::string>{"hit", "done"}));
}

TEST_F(CharacterWidgetTest, TransformWidgetsFollowLockAndSpin) {
    GameObject* target = scene.CreateGameObject("Target");
    GameObject* parent = scene.CreateGameObject("Parent");
    // The turned parent separates world from local rotation: a lock that wrote the local angles
    // would leave the label at 90 degrees around y instead of the 0 expected below.
    parent->transform().SetLocalEulerAngles({0.f, 90.f, 0.f});
    GameObject* label = scene.CreateGameObject("Label", parent);
    auto* follow = label->AddComponent<LockOnTransform>();
    follow->Target = target;
    follow->Offset = {0.f, 2.f, 0.f};
    label->AddComponent<LockRotation>()->Rotation = {30.f, 0.f, 0.f};
    GameObject* coin = scene.CreateGameObject("Coin");
    coin->AddComponent<AutoRotate>();  // 10 degrees per second

    target->transform().SetPosition({4.f, 0.f, -1.f});
    // At 60 frames a second 30 frames are 0.5 s, so the coin turns 10 * 0.5 = 5 degrees. The label
    // ends at target plus offset: (4, 0, -1) + (0, 2, 0) = (4, 2, -1).
    for (int i = 0; i < 30; ++i)
        Frame();  // half a second
    const glm::vec3 p = label->transform().position();
    EXPECT_NEAR(glm::distance(p, glm::vec3(4.f, 2.f, -1.f)), 0.f, 1e-4f);
    const glm::vec3 e = label->transform().eulerAngles();
    EXPECT_NEAR(e.x, 30.f, 1e-3f);
    EXPECT_NEAR(e.y, 0.f, 1e-3f);
    EXPECT_NEAR(coin->transform().eulerAngles().y, 5.f, 1e-3f);
}

}  // namespace
