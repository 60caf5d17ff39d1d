/*
 * These tests run customers and hired workers through a loaded level, frame by frame at 60 frames
 * a second. The customer tests follow a visit from the waiting line to a machine, a request, being
 * served and leaving; the hiring tests cover levels, units, saved positions and earnings. Most of
 * them boot the level first and then drive the managers directly, watching objects, the log, the
 * coin pool and the save. Spawning passes start only with the AI manager's Init(), so a test that
 * does not call it decides itself which customers exist. Timed checks count frames, so their
 * margins depend on the frame rate.
 */
#include "DemandTestSupport.h"
#include "Engine/Animator.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "actions/ActionComponents.h"
#include "characters/AnimationEventCatcher.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterStack.h"
#include "demand/AIWorker.h"
#include "demand/UseMachineAction.h"
#include "world/elements/StackItemElement.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <functional>

namespace {

using DemandTest::DemandFixture;
using nlohmann::json;
using Varo::Tools::Pool::Pool;

class CustomerTest : public DemandFixture {
protected:
    // A used machine is not handed out, so marking them all keeps customers in the waiting line.
    // Marking them unused again lets the next pass assign one.
    void UseAllMachines(bool used) {
        for (const char* name : {"M1", "M2"})
            Machine("Room1", name)->SetUsed(used);
        Machine("Room2", "M3")->SetUsed(used);
    }
    // Runs frames until pred holds or the seconds are over; true when it held.
    template <class Pred>
    bool RunUntil(Pred pred, float seconds) {
        // The seconds become whole frames, so 3 s are 180. The condition is tested before each
        // frame and once more after the last, so one that becomes true in the final frame still
        // counts.
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    // Places a customer on the machine as if it came through the line and settled.
    AICustomer* SettledCustomerOn(MachineElement* machine) {
        // The newest customer is the last in the list. SetMachine() must come before
        // StartAction(), because a customer completes the action at once when the machine is not
        // its own. The machine counts as used from then on, and no walking is involved.
        ai->SpawnCustomer();
        AICustomer* customer = Customers().back();
        Frame();  // first frame: marked a customer
        customer->SetMachine(machine);
        customer->StartAction(ActionList::UseMachine, machine);
        return customer;
    }
    Engine::ScopedLogCapture log;
};

TEST_F(CustomerTest, LineSlotsRunAlongXAndTakeTenCustomers) {
    Boot();
    // With a free machine, the first customer would be sent off instead of staying in the line,
    // and the counts below would not hold.
    UseAllMachines(true);
    ai->Init();
    WaitingLine* line = ai->Line();
    ASSERT_NE(line, nullptr);
    // Slot 0 is at x = -10 and each further slot one unit along +x, so slot 3 is at -10 + 3 = -7.
    EXPECT_EQ(line->GetSlotPosition(0), glm::vec3(-10, 0, 0));
    EXPECT_EQ(line->GetSlotPosition(3), glm::vec3(-7, 0, 0));
    // One customer a pass, every 1.5 s, until the line is full; none after that.
    EXPECT_EQ(line->Count(), 1);
    Seconds(1.5f);
    EXPECT_EQ(line->Count(), 2);
    // Init() runs the first pass itself and the others follow every 1.5 s, so the tenth customer
    // comes at 9 * 1.5 = 13.5 s. By now 15 s have passed, and a full line takes no more.
    Seconds(13.5f);
    EXPECT_EQ(line->Count(), 10);
    EXPECT_TRUE(line->IsFull());
    Seconds(3.f);
    EXPECT_EQ(Customers().size(), 10u);
    // The customers walk to their slots.
    EXPECT_NEAR(
        glm::distance(line->CustomerAt(0)->transform().position(), line->GetSlotPosition(0)), 0.f,
        0.6f);
}

TEST_F(CustomerTest, FreeMachinesAreActiveUnusedMachinesChosenAtRandom) {
    Boot();
    Machine("Room2", "M3")->gameObject().SetActive(false);
    Machine("Room1", "M1")->SetUsed(true);
    // M3 is inactive and M1 used, which leaves M2 as the only candidate. Repeating the call shows
    // that the random choice cannot reach the other two.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ai->GetFreeMachine(), Machine("Room1", "M2"));
    Machine("Room1", "M1")->SetUsed(false);
    bool sawM1 = false;
    bool sawM2 = false;
    // With two candidates and an even choice, 40 picks miss one of them about once in 2^39 runs,
    // so this does not fail by chance in practice.
    for (int i = 0; i < 40; ++i) {
        MachineElement* m = ai->GetFreeMachine();
        sawM1 |= m == Machine("Room1", "M1");
        sawM2 |= m == Machine("Room1", "M2");
    }
    EXPECT_TRUE(sawM1 && sawM2);
    UseAllMachines(true);
    EXPECT_EQ(ai->GetFreeMachine(), nullptr);
}

TEST_F(CustomerTest, OnePassHandsOutOneMachineAndTheLineStepsUp) {
    Boot();
    // Switched off for the whole test, so that marking every machine unused later frees just M1
    // and M2 for the pass.
    Machine("Room2", "M3")->gameObject().SetActive(false);
    UseAllMachines(true);
    ai->Init();
    // The extra 0.1 s keeps the check clear of the pass at 4.5 s, so rounding in the frame times
    // cannot move that pass to the other side of it.
    Seconds(4.6f);  // passes at 0, 1.5, 3, 4.5: four customers queued
    WaitingLine* line = ai->Line();
    ASSERT_EQ(line->Count(), 4);
    AICustomer* first = line->CustomerAt(0);
    AICustomer* second = line->CustomerAt(1);
    UseAllMachines(false);
    // Four waiting plus one joining, less the one sent off, leaves four. Two machines are free but
    // one is taken, so a pass gives out a single machine.
    Seconds(1.5f);  // next pass: a fifth joins, one machine goes to the first
    EXPECT_EQ(first->Machine() != nullptr, true);
    // The machine is taken when it is assigned, before its customer arrives, so a later pass
    // cannot give it to someone else.
    EXPECT_TRUE(first->Machine()->IsUsed());
    EXPECT_EQ(line->CustomerAt(0), second);
    EXPECT_EQ(line->Count(), 4);
    int used = 0;
    for (const char* name : {"M1", "M2"})
        used += Machine("Room1", name)->IsUsed() ? 1 : 0;
    EXPECT_EQ(used, 1);
    // The second steps up to slot 0.
    EXPECT_TRUE(RunUntil(
        [&] {
            return glm::distance(second->transform().position(), line->GetSlotPosition(0)) < 0.6f;
        },
        3.f));
}

TEST_F(CustomerTest, RequestIsForAStackOfTheMachinesRoomAfterTheDelayAndTwoFrames) {
    // With the pears open the request may be for an apple or a pear, so the checks below use the
    // request's own content instead of a fixed name.
    Boot(true, /*pearsActive=*/true);
    MachineElement* machine = Machine("Room1", "M1");
    AICustomer* customer = SettledCustomerOn(machine);
    ASSERT_NE(customer->GetComponent<UseMachineAction>(), nullptr);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "WORKING ON MACHINE : M1"));
    // The agent is off while the customer is on the machine, so navigation does not move it from
    // there.
    EXPECT_FALSE(customer->Agent()->enabled());
    Engine::GameObject* picto = customer->RequestPicto();
    // 0.5 s is 30 frames; the request shows on the 32nd frame.
    for (int i = 0; i < 31; ++i) {
        // 30 frames of delay plus two more make 32, so the request must stay hidden through frame
        // 31. ASSERT stops at the first early frame and the message names it.
        Frame();
        ASSERT_FALSE(picto->activeSelf()) << "frame " << i + 1;
    }
    Frame();
    ASSERT_TRUE(picto->activeSelf());
    StackItemElement* request = customer->RequestedResource();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetRoomName(), "room1");
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "REQUESTING : " + request->Content()));
    EXPECT_EQ(picto->FindChild("Picto")->GetComponent<Engine::Image>()->sprite(),
              "icon_" + request->Content());
}

TEST_F(CustomerTest, RequestsOnlyActiveStacks) {
    Boot();  // the pears are switched off
    // Five rounds on alternating machines make a lucky result unlikely: if the pears were still
    // counted and chosen evenly, five apples in a row would come up once in 32 runs.
    for (int round = 0; round < 5; ++round) {
        AICustomer* customer = SettledCustomerOn(Machine("Room1", round % 2 ? "M2" : "M1"));
        Seconds(0.6f);
        ASSERT_NE(customer->RequestedResource(), nullptr);
        EXPECT_EQ(customer->RequestedResource()->Content(), "apple");
        // Destroy() takes effect at the end of a frame, so the frame after it clears the customer
        // away before the next round spawns one.
        scene.Destroy(&customer->gameObject());
        Frame();
    }
}

TEST_F(CustomerTest, AMachineWhoseRoomHasNothingToAskForLetsItsCustomerGoUnpaid) {
    Boot();
    MachineElement* machine = Machine("Room2", "M3");
    AICustomer* customer = SettledCustomerOn(machine);
    Seconds(0.6f);
    EXPECT_EQ(customer->RequestedResource(), nullptr);
    EXPECT_FALSE(customer->RequestPicto()->activeSelf());
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "AICustomer: nothing to request in the room of machine M3, the "
                              "customer leaves unpaid"));
    EXPECT_TRUE(machine->IsUsed());
    // The customer does not leave the moment it finds nothing: the machine is still used at 0.6 s
    // and is free by 2.65 s.
    Seconds(2.05f);
    EXPECT_FALSE(machine->IsUsed());
    EXPECT_EQ(customer->GetComponent<UseMachineAction>(), nullptr);
    // Coins that are paid come out of this pool, so all four lying idle means none was given. In
    // the test of a served customer three go out and one stays.
    EXPECT_EQ(Pool::Instance()->IdleCount("drop_coin"), 4);  // nothing paid
}

TEST_F(CustomerTest, ThePlayerCarryingTheItemIsServedOnceAndTheCustomerLeaves) {
    Boot();
    Player* player = characters->GetPlayer();
    CharacterStack* stack = player->Stack();
    stack->AddToStack("apple");
    stack->AddToStack("pear");
    stack->AddToStack("apple");
    MachineElement* machine = Machine("Room1", "M1");
    AICustomer* customer = SettledCustomerOn(machine);
    // No request is shown in the first half second, so the player's arrival must take nothing from
    // the stack, although it already holds both kinds of item.
    machine->OnPlayerEnterZone.Raise();  // before the request: nothing
    EXPECT_EQ(stack->StackHeight(), 3);
    Seconds(0.6f);
    ASSERT_NE(customer->RequestedResource(), nullptr);
    machine->OnPlayerEnterZone.Raise();
    EXPECT_TRUE(customer->ResourceFilled());
    EXPECT_FALSE(customer->RequestPicto()->activeSelf());
    EXPECT_EQ(stack->StackHeight(), 2);
    // The stack was apple, pear, apple from the bottom up. The search for the wanted item starts
    // at the top, so the third one goes and the order of the others is kept.
    EXPECT_EQ(stack->ItemIds(), (std::vector<std::string>{"apple", "pear"}));  // the upper one
    EXPECT_EQ(Pool::Instance()->IdleCount("drop_coin"), 1);                    // 3 coins out
    machine->OnPlayerEnterZone.Raise();                                        // served already
    EXPECT_EQ(stack->StackHeight(), 2);
    // Being served does not free the machine at once: it is still used 1.9 s later and free at 2.1
    // s.
    Seconds(1.9f);
    EXPECT_TRUE(machine->IsUsed());
    Seconds(0.2f);
    EXPECT_FALSE(machine->IsUsed());
    // It walks out and goes within about 5.48 units of the exit.
    const Engine::ObjectId id = customer->gameObject().Id();
    const glm::vec3 exit = world->GetCustomerExit();
    float lastDistance = 0.f;
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* c = Engine::Object::Find(id);
            if (!c) return true;
            // Measured on each frame while the customer still exists, so after the loop it holds
            // the distance at which it was last seen.
            lastDistance =
                glm::distance(static_cast<Engine::GameObject*>(c)->transform().position(), exit);
            return false;
        },
        20.f));
    // The lower bound shows that the customer does not walk all the way to the exit. The upper one
    // allows 0.5 because the last measurement is taken before the step that brings it inside the
    // limit.
    EXPECT_GT(lastDistance, 4.5f);
    EXPECT_LE(lastDistance, 5.48f + 0.5f);
}

// A customer who walked out is handed back to the manager and comes again as a new one: a new
// object id, nothing of its last visit left, and it works through a whole visit again.
// A hired unit fetches from its room's stack with the stack action and serves; a customer the
// player is about to serve (the item on the back, beside the machine) is left to the player
// until the player walks away.
TEST_F(CustomerTest, AWorkerLeavesToThePlayerACustomerItIsServingThenServesIt) {
    RegisterActionComponents();
    resources.Write("ActionParameters/StackParameters",
                    R"({ "type": "StackActionParameters", "StartDelay": 0.1, "Interval": 0.1 })");
    // The apple stack with a zone to stand in.
    json level = Level();
    // The lambda calls itself, so it needs a named std::function with a declared type. It replaces
    // the children of the "Apples" node, then descends into the new ones too; the recursion ends
    // there because they have no children.
    std::function<void(json&)> giveZone = [&](json& node) {
        if (node.value("name", "") == "Apples")
            node["children"] = {
                {{"name", "Zone"},
                 {"components",
                  {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 3}}},
                   {{"type", "SubTrigger"}}}}}};
        if (node.contains("children"))
            for (json& child : node["children"])
                giveZone(child);
    };
    giveZone(level);
    Load(level);
    // The level was altered, so these steps are done here instead of by Boot(). The world is
    // assembled first, the pears are closed before anyone can ask for them, and the managers are
    // then fetched from the scene that was just loaded.
    Assemble();
    Get("/World/Room1/Elements/Pears")->SetActive(false);
    characters = CharactersManager::Instance();
    ai = AIManager::Instance();
    characters->Init();

    Player* player = characters->GetPlayer();
    MachineElement* machine = Machine("Room1", "M1");
    // Close beside the machine with the wanted item on the back, the player counts as about to
    // serve this customer, and that is what holds the worker off.
    player->WarpTo(machine->transform().position() + glm::vec3(-2.3f, 0.f, 0.f));
    player->Stack()->AddToStack("apple");
    AICustomer* customer = SettledCustomerOn(machine);
    ai->UpgradeWorkerLevel("farmer");
    AIWorker* unit = characters->GetWorkerFromId("farmer");
    ASSERT_NE(unit, nullptr);
    // Long enough for the unit to walk to the stack and fill up, so the unserved customer below is
    // a matter of the rule and not of time.
    Seconds(10.f);
    ASSERT_EQ(customer->RequestedResource()->Content(), "apple");
    EXPECT_FALSE(customer->ResourceFilled()) << "left to the player beside the machine";
    EXPECT_EQ(unit->Target(), nullptr);
    EXPECT_EQ(unit->Carried(), unit->MaxCapacity()) << "filled up at the stack meanwhile";
    EXPECT_TRUE(Get<StackItemElement>("/World/Room1/Elements/Apples")->HasInZone(*unit))
        << "waiting at the stack";

    // Away from the machine the player no longer claims the customer, although the apple is still
    // on the back. That the player's stack stays at 1 shows the item came from the worker.
    player->WarpTo({-20.f, 0.f, 10.f});
    ASSERT_TRUE(RunUntil([&] { return customer->ResourceFilled(); }, 20.f));
    EXPECT_TRUE(customer->ServedByWorker());
    EXPECT_EQ(player->Stack()->StackHeight(), 1) << "the player's apple stays";
    EXPECT_EQ(unit->Stack()->StackHeight(), unit->MaxCapacity() - 1) << "one apple given";
    EXPECT_EQ(ai->ServedByWorkers(), 1);
    EXPECT_EQ(ai->ServedByPlayer(), 0);
}

TEST_F(CustomerTest, ACustomerWhoLeftComesBackAsANewCustomer) {
    Boot();
    characters->GetPlayer()->Stack()->AddToStack("apple");
    MachineElement* machine = Machine("Room1", "M1");
    AICustomer* customer = SettledCustomerOn(machine);
    Seconds(0.6f);
    machine->OnPlayerEnterZone.Raise();
    ASSERT_TRUE(customer->ResourceFilled());
    // Read during the first visit, since the same object carries another id when it comes back.
    const Engine::ObjectId oldId = customer->gameObject().Id();
    ASSERT_TRUE(RunUntil([&] { return ai->IdleCustomerCount() == 1; }, 20.f));
    EXPECT_EQ(Engine::Object::Find(oldId), nullptr);  // reads as gone
    // The object itself is kept, inactive, for the next customer, so the pointer can still be used
    // although the old id finds nothing.
    EXPECT_FALSE(customer->gameObject().activeSelf());
    EXPECT_TRUE(Customers().empty());

    UseAllMachines(false);
    ai->SpawnCustomer();
    ASSERT_EQ(Customers().size(), 1u);
    // The same object is used again under a new id, so an id kept from the first visit cannot be
    // mistaken for the new customer.
    EXPECT_EQ(Customers().back(), customer);
    EXPECT_EQ(ai->IdleCustomerCount(), 0);
    EXPECT_NE(customer->gameObject().Id(), oldId);
    EXPECT_TRUE(customer->gameObject().activeInHierarchy());
    EXPECT_EQ(customer->Machine(), nullptr);
    EXPECT_EQ(customer->RequestedResource(), nullptr);
    EXPECT_FALSE(customer->ResourceFilled());
    EXPECT_FALSE(customer->RequestPicto()->activeSelf());
    EXPECT_EQ(customer->ModelPivot()->transform().localPosition(), glm::vec3(0.f));
    EXPECT_EQ(customer->Animator()->GetAnimator()->CurrentStateName(0), "Idle");
    EXPECT_NEAR(glm::distance(customer->transform().position(), ai->CustomerSpawn()), 0.f, 0.01f);

    Frame();
    // The steps of SettledCustomerOn(), written out because the customer has already been spawned.
    // Reaching a second request shows that no flag from the first visit blocks it.
    customer->SetMachine(machine);
    customer->StartAction(ActionList::UseMachine, machine);
    Seconds(0.6f);
    ASSERT_NE(customer->RequestedResource(), nullptr);
    EXPECT_TRUE(customer->RequestPicto()->activeSelf());
}

TEST_F(CustomerTest, APlayerWithoutTheItemChangesNothing) {
    Boot();
    // The pear is not what is asked for: Boot() leaves the pear stack closed, so Room1 can only
    // request an apple.
    characters->GetPlayer()->Stack()->AddToStack("pear");
    MachineElement* machine = Machine("Room1", "M1");
    AICustomer* customer = SettledCustomerOn(machine);
    Seconds(0.6f);
    machine->OnPlayerEnterZone.Raise();
    EXPECT_FALSE(customer->ResourceFilled());
    EXPECT_TRUE(customer->RequestPicto()->activeSelf());
    EXPECT_EQ(characters->GetPlayer()->Stack()->StackHeight(), 1);
    EXPECT_EQ(Pool::Instance()->IdleCount("drop_coin"), 4);
}

TEST_F(CustomerTest, AnotherMachineThanItsOwnCompletesAtOnce) {
    Boot();
    MachineElement* own = Machine("Room1", "M1");
    MachineElement* other = Machine("Room1", "M2");
    ai->SpawnCustomer();
    AICustomer* customer = Customers().back();
    Frame();
    customer->SetMachine(own);
    // The action is started on M2 while the customer belongs to M1. It must end without the
    // effects of settling: no log line, no action component left, and the agent still on.
    customer->StartAction(ActionList::UseMachine, other);
    Frame();
    EXPECT_EQ(customer->GetComponent<UseMachineAction>(), nullptr);
    EXPECT_TRUE(customer->Agent()->enabled());
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Info, "WORKING ON MACHINE : M2"));
}

TEST_F(CustomerTest, EveryPunchSwingsTheBoxingBag) {
    Boot();
    MachineElement* machine = Machine("Room1", "M2");
    AICustomer* customer = SettledCustomerOn(machine);
    int events = 0;
    // Counts the events independently of the bag, so a failure shows whether the animation or the
    // swing is at fault.
    customer->gameObject()
        .GetComponentInChildren<AnimationEventCatcher>()
        ->OnAnimationEventCatched.Subscribe([&](const std::string&) { ++events; });
    Engine::Transform& bag =
        Get("/World/Room1/Elements/M2/BoxingBag_01/BoxingBag_01_Bag")->transform();
    float largest = 0.f;
    // 60 frames are one second, which is two loops of 0.5 s and so two events. The bag swings back
    // between punches, so the largest angle is kept rather than the last.
    for (int i = 0; i < 60; ++i) {  // "Box" loops every 0.5 s with one event
        Frame();
        largest = std::max(largest, glm::degrees(glm::angle(bag.localRotation())));
    }
    EXPECT_EQ(events, 2);
    EXPECT_GT(largest, 5.f) << "the bag swings towards 10 degrees";
    // Off the machine, the customer's animation no longer reaches it: the bag comes to rest.
    customer->StopCurrentAction(ActionList::UseMachine, nullptr);
    // One second without new punches lets the swing die down to the small angle allowed below.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_LE(glm::degrees(glm::angle(bag.localRotation())), 0.5f);
}

TEST_F(CustomerTest, AMachineThatGoesAwayOrCannotBeReachedIsGivenUp) {
    Boot();
    MachineElement* hidden = Machine("Room1", "M1");
    ai->SpawnCustomer();
    AICustomer* first = Customers().back();
    Frame();
    // Only assigned, with no action started: the machine disappears while the customer is still on
    // its way. One frame after that the machine must be unused again, or it would stay reserved
    // for a customer who never comes.
    first->SetMachine(hidden);
    Frame();
    hidden->gameObject().SetActive(false);
    Frame();
    EXPECT_FALSE(hidden->IsUsed());
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "AICustomer: machine M1 is gone, the customer leaves"));

    // A machine without a zone: the customer stands at it and never settles.
    MachineElement* noZone = Machine("Room1", "M2");
    // Removed at once so that the customer assigned below never finds it. The loop then waits for
    // the customer to give up, which shows as the machine becoming unused.
    scene.DestroyImmediate(scene.Find("/World/Room1/Elements/M2/Zone"));
    ai->SpawnCustomer();
    AICustomer* second = Customers().back();
    Frame();
    second->SetMachine(noZone);
    EXPECT_TRUE(RunUntil([&] { return !noZone->IsUsed(); }, 20.f));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "AICustomer: machine M2 cannot be reached, the customer leaves"));
}

// -- Workers and character persistence --------------------------------------------------------

class WorkerHiringTest : public DemandFixture {
protected:
    Varo::Core::SaveManager& Save() { return *Varo::Core::SaveManager::Instance(); }
    int Units(const std::string& id) {
        int n = 0;
        // Handles whose unit has been destroyed are skipped. The sum reads as (handle alive and id
        // equal) ? 1 : 0, since the conditional binds last.
        for (const auto& h : characters->Characters())
            n += h.Get() && h->WorkerId() == id ? 1 : 0;
        return n;
    }
};

TEST_F(WorkerHiringTest, SingleUnitKindLevelsUpItsUnit) {
    Boot();
    ai->UpgradeWorkerLevel("miner");
    EXPECT_EQ(Save().GetInt("w_levelminer", 0), 1);
    ASSERT_EQ(Units("miner"), 1);
    AIWorker* unit = characters->GetWorkerFromId("miner");
    EXPECT_EQ(unit->Level(), 1);
    const glm::vec3 p = characters->GetPlayer()->transform().position();
    // A hired unit appears near the player, at most one unit away on each axis; the 0.01 covers
    // rounding.
    EXPECT_LE(std::abs(unit->transform().position().x - p.x), 1.01f);
    EXPECT_LE(std::abs(unit->transform().position().z - p.z), 1.01f);
    ai->UpgradeWorkerLevel("miner");
    // The second upgrade raises the unit that is already there, so the pointer from before stays
    // good and its level reads 2.
    EXPECT_EQ(Units("miner"), 1);
    EXPECT_EQ(unit->Level(), 2);
    EXPECT_EQ(Save().GetInt("w_levelminer", 0), 2);
}

TEST_F(WorkerHiringTest, OneUnitPerLevelKindHiresAUnitEachTimeAndComesBackAtTheSavedPlace) {
    Boot();
    for (int i = 0; i < 3; ++i)
        ai->UpgradeWorkerLevel("farmer");
    EXPECT_EQ(Units("farmer"), 3);
    // For this kind the stored level is the number of units: three upgrades give three units, each
    // of level 1.
    for (const auto& h : characters->Characters())
        EXPECT_EQ(h->Level(), 1);
    characters->GetPlayer()->WarpTo({12.5f, 0.f, -3.25f});
    characters->GetWorkerFromId("farmer")->WarpTo({4.f, 0.f, 4.f});
    characters->Characters().back()->WarpTo({6.f, 0.f, 2.f});
    characters->SaveCharactersPosition();
    EXPECT_EQ(Save().GetString("c_position_player", ""), "12.5;-3.25");
    // All units of a kind write to the same key, so each overwrites the one before. That is why
    // all three farmers come back at (6, 2) below.
    EXPECT_EQ(Save().GetString("c_position_farmer", ""), "6;2");  // the last unit wins

    // A new run on the same store.
    NextLaunch();
    EXPECT_EQ(Units("farmer"), 3);
    for (const auto& h : characters->Characters()) {
        EXPECT_NEAR(h->transform().position().x, 6.f, 0.01f);
        EXPECT_NEAR(h->transform().position().z, 2.f, 0.01f);
    }
    EXPECT_NEAR(characters->GetPlayer()->transform().position().x, 12.5f, 0.01f);
    EXPECT_NEAR(characters->GetPlayer()->transform().position().z, -3.25f, 0.01f);
}

TEST_F(WorkerHiringTest, OnlyWorkerKindsAreHiredUpToTheirHighestLevel) {
    Boot();
    Engine::ScopedLogCapture log;
    ai->UpgradeWorkerLevel("ghost");
    EXPECT_FALSE(Save().HasKey("w_levelghost")) << "not in the configuration";
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "AIManager: no upgrade: \"ghost\" is not in the workers "
                              "configuration"));
    ai->UpgradeWorkerLevel("visitor");
    EXPECT_FALSE(Save().HasKey("w_levelvisitor")) << "a customer kind";
    EXPECT_TRUE(characters->Characters().empty());

    // Lowered so the limit is reached quickly: of the four upgrades two take effect, and the other
    // two change neither the stored level nor the number of units.
    ai->WorkersConfig().MaxLevel = 2;
    for (int i = 0; i < 4; ++i)
        ai->UpgradeWorkerLevel("farmer");
    EXPECT_EQ(Save().GetInt("w_levelfarmer", 0), 2);
    EXPECT_EQ(Units("farmer"), 2);
}

// The highest level is the configuration's: a single rising unit goes past 20 to it (the
// curves go on), while a kind of one unit per level stops at its bound on units.
TEST_F(WorkerHiringTest, ASingleUnitRisesToTheConfiguredLevelAndUnitsStayBounded) {
    Boot();
    ai->WorkersConfig().MaxLevel = 50;
    // Written straight to the save, which spares 49 upgrades. The manager reads the stored level
    // when asked, so no relaunch is needed.
    Save().SetInt("w_levelminer", 49);
    Save().SetInt("w_levelfarmer", 49);
    EXPECT_EQ(ai->GetWorkerLevel("miner"), 49);
    EXPECT_TRUE(ai->CanUpgradeWorker("miner"));
    ai->UpgradeWorkerLevel("miner");
    EXPECT_EQ(Save().GetInt("w_levelminer", 0), 50);
    std::string why;
    EXPECT_FALSE(ai->CanUpgradeWorker("miner", &why));
    EXPECT_EQ(why, "\"miner\" is at its highest level, 50");
    // The same stored 49 reads differently by kind: the miner counts as 49 and can still rise to
    // 50, while the farmer is held to the bound on units and cannot be upgraded.
    EXPECT_EQ(ai->GetWorkerLevel("farmer"), WorkersData::c_maxUnits);
    EXPECT_FALSE(ai->CanUpgradeWorker("farmer"));
}

// Stored levels from an older build or an edit: a customer kind's is ignored, a worker kind's
// is held to the highest level (one unit per level would otherwise flood the scene).
TEST_F(WorkerHiringTest, StoredLevelsOfCustomerKindsAreIgnoredAndOthersHeldToTheHighest) {
    Boot();
    Save().SetInt("w_levelvisitor", 3);
    Save().SetInt("w_levelfarmer", 5000);
    Engine::ScopedLogCapture log;
    // The stored levels are applied when the managers start on a new scene, so the edits above
    // need a launch to show. 5000 becomes 20 farmers, and the visitor level hires nobody.
    NextLaunch();
    EXPECT_EQ(Units("visitor"), 0);
    EXPECT_EQ(Units("farmer"), ai->WorkersConfig().MaxLevel);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "AIManager: the level stored for \"visitor\" is ignored: it is not "
                              "a worker kind"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "AIManager: the stored level 5000 of \"farmer\" is held to 20"));
}

// A second "loading" in the same scene: neither manager starts over (no second spawning
// loop, no second hire of the stored workers).
TEST_F(WorkerHiringTest, EveryManagerInitialisesOncePerScene) {
    Boot();
    ai->UpgradeWorkerLevel("farmer");
    // Boot() has already initialised the characters manager but not this one, so this is its first
    // real start. The log capture begins after it, so the two warnings come from the repeated
    // calls.
    ai->Init();
    Engine::ScopedLogCapture log;
    characters->Init();
    ai->Init();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "CharactersManager: already initialised"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "AIManager: already initialised"));
    EXPECT_EQ(Units("farmer"), 1);
    for (int i = 0; i < 240; ++i)
        Frame();  // 4 s: one customer per spawning pass of 1.5 s
    // Passes at 0, 1.5 and 3 s give three customers within 4 s; a second spawning loop would bring
    // about twice as many.
    EXPECT_LE(Customers().size(), 3u);
}

TEST_F(WorkerHiringTest, RemoveStoneWorkerDismissesOnlyTheStoneUnitsOfThatRoom) {
    Boot();
    ai->UpgradeWorkerLevel("farmer");
    ai->UpgradeWorkerLevel("miner");   // stone, room2
    ai->UpgradeWorkerLevel("digger");  // stone, room1
    ai->UpgradeWorkerLevel("farmer");
    // Two farmers and a digger stay, in the order they were hired. The miner's stored level goes
    // to 0 as well, or the next launch would hire it again.
    characters->RemoveStoneWorker("room2");
    std::vector<std::string> ids;
    for (const auto& h : characters->Characters())
        ids.push_back(h->WorkerId());
    EXPECT_EQ(ids, (std::vector<std::string>{"farmer", "digger", "farmer"}));
    // The default of -1 tells a level stored as 0 from a key that is missing.
    EXPECT_EQ(Save().GetInt("w_levelminer", -1), 0);
    EXPECT_EQ(Save().GetInt("w_leveldigger", -1), 1);
    EXPECT_EQ(Save().GetInt("w_levelfarmer", -1), 2);
}

TEST_F(WorkerHiringTest, UnitsWalkFasterWhileSpecialModeRuns) {
    Boot();
    ai->UpgradeWorkerLevel("miner");
    AIWorker* unit = characters->GetWorkerFromId("miner");
    ASSERT_NE(unit, nullptr);
    const float speed = unit->Agent()->speed();
    characters->AddSpecialTime();
    // The unit takes up the new speed in its own update, so one frame has to pass before the
    // check.
    Frame();
    EXPECT_FLOAT_EQ(unit->Agent()->speed(), speed * 1.5f);
    // One second past the 120 s of a grant. The speed must return to the exact earlier value, so
    // the factor of 1.5 is not applied again and again.
    Seconds(121.f);
    EXPECT_FLOAT_EQ(unit->Agent()->speed(), speed);
}

// What the hired units earn in an hour of play: their resource's price times the smaller of
// what they walk and what their room asks of that resource. Room1 has two machines and the
// apple stack (3 coins); the pear stack shares the room's requests when it is open.
TEST_F(WorkerHiringTest, AnHourOfPlayEarnsTheSmallerOfTheUnitsPaceAndTheRoomsDemand) {
    struct Case {
        int farmers;
        bool pearsOpen;
        float coins;
    };
    // One apple brings 3 coins. A unit's pace of 720 an hour meets a demand of 720, giving 2160
    // coins; with the pears open only 360 requests are for apples, giving 1080. Three units could
    // carry 2160 apples, but the demand holds them to 720.
    const Case cases[] = {
        {0, false, 0.f},          // nobody hired
        {1, false, 3.f * 720.f},  // one unit walks 720, two machines ask 720
        {1, true, 3.f * 360.f},   // the pears take half the requests
        {3, false, 3.f * 720.f},  // the room asks no more than 720
    };
    for (const Case& c : cases) {
        while (!scene.roots().empty())
            scene.DestroyImmediate(scene.roots().back().get());
        // The store outlives the scene, so the level of the case before would bring its farmers
        // back at the next boot and the hires below would add to them.
        store->SetInt("w_levelfarmer", 0);  // each case hires from none
        Boot(true, c.pearsOpen);
        for (int i = 0; i < c.farmers; ++i)
            ai->UpgradeWorkerLevel("farmer");
        EXPECT_FLOAT_EQ(ai->WorkersCoinsPerHourOfPlay(), c.coins)
            << c.farmers << " farmers, pears " << c.pearsOpen;
    }
}

TEST(CharacterPositionText, WritesXAndZAndReadsThemBack) {
    struct Case {
        glm::vec3 position;
        const char* text;
    };
    const Case cases[] = {{{12.5f, 0.8f, -3.25f}, "12.5;-3.25"},
                          {{0.f, 3.f, 1e9f}, "0;1E+09"},
                          {{0.1f, 0.f, -7.f}, "0.1;-7"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CharactersManager::PositionToText(c.position), c.text);
        const auto back = CharactersManager::TextToPosition(c.text);
        ASSERT_TRUE(back.has_value());
        // Compared exactly, not within a tolerance: the text must hold enough digits to give back
        // the same float, as with 0.1, which is written as "0.1".
        EXPECT_EQ(back->x, c.position.x);
        EXPECT_EQ(back->y, 0.f);
        EXPECT_EQ(back->z, c.position.z);
    }
    for (const char* bad : {"", "12.5", "a;b", "1;", ";2", "1,5;2"})
        EXPECT_FALSE(CharactersManager::TextToPosition(bad).has_value()) << bad;
}

}  // namespace
