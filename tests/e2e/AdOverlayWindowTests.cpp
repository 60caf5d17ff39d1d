// The full-screen ad of the mediation stand-in in a real window (under xvfb-run): asked for
// from the HUD's rewarded button, it covers the game with its dark overlay and count-down.

#include "Engine/Bitmap.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(AdOverlayWindow, ARewardedAdCoversTheGameWhileItShows) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    E2E::TempDir dir;
    const std::string shot = (dir.path() / "ad.png").string();
    const std::string script =
        dir.Write("ad.jsonl",
                  "{\"t\": 0.5, \"state\": \"game\"}\n"
                  "{\"t\": 6, \"click\": \"game/SafeArea/RewardedButton\"}\n");
    // Frames, not seconds: game time stands still while a full-screen ad shows.
    auto r = E2E::RunGame({"--data-dir", dir.str(), "--screenshot", shot, "--frames", "420",
                           "--script", script, "--dump-state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    EXPECT_EQ(dump["services"]["ads"]["showing"], "rewarded");
    EXPECT_EQ(dump["time_scale"], 0.0);
    const auto image = Engine::ReadImageFile(shot);
    ASSERT_TRUE(image) << "no PNG at " << shot;
    long long dark = 0;
    const long long count = static_cast<long long>(image->width) * image->height;
    for (long long i = 0; i < count; ++i) {
        const auto* p = &image->pixels[static_cast<std::size_t>(i) * 4];
        if (p[0] + p[1] + p[2] < 120) ++dark;
    }
    EXPECT_GT(static_cast<double>(dark) / static_cast<double>(count), 0.8)
        << "the overlay covers the screen";
}
