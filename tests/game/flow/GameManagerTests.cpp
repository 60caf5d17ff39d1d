/*
 * Boots a scene of managers frame by frame and checks the way from loading to menu, what the flow
 * asks of the world and the characters, and what a session leaves in the store. The recording
 * classes append to one shared list, `g_calls`, which tests clear after the boot when they care
 * only about later calls. A test first adds its managers, then plays frames until the state it
 * needs, then changes state, feeds keys or sends application events. Expected times come from the
 * frame length, and the session starts at the first frame, not at time zero.
 */
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/KeyBindings.h"
#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"
#include "flow/AdManager.h"
#include "flow/ConstantKeys.h"
#include "flow/DateTime.h"
#include "flow/GameManager.h"
#include "flow/IGameCharacters.h"
#include "flow/IGameCustomers.h"
#include "flow/IGameWorld.h"
#include "flow/RemoteConfigManager.h"

#include "FreshServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Varo::Core::SaveManager;
using Varo::Core::StateManager;
using Strings = std::vector<std::string>;

namespace {

// Stand-ins for the level and the characters that record what the flow asks of them.
Strings g_calls;

class RecordingWorld : public Component, public IGameWorld {
public:
    void CreateWold() override { g_calls.push_back("CreateWold"); }
    glm::vec3 GetPlayerSpawn() const override { return {}; }
    void SaveWorld() override {
        g_calls.push_back("SaveWorld");
        // Saving the store here lets the quit test prove the order: had the session keys been
        // written after this call, the store would still report unsaved changes.
        Prefs::Current().Save();
    }
};

class RecordingCharacters : public Component, public IGameCharacters {
public:
    void Init() override { g_calls.push_back("Characters.Init"); }
    void StartGame() override { g_calls.push_back("Characters.StartGame"); }
    void SaveCharactersPosition() override { g_calls.push_back("Characters.SavePositions"); }
};

class RecordingCustomers : public Component, public IGameCustomers {
public:
    void Init() override { g_calls.push_back("Customers.Init"); }
};

// Debug lines are left out so that the boot log can be compared as an exact list without them.
Strings Messages(const CaptureSink& sink) {
    Strings out;
    for (const LogLine& line : sink.Lines())
        if (line.level != LogLevel::Debug) out.push_back(line.message);
    return out;
}

// A scene with the managers of the default scene; the store is in memory. Members are torn
// down in reverse: the scene goes while its store is still installed.
class GameManagerTest : public ::testing::Test {
protected:
    // The call list, the clock, the input and the current store are shared by the whole process,
    // so they are set afresh for each test. The store is installed before any manager is added.
    GameManagerTest() {
        g_calls.clear();
        Time::Reset();
        Input::Reset();
        Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        Prefs::SetCurrent(store.get());
        Scene::SetCurrent(&scene);
        scene.AddSystem<InputSystem>();
    }
    ~GameManagerTest() override { Prefs::SetCurrent(nullptr); }

    // The managers, in the default scene's order; the world and characters when asked.
    void Build(bool withWorld = true) {
        Add<SaveManager>("SaveManager");
        Add<StateManager>("StateManager");
        game = Add<GameManager>("GameManager");
        Add<RemoteConfigManager>("RemoteConfigManager");
        Add<AdManager>("AdManager");
        if (withWorld) {
            Add<RecordingWorld>("World");
            Add<RecordingCharacters>("Characters");
            Add<RecordingCustomers>("AIManager");
        }
    }
    template <class T>
    T* Add(const char* name) {
        return scene.CreateGameObject(name)->template AddComponent<T>();
    }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    // Plays until the boot has reached "menu" (a second at most).
    void Boot() {
        // The state is checked before each frame, so a call made when the menu is already reached
        // plays no frame at all.
        for (int i = 0; i < 60 && State() != "menu"; ++i)
            scene.Frame(1.f / 60);
        // A fatal assertion ends only this helper; the calling test carries on after it.
        ASSERT_EQ(State(), "menu");
    }
    std::string State() const {
        const StateManager* states = StateManager::Instance();
        // Without a state manager the state reads as empty, which no test takes for a real state.
        return states ? states->CurrentState() : "";
    }
    // Dereferences without a check, so it needs a scene that already has its SaveManager.
    SaveManager& Save() { return *SaveManager::Instance(); }

    FreshServices services;
    std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
    ScopedLogCapture log;
    Scene scene;
    GameManager* game = nullptr;
};

TEST_F(GameManagerTest, FirstFrameBootsThroughTheStepsToMenu) {
    Build();
    Frames(1);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    // The clock moves on before the managers start, so the session begins at 1/60 s. The play
    // times expected further down subtract this first frame.
    EXPECT_FLOAT_EQ(game->StartSessionTime(), 1.f / 60);
    EXPECT_EQ(State(), "loading") << "the ads answer on a later frame";
    EXPECT_TRUE(g_calls.empty());

    Boot();
    EXPECT_EQ(g_calls, (Strings{"CreateWold", "Characters.Init", "Customers.Init"}));
    Strings expected{"[GameManager] state loading"};
    // Each step must log its completion before the next one starts, so the pairs never interleave.
    // Ten steps give 20 lines; with the remote config line, the two state lines and the stack line
    // the list has 24, and any further line above Debug fails the comparison.
    for (const char* step :
         {"RemoteConfigDefaults", "InitAds", "ResolveConsentState", "InitSingular", "InitAnalytics",
          "InitATE", "InitRemoteConfig", "InitWorld", "LoadFirstAds", "WaitSeconds"}) {
        expected.push_back(std::string("Starting : ") + step);
        if (std::string(step) == "InitRemoteConfig") expected.push_back("remote config ready");
        expected.push_back(std::string("Operation Complete : ") + step);
    }
    expected.push_back("Operation Stack Complete");
    expected.push_back("[GameManager] state menu");
    EXPECT_EQ(Messages(*log), expected);
    EXPECT_EQ(RemoteConfigManager::Instance()->GetIntValue(ConstantKeys::RC_ReviewMinTiles), 5);
    // A frame for each of the ads, the analytics engines, the dependency check and the fetch,
    // then the wait ends on the first frame 0.15 s after it started.
    EXPECT_NEAR(Time::time() - game->StartSessionTime(), 4.0 / 60 + 0.15, 1.0 / 60 + 1e-6);
}

TEST_F(GameManagerTest, MenuCountsASessionAndSavesTheStore) {
    Build();
    Boot();
    EXPECT_EQ(store->GetInt(ConstantKeys::PP_SessionCount), 1);
    EXPECT_FALSE(store->HasUnsavedChanges()) << "saved when the menu was reached";
    // No frame is played between these changes, so the count must rise within `ChangeState`
    // itself. The second arrival at the menu counts as a second session in the same run.
    StateManager::Instance()->ChangeState("game");
    StateManager::Instance()->ChangeState("menu");
    EXPECT_EQ(store->GetInt(ConstantKeys::PP_SessionCount), 2);
    // One more would overflow a signed int, which is undefined behaviour in C++.
    store->SetInt(ConstantKeys::PP_SessionCount, INT_MAX);
    StateManager::Instance()->ChangeState("menu");
    EXPECT_EQ(store->GetInt(ConstantKeys::PP_SessionCount), INT_MAX) << "held at the top";
}

TEST_F(GameManagerTest, GameStartsThePlayer) {
    Build();
    Boot();
    g_calls.clear();
    StateManager::Instance()->ChangeState("game");
    EXPECT_EQ(g_calls, (Strings{"Characters.StartGame"}));
    // Neither end state may call the world or the characters, so the list keeps its single entry.
    StateManager::Instance()->ChangeState("success");
    StateManager::Instance()->ChangeState("failed");
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(GameManagerTest, WithoutStateManagerNothingBoots) {
    Add<SaveManager>("SaveManager");
    game = Add<GameManager>("GameManager");
    Add<RecordingWorld>("World");
    // Half a second, more than twice the 13 or so frames a full boot takes, so an empty list means
    // the boot never began and is not merely late.
    Frames(30);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(log->Count("Starting : RemoteConfigDefaults"), 0);
    // The frame rate is set even so, which shows that this part does not depend on a state
    // manager.
    EXPECT_EQ(Time::targetFrameRate(), 60);
}

TEST_F(GameManagerTest, SceneWithoutWorldStillReachesMenu) {
    Build(/*withWorld=*/false);
    Boot();
    // The three missing parts are reported one by one, and none of them keeps the boot from going
    // on to the menu.
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "InitWorld: no world in the scene"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "InitWorld: no characters manager in the scene"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "InitWorld: no AI manager in the scene"));
}

TEST_F(GameManagerTest, QuitEndsTheSessionThenSavesTheWorld) {
    Build();
    Boot();
    Frames(60);
    g_calls.clear();
    const double quitAt = Time::time();
    // Read before the quit so that the stored moment can be held between two readings of the
    // clock, whatever the real time is.
    const DateTime before = DateTime::UtcNow();
    scene.SendApplicationQuit();

    EXPECT_EQ(g_calls, (Strings{"SaveWorld"}));
    EXPECT_FALSE(store->HasUnsavedChanges()) << "the world save flushed the session keys";
    EXPECT_NEAR(store->GetFloat(ConstantKeys::PP_PlayTime), quitAt - 1.0 / 60, 1e-4);
    const auto last = DateTime::FromBinaryText(store->GetString(ConstantKeys::PP_LastSession));
    ASSERT_TRUE(last);
    // A minus sign sorts below the digit 1 in ASCII, 45 against 49, so comparing the first
    // character is enough to see the sign.
    EXPECT_LT(store->GetString(ConstantKeys::PP_LastSession)[0], '1')
        << "the local form is negative";
    EXPECT_GE(last->Ticks(), before.Ticks());
    EXPECT_LE(last->Ticks(), DateTime::UtcNow().Ticks());
}

TEST_F(GameManagerTest, SessionEndsTwiceAddThePlayTimeOnce) {
    Build();
    Boot();
    KeyBindings::SetDebugKeysEnabled(true);  // as with the debug overlay open
    Frames(59);                              // one second of play in all
    Input::FeedKeyPress(Engine::Key::E);
    Frames(1);
    const float first = store->GetFloat(ConstantKeys::PP_PlayTime);
    // From the first frame to the key press, whatever the boot took.
    EXPECT_NEAR(first, Time::time() - 1.0 / 60, 1e-4);
    // The key press has just stored the running session and moved its start, so the total equals
    // the stored value. Were the start left alone, the same second would be counted twice here.
    EXPECT_NEAR(game->GetPlayTime(), first, 1e-5);
    EXPECT_EQ(g_calls.back(), "SaveWorld");

    const double firstEnd = Time::time();
    Frames(1);  // the key goes up
    Input::FeedKeyPress(Engine::Key::E);
    Frames(1);
    const double secondEnd = Time::time();
    // Two frames lie between the ends, so about 0.033 s is added. Adding the whole session again
    // would give over a second more.
    EXPECT_NEAR(store->GetFloat(ConstantKeys::PP_PlayTime), first + (secondEnd - firstEnd), 1e-5)
        << "only the time since the first end";
    // The fixture does not reset this switch, so the test has to turn it off for those that
    // follow.
    KeyBindings::SetDebugKeysEnabled(false);
}

// S walks down; the end-session key answers only while the debug overlay is open.
TEST_F(GameManagerTest, OnlyTheEndSessionDebugKeyWithTheOverlayOpenEndsASession) {
    Build();
    Boot();
    g_calls.clear();
    for (Engine::Key key : {Engine::Key::S, Engine::Key::E}) {
        Input::FeedKeyPress(key);
        // The second frame lets the key go up before the next one is fed.
        Frames(2);
    }
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_LastSession));
    EXPECT_EQ(g_calls, Strings{});
    KeyBindings::SetDebugKeysEnabled(true);
    Input::FeedKeyPress(Engine::Key::S);
    Frames(2);
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_LastSession)) << "S is a move key only";
    Input::FeedKeyPress(Engine::Key::E);
    Frames(2);
    KeyBindings::SetDebugKeysEnabled(false);
    EXPECT_TRUE(store->HasKey(ConstantKeys::PP_LastSession));
    EXPECT_EQ(g_calls, Strings{"SaveWorld"});
}

TEST_F(GameManagerTest, PauseSavesOnlyTheWorld) {
    Build();
    Boot();
    g_calls.clear();
    scene.SendApplicationPause(true);
    EXPECT_EQ(g_calls, (Strings{"SaveWorld"}));
    scene.SendApplicationPause(false);
    EXPECT_EQ(g_calls.size(), 1u) << "nothing on resume";
    // A pause is not a session end: the play time and the last session stay unwritten, so coming
    // back continues the same session.
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_PlayTime));
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_LastSession));
}

TEST_F(GameManagerTest, PlayTimeAddsTheStoredSessions) {
    store->SetString(SaveManager::c_SaveVersionKey, "1.0");  // no wipe at the first frame
    store->SetFloat(ConstantKeys::PP_PlayTime, 100.f);
    Build();
    // The first frame starts the session and the other 30 add half a second, giving 100 + 0.5.
    Frames(31);
    EXPECT_NEAR(game->GetPlayTime(), 100.5f, 1e-4);
}

TEST_F(GameManagerTest, IdleTimeIsTheTimeSinceTheLastSessionEnd) {
    Build();
    Frames(1);
    EXPECT_EQ(game->GetIdleTime(), 0.f);
    EXPECT_TRUE(store->HasKey(ConstantKeys::PP_LastSession)) << "the empty default is written back";
    EXPECT_EQ(store->GetString(ConstantKeys::PP_LastSession), "");

    const DateTime now = DateTime::UtcNow();
    struct Case {
        std::int64_t offsetTicks;  // stored moment minus now
        float seconds;
    } cases[] = {{-150 * DateTime::TicksPerSecond, 150.f},
                 {-59 * DateTime::TicksPerSecond, 59.f},
                 {3600 * DateTime::TicksPerSecond, -3600.f}};  // the clock was set back
    // The idle time is now minus the stored moment, so the sign flips: an offset of -150 s gives
    // 150. A moment in the future gives a negative time and is not held at zero. The tolerance of
    // a second covers the real time that passes between the two clock readings.
    for (const Case& c : cases) {
        store->SetString(ConstantKeys::PP_LastSession,
                         DateTime(now.Ticks() + c.offsetTicks).ToBinaryText());
        EXPECT_NEAR(game->GetIdleTime(), c.seconds, 1.f) << c.seconds;
    }

    // Text that cannot be read as a date counts as no idle time, and the warning names both the
    // key and the text.
    store->SetString(ConstantKeys::PP_LastSession, "yesterday");
    EXPECT_EQ(game->GetIdleTime(), 0.f);
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "GameManager: \"last_session\" is not a date-time: yesterday"));
}

TEST_F(GameManagerTest, CompleteLevelReturnsToMenu) {
    Build();
    Boot();
    // Levels are compared with the starting one, so the test does not depend on which number a new
    // save begins with. A win adds one, a loss adds nothing, and both lead back to the menu.
    const int level = Save().GetLevel();
    StateManager::Instance()->ChangeState("game");
    game->CompleteLevel(true);
    EXPECT_EQ(Save().GetLevel(), level + 1);
    EXPECT_EQ(State(), "menu");
    StateManager::Instance()->ChangeState("game");
    game->CompleteLevel(false);
    EXPECT_EQ(Save().GetLevel(), level + 1);
    EXPECT_EQ(State(), "menu");
}

TEST_F(GameManagerTest, InstanceIsNoneForTheFrameworkManager) {
    // The only manager in the scene is of the base class, so asking for the derived type must give
    // null instead of a wrongly cast pointer.
    Add<Varo::Core::BaseGameManager>("Base");
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_NE(Varo::Core::BaseGameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, TrackingWritesItsDebugLines) {
    Build();
    // The session starts at 0.25 s and the clock now reads 0.75 s. Quarter seconds are exact in
    // binary, so the text is exactly "0.5" with no rounding digits.
    Frames(3, 0.25f);  // half a second of play since the first frame
    game->TrackElementUnlocked("gym");
    game->TrackWorkerLevelUp("stone", 3);
    game->TrackMonumentFinished("statue");
    EXPECT_TRUE(log->Contains(LogLevel::Debug, "Track gym unlocked 0.5"));
    EXPECT_TRUE(log->Contains(LogLevel::Debug, "Track stone worker level 3 pt 0.5"));
    EXPECT_TRUE(log->Contains(LogLevel::Debug, "Track statue finished 0.5"));
}

}  // namespace
