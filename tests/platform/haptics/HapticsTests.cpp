/*
 * Checks the haptics module through the record it keeps of what it played. Its state is static, so
 * the fixture resets it together with the clock before and after a test. The tests call the play,
 * update and stop functions, move time with Wait and then compare the entries in Played(), or just
 * their order through Kinds(). No queue is drained: whether a haptic is over follows from the
 * clock alone.
 */
#include "Platform/Haptics.h"

#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Platform;
using Kind = HapticEntryKind;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Haptics::Reset();
        Engine::Time::Reset();
    }
    void TearDown() override {
        Haptics::Reset();
        Engine::Time::Reset();
    }
    // One frame of the given length, so a wait is a single jump in time.
    static void Wait(float seconds) { Engine::Time::BeginFrame(seconds); }
    // Reduces the record to its sequence of kinds, for tests where the order of calls matters and
    // the values do not.
    static std::vector<Kind> Kinds() {
        std::vector<Kind> kinds;
        for (const HapticEntry& e : Haptics::Played())
            kinds.push_back(e.kind);
        return kinds;
    }
};

TEST_F(HapticsTest, PresetsAreRecordedWithTheirShapeAndTime) {
    const HapticType all[] = {
        HapticType::Selection,   HapticType::Success,     HapticType::Warning,
        HapticType::Failure,     HapticType::LightImpact, HapticType::MediumImpact,
        HapticType::HeavyImpact, HapticType::RigidImpact, HapticType::SoftImpact};
    // Moves the clock off zero, so that the time check below cannot pass on an entry whose time
    // was left unset.
    Wait(0.5f);
    for (HapticType type : all) {
        Haptics::ClearRecord();
        Haptics::PlayPreset(type);
        // Stops the test here if nothing was recorded, because front() on an empty record is
        // undefined.
        ASSERT_EQ(Haptics::Played().size(), 1u) << HapticTypeName(type);
        const HapticEntry& e = Haptics::Played().front();
        const HapticPattern p = PresetPattern(type);
        EXPECT_EQ(e.kind, Kind::Preset);
        EXPECT_EQ(e.preset, type);
        // Exact comparison is right for these floats: the entry must carry the pattern's values
        // unchanged.
        EXPECT_EQ(e.intensity, p.intensity);
        EXPECT_EQ(e.sharpness, p.sharpness);
        EXPECT_EQ(e.duration, p.duration);
        EXPECT_GT(p.duration, 0.f) << HapticTypeName(type);
        EXPECT_DOUBLE_EQ(e.time, 0.5);
    }
    EXPECT_EQ(HapticTypeName(HapticType::MediumImpact), "MediumImpact");
    // Heavier impacts are stronger.
    EXPECT_LT(PresetPattern(HapticType::LightImpact).intensity,
              PresetPattern(HapticType::MediumImpact).intensity);
    EXPECT_LT(PresetPattern(HapticType::MediumImpact).intensity,
              PresetPattern(HapticType::HeavyImpact).intensity);

    Haptics::ClearRecord();
    // None is a valid argument that plays nothing and leaves no entry.
    Haptics::PlayPreset(HapticType::None);
    EXPECT_TRUE(Haptics::Played().empty());
}

TEST_F(HapticsTest, SwitchOffSuppressesEverythingAndStopsTheContinuousHaptic) {
    Haptics::PlayContinuous(0.5f, 0.5f, 10.f);
    // Ten seconds were asked for and no time has passed, so the haptic is still running and
    // switching off has to record a Stop.
    Haptics::SetHapticsActive(false);
    EXPECT_FALSE(Haptics::HapticsActive());
    EXPECT_FALSE(Haptics::IsContinuousPlaying());
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Continuous, Kind::Stop}));

    // Clearing first means that an entry from any of the calls below would show.
    Haptics::ClearRecord();
    Haptics::PlayPreset(HapticType::HeavyImpact);
    Haptics::PlayTransient(1.f, 1.f);
    Haptics::PlayContinuous(1.f, 1.f, 1.f);
    Haptics::UpdateContinuous(0.2f, 0.2f);
    Haptics::Vibrate();
    Haptics::Stop();
    EXPECT_TRUE(Haptics::Played().empty());
    EXPECT_FALSE(Haptics::IsContinuousPlaying());

    Haptics::SetHapticsActive(true);
    // Only this preset may appear. The calls made while haptics were off are dropped, not kept for
    // later.
    Haptics::PlayPreset(HapticType::LightImpact);
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Preset}));
}

TEST_F(HapticsTest, ContinuousHapticUpdatesStopsAndEndsByItself) {
    Haptics::PlayContinuous(0.5f, 0.4f, 1.f);
    EXPECT_TRUE(Haptics::IsContinuousPlaying());
    Wait(0.25f);
    Haptics::UpdateContinuous(0.8f, 0.2f);
    // Copied rather than referenced, so later changes to the record cannot affect the checks.
    const HapticEntry update = Haptics::Played().back();
    EXPECT_EQ(update.kind, Kind::ContinuousUpdate);
    EXPECT_FLOAT_EQ(update.intensity, 0.8f);
    // One second was asked for and 0.25 has passed, so the update carries 0.75.
    EXPECT_FLOAT_EQ(update.duration, 0.75f);  // what is left
    Haptics::StopContinuous();
    Haptics::StopContinuous();        // nothing plays: nothing happens
    Haptics::UpdateContinuous(1, 1);  // likewise
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Continuous, Kind::ContinuousUpdate, Kind::Stop}));

    Haptics::ClearRecord();
    Haptics::PlayContinuous(0.5f, 0.5f, 1.f);
    Wait(1.f);
    EXPECT_FALSE(Haptics::IsContinuousPlaying());
    // The haptic ended by itself when its second was up. That end records no Stop, and stopping
    // afterwards adds none either.
    Haptics::Stop();
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Continuous}));
}

TEST_F(HapticsTest, StopCutsAPresetThatStillPlays) {
    Haptics::PlayPreset(HapticType::Failure);
    Haptics::Stop();
    // The first Stop already ended the preset, so this one finds nothing to cut and records
    // nothing.
    Haptics::Stop();
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Preset, Kind::Stop}));
    Haptics::ClearRecord();
    Haptics::PlayPreset(HapticType::Failure);
    // Longer than the Failure preset lasts. A preset therefore has an end time that Stop compares
    // with the clock.
    Wait(1.f);
    Haptics::Stop();  // long over
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Preset}));
}

TEST_F(HapticsTest, ValuesAreClamped) {
    Haptics::PlayTransient(2.f, -1.f);
    // NaN would slip through a plain pair of comparisons, so it has its own case: it must become
    // 0. The negative duration becomes 0 as well.
    Haptics::PlayContinuous(std::nanf(""), 0.5f, -3.f);
    const auto& played = Haptics::Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].intensity, 1.f);
    EXPECT_EQ(played[0].sharpness, 0.f);
    EXPECT_EQ(played[1].intensity, 0.f);
    EXPECT_EQ(played[1].duration, 0.f);
    EXPECT_FALSE(Haptics::IsContinuousPlaying());  // a zero-length haptic is over at once
}

TEST_F(HapticsTest, OutputHearsOnlyWhatASupportingDevicePlays) {
    std::vector<HapticEntry> heard;
    // The handler holds a reference to a local vector, so it must not be called after this test
    // returns.
    Haptics::SetOutput([&](const HapticEntry& e) { heard.push_back(e); });
    // After a reset the device counts as unsupported until a test says otherwise.
    EXPECT_FALSE(Haptics::DeviceSupportsHaptics());
    Haptics::PlayPreset(HapticType::LightImpact);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Haptics::Played().size(), 1u);  // recorded all the same

    Haptics::SetDeviceSupportsHaptics(true);
    Haptics::PlayTransient(0.3f, 0.6f);
    // Still one: the preset played before support was switched on is not sent afterwards.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, Kind::Transient);
    EXPECT_FLOAT_EQ(heard[0].sharpness, 0.6f);
}

TEST_F(HapticsTest, RecordKeepsTheLatestEntries) {
    Haptics::SetRecordCapacity(3);
    for (int i = 0; i < 5; ++i)
        Haptics::PlayTransient(i / 10.f, 0.f);
    ASSERT_EQ(Haptics::Played().size(), 3u);
    // The intensities played are 0, 0.1, 0.2, 0.3 and 0.4. With room for three, the two oldest are
    // dropped and 0.2 comes first.
    EXPECT_FLOAT_EQ(Haptics::Played().front().intensity, 0.2f);
    // Lowering the capacity trims the record at once, without waiting for the next entry, and
    // again keeps the newest.
    Haptics::SetRecordCapacity(1);
    EXPECT_FLOAT_EQ(Haptics::Played().front().intensity, 0.4f);
}

}  // namespace
