// Haptic feedback of actions: impacts for the player only, the continuous haptic except on
// "oneplus" devices, and any completion stopping the one shared continuous haptic.

#include "CharacterTestSupport.h"
#include "Engine/Device.h"
#include "characters/ActionFactory.h"
#include "characters/CharacterAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using CharacterTest::CharacterFixture;
using CharacterTest::TestCharacter;

namespace {

// Starts actions on the player and on a customer and compares the haptics each one produces. The
// action class only exposes the base class's haptic calls; the fixture registers it under
// Terraform so that StartAction can create it. Reading Haptics() also empties the record, so each
// expectation covers just what happened since the previous read.
class BuzzingAction : public CharacterAction {
public:
    void Light() { HapticLight(); }
    void Medium() { HapticMedium(); }
    void Continuous() { HapticContinuous(); }
};

class ActionHapticsTest : public CharacterFixture {
protected:
    ActionHapticsTest() { ActionFactory::Register<BuzzingAction>(ActionList::Terraform); }
    // The factory's registrations outlive the fixture, so the entry is removed before another test
    // can start this class by accident.
    ~ActionHapticsTest() override { ActionFactory::Unregister(ActionList::Terraform); }

    // A completed action can stay attached until the frame ends, so the newest one is taken from
    // the back of the list.
    BuzzingAction* Start(TestCharacter& who) {
        who.StartAction(ActionList::Terraform, nullptr);
        std::vector<BuzzingAction*> actions;
        who.gameObject().GetComponents(actions);
        return actions.back();
    }
    // Runs 60 frames per second of time. Adding 0.5 rounds to the nearest count, so 0.3 s gives 18
    // frames even if the product falls slightly short.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i)
            Frame();
    }
    std::vector<std::string> Light(int n) { return std::vector<std::string>(n, "LightImpact"); }
};

TEST_F(ActionHapticsTest, ThePlayersActionsBuzzUntilAnyActionCompletes) {
    Load(true);
    Frame();  // the haptic manager's first frame
    // Throws away whatever loading and the first frame recorded.
    Haptics();
    BuzzingAction* action = Start(*walker);
    action->Light();
    action->Medium();
    EXPECT_EQ(Haptics(), (std::vector<std::string>{"LightImpact", "MediumImpact"}));

    action->Continuous();
    // Pulses fall at 0, 0.15, 0.30 and 0.45 s, which makes four.
    Seconds(0.5f);  // at once, then every 0.15 s
    EXPECT_EQ(Haptics(), Light(4));

    // A customer's action completing stops the shared continuous haptic too.
    GameObject* go = scene.CreateGameObject("Customer");
    auto* customer = go->AddComponent<TestCharacter>();
    customer->Init();
    // No frame runs between here and the empty check, so the player's continuous haptic, still
    // active, cannot add a pulse of its own.
    BuzzingAction* theirs = Start(*customer);
    theirs->Light();
    theirs->Medium();
    theirs->Continuous();
    EXPECT_TRUE(Haptics().empty());
    theirs->Complete();
    // Had the player's haptic survived, this half second would have recorded more pulses.
    Seconds(0.5f);
    EXPECT_TRUE(Haptics().empty());
}

TEST_F(ActionHapticsTest, NoContinuousHapticOnOnePlusDevicesWhateverTheCase) {
    Load(true);
    Frame();
    // Three spellings that differ in case, so the match has to ignore it.
    for (const char* model : {"OnePlus 9 Pro", "ONEPLUS A6013", "oneplus nord"}) {
        Device::SetModel(model);
        Haptics();
        BuzzingAction* action = Start(*walker);
        action->Continuous();
        Seconds(0.3f);
        EXPECT_TRUE(Haptics().empty()) << model;
        action->Light();
        action->Medium();
        EXPECT_EQ(Haptics(), (std::vector<std::string>{"LightImpact", "MediumImpact"})) << model;
        action->Complete();
    }
    // The same steps on another model do buzz, which shows that the silence above came from the
    // model. The first pulse comes from the call itself, before a frame runs.
    Device::SetModel("Pixel 7");
    Start(*walker)->Continuous();
    EXPECT_EQ(Haptics(), Light(1));
}

}  // namespace
