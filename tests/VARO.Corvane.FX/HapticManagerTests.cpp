/*
 * Runs the haptic manager in a small scene and checks what reaches the platform haptics layer and
 * what is logged. Typed calls pass through the manager's own check of the device, while continuous
 * and transient haptics go straight to the layer. The on/off switch lives in the layer and is
 * loaded from the stored settings shortly after the first frame. Each test launches a scene and
 * then steps it with fixed frame times, which drive the delayed switch and the repeated impacts.
 * The settings store survives a relaunch, so a second launch can read what the first one saved.
 */
#include "Engine/Device.h"
#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"
#include "Platform/Haptics.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/FX/FXComponents.h"
#include "Varo/FX/HapticManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Platform::HapticEntry;
using Platform::HapticEntryKind;
using Platform::HapticType;
using Varo::FX::HapticManager;

namespace {

// A scene with the settings gateway and a haptic manager, over an in-memory store that
// outlives relaunches, a vibrating device and a fresh haptics layer.
class HapticTest : public ::testing::Test {
protected:
    HapticTest() {
        Varo::Core::RegisterGameCoreComponents();
        Varo::FX::RegisterFXComponents();
        Prefs::SetCurrent(store.get());
        // The same version that Launch gives the SaveManager, so a launch finds a store of its own
        // version. The two should be changed together.
        store->SetString("v", "1.0");
        Platform::Haptics::Reset();
        Device::Reset();
        // Must follow Device::Reset, which would otherwise undo it.
        Device::SetSupportsVibration(true);
    }
    ~HapticTest() override {
        // The scene goes first, while the store is still the current one, so components being
        // destroyed do not outlive the settings they use.
        Scene::SetCurrent(nullptr);
        scene.reset();
        Prefs::SetCurrent(nullptr);
        Platform::Haptics::Reset();
        Device::Reset();
    }

    // Loads a new scene in place of the last one (a new launch of the game).
    HapticManager* Launch(bool verbose, bool withSaveManager = true) {
        // The old scene is gone before the new one is built, so two managers never exist side by
        // side. The store and the haptics layer are left as they are; a test that wants a fresh
        // layer resets it itself. No frame is run here, so the manager has not yet looked at the
        // device.
        Scene::SetCurrent(nullptr);
        scene.reset();
        Time::Reset();
        scene = std::make_unique<Scene>();
        Scene::SetCurrent(scene.get());
        std::string components = std::string(R"({ "type": "HapticManager", "m_verbose": )") +
                                 (verbose ? "true" : "false") + " }";
        // The SaveManager is put ahead of the HapticManager in the component list. Leaving it out
        // gives a scene with no access to the stored switch.
        if (withSaveManager)
            components = R"({ "type": "SaveManager", "m_saveVersion": "1.0" }, )" + components;
        SceneLoader(*scene, "templates")
            .LoadSceneText(R"({ "children": [ { "name": "Managers", "components": [ )" +
                               components + " ] } ] }",
                           "haptics.json");
        return HapticManager::Instance();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->Frame(dt);
    }

    // Keeps the order of play and skips plain vibrations, continuous haptics, transients and
    // stops, so its size counts typed impacts alone.
    static std::vector<HapticType> Presets() {
        std::vector<HapticType> presets;
        for (const HapticEntry& e : Platform::Haptics::Played())
            if (e.kind == HapticEntryKind::Preset) presets.push_back(e.preset);
        return presets;
    }
    static int Count(HapticEntryKind kind) {
        int n = 0;
        for (const HapticEntry& e : Platform::Haptics::Played())
            n += e.kind == kind;
        return n;
    }

    // 0.0625 is 1/16, so sums of frames carry no rounding error: three frames are exactly 0.1875
    // s, and a check just before or after a deadline is reliable.
    float dt = 0.0625f;  // exact in binary
    std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
    std::unique_ptr<Scene> scene;
};

// One row per typed call. The member function pointer is held in a std::function that takes the
// manager as its argument, so a test can loop over the rows and call each on its own instance.
struct Call {
    const char* name;
    std::function<void(HapticManager&)> call;
    const char* line;   // after "[Haptic Manager] "
    HapticType played;  // None for the standard vibration
};

const std::vector<Call>& TypedCalls() {
    static const std::vector<Call> calls = {
        {"selection", &HapticManager::HapticSelection, "Haptic vibration : Selection",
         HapticType::Selection},
        {"success", &HapticManager::HapticSuccess, "Haptic vibration : Success",
         HapticType::Success},
        {"warning", &HapticManager::HapticWarning, "Haptic vibration : Warning",
         HapticType::Warning},
        {"failure", &HapticManager::HapticFailure, "Haptic vibration : Failure",
         HapticType::Failure},
        {"light", &HapticManager::HapticLightImpact, "Haptic vibration : LightImpact",
         HapticType::LightImpact},
        {"medium", &HapticManager::HapticMediumImpact, "Haptic vibration : MediumImpact",
         HapticType::MediumImpact},
        {"heavy", &HapticManager::HapticHeavyImpact, "Haptic vibration : HeavyImpact",
         HapticType::HeavyImpact},
        {"vibrate", &HapticManager::Vibrate, "Standard vibration", HapticType::None},
    };
    return calls;
}

TEST_F(HapticTest, VerboseCallsPlayAndLogTheirKind) {
    HapticManager* haptics = Launch(true);
    // The first frame writes the start-up lines, so it runs before the capture and each call can
    // then be expected to log exactly one line.
    Frames(1);
    for (const Call& c : TypedCalls()) {
        ScopedLogCapture log;
        // Cleared for each row, so that element 0 of the record belongs to the call just made.
        Platform::Haptics::ClearRecord();
        c.call(*haptics);
        ASSERT_EQ(log->Lines().size(), 1u) << c.name;
        EXPECT_EQ(log->Lines()[0].message, std::string("[Haptic Manager] ") + c.line) << c.name;
        EXPECT_EQ(log->Lines()[0].level, LogLevel::Info) << c.name;
        ASSERT_EQ(Platform::Haptics::Played().size(), 1u) << c.name;
        const HapticEntry& played = Platform::Haptics::Played()[0];
        // A standard vibration has no preset to compare, so the kind of its entry is checked
        // instead.
        if (c.played == HapticType::None)
            EXPECT_EQ(played.kind, HapticEntryKind::Vibrate);
        else
            EXPECT_EQ(played.preset, c.played) << c.name;
    }
}

TEST_F(HapticTest, FirstFrameReportsTheDevice) {
    for (bool canVibrate : {true, false}) {
        // Set before the launch because the manager reads the device on its first frame and keeps
        // the answer.
        Device::SetSupportsVibration(canVibrate);
        HapticManager* haptics = Launch(true);
        EXPECT_TRUE(haptics->CanVibrate()) << "true until the first frame";
        ScopedLogCapture log;
        Frames(1);
        EXPECT_EQ(haptics->CanVibrate(), canVibrate);
        ASSERT_EQ(log->Lines().size(), 2u);
        EXPECT_EQ(log->Lines()[0].message,
                  "[Haptic Manager] no Iphone device. Haptic vibration desactivated.");
        EXPECT_EQ(log->Lines()[1].message,
                  std::string("[Haptic Manager] Haptics status on current device : ") +
                      (canVibrate ? "True" : "False"));
    }
}

TEST_F(HapticTest, QuietWhenNotVerbose) {
    // Opened before the launch, unlike in the verbose tests, so that start-up lines would be
    // caught as well.
    ScopedLogCapture log;
    HapticManager* haptics = Launch(false);
    Frames(5);
    for (const Call& c : TypedCalls())
        c.call(*haptics);
    haptics->StartCustomContinuousHaptic(0.125f);
    Frames(3);  // 0.1875 s: a light impact at once and one 0.125 s later
    haptics->StopContinuousHaptic();
    EXPECT_TRUE(log->Lines().empty()) << log->Lines()[0].message;
    // Seven of the eight typed calls are presets, as Vibrate is recorded under another kind. The
    // repeated haptic adds two, at 0 s and 0.125 s; the next would be due at 0.25 s.
    EXPECT_EQ(Presets().size(), 7u + 2u) << "the calls still play";
}

TEST_F(HapticTest, ADeviceThatCannotVibrateOnlyLogsTypedHaptics) {
    Device::SetSupportsVibration(false);
    HapticManager* haptics = Launch(true);
    Frames(1);
    ScopedLogCapture log;
    for (const Call& c : TypedCalls())
        c.call(*haptics);
    // All eight calls still write their line although nothing is played, so the log alone does not
    // prove that the device vibrated.
    EXPECT_EQ(log->Lines().size(), TypedCalls().size());
    EXPECT_TRUE(Platform::Haptics::Played().empty());
    // Continuous and transient haptics are the haptics layer's to decide.
    haptics->StartContinuousHaptic(0.5f, 0.2f, 1.f);
    haptics->TransientHaptic(0.7f, 0.3f);
    EXPECT_EQ(Count(HapticEntryKind::Continuous), 1);
    ASSERT_EQ(Count(HapticEntryKind::Transient), 1);
    EXPECT_FLOAT_EQ(Platform::Haptics::Played().back().intensity, 0.7f);
    EXPECT_FLOAT_EQ(Platform::Haptics::Played().back().sharpness, 0.3f);
}

TEST_F(HapticTest, StoredSwitchIsAppliedAFractionOfASecondAfterTheFirstFrame) {
    store->SetInt("HapticsEnabled", 0);
    HapticManager* haptics = Launch(false);
    // The first frame starts the manager and the other two add 0.125 s, which is still too early.
    // The fourth frame reaches 0.1875 s, by which time the stored 0 has been applied, so the delay
    // lies between these two times.
    Frames(3);  // Start, then 0.125 s
    EXPECT_TRUE(Platform::Haptics::HapticsActive()) << "the layer's own switch stands";
    haptics->HapticLightImpact();
    EXPECT_EQ(Presets().size(), 1u);
    Frames(1);  // 0.1875 s
    EXPECT_FALSE(Platform::Haptics::HapticsActive());
    Platform::Haptics::ClearRecord();
    haptics->HapticLightImpact();
    EXPECT_TRUE(Presets().empty());
}

TEST_F(HapticTest, MissingSwitchIsOnAndStored) {
    Launch(false);
    // Four frames pass the delay. With no key in the store the switch counts as on, and that
    // default is written back as 1.
    Frames(4);
    EXPECT_TRUE(Platform::Haptics::HapticsActive());
    EXPECT_EQ(store->GetInt("HapticsEnabled"), 1);
}

TEST_F(HapticTest, FlippingTheToggleOffHoldsOverANewLaunch) {
    HapticManager* haptics = Launch(false);
    Frames(4);
    // What the settings pop-up does.
    haptics->SetHapticsActive(false);
    Varo::Core::SaveManager::Instance()->SetHapticsEnabled(false);
    haptics->HapticMediumImpact();
    haptics->TransientHaptic(1.f, 1.f);
    EXPECT_TRUE(Platform::Haptics::Played().empty());

    // Without this reset the layer would still be off from before, and the last check would pass
    // even if the stored value were never read.
    Platform::Haptics::Reset();  // the layer starts switched on again
    haptics = Launch(false);
    Frames(3);
    EXPECT_TRUE(Platform::Haptics::HapticsActive());
    Frames(1);
    EXPECT_FALSE(Platform::Haptics::HapticsActive());
}

TEST_F(HapticTest, WithoutASaveManagerTheSwitchIsLeftAlone) {
    Launch(false, false);
    ScopedLogCapture log;
    // As many frames as the stored switch needs in the other tests, so the switch staying on means
    // it was left alone and not merely that it was too early.
    Frames(4);
    EXPECT_TRUE(Platform::Haptics::HapticsActive());
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "[Haptic Manager] no SaveManager in the scene: the haptics switch "
                              "is left as it is"));
}

TEST_F(HapticTest, CustomContinuousHapticRepeatsLightImpactsUntilStopped) {
    dt = 0.125f;
    HapticManager* haptics = Launch(false);
    Frames(1);
    haptics->StartCustomContinuousHaptic(0.25f);
    EXPECT_EQ(Presets(), std::vector<HapticType>{HapticType::LightImpact}) << "one at once";
    // Impacts come at 0, 0.25, 0.5, 0.75 and 1 s, which makes five. The eight frames after the
    // stop cover another second and must add none.
    Frames(8);  // one second
    EXPECT_EQ(Presets().size(), 5u);
    for (HapticType type : Presets())
        EXPECT_EQ(type, HapticType::LightImpact);
    haptics->StopContinuousHaptic();
    Frames(8);
    EXPECT_EQ(Presets().size(), 5u);
}

TEST_F(HapticTest, SecondStartAddsAScheduleAndOneStopEndsBoth) {
    dt = 0.125f;
    HapticManager* haptics = Launch(false);
    Frames(1);
    haptics->StartCustomContinuousHaptic(0.25f);
    // A second start does not replace the first. Each plays one impact at once; by 0.5 s the first
    // has added those at 0.25 and 0.5 s and the second the one at 0.5 s, giving five.
    haptics->StartCustomContinuousHaptic(0.5f);
    EXPECT_EQ(Presets().size(), 2u);
    Frames(4);  // 0.5 s: two more of the first, one more of the second
    EXPECT_EQ(Presets().size(), 5u);
    haptics->StopContinuousHaptic();
    Frames(8);
    EXPECT_EQ(Presets().size(), 5u);
}

TEST_F(HapticTest, StoppingStopsTheContinuousHapticToo) {
    HapticManager* haptics = Launch(true);
    Frames(1);
    {
        ScopedLogCapture log;
        // Stopping while idle must send no stop to the layer and write no line, even though this
        // manager is verbose.
        haptics->StopContinuousHaptic();
        EXPECT_TRUE(Platform::Haptics::Played().empty()) << "nothing running, nothing happens";
        EXPECT_TRUE(log->Lines().empty());
    }
    haptics->StartContinuousHaptic(0.5f, 0.5f, 10.f);
    EXPECT_TRUE(Platform::Haptics::IsContinuousPlaying());
    haptics->StopContinuousHaptic();
    EXPECT_FALSE(Platform::Haptics::IsContinuousPlaying());
    EXPECT_EQ(Count(HapticEntryKind::Stop), 1);
}

TEST_F(HapticTest, CancelVibrationLeavesTheRepeatedImpactsRunning) {
    dt = 0.125f;
    HapticManager* haptics = Launch(false);
    Frames(1);
    haptics->StartContinuousHaptic(0.5f, 0.5f, 10.f);
    haptics->StartCustomContinuousHaptic(0.25f);
    // Ends the continuous haptic but not the repeating schedule, which takes StopContinuousHaptic
    // to end. Two frames later, at 0.25 s, the second impact joins the one played at the start.
    haptics->CancelVibration();
    EXPECT_FALSE(Platform::Haptics::IsContinuousPlaying());
    Frames(2);
    EXPECT_EQ(Presets().size(), 2u) << "the light impacts go on";
}

}  // namespace
