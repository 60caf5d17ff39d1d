// The view seen from outside: the menu camera while the game boots and waits, the blend to the
// play camera when the game starts, and the shake of a tile unlock.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using E2E::RunGame;
using E2E::TempDir;

namespace {

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(sum);
}

TEST(CameraE2E, TheMenuCameraBlendsIntoThePlayCameraWhenTheGameStarts) {
    TempDir data;
    std::string script = "{\"advance\": 1.0}\n{\"dump\": \"-\"}\n{\"state\": \"game\"}\n";
    // Ten looks over the 1.2 s blend and one after it.
    script += E2E::AdvanceAndDump(10, "0.125");
    script += "{\"advance\": 1.0}\n{\"dump\": \"-\"}\n";
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 12u) << r.out;

    EXPECT_EQ(dumps[0]["state"], "menu");
    EXPECT_EQ(dumps[0]["camera"]["live"], "MenuCamera");
    EXPECT_EQ(dumps[1]["camera"]["live"], "GameCamera");
    const auto& menu = dumps[0]["camera"]["position"];
    const auto& play = dumps.back()["camera"]["position"];
    ASSERT_GT(Distance(menu, play), 5.0) << "the two views are apart";
    // Along the blend the camera leaves the menu view and closes on the play view, every look
    // nearer than the one before, and eases: it moves less in the first step than in the middle.
    double last = Distance(menu, play);
    std::vector<double> steps;
    for (std::size_t i = 1; i + 1 < dumps.size(); ++i) {
        const double left = Distance(dumps[i]["camera"]["position"], play);
        EXPECT_LE(left, last + 1e-3) << "look " << i;
        steps.push_back(last - left);
        last = left;
    }
    EXPECT_LT(steps.front(), steps[4]);
    EXPECT_LT(Distance(dumps[10]["camera"]["position"], play), 0.5);
    // The play camera sits above and behind the player.
    const auto& player = dumps.back()["player"]["position"];
    EXPECT_GT(play[1].get<double>(), player[1].get<double>() + 10);
    EXPECT_LT(play[2].get<double>(), player[2].get<double>());
}

}  // namespace

namespace {

TEST(CameraE2E, ATileUnlockShakesTheViewBriefly) {
    TempDir data;
    const std::string sandbox = std::string(IDLE_E2E_DATA_DIR) + "/LevelSandbox.json";
    // Right from the spawn onto the tile (3, 0), 10 coins; a look every 0.05 s.
    std::string script =
        "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 100}}\n"
        "{\"stick\": [1, 0], \"for\": 1.9}\n";
    script += E2E::AdvanceAndDump(80, "0.05");
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--scene", sandbox, "--script", "-"},
                     script);
    ASSERT_EQ(r.status, 0) << r.err;
    double unlocked = -1, shakeStart = -1, shakeEnd = -1;
    for (const auto& d : E2E::JsonLines(r.out)) {
        const double t = d["time"];
        for (const auto& tile : d["tiles"])
            if (unlocked < 0 && tile["name"] == "Tile [3,0]" && tile["unlocked"] == true)
                unlocked = t;
        const double shake = d["camera"]["shake"];
        if (shake > 0 && shakeStart < 0) shakeStart = t;
        if (shake == 0 && shakeStart >= 0 && shakeEnd < 0) shakeEnd = t;
    }
    ASSERT_GT(unlocked, 0) << "the tile was bought";
    ASSERT_GT(shakeStart, 0) << "the unlock shook the view";
    EXPECT_GE(shakeStart, unlocked - 1e-6) << "no shake before the unlock";
    ASSERT_GT(shakeEnd, 0) << "the shake ends";
    EXPECT_LT(shakeEnd - shakeStart, 0.5);
}

}  // namespace

namespace {

// The play camera in both window shapes: at least three cells (18 units) of the world across
// the screen's narrow side at the player's depth, measured from the camera's frustum, and the
// player clear of the HUD's bottom buttons (220 x 110 canvas units, 40 up from the bottom; one
// canvas unit is one pixel in both shapes).
TEST(CameraE2E, ThePlayCameraShowsThreeCellsAcrossInEitherShape) {
    for (const char* shape : {"720x1280", "1280x720"}) {
        TempDir data;
        auto r =
            RunGame({"--headless", "--window", shape, "--data-dir", data.str(), "--script", "-"},
                    "{\"advance\": 1.0}\n{\"state\": \"game\"}\n{\"advance\": 3.0}\n"
                    "{\"dump\": \"-\"}\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto dump = E2E::LastJsonLine(r.out);
        EXPECT_EQ(dump["camera"]["live"], "GameCamera") << shape;
        EXPECT_GE(dump["camera"]["across"].get<double>(), 18.0) << shape;
        EXPECT_LT(dump["camera"]["across"].get<double>(), 24.0) << shape << ": not farther";
        const auto& box = dump["camera"]["player_screen"];
        EXPECT_GT(box[0][1].get<double>(), 40.0 + 110.0) << shape << ": above the buttons";
    }
}

}  // namespace
