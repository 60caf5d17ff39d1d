// Compound zones: pieces report to their group, which reports one enter, and one exit after
// the delay once every piece is left.

#include "Engine/Log.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "world/triggers/CompoundTriggerGroup.h"
#include "world/triggers/SubTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

// Checks how a compound zone reports its visitors by calling the trigger callbacks of its two
// pieces by hand instead of moving colliders. The fixture turns the group's enter and exit events
// into strings in one log, so the number and the order of reports are compared together. Game time
// moves only through Seconds, which is what lets a delayed exit come due. The last test covers
// SubTrigger and MouseCollider, which pass contacts and clicks on through their own events.
class CompoundTriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        zone = scene.CreateGameObject("Zone");
        group = zone->AddComponent<CompoundTriggerGroup>();
        pieceA = scene.CreateGameObject("A", zone)->AddComponent<CompoundTrigger>();
        pieceB = scene.CreateGameObject("B", zone)->AddComponent<CompoundTrigger>();
        connections += group->OnGroupTriggerEnter.Connect(
            [this](Collider& c) { log.push_back("enter " + c.gameObject().name()); });
        connections += group->OnGroupTriggerExit.Connect(
            [this](Collider& c) { log.push_back("exit " + c.gameObject().name()); });
        hero = scene.CreateGameObject("Hero")->AddComponent<SphereCollider>();
        other = scene.CreateGameObject("Other")->AddComponent<SphereCollider>();
    }
    // Runs whole frames of 1/60 s. Adding 0.5 rounds to the nearest count, so 0.45 s gives 27
    // frames even if the float product lands just under 27.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i)
            scene.Frame(1.f / 60);
    }
    Scene scene;
    GameObject* zone = nullptr;
    CompoundTriggerGroup* group = nullptr;
    CompoundTrigger* pieceA = nullptr;
    CompoundTrigger* pieceB = nullptr;
    Collider* hero = nullptr;
    Collider* other = nullptr;
    std::vector<std::string> log;
    // Declared last and so destroyed first, while the log its listeners write to and the scene
    // still exist.
    Engine::Connections connections;  // the test's listeners
};

// The hero's count goes 1, 2, 1 and never reaches zero. The second of frames is longer than the
// exit delay, so an exit started by leaving A would show in the log.
TEST_F(CompoundTriggerTest, WalkingFromOnePieceIntoAnOverlappingOneIsOneStay) {
    pieceA->OnTriggerEnter(*hero);
    pieceB->OnTriggerEnter(*hero);
    pieceA->OnTriggerExit(*hero);
    pieceB->OnTriggerStay(*hero);
    Seconds(1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Hero"}));
    EXPECT_EQ(group->InsideCount(*hero), 1);
}

// Brackets the delay: no exit after 27 frames, but one by frame 33, so it lies between 0.45 s and
// 0.55 s.
TEST_F(CompoundTriggerTest, LeavingTheLastPieceExitsAfterTheDelay) {
    pieceA->OnTriggerEnter(*hero);
    pieceA->OnTriggerExit(*hero);
    Seconds(0.45f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Hero"}));
    Seconds(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Hero", "exit Hero"}));
}

// The count fell to zero, so the return is reported as a second enter even though no exit was.
TEST_F(CompoundTriggerTest, ComingBackWithinTheDelayEntersAgainAndNeverExits) {
    pieceA->OnTriggerEnter(*hero);
    pieceA->OnTriggerExit(*hero);
    Seconds(0.2f);
    pieceB->OnTriggerEnter(*hero);
    Seconds(1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Hero", "enter Hero"}));
}

TEST_F(CompoundTriggerTest, RetriggerAllReportsEachOnceAndDropsPendingExits) {
    pieceA->OnTriggerEnter(*hero);
    pieceB->OnTriggerEnter(*hero);  // counted twice
    pieceA->OnTriggerEnter(*other);
    pieceA->OnTriggerExit(*other);  // left just now: pending exit
    pieceA->OnTriggerEnter(*other);
    pieceA->OnTriggerExit(*other);
    // Removes the enter reports made so far, leaving only what RetriggerAll adds.
    log.clear();
    group->RetriggerAll();
    EXPECT_EQ(log, (std::vector<std::string>{"exit Hero", "enter Hero"}));
    // The hero's two contacts are folded into one by the retrigger.
    EXPECT_EQ(group->InsideCount(*hero), 1);
    Seconds(1.f);
    EXPECT_EQ(log.size(), 2u);  // the pending exit of Other was dropped
}

TEST_F(CompoundTriggerTest, SubTriggerAndClickRepublishContacts) {
    auto* sub = scene.CreateGameObject("Zone2")->AddComponent<SubTrigger>();
    // This contact is not kept for later subscribers: enters is still 1 at the end.
    sub->OnTriggerEnter(*hero);  // no subscribers: nothing happens
    int enters = 0, exits = 0;
    connections += sub->OnSubTriggerEnter.Connect([&](Collider&) { ++enters; });
    connections += sub->OnSubTriggerExit.Connect([&](Collider&) { ++exits; });
    sub->OnTriggerEnter(*hero);
    sub->OnTriggerExit(*hero);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);

    ScopedLogCapture logs;
    auto* click = scene.CreateGameObject("Stack")->AddComponent<MouseCollider>();
    int clicks = 0;
    connections += click->OnObjectClicked.Connect([&] { ++clicks; });
    click->OnMouseDown();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(logs->Contains("CLICK RESOURCES"));
}
