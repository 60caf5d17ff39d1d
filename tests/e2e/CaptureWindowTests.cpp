// Capture mode in a real window: the U key hides the interface, so a screenshot of the game
// holds no interface pixel, and the world still shows.

#include "Engine/Bitmap.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Pixels within a small distance of the "+ TIME" button's purple, which nothing in the world
// wears.
long long InterfacePurple(const Engine::Bitmap& image) {
    long long n = 0;
    const long long count = static_cast<long long>(image.width) * image.height;
    for (long long i = 0; i < count; ++i) {
        const auto* p = &image.pixels[static_cast<std::size_t>(i) * 4];
        if (std::abs(p[0] - 0x7B) + std::abs(p[1] - 0x2F) + std::abs(p[2] - 0xF7) <= 40) ++n;
    }
    return n;
}

Engine::Bitmap Shot(const E2E::TempDir& dir, const std::string& name, bool capture) {
    const std::string shot = (dir.path() / (name + ".png")).string();
    std::string script = "{\"t\": 3.0, \"state\": \"game\"}\n";
    if (capture) script += "{\"t\": 3.5, \"key\": \"U\"}\n";
    script += "{\"t\": 4.5, \"quit\": true}\n";
    const std::string file = dir.Write(name + ".jsonl", script);
    auto r = E2E::RunGame(
        {"--data-dir", (dir.path() / name).string(), "--script", file, "--screenshot", shot});
    EXPECT_EQ(r.status, 0) << r.err;
    auto image = Engine::ReadImageFile(shot);
    EXPECT_TRUE(image) << "no PNG at " << shot;
    return image ? *image : Engine::Bitmap{};
}

TEST(CaptureWindow, TheUKeyHidesTheInterfaceFromTheScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    E2E::TempDir dir;
    const Engine::Bitmap plain = Shot(dir, "plain", false);
    const Engine::Bitmap capture = Shot(dir, "capture", true);
    ASSERT_GT(plain.width, 0);
    ASSERT_GT(capture.width, 0);
    const long long total = static_cast<long long>(plain.width) * plain.height;
    EXPECT_GT(InterfacePurple(plain), total / 200) << "the HUD's button shows without capture";
    EXPECT_EQ(InterfacePurple(capture), 0) << "no interface pixel in capture mode";
}

}  // namespace
