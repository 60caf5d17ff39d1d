/*
 * Checks SaveManager against the in-memory preferences store that the fixture installs as the
 * current one. The tests write through the manager and read the raw keys from the store, or the
 * other way round, so both the key names and the stored form are pinned down. A getter that finds
 * no value stores its default, which later reads then return. The version check runs on the first
 * frame and can delete every key, so most tests never run a frame, while the version test runs one
 * frame per case in a scene and store of its own.
 */
#include "Engine/JsonReader.h"
#include "Engine/Log.h"
#include "GameCoreTestSupport.h"
#include "Varo/Core/SaveManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using GameCoreTest::SceneFixture;
using Varo::Core::SaveManager;

namespace {

// A save manager whose first frame has not run yet (no version check); a version other than
// "" is set as a scene file would set it.
SaveManager* AddSaveManager(Scene& scene, const std::string& version = "") {
    GameObject* go = scene.CreateGameObject("Save");
    // The object stays inactive while it is set up, so that the component wakes only after its
    // version is in place.
    go->SetActive(false);
    auto* save = go->AddComponent<SaveManager>();
    if (!version.empty()) {
        // Feeds the field through Visit with a JsonReader, so the version needs no setter of its
        // own. The local JSON and context only have to live until Visit returns.
        LoadContext ctx{"test", {}};
        const nlohmann::json fields = {{"m_saveVersion", version}};
        JsonReader reader(fields, "", ctx);
        save->Visit(reader);
    }
    go->SetActive(true);
    return save;
}

class SaveManagerTest : public SceneFixture {
protected:
    SaveManager* Make() { return AddSaveManager(scene); }
};
TEST_F(SaveManagerTest, EmptyStoreReadsDefaultsAndKeepsThem) {
    SaveManager* save = Make();
    EXPECT_EQ(save->GetLevel(), 1);
    // The value is in the store although nothing but a getter was called, so reading an absent key
    // is a write.
    EXPECT_EQ(store->GetInt("Level"), 1);
    EXPECT_EQ(save->GetPlayerName(), "Player");
    EXPECT_EQ(store->GetString("PlayerName"), "Player");
    EXPECT_TRUE(save->GetHapticsEnabled());
    EXPECT_EQ(store->GetInt("HapticsEnabled"), 1);
}

TEST_F(SaveManagerTest, FirstDefaultReadSticks) {
    SaveManager* save = Make();
    EXPECT_EQ(save->GetInt("k", 5), 5);
    EXPECT_EQ(save->GetInt("k", 9), 5);
    EXPECT_EQ(save->GetFloat("f", 0.5f), 0.5f);
    EXPECT_EQ(save->GetFloat("f", 2.f), 0.5f);
    EXPECT_EQ(save->GetString("s", "first"), "first");
    EXPECT_EQ(save->GetString("s", "second"), "first");
    EXPECT_EQ(save->GetString("empty", ""), "");
    // Presence is checked with HasKey because GetString alone could not tell a stored empty text
    // from an absent key.
    EXPECT_TRUE(store->HasKey("empty")) << "an empty default is stored too";
    EXPECT_FALSE(save->GetBool("b", false));
    EXPECT_FALSE(save->GetBool("b", true));
}

TEST_F(SaveManagerTest, OnlyOneIsTrue) {
    SaveManager* save = Make();
    struct Case {
        int stored;
        bool expected;
    };
    // Switches are kept as ints and compared with 1, not with 0: a stored 2 or -1 reads as false,
    // unlike a C++ conversion to bool.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        store->SetInt("SoundEnabled", c.stored);
        EXPECT_EQ(save->GetSoundEnabled(), c.expected) << c.stored;
        // The default passed is the opposite of the expected result, so falling back to it would
        // fail the check.
        EXPECT_EQ(save->GetBool("SoundEnabled", !c.expected), c.expected) << c.stored;
    }
    save->SetBool("b", true);
    EXPECT_EQ(store->GetInt("b"), 1);
    save->SetBool("b", false);
    EXPECT_EQ(store->GetInt("b"), 0);
}

TEST_F(SaveManagerTest, LevelAccessors) {
    SaveManager* save = Make();
    // An empty store reads as level 1, and stepping back from there stays at 1. Two steps forward
    // give 3 and one step back gives 2.
    save->GoToPrevLevel();
    EXPECT_EQ(save->GetLevel(), 1) << "never below 1";
    save->GoToNextLevel();
    save->GoToNextLevel();
    EXPECT_EQ(save->GetLevel(), 3);
    save->GoToPrevLevel();
    EXPECT_EQ(save->GetLevel(), 2);
    save->ForceLevel(0);
    EXPECT_EQ(store->GetInt("Level"), 0);
    EXPECT_EQ(save->GetLevel(), 0) << "a forced level has no bound";
}

TEST_F(SaveManagerTest, CountersScoresAndSwitchesUseTheirKeys) {
    SaveManager* save = Make();
    save->AddLevelTry();
    save->AddLevelTry();
    EXPECT_EQ(store->GetInt("LevelTries"), 2);
    EXPECT_EQ(save->GetLevelTries(), 2);
    save->ResetLevelTries();
    EXPECT_EQ(store->GetInt("LevelTries"), 0);

    EXPECT_EQ(save->GetGameCount(), 0);
    save->CountNewGame();
    EXPECT_EQ(store->GetInt("GameCount"), 1);

    save->SetLastScore(40);
    save->SetHighScore(10);  // stored as given
    // Reading the raw key besides the getter matters: a getter and setter sharing a wrong key
    // would still agree with each other, but saved data would no longer be found.
    EXPECT_EQ(store->GetInt("LastScore"), 40);
    EXPECT_EQ(save->GetHighScore(), 10);

    save->SetPlayerName("Ada");
    EXPECT_EQ(store->GetString("PlayerName"), "Ada");

    save->SetSoundEnabled(false);
    save->SetHapticsEnabled(false);
    EXPECT_EQ(store->GetInt("SoundEnabled"), 0);
    EXPECT_EQ(store->GetInt("HapticsEnabled"), 0);
    EXPECT_FALSE(save->GetHapticsEnabled());
    save->SetHapticsEnabled(true);
    EXPECT_EQ(store->GetInt("HapticsEnabled"), 1);
}

TEST_F(SaveManagerTest, VersionCheckOnTheFirstFrame) {
    // One row of the version table. wiped says whether the frame must delete the stored keys;
    // warning is filled in only where the exact text is checked.
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> seed;  // what a previous launch left
        std::string version;                    // m_saveVersion ("" for the default)
        bool wiped;
        const char* warning = "";  // the log line of the wipe; none on a first launch
    };
    // The comparison is exact: "1.0 " with a trailing space and "1.0" against "1.0A" both count as
    // another version. An int under "v" counts as a mismatch too, and an absent "v" wipes without
    // a warning.
    const std::vector<Case> cases = {
        {"first launch", [](PrefsStore&) {}, "", true},
        {"same version", [](PrefsStore& s) { s.SetString("v", "1.0"); }, "", false},
        {"trailing space", [](PrefsStore& s) { s.SetString("v", "1.0 "); }, "", true,
         "[SaveManager] The stored save version \"1.0 \" is not \"1.0\": every stored key is "
         "deleted"},
        {"letter case", [](PrefsStore& s) { s.SetString("v", "1.0"); }, "1.0A", true},
        {"new build", [](PrefsStore& s) { s.SetString("v", "1.0"); }, "2.0", true},
        {"a row of another kind", [](PrefsStore& s) { s.SetInt("v", 1); }, "", true,
         "[SaveManager] The stored save version \"v\" is an int, not a string: every stored key "
         "is deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh store, made current before the manager exists. The three keys
        // added after the seed stand for saved progress that a wipe must remove.
        auto local = PrefsStore::OpenInMemory();
        Prefs::SetCurrent(local.get());
        c.seed(*local);
        local->SetInt("Level", 7);
        local->SetString("w_tiles", "0,1");
        local->SetInt("Currencycoin", 120);
        {
            // The inner block ends the scene before the fixture's scene and store are made current
            // again, so its components are torn down while the local store is still installed.
            Scene other;
            Scene::SetCurrent(&other);
            SaveManager* save = AddSaveManager(other, c.version);
            EXPECT_EQ(save->SaveVersion(), c.version.empty() ? "1.0" : c.version);
            EXPECT_TRUE(local->HasKey("Level")) << "nothing happens before the first frame";
            Engine::ScopedLogCapture log;
            other.Frame(1.f / 60);
            if (*c.warning) {
                EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, c.warning));
            }
            int warnings = 0;
            // Adds the comparison as 0 or 1, so only warnings are counted and other lines are
            // ignored.
            for (const auto& line : log->Lines())
                warnings += line.level == Engine::LogLevel::Warning;
            // Reads as (first launch or not wiped) ? 0 : 1. This covers the rows without a warning
            // text as well: "new build" must log one warning, "same version" none.
            EXPECT_EQ(warnings, std::string(c.name) == "first launch" || !c.wiped ? 0 : 1);
            const std::string expectedVersion = c.version.empty() ? "1.0" : c.version;
            if (c.wiped) {
                // A wipe deletes the keys and then writes the current version, so exactly one
                // entry remains.
                ASSERT_EQ(local->Entries().size(), 1u) << "only \"v\" is left";
                EXPECT_EQ(local->GetString("v"), expectedVersion);
            } else {
                // The seeded "v" plus the three keys set above: nothing was removed and nothing
                // added.
                EXPECT_EQ(local->Entries().size(), 4u);
                EXPECT_EQ(local->GetInt("Level"), 7);
            }
        }
        Scene::SetCurrent(&scene);
        Prefs::SetCurrent(store.get());
    }
}

TEST_F(SaveManagerTest, NothingReachesDiskButForceSave) {
    SaveManager* save = Make();
    // Saving first clears the unsaved mark, so the mark seen further down can come only from the
    // frame and the calls after it.
    store->Save();
    Frame();  // the version check wipes the empty store and writes "v"
    save->GetLevel();
    save->SetInt("k", 3);
    EXPECT_TRUE(store->HasUnsavedChanges());
    save->ForceSave();
    EXPECT_FALSE(store->HasUnsavedChanges());
}

}  // namespace
