/*
 * Exercises the id lists, the state manager, the base game manager and the finite-state machine
 * through their public calls, comparing recorded strings with the expected sequence. An id list
 * decides which states the manager accepts; an accepted change moves the current id to the
 * previous one and raises an event, which the game manager's handler receives. The component tests
 * build objects in the fixture's scene and step it with Frame(), because start-up, updates and
 * deferred destruction happen there. Listeners and fake states write to vectors in call order, so
 * the order of calls is checked along with their content.
 */
#include "Engine/Log.h"
#include "GameCoreTestSupport.h"
#include "Varo/Core/BaseGameManager.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateIds.h"
#include "Varo/Core/StateManager.h"
#include "Varo/FX/ParticleIds.h"
#include "Varo/Inventory/BuyMethodIds.h"
#include "Varo/Inventory/CurrencyIds.h"
#include "Varo/Inventory/ItemIds.h"
#include "Varo/Inventory/ItemTypeIds.h"
#include "Varo/Tools/FSM/FSMBehaviour.h"
#include "Varo/Tools/Pool/PoolIds.h"
#include "Varo/UI/ViewIds.h"
#include "demand/WorkerIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using GameCoreTest::SceneFixture;
using GameCoreTest::TempResources;
using Varo::Core::BaseGameManager;
using Varo::Core::IdList;
using Varo::Core::StateManager;
using Strings = std::vector<std::string>;

namespace {

// ---------------------------------------------------------------------------------------------
// Identifier lists

TEST(IdListTest, NewListsHoldTheirDefaultEntries) {
    // Storing each list as a plain IdList keeps just the base part, so the defaults must already
    // be in Ids once the constructor has run.
    const std::vector<std::pair<IdList, Strings>> cases = {
        {Varo::Core::StateIds{}, {"menu", "game", "success", "failed"}},
        {Varo::UI::ViewIds{}, {"menu", "game", "success", "failed", "message", "settings"}},
        {Varo::Tools::Pool::PoolIds{}, {}},
        {Varo::FX::ParticleIds{}, {}},
        {Varo::Inventory::ItemIds{}, {}},
        {Varo::Inventory::ItemTypeIds{}, {"skin", "decoration"}},
        {Varo::Inventory::BuyMethodIds{}, {"currency", "rewarded", "free"}},
        {Varo::Inventory::CurrencyIds{}, {"coin"}},
        {WorkerIds{}, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].first.Ids, cases[i].second) << "case " << i;
}

TEST(IdListTest, ExistsComparesExactly) {
    const IdList list({"menu", "game"});
    struct Case {
        const char* value;
        bool expected;
    };
    // A match needs the same case and length: "menu " with its trailing space is as unknown as
    // "Menu".
    for (const Case& c : {Case{"menu", true}, Case{"game", true}, Case{"Menu", false},
                          Case{"MENU", false}, Case{"menu ", false}, Case{"", false}})
        EXPECT_EQ(list.Exists(c.value), c.expected) << '"' << c.value << '"';
    // The empty string gets no special treatment. StateManager relies on this, since its initial
    // id is "" and must not pass as a listed state.
    EXPECT_FALSE(IdList().Exists(""));
    EXPECT_FALSE(IdList().Exists("menu"));
}

TEST(IdListTest, LoadReplacesEntriesAndRefusesBadFiles) {
    TempResources resources;
    resources.Write("Good", R"({"Ids": ["a", "b"]})");
    resources.Write("WrongType", R"({"Ids": ["a", 2]})");
    // The key differs from the good file just by its lower-case i, so keys are matched
    // case-sensitively and a list without "Ids" is an error, not an empty list.
    resources.Write("Misspelt", R"({"ids": ["a"]})");
    resources.Write("NotJson", R"({"Ids": [)");

    // Starts with four default entries, so ending up with exactly "a" and "b" shows that Load
    // replaces the list and does not append to it.
    Varo::Core::StateIds list;
    EXPECT_TRUE(list.Load("Good"));
    EXPECT_EQ(list.Ids, (Strings{"a", "b"}));

    // The same list goes through each failure in turn. WrongType has a valid first entry, so a
    // loader that stored entries while still reading would leave just "a" here.
    for (const char* bad : {"WrongType", "Misspelt", "NotJson", "Missing"}) {
        ScopedLogCapture log;
        EXPECT_FALSE(list.Load(bad)) << bad;
        EXPECT_EQ(list.Ids, (Strings{"a", "b"})) << bad << " left the list as it was";
        // For an absent file the false result is the signal; whether a line is also logged is left
        // open here. StateManager reports the missing file with its own message.
        if (std::string(bad) != "Missing") {
            EXPECT_FALSE(log->Lines().empty()) << bad << " says what is wrong";
        }
    }
    ScopedLogCapture log;
    list.Load("WrongType");
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Error);
    // The path after the file name counts entries from zero, so /Ids/1 points at the number 2, the
    // second entry of the array.
    EXPECT_NE(log->Lines()[0].message.find("WrongType.json: /Ids/1"), std::string::npos)
        << log->Lines()[0].message;
}

TEST(IdListTest, ShippedListsHoldWhatTheGameNeeds) {
    Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
    Varo::Core::StateIds states;
    ASSERT_TRUE(states.Load("StateIds"));
    // "loading" is not among the defaults of a new StateIds, so finding it shows that the entries
    // came from the file.
    for (const char* id : {"loading", "menu", "game", "success", "failed"})
        EXPECT_TRUE(states.Exists(id)) << id;
    Varo::UI::ViewIds views;
    ASSERT_TRUE(views.Load("ViewIds"));
    for (const char* id : {"menu", "game", "success", "failed", "message", "settings", "loading"})
        EXPECT_TRUE(views.Exists(id)) << id;
    Varo::Tools::Pool::PoolIds pools;
    // An empty pool or particle list would pass; the file just has to exist and parse.
    EXPECT_TRUE(pools.Load("PoolIds"));
    Varo::FX::ParticleIds particles;
    EXPECT_TRUE(particles.Load("ParticleIds"));
    Resources::SetAssetsRoot({});
}

// ---------------------------------------------------------------------------------------------
// State manager

class StateManagerTest : public SceneFixture {
protected:
    // Adds the manager and connects the recorder straight away, which makes the recorder the first
    // listener. Tests that add handlers of their own depend on that order.
    StateManager* MakeStates() {
        states = scene.CreateGameObject("States")->AddComponent<StateManager>();
        connections +=
            states->OnStateChanged.Connect([this](const std::string& id) { raised.push_back(id); });
        return states;
    }
    StateManager* states = nullptr;
    Strings raised;
    // Declared last, so it is destroyed first, before `raised`, which the recorder writes to, and
    // before the scene in the base fixture.
    Engine::Connections connections;  // the test's listeners
};

TEST_F(StateManagerTest, StartsWithNoStateAndAcceptsListedOnes) {
    MakeStates();
    EXPECT_EQ(states->CurrentState(), "");
    states->ChangeState("loading");
    states->ChangeState("menu");
    EXPECT_EQ(states->CurrentState(), "menu");
    EXPECT_EQ(states->PreviousState(), "loading");
    EXPECT_EQ(raised, (Strings{"loading", "menu"}));
}

TEST_F(StateManagerTest, UnknownStateIsLoggedAndChangesNothing) {
    MakeStates();
    states->ChangeState("menu");
    ScopedLogCapture log;
    // Differs from the listed "game" in case alone.
    states->ChangeState("Game");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "[StateManager] Unknown State Id : Game"));
    EXPECT_EQ(states->CurrentState(), "menu");
    // A refused change must not shift the ids either: had "menu" moved to the previous slot, a
    // later rollback would go to the wrong state.
    EXPECT_EQ(states->PreviousState(), "");
    EXPECT_EQ(raised, (Strings{"menu"}));
}

TEST_F(StateManagerTest, RollbackGoesBackAndForth) {
    MakeStates();
    states->ChangeState("menu");
    states->ChangeState("game");
    // A rollback is an ordinary change to the previous id, so the two ids swap and the event is
    // raised. From game/menu it gives menu/game, and the second call returns to game/menu; there
    // is no deeper history.
    states->RollbackState();
    EXPECT_EQ(states->CurrentState(), "menu");
    EXPECT_EQ(states->PreviousState(), "game");
    states->RollbackState();
    EXPECT_EQ(states->CurrentState(), "game");
    EXPECT_EQ(states->PreviousState(), "menu");
    EXPECT_EQ(raised, (Strings{"menu", "game", "menu", "game"}));
}

TEST_F(StateManagerTest, RollbackBeforeAnyChangeIsRefused) {
    MakeStates();
    ScopedLogCapture log;
    // The previous id is still "", which is not in the list, so the rollback fails the same check
    // as an unknown id and the message ends with nothing after the colon.
    states->RollbackState();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "[StateManager] Unknown State Id : "));
    EXPECT_EQ(states->CurrentState(), "");
    EXPECT_TRUE(raised.empty());
}

TEST_F(StateManagerTest, ChangingToTheCurrentStateRaisesAgain) {
    MakeStates();
    states->ChangeState("menu");
    // A change to the current state is not skipped. It raises the event again and overwrites the
    // previous id, so a rollback after it would stay in "menu".
    states->ChangeState(states->CurrentState());
    EXPECT_EQ(raised, (Strings{"menu", "menu"}));
    EXPECT_EQ(states->CurrentState(), "menu");
    EXPECT_EQ(states->PreviousState(), "menu");
}

TEST_F(StateManagerTest, ChangeFromAHandlerCompletesBeforeLaterListeners) {
    MakeStates();  // its recorder is the first listener
    Strings later;
    connections += states->OnStateChanged.Connect([&](const std::string& id) {
        // The id check ends the recursion: the nested change calls this handler again with "game",
        // and without the check it would change state without end.
        if (id == "menu") states->ChangeState("game");
    });
    connections +=
        states->OnStateChanged.Connect([&](const std::string& id) { later.push_back(id); });
    states->ChangeState("menu");
    EXPECT_EQ(raised, (Strings{"menu", "game"}));
    // The inner change reached everyone first; the outer one kept its own argument.
    EXPECT_EQ(later, (Strings{"game", "menu"}));
    // The last listener hears "menu" last although the manager is already in "game". A handler
    // that needs the present state must read CurrentState() and not trust its argument.
    EXPECT_EQ(states->CurrentState(), "game");
    EXPECT_EQ(states->PreviousState(), "menu");
}

TEST_F(StateManagerTest, MissingStateIdsIsLoggedAndEveryChangeRefused) {
    // Has to come before MakeStates(), because the list is read while the component is being
    // added; the error is expected with no frame played.
    resources.Remove("StateIds");
    ScopedLogCapture log;
    MakeStates();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "StateIds file not found in Resources"));
    // "menu" is a default entry of a new StateIds, yet it is refused: without the file there is no
    // fallback to the defaults.
    states->ChangeState("menu");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "[StateManager] Unknown State Id : menu"));
    EXPECT_EQ(states->CurrentState(), "");
}

// ---------------------------------------------------------------------------------------------
// Base game manager

class RecordingGameManager : public BaseGameManager {
public:
    Strings seen;
    // Replaces the base handler without calling it, so `seen` holds just what the manager was told
    // about.
    void OnStateChanged(const std::string& stateId) override { seen.push_back(stateId); }
    // Takes effect if called before the manager's first frame, when the field is read; see
    // FrameRateComesFromTheField.
    void SetFramerate(int fps) { m_targetFramerate = fps; }
};

class BaseGameManagerTest : public SceneFixture {};

TEST_F(BaseGameManagerTest, FirstFrameAsksForTheFrameRateAndEntersMenu) {
    auto* states = scene.CreateGameObject("States")->AddComponent<StateManager>();
    auto* game = scene.CreateGameObject("Game")->AddComponent<RecordingGameManager>();
    EXPECT_EQ(states->CurrentState(), "") << "nothing before the first frame";
    // Start-up work is put off to the first frame, so the order in which the two objects were
    // created a moment ago need not matter to the change to "menu".
    Frame();
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(states->CurrentState(), "menu");
    EXPECT_EQ(game->seen, (Strings{"menu"})) << "the derived handler is the one called";
    EXPECT_EQ(BaseGameManager::Instance(), game);
}

TEST_F(BaseGameManagerTest, FrameRateComesFromTheField) {
    GameObject* go = scene.CreateGameObject("Game");
    // The object is inactive while the component is added, so the field can be set before the
    // manager wakes up and reads it.
    go->SetActive(false);
    go->AddComponent<RecordingGameManager>()->SetFramerate(30);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(Time::targetFrameRate(), 30);
}

TEST_F(BaseGameManagerTest, WithoutStateManagerTheFirstFrameOnlySetsTheFrameRate) {
    auto* game = scene.CreateGameObject("Game")->AddComponent<RecordingGameManager>();
    Frame();
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_TRUE(game->seen.empty());
}

TEST_F(BaseGameManagerTest, CompleteLevelMovesTheLevelOnlyOnAWin) {
    auto* save = scene.CreateGameObject("Save")->AddComponent<Varo::Core::SaveManager>();
    auto* game = scene.CreateGameObject("Game")->AddComponent<RecordingGameManager>();
    Frame();
    // A lost level leaves the saved level at its starting value of 1; the win below moves it from
    // 1 to 2.
    game->CompleteLevel(false);
    EXPECT_EQ(save->GetLevel(), 1);
    game->CompleteLevel(true);
    EXPECT_EQ(save->GetLevel(), 2);
}

TEST_F(BaseGameManagerTest, CompleteLevelWithoutSaveManagerDoesNothing) {
    auto* game = scene.CreateGameObject("Game")->AddComponent<RecordingGameManager>();
    game->CompleteLevel(true);
    // Looks in the store itself, since there is no SaveManager to ask: the call must return
    // without writing a level.
    EXPECT_FALSE(store->HasKey("Level"));
}

TEST_F(BaseGameManagerTest, DestroyedManagerStopsListening) {
    auto* states = scene.CreateGameObject("States")->AddComponent<StateManager>();
    GameObject* go = scene.CreateGameObject("Game");
    go->AddComponent<RecordingGameManager>();
    Frame();
    // This fixture connects no recorder, so the one listener is the game manager.
    EXPECT_EQ(states->OnStateChanged.ListenerCount(), 1);
    scene.Destroy(go);
    // Destruction is deferred, and this frame carries it out; the manager's connection has to go
    // with it.
    Frame();
    EXPECT_EQ(states->OnStateChanged.ListenerCount(), 0);
    states->ChangeState("game");  // would reach freed memory otherwise
    EXPECT_EQ(states->CurrentState(), "game");
}

// ---------------------------------------------------------------------------------------------
// Finite-state machine

class RecordingState : public Varo::Tools::FSM::IState {
public:
    // Keeps a reference to `calls`, so the vector must outlive the state. Sharing one vector
    // between two states is what makes the order of their calls visible.
    RecordingState(std::string name, Strings& calls) : m_name(std::move(name)), m_calls(calls) {}
    void Enter() override { m_calls.push_back(m_name + ".Enter"); }
    void Update() override { m_calls.push_back(m_name + ".Update"); }
    void Exit() override { m_calls.push_back(m_name + ".Exit"); }

private:
    std::string m_name;
    Strings& m_calls;
};

class FSMTest : public SceneFixture {};

TEST_F(FSMTest, ChangeStateExitsThenEntersAndTheCurrentStateUpdatesEachFrame) {
    Strings calls;
    RecordingState idle("idle", calls), walk("walk", calls);
    auto* fsm = scene.CreateGameObject("FSM")->AddComponent<Varo::Tools::FSM::FSMBehaviour>();
    Frame();
    EXPECT_TRUE(calls.empty()) << "no state, nothing to update";
    fsm->ChangeState(&idle);
    Frame();
    fsm->ChangeState(&walk);
    Frame();
    EXPECT_EQ(calls,
              (Strings{"idle.Enter", "idle.Update", "idle.Exit", "walk.Enter", "walk.Update"}));
    // The machine hands back the very pointer it was given: it refers to the caller's state
    // objects and makes no copies.
    EXPECT_EQ(fsm->CurrentState(), &walk);
}

TEST_F(FSMTest, NullStateIsRefused) {
    Strings calls;
    RecordingState idle("idle", calls);
    auto* fsm = scene.CreateGameObject("FSM")->AddComponent<Varo::Tools::FSM::FSMBehaviour>();
    fsm->ChangeState(&idle);
    ScopedLogCapture log;
    // The refusal comes before the Exit call, so the machine stays in "idle" and is not left
    // without a state.
    fsm->ChangeState(nullptr);
    EXPECT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(fsm->CurrentState(), &idle);
    // No frame has been played, so Enter runs inside ChangeState and not at the next update.
    EXPECT_EQ(calls, (Strings{"idle.Enter"}));
}

}  // namespace
