// The character base and its actions: starting by kind, stopping all of a kind, the speed
// influence, parameter assets, facing.

#include "Engine/Log.h"
#include "GameCoreTestSupport.h"
#include "characters/ActionFactory.h"
#include "characters/Character.h"
#include "characters/CharacterAction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// An action that records its calls and may load a parameter asset.
class RecordingAction : public CharacterAction {
public:
    // Static because StartAction creates the component and runs Init before the test can reach the
    // instance. Both settings must be in place before StartAction is called.
    static inline std::string s_parameters;  // asset to load in Init, none when empty
    static inline bool s_speedInfluence = true;
    std::vector<std::string> calls;

    void Init() override {
        CharacterAction::Init();
        m_speedInfluence = s_speedInfluence;
        if (!s_parameters.empty()) LoadParameters(s_parameters);
        // Recorded last, so "Init" in the list means that the base set-up and the asset load have
        // already returned.
        calls.push_back("Init");
    }
    // Recorded before the base runs, so the list keeps the order of the calls even if the base
    // call leads to others.
    void Execute(Object* param) override {
        calls.push_back("Execute");
        CharacterAction::Execute(param);
    }
    // Each call adds an entry, which lets a test count repeated completions of one action.
    void Complete() override {
        calls.push_back("Complete");
        CharacterAction::Complete();
    }
};

// A parameter class with one field of its own, used to show that an asset's "type" selects the
// class to build.
class WalkParameters : public ActionParameters {
public:
    // Differs from the 2 written in the Typed asset, so reading 2 proves that the field was
    // loaded.
    float StartDelay = 0.5f;
    template <class V>
    void Visit(V& v) {
        // Visiting the base fields first lets one asset fill both WalkSpeedRatio and StartDelay.
        ActionParameters::Visit(v);
        v("StartDelay", StartDelay);
    }
};

// A character whose template speed the test sets.
class TestCharacter : public Character {
public:
    void SetBaseSpeed(float speed) { m_moveSpeed = speed; }
};

// Gives each test a walker with base speed 4, a model pivot below it and a tile to act on. Stack
// and Terraform both create a RecordingAction, so tests tell them apart by ActionType; UseMachine
// stays unregistered on purpose.
class CharacterActionTest : public GameCoreTest::SceneFixture {
protected:
    CharacterActionTest() {
        ActionFactory::Register<RecordingAction>(ActionList::Stack);
        ActionFactory::Register<RecordingAction>(ActionList::Terraform);
        std::filesystem::create_directories(resources.root() / "Resources" / "ActionParameters");
        // Statics keep their values between tests, so both are reset before an action can read
        // them.
        RecordingAction::s_parameters.clear();
        RecordingAction::s_speedInfluence = true;
        GameObject* go = scene.CreateGameObject("Walker");
        pivot = scene.CreateGameObject("ModelPivot", go);
        character = go->AddComponent<TestCharacter>();
        // Set before Init, so the character starts from a known speed of 4.
        character->SetBaseSpeed(4.f);
        character->Init();
        tile = scene.CreateGameObject("Tile");
    }
    ~CharacterActionTest() override {
        // The factory is shared between tests, so both kinds are withdrawn here.
        ActionFactory::Unregister(ActionList::Stack);
        ActionFactory::Unregister(ActionList::Terraform);
    }
    // Lists the attached actions in starting order. Completed ones are included until the frame
    // that removes them has run.
    std::vector<RecordingAction*> Actions() const {
        std::vector<RecordingAction*> out;
        character->gameObject().GetComponents(out);
        return out;
    }

    // As a member it is built before the constructor's body, so messages logged during the
    // character's set-up are captured too.
    ScopedLogCapture log;
    GameObject* pivot = nullptr;
    TestCharacter* character = nullptr;
    GameObject* tile = nullptr;
};

TEST_F(CharacterActionTest, KindsWithoutAnActionComponentAreUnknown) {
    const struct {
        ActionList kind;
        const char* line;
    } cases[] = {
        {ActionList::CarryStuff, "UNKNOWN ACTION : CarryStuff"},
        {ActionList::None, "UNKNOWN ACTION : None"},
        {ActionList::UseMachine, "UNKNOWN ACTION : UseMachine"},  // nothing registered here
        {static_cast<ActionList>(9), "UNKNOWN ACTION : 9"},
    };
    for (const auto& c : cases) {
        // Without this start CurrentAction could already be None, and the check below would prove
        // nothing.
        character->StartAction(ActionList::Stack, tile);  // CurrentAction is Stack before
        character->StartAction(c.kind, tile);
        EXPECT_TRUE(log->Contains(LogLevel::Warning, c.line)) << c.line;
        EXPECT_EQ(character->CurrentAction(), ActionList::None) << c.line;
    }
    // Four rounds start one Stack action each. No frame runs, so all four are still attached, and
    // the unknown kinds added none.
    EXPECT_EQ(Actions().size(), 4u);  // only the Stack actions
}

TEST_F(CharacterActionTest, StartingAttachesInitialisesAndExecutesOnTheParameter) {
    character->StartAction(ActionList::Terraform, tile);
    ASSERT_EQ(Actions().size(), 1u);
    RecordingAction* action = Actions()[0];
    EXPECT_TRUE(log->Contains(LogLevel::Info, "DOING : Terraform"));
    EXPECT_EQ(action->ActionType, ActionList::Terraform);
    // Both calls happen inside StartAction, with no frame needed between them.
    EXPECT_EQ(action->calls, (std::vector<std::string>{"Init", "Execute"}));
    EXPECT_EQ(action->GetCharacter(), character);
    EXPECT_EQ(action->ExecutionParameter(), tile);
    EXPECT_EQ(character->CurrentAction(), ActionList::Terraform);
}

TEST_F(CharacterActionTest, OneStopCompletesEveryActionOfItsKindWhateverTheOwner) {
    GameObject* other = scene.CreateGameObject("OtherElement");
    character->StartAction(ActionList::Stack, tile);
    character->StartAction(ActionList::Stack, other);
    character->StartAction(ActionList::Terraform, tile);
    const auto actions = Actions();
    // The second action was started on another object yet completes as well: the kind selects the
    // actions, not the parameter passed here.
    character->StopCurrentAction(ActionList::Stack, tile);
    EXPECT_EQ(actions[0]->calls.back(), "Complete");
    EXPECT_EQ(actions[1]->calls.back(), "Complete");
    EXPECT_EQ(actions[2]->calls.back(), "Execute");
    EXPECT_EQ(Actions().size(), 3u);  // removal waits for the end of the frame
    EXPECT_EQ(character->CurrentAction(), ActionList::Terraform);  // not reset by completion
    Frame();
    ASSERT_EQ(Actions().size(), 1u);
    EXPECT_EQ(Actions()[0]->ActionType, ActionList::Terraform);

    character->StartAction(ActionList::Stack, tile);
    // None stops every kind. Terraform is left from above and Stack was just started, so two
    // actions complete and the next frame removes both.
    character->StopCurrentAction(ActionList::None, nullptr);
    Frame();
    EXPECT_TRUE(Actions().empty());
}

TEST_F(CharacterActionTest, CompletingTwiceInOneFrameRunsTwiceAndRemovesOnce) {
    character->StartAction(ActionList::Stack, tile);
    RecordingAction* action = Actions()[0];
    action->Complete();
    // Removal waits for the end of the frame, so the completed action is still attached and this
    // stop finds it again.
    character->StopCurrentAction(ActionList::Stack, tile);
    EXPECT_EQ(action->calls, (std::vector<std::string>{"Init", "Execute", "Complete", "Complete"}));
    Frame();
    EXPECT_TRUE(Actions().empty());
    // One more frame gives a removal queued twice the chance to show itself.
    Frame();
}

TEST_F(CharacterActionTest, MoveSpeedFollowsTheFactorAndInitResetsIt) {
    EXPECT_FLOAT_EQ(character->MoveSpeed(), 4.f);
    // The factor multiplies the base speed, 4 * 0.5 = 2, and leaves the base at 4. Init puts the
    // factor back to 1.
    character->SetMoveSpeedFactor(0.5f);
    EXPECT_FLOAT_EQ(character->MoveSpeed(), 2.f);
    EXPECT_FLOAT_EQ(character->BaseMoveSpeed(), 4.f);
    character->Init();
    EXPECT_FLOAT_EQ(character->MoveSpeed(), 4.f);
}

TEST_F(CharacterActionTest, AnActionWithSpeedInfluenceWalksAtItsRatioUntilItCompletes) {
    // Must be written before the action starts, since Init loads it. The ratio gives 4 * 0.25 = 1.
    resources.Write("ActionParameters/WalkParameters",
                    R"({"Action": "Stack", "WalkSpeedRatio": 0.25})");
    RecordingAction::s_parameters = "WalkParameters";
    character->StartAction(ActionList::Stack, tile);
    ASSERT_NE(Actions()[0]->Parameters(), nullptr);
    EXPECT_EQ(Actions()[0]->Parameters()->Action, ActionList::Stack);
    EXPECT_FLOAT_EQ(character->MoveSpeed(), 1.f);
    character->StopCurrentAction(ActionList::Stack, tile);
    // The speed returns as soon as the action completes; the frame afterwards is needed only to
    // remove the component.
    EXPECT_FLOAT_EQ(character->MoveSpeed(), 4.f);
    Frame();

    // Without influence, or without its asset, the speed stays.
    RecordingAction::s_speedInfluence = false;
    // The asset with ratio 0.25 is still selected, so the flag alone keeps the speed at 4.
    character->StartAction(ActionList::Stack, tile);
    EXPECT_FLOAT_EQ(character->MoveSpeed(), 4.f);
    RecordingAction::s_speedInfluence = true;
    RecordingAction::s_parameters = "Missing";
    // A missing asset does not stop the action from starting: it runs with null parameters, the
    // speed stays 4 and the missing path is logged.
    character->StartAction(ActionList::Terraform, tile);
    EXPECT_EQ(Actions().back()->Parameters(), nullptr);
    EXPECT_FLOAT_EQ(character->MoveSpeed(), 4.f);
    EXPECT_TRUE(log->Contains("ActionParameters/Missing not found in Resources"));
}

TEST_F(CharacterActionTest, ParameterAssetsLoadAsTheirRegisteredClass) {
    // Links the name used in the asset's "type" to the class, and must come before the Typed asset
    // is loaded.
    ActionParameters::RegisterKind<WalkParameters>("WalkParameters");
    resources.Write("ActionParameters/Typed",
                    R"({"type": "WalkParameters", "WalkSpeedRatio": 0.5, "StartDelay": 2})");
    resources.Write("ActionParameters/Plain", R"({"WalkSpeedRatio": 0.75})");
    resources.Write("ActionParameters/UnknownType", R"({"type": "Nope"})");
    resources.Write("ActionParameters/BadField", R"({"WalkSpeedRatio": "fast"})");
    // One letter too many in the key. The whole asset is refused instead of loading with a default
    // ratio, so a typing error cannot pass unnoticed.
    resources.Write("ActionParameters/Misspelt", R"({"WalkSpeedRation": 1})");

    auto typed = ActionParameters::Load("Typed");
    // Load returns the base type, so only the cast can show which class was built.
    const auto* walk = dynamic_cast<const WalkParameters*>(typed.get());
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->StartDelay, 2.f);
    EXPECT_FLOAT_EQ(walk->WalkSpeedRatio, 0.5f);
    // The asset names no action, so the field keeps its default.
    EXPECT_EQ(walk->Action, ActionList::None);

    auto plain = ActionParameters::Load("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<const WalkParameters*>(plain.get()), nullptr);  // of the wrong kind
    EXPECT_FLOAT_EQ(plain->WalkSpeedRatio, 0.75f);

    EXPECT_EQ(ActionParameters::Load("UnknownType"), nullptr);
    // The errors name the file by its path in the assets.
    const std::string folder =
        (Engine::Resources::AssetsRoot() / "Resources" / "ActionParameters").string();
    // The message gives the file, then the place inside the JSON, then the reason. A failed load
    // returns null.
    EXPECT_TRUE(log->Contains(LogLevel::Error, folder + "/UnknownType.json: /type: unknown "
                                                        "parameters class \"Nope\""));
    EXPECT_EQ(ActionParameters::Load("BadField"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              folder + "/BadField.json: /WalkSpeedRatio: expected a number"));
    EXPECT_EQ(ActionParameters::Load("Misspelt"), nullptr);
}

TEST_F(CharacterActionTest, FacingFollowsTheModelPivot) {
    // Angle 0 faces +z and 90 faces +x.
    character->LookAngle(90.f);
    const glm::vec3 f = character->Forward();
    EXPECT_NEAR(f.x, 1.f, 1e-5f);
    EXPECT_NEAR(f.z, 0.f, 1e-5f);
    // Only the pivot turns; the character's own transform keeps the identity rotation.
    EXPECT_EQ(character->transform().rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(CharacterActionTest, AlignedMovesTurnTheBodyHalfwayEachTime) {
    // Facing +z, a move along +x turns to the halfway vector, 45 degrees.
    character->Move({0.2f, 0.f, 0.f}, true);
    // The sum of (0,0,1) and (1,0,0), normalised, is (0.7071, 0, 0.7071).
    glm::vec3 f = character->Forward();
    EXPECT_NEAR(f.x, 0.70711f, 1e-4f);
    EXPECT_NEAR(f.z, 0.70711f, 1e-4f);
    // Each move halves the angle that is left: 45, 22.5, 11.25 degrees and so on. Twenty more
    // leave far less than the tolerance.
    for (int i = 0; i < 20; ++i)
        character->Move({0.2f, 0.f, 0.f}, true);
    f = character->Forward();
    EXPECT_NEAR(f.x, 1.f, 1e-3f);

    // Straight behind: the halfway vector is zero and the facing stays.
    character->LookAngle(90.f);
    // Facing +x, the sum with -x is zero and has no direction to normalise, so the old facing must
    // be kept.
    character->Move({-1.f, 0.f, 0.f}, true);
    EXPECT_NEAR(character->Forward().x, 1.f, 1e-3f);
    // Without alignment nothing turns.
    character->Move({0.f, 0.f, 1.f}, false);
    EXPECT_NEAR(character->Forward().x, 1.f, 1e-3f);
}

}  // namespace
