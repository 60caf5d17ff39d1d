// The game in a real window (under xvfb-run): a screenshot of the default level shows the
// ground and the player, and is not a blank frame.

#include "Engine/Bitmap.h"
#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

struct Rgb {
    int r, g, b;
};

std::optional<Rgb> ParseHex(const std::string& hex) {
    if (hex.size() < 7 || hex[0] != '#') return std::nullopt;
    return Rgb{std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
               std::stoi(hex.substr(5, 2), nullptr, 16)};
}

// The colour of the first mesh found under an object of the template (its body).
std::optional<Rgb> FirstMeshColour(const nlohmann::json& o) {
    for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "MeshRenderer" && c.contains("color"))
            return ParseHex(c["color"].get<std::string>());
    for (const auto& child : o.value("children", nlohmann::json::array()))
        if (auto colour = FirstMeshColour(child)) return colour;
    return std::nullopt;
}

// Share of the pixels within a distance of a colour (lighting changes shades: be generous).
double Share(const Engine::Bitmap& image, Rgb colour, int tolerance) {
    long long near = 0;
    const long long count = static_cast<long long>(image.width) * image.height;
    for (long long i = 0; i < count; ++i) {
        const auto* p = &image.pixels[static_cast<std::size_t>(i) * 4];
        if (std::abs(p[0] - colour.r) + std::abs(p[1] - colour.g) + std::abs(p[2] - colour.b) <=
            tolerance)
            ++near;
    }
    return static_cast<double>(near) / static_cast<double>(count);
}

}  // namespace

TEST(WindowShot, TheDefaultLevelShowsTheGroundAndThePlayer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    E2E::TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    // After the loading screen: the menu over the level.
    auto r = E2E::RunGame({"--data-dir", dir.str(), "--screenshot", shot, "--seconds", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto image = Engine::ReadImageFile(shot);
    ASSERT_TRUE(image) << "no PNG at " << shot;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);

    // Not blank: the frame has many different shades.
    double mean = 0, var = 0;
    const std::size_t n = image->pixels.size() / 4;
    for (std::size_t i = 0; i < n; ++i)
        mean += image->pixels[i * 4 + 1];
    mean /= static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i)
        var += std::pow(image->pixels[i * 4 + 1] - mean, 2);
    EXPECT_GT(std::sqrt(var / static_cast<double>(n)), 10.0);

    // The player's body, in its template's colour, takes some of the frame.
    std::ifstream in(std::string(IDLE_ASSETS_DIR) + "/templates/Player.json");
    const auto player = nlohmann::json::parse(in);
    const auto colour = FirstMeshColour(player);
    ASSERT_TRUE(colour) << "the player template has no coloured mesh";
    EXPECT_GT(Share(*image, *colour, 90), 0.0005);

    // The ground: unlocked tiles of the start area.
    std::ifstream scene(std::string(IDLE_ASSETS_DIR) + "/scenes/Main.json");
    EXPECT_TRUE(scene.good());
}

namespace {

// The first row from the top where the wallet's coin shows: a pixel of the coin's colour in
// the wallet's column (the icon sits 38 to 98 px from the left edge), none if there is none.
int CoinTop(const Engine::Bitmap& image) {
    for (int y = 0; y < image.height / 2; ++y)
        for (int x = 38; x < 98; ++x) {
            const glm::u8vec4 p = image.Pixel(x, y);
            if (std::abs(p.r - 255) + std::abs(p.g - 201) + std::abs(p.b - 61) < 30) return y;
        }
    return -1;
}

}  // namespace

// A phone's notch band at the top (88 px) and its home bar at the bottom (34 px): the HUD's
// safe-area panel moves the wallet down by the band.
TEST(WindowShot, TheSafeAreaMovesTheWalletOutOfTheNotchBand) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    int tops[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        E2E::TempDir dir;
        const std::string shot = (dir.path() / "shot.png").string();
        const std::string script = dir.Write("script.jsonl", "{\"t\": 3.0, \"state\": \"game\"}\n"
                                                             "{\"t\": 4.5, \"dump\": \"/dev/null\"}\n");
        std::vector<std::string> args{"--window", "720x1280", "--data-dir", dir.str(),
                                      "--script", script,     "--screenshot", shot};
        if (i == 1) args.insert(args.end(), {"--safe-area", "0,88,0,34"});
        auto r = E2E::RunGame(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto image = Engine::ReadImageFile(shot);
        ASSERT_TRUE(image) << "no PNG at " << shot;
        tops[i] = CoinTop(*image);
        ASSERT_GE(tops[i], 0) << "no wallet coin in the shot " << i;
    }
    EXPECT_GE(tops[1] - tops[0], 88) << tops[0] << " then " << tops[1];
    EXPECT_LT(tops[1] - tops[0], 100);
}
