// The autoplay report: the JSON's fields and the chart drawn from a record.

#include "lab/AutoplayReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

// Input shared by the three tests below, whose checks rest on its numbers: three unlocks, two at
// time 0 for 0 coins and a last one at 4.5 for 10. Keep the paid unlock last, because the chart
// test removes it with pop_back.
AutoplayRecord SmallRecord() {
    AutoplayRecord r;
    r.seed = 7;
    r.seconds = 10.0;
    r.tilesTotal = 5;
    r.tilesForSale = 4;
    r.tilesAtStart = 2;
    r.unlocks = {{"Tile [0,0]", 0.0, 0}, {"Tile [1,0]", 0.0, 0}, {"Tile [2,0]", 4.5, 10}};
    r.coins = {0, 0, 5, 10, 10, 0, 5, 10, 15, 20, 25};
    r.served = 5;
    r.workers = {{0.0, "waterboy", 0}, {8.0, "waterboy", 1}};
    return r;
}

TEST(AutoplayReport, JsonCarriesUnlocksCoinsCustomersAndWorkerLevels) {
    const auto j = SmallRecord().ToJson();
    EXPECT_EQ(j["seed"], 7);
    EXPECT_EQ(j["tiles_total"], 5);
    EXPECT_EQ(j["tiles_for_sale"], 4);
    EXPECT_EQ(j["tiles_unlocked"], 3);
    // Three of the four tiles for sale are open and allOpenAt is left unset, so the field is
    // written as null and not as a time.
    EXPECT_TRUE(j["all_unlocked_at"].is_null());
    EXPECT_EQ(j["unlocks"][2]["tile"], "Tile [2,0]");
    EXPECT_DOUBLE_EQ(j["unlocks"][2]["time"].get<double>(), 4.5);
    EXPECT_EQ(j["coins"].size(), 11u);
    EXPECT_EQ(j["customers"]["served"], 5);
    EXPECT_EQ(j["customers"]["lost"], 0);
    EXPECT_EQ(j["workers"][1]["level"], 1);
    AutoplayRecord done = SmallRecord();
    done.allOpenAt = 9.0;
    EXPECT_DOUBLE_EQ(done.ToJson()["all_unlocked_at"].get<double>(), 9.0);
}

// Counts exact matches on all four channels, so a blended edge pixel does not add to the sum.
int CountColour(const Engine::Bitmap& image, glm::u8vec4 colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.Pixel(x, y) == colour;
    return n;
}

TEST(AutoplayReport, ChartDrawsTheCoinLineRisingToTheRightAndAMarkerPerPaidUnlock) {
    const Engine::Bitmap image = DrawAutoplayChart(SmallRecord(), 400, 300);
    ASSERT_EQ(image.width, 400);
    const glm::u8vec4 line{232, 140, 28, 255}, marker{38, 120, 160, 255};
    // The line rises: high in the plot's last column, low in its first (left of the legend).
    auto lineY = [&](int x) {
        // Row 0 is the top, so the scan returns the highest line pixel of the column, or -1 when
        // the column has none.
        for (int y = 0; y < image.height; ++y)
            if (image.Pixel(x, y) == line) return y;
        return -1;
    };
    const int early = lineY(95), late = lineY(image.width - 32);
    ASSERT_GE(early, 0);
    ASSERT_GE(late, 0);
    EXPECT_LT(late, image.height / 3);
    EXPECT_GT(early, image.height / 2);
    // One paid unlock: its tick and dot, plus the legend's square.
    const int markers = CountColour(image, marker);
    EXPECT_GT(markers, 49 + 20);
    // Without the 10-coin unlock, the two free ones at time 0 remain and draw no marker, which
    // leaves the legend's 49 pixels.
    AutoplayRecord none = SmallRecord();
    none.unlocks.pop_back();
    EXPECT_EQ(CountColour(DrawAutoplayChart(none, 400, 300), marker), 49) << "the legend alone";
}

TEST(AutoplayReport, WritesBothFilesAndSaysWhenItCannot) {
    const auto dir = std::filesystem::temp_directory_path() / "autoplay_report_test";
    // Clears what an earlier run left, so the files read below come from this call. The "nested"
    // folder does not exist yet and has to be created by the writer.
    std::filesystem::remove_all(dir);
    std::string error;
    ASSERT_TRUE(WriteAutoplayReport(SmallRecord(), dir / "nested", error)) << error;
    std::ifstream json(dir / "nested" / "report.json");
    EXPECT_EQ(nlohmann::json::parse(json)["customers"]["served"], 5);
    const auto png = Engine::ReadImageFile((dir / "nested" / "report.png").string());
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 960);

    // A file where the folder should be.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(WriteAutoplayReport(SmallRecord(), dir / "file", error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
