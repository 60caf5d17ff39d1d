// The player: controls come on with StartGame, the walking step under the stick, the release,
// and the shipped player template.

#include "CharacterTestSupport.h"
#include "Engine/Animator.h"
#include "Engine/Collider.h"
#include "Engine/Image.h"
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/Layers.h"
#include "Engine/Resources.h"
#include "Varo/Inputs/InputManager.h"
#include "characters/ArrowIndicator.h"
#include "characters/AttractionZone.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterStack.h"
#include "characters/GaugeTake.h"
#include "characters/Player.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;
using CharacterTest::CharacterFixture;
using Varo::Inputs::InputManager;

namespace {

// The fixture's walker as a Player (speed 5) on a 40 x 40 floor.
class PlayerTest : public CharacterFixture {
protected:
    PlayerTest() {
        nav = &scene.AddSystem<NavigationSystem>(scene);
        std::string text = CharacterTest::kScene;
        // Includes the "type" key so that the Animator's controller, which is also called
        // TestCharacter, is left alone. The spacing must match kScene exactly; if the text is not
        // found, replace throws std::out_of_range.
        const std::string from = R"("type": "TestCharacter")";
        text.replace(text.find(from), from.size(), R"("type": "Player")");
        // The first '[' in the text opens the root's children, so the floor becomes the first
        // child and the trailing comma joins it to the rest.
        text.insert(text.find('[') + 1, R"(
  { "name": "Floor", "components": [ { "type": "NavMeshSurface", "size": [40, 0.2, 40] } ] },)");
        LoadText(text);
        // The mesh is built from the floor's surface, so this has to follow the load.
        EXPECT_TRUE(nav->BuildNavMesh());
        player = scene.Find("/Walker")->GetComponent<Player>();
        // No role is set here, since a Player is the player from its creation. The inherited
        // walker stays null; these tests use player instead.
        player->Init();
        input = InputManager::Instance();
    }
    // A frame of dt seconds, then one hold move with the stick at value.
    void HoldMove(glm::vec2 value, float dt = 0.02f) {
        // The frame runs first so that the handler of the event sees its dt as the current frame
        // time. The step it takes is speed x deflection x dt.
        Frame(dt);
        input->OnInputHoldMoveEvent.Raise(value);
    }
    Animator* Anim() const { return player->Animator()->GetAnimator(); }

    NavigationSystem* nav = nullptr;
    Player* player = nullptr;
    InputManager* input = nullptr;
};

TEST_F(PlayerTest, IsThePlayerFromItsCreationAndStandsStillUntilTheGameStarts) {
    EXPECT_TRUE(player->IsPlayer());
    EXPECT_FALSE(player->CanMove);
    const glm::vec3 start = player->transform().position();
    HoldMove({1.f, 0.f});
    EXPECT_EQ(player->transform().position(), start);  // nobody listens yet
    EXPECT_FALSE(player->ControlsEnabled());

    player->StartGame();
    EXPECT_TRUE(player->CanMove);
    EXPECT_TRUE(player->ControlsEnabled());
    // The scene text gives the zone a radius of 2; StartGame widens it.
    EXPECT_FLOAT_EQ(player->Zone()->Radius(), 4.5f);
}

TEST_F(PlayerTest, OneStepOfTheStickWalksSpeedTimesDeflectionTimesTheFrame) {
    player->StartGame();
    HoldMove({1.f, 0.f}, 0.02f);
    // 5 units per second x deflection 1 x 0.02 s = 0.1.
    EXPECT_NEAR(player->transform().position().x, 0.1f, 1e-4f);
    EXPECT_NEAR(player->transform().position().z, 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(Anim()->GetFloat("MoveSpeed"), 5.f);

    // Stick y walks along world z; a (0.6, 0.8) deflection is full speed too.
    HoldMove({0.6f, 0.8f}, 0.02f);
    // Adds 0.6 x 5 x 0.02 = 0.06 along x and 0.8 x 5 x 0.02 = 0.08 along z. The deflection has
    // length 1, so the blend value is still 5.
    EXPECT_NEAR(player->transform().position().x, 0.1f + 0.06f, 1e-4f);
    EXPECT_NEAR(player->transform().position().z, 0.08f, 1e-4f);
    EXPECT_FLOAT_EQ(Anim()->GetFloat("MoveSpeed"), 5.f);
    // The body has turned towards the walk, the root has not.
    EXPECT_GT(player->Forward().x, 0.5f);
    // The root keeps its rotation, so its other children, such as the canvas, do not swing round
    // with the body.
    EXPECT_EQ(player->transform().rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(PlayerTest, WithoutCanMoveHoldMovesOnlyStopTheWalkingBlend) {
    player->StartGame();
    HoldMove({1.f, 0.f});
    // Clears just the flag; the player is still subscribed. The next event therefore reaches it
    // and sets the blend to 0, or the character would go on running on the spot.
    player->CanMove = false;
    const glm::vec3 at = player->transform().position();
    HoldMove({1.f, 0.f});
    EXPECT_EQ(player->transform().position(), at);
    EXPECT_FLOAT_EQ(Anim()->GetFloat("MoveSpeed"), 0.f);
}

TEST_F(PlayerTest, ReleasingPlaysIdleAndStopsTheBlend) {
    player->StartGame();
    // Both values are set by hand first, so Idle and 0 below must come from the stop event.
    Anim()->Play("Run");
    Anim()->SetFloat("MoveSpeed", 3.f);
    input->OnInputHoldStopEvent.Raise({0.f, 0.f});
    EXPECT_EQ(Anim()->CurrentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(Anim()->GetFloat("MoveSpeed"), 0.f);
}

TEST_F(PlayerTest, ATouchHeldRightOfItsStartWalksThePlayerRight) {
    scene.AddSystem<InputSystem>();
    // Touch state is global, so it is cleared here and again at the end to keep touches out of
    // other tests.
    Input::Reset();
    player->StartGame();
    Input::FeedTouch(0, TouchPhase::Began, {640.f, 360.f});
    Frame(0.02f);
    Input::FeedTouch(0, TouchPhase::Moved, {690.f, 360.f});  // the stick's full radius
    for (int i = 0; i < 50; ++i)
        Frame(0.02f);
    Input::FeedTouch(0, TouchPhase::Ended, {690.f, 360.f});
    // Gives the end of the touch time to pass through the input system and reach the player as a
    // stop, which sets the blend to 0.
    Frame(0.02f);
    Frame(0.02f);
    // 5 units in total, well within the floor, which reaches 20 units from its centre. Frames
    // after the release must add nothing.
    EXPECT_NEAR(player->transform().position().x, 5.f * 0.02f * 50, 1e-3f);
    EXPECT_FLOAT_EQ(Anim()->GetFloat("MoveSpeed"), 0.f);
    Input::Reset();
}

TEST_F(PlayerTest, DestroyedItLeavesTheInputEvents) {
    player->StartGame();
    EXPECT_EQ(input->OnInputHoldMoveEvent.ListenerCount(), 1);
    scene.Destroy(&player->gameObject());
    // Destruction takes effect at the end of the frame. A listener left behind would call into a
    // player that no longer exists.
    Frame();
    EXPECT_EQ(input->OnInputHoldMoveEvent.ListenerCount(), 0);
}

// The shipped template has every companion in place.
class PlayerTemplateTest : public CharacterFixture {};

TEST_F(PlayerTemplateTest, TheShippedPlayerHasItsCompanions) {
    const std::filesystem::path assets = IDLE_ASSETS_DIR;
    // Controllers are read from the fixture's own resource folder, so the shipped one is copied
    // there. The cache is cleared afterwards so that an earlier lookup cannot hide the new file.
    std::filesystem::copy_file(assets / "Resources" / "Animations" / "Character.json",
                               resources.root() / "Resources" / "Animations" / "Character.json");
    Resources::ClearCache();
    // Uses the shipped template folder, unlike LoadText, which looks in the fixture's.
    SceneLoader loader(scene, assets / "templates");
    loader.LoadSceneText(R"({ "children": [ { "name": "Player", "template": "Player" } ] })",
                         "player.json");
    auto* player = scene.Find("/Player")->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    player->Init();
    EXPECT_TRUE(player->IsPlayer());
    EXPECT_NE(player->Animator(), nullptr);
    ASSERT_NE(player->Animator()->GetAnimator(), nullptr);
    EXPECT_NE(player->Animator()->GetAnimator()->GetController(), nullptr);
    ASSERT_NE(player->Stack(), nullptr);
    EXPECT_NE(player->Stack()->StackPivot(), nullptr);
    EXPECT_NE(player->Agent(), nullptr);
    ASSERT_NE(player->Zone(), nullptr);
    EXPECT_GT(player->Zone()->Radius(), 0.f);
    ASSERT_NE(player->Arrow(), nullptr);
    EXPECT_NE(player->Arrow()->Model(), nullptr);
    ASSERT_NE(player->Gauge(), nullptr);
    EXPECT_NE(player->Gauge()->Progress(), nullptr);
    EXPECT_NE(player->CharacterCanvas(), nullptr);
    EXPECT_NE(player->ModelPivot(), nullptr);
    EXPECT_GT(player->MoveSpeed(), 0.f);
    EXPECT_EQ(player->gameObject().layer(), Layers::NameToLayer("Character"));
    auto* capsule = player->gameObject().GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger());
    auto* body = player->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Player is moved by setting its position, so the body must be kinematic, while the capsule
    // above is solid and not a trigger.
    EXPECT_TRUE(body->isKinematic());
}

}  // namespace
