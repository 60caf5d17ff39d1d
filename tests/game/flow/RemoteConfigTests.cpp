/*
 * Checks the in-app configuration values and how they read back as text, flag, whole number and
 * float when nothing has been fetched. A boot step finds the manager through the current scene and
 * installs the default table; the getters then convert from whatever kind was stored. The current
 * scene is a global setting, so it is set before the step runs and cleared before the scene is
 * destroyed.
 */
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "flow/ConstantKeys.h"
#include "flow/RemoteConfigDefaults.h"
#include "flow/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Engine;

namespace {

class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() {
        Scene::SetCurrent(&scene);
        remote = scene.CreateGameObject("Remote")->AddComponent<RemoteConfigManager>();
    }
    ~RemoteConfigTest() override { Scene::SetCurrent(nullptr); }

    Scene scene;
    RemoteConfigManager* remote = nullptr;
    Engine::Connections connections;  // the test's listeners
};

TEST_F(RemoteConfigTest, BootStepInstallsTheDefaultsAtOnce) {
    RemoteConfigDefaults step;
    int completions = 0;
    connections += step.OnOperationComplete.Connect([&] { ++completions; });
    step.Execute();
    EXPECT_EQ(completions, 1);

    EXPECT_EQ(remote->DefaultValues().size(), 3u);
    EXPECT_EQ(remote->GetFloatValue(ConstantKeys::RC_AdCapping), 240.f);
    EXPECT_EQ(remote->GetFloatValue(ConstantKeys::RC_IdleSecondsForResource), 60.f);
    EXPECT_EQ(remote->GetIntValue(ConstantKeys::RC_ReviewMinTiles), 5);
    // Without a fetch the defaults' own text.
    EXPECT_EQ(remote->GetStringValue(ConstantKeys::RC_AdCapping), "240");
    EXPECT_EQ(remote->GetStringValue(ConstantKeys::RC_ReviewMinTiles), "5");
    EXPECT_FALSE(remote->IsFetchedFromRemote());
    EXPECT_EQ(remote->TimeOut(), 20000);
}

TEST_F(RemoteConfigTest, ReadsConvertBetweenKinds) {
    remote->SetDefaultValue({{"f", 2.75f},
                             {"neg", -2.75f},
                             {"big", 1e20f},
                             {"i", 7},
                             {"zero", 0},
                             {"b", true},
                             {"s", std::string("12")},
                             {"sf", std::string("2.5")},
                             {"word", std::string("on")}});
    // Fractions drop towards zero, and 1e20 is held at the largest int. Text has to be a whole
    // number to read as an int, so "2.5" gives 0 there but 2.5 as a float. The texts tried here
    // read as false, even "12". An unknown key gives the empty value of each kind.
    struct Case {
        const char* key;
        std::string text;
        bool flag;
        int whole;
        float number;
    } cases[] = {
        {"f", "2.75", true, 2, 2.75f},
        {"neg", "-2.75", true, -2, -2.75f},  // towards zero
        {"big", "1E+20", true, std::numeric_limits<int>::max(), 1e20f},
        {"i", "7", true, 7, 7.f},
        {"zero", "0", false, 0, 0.f},
        {"b", "true", true, 1, 1.f},
        {"s", "12", false, 12, 12.f},
        {"sf", "2.5", false, 0, 2.5f},
        {"word", "on", false, 0, 0.f},
        {"missing", "", false, 0, 0.f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(remote->GetStringValue(c.key), c.text) << c.key;
        EXPECT_EQ(remote->GetBoolValue(c.key), c.flag) << c.key;
        EXPECT_EQ(remote->GetIntValue(c.key), c.whole) << c.key;
        EXPECT_EQ(remote->GetFloatValue(c.key), c.number) << c.key;
    }
}

TEST_F(RemoteConfigTest, SettingDefaultsReplacesTheTable) {
    remote->SetDefaultValue({{"a", 1}});
    remote->SetDefaultValue({{"b", 2}});
    // 0 is what an unknown key reads as, so the first table is gone rather than merged with the
    // second.
    EXPECT_EQ(remote->GetIntValue("a"), 0);
    EXPECT_EQ(remote->GetIntValue("b"), 2);
}

TEST(RemoteConfigDefaultsTest, WithoutManagerWarnsAndCompletes) {
    Scene scene;
    Scene::SetCurrent(&scene);
    ScopedLogCapture log;
    RemoteConfigDefaults step;
    int completions = 0;
    const Engine::Connection counting = step.OnOperationComplete.Connect([&] { ++completions; });
    // With no manager to fill, the step still has to report completion, or whatever waits for it
    // would never go on.
    step.Execute();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "RemoteConfigDefaults: no RemoteConfigManager in the scene"));
    Scene::SetCurrent(nullptr);
}

}  // namespace
