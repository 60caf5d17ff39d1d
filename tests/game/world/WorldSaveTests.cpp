// The world save's text formats: save identifiers, grid cells and the two record lists.

#include "world/WorldSave.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Plain decimal from 1E-04 up to below 1E+07, exponent form outside, 7 significant digits.
TEST(WorldSaveTest, SaveIdentifierIsTheSquaredDistanceAsAGeneralFloat) {
    // The height counts as well: (3000, 10, 2000) gives 9000000 + 100 + 4000000 = 13000100,
    // written 1.30001E+07. 3162 squared is 9998244 and still fits the plain form.
    struct Case {
        glm::vec3 position;
        const char* id;
    } cases[] = {
        {{7.5f, 0.f, 0.f}, "56.25"},
        {{3.f, 0.f, 4.f}, "25"},
        {{0.f, 0.f, 0.f}, "0"},
        {{3000.f, 0.f, 2000.f}, "1.3E+07"},
        {{3000.f, 10.f, 2000.f}, "1.30001E+07"},
        {{3162.f, 0.f, 0.f}, "9998244"},
        {{1.f / 3, 0.f, 0.f}, "0.1111111"},
        {{12.345f, 1.f, 0.f}, "153.399"},
        {{0.01f, 0.f, 0.f}, "0.0001"},
        {{0.001f, 0.f, 0.f}, "1E-06"},
        {{-1e19f, 0.f, 0.f}, "1E+38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldSave::SaveIdOf(c.position), c.id) << c.id;
    // Two elements at the same distance from the origin share their identifier.
    EXPECT_EQ(WorldSave::SaveIdOf({0.f, 0.f, -5.f}), WorldSave::SaveIdOf({3.f, 0.f, 4.f}));
}

TEST(WorldSaveTest, GridCellsRoundHalvesToEven) {
    // A tie goes to the even cell: 25 / 10 = 2.5 gives 2, 35 / 10 = 3.5 gives 4, and -2.5 gives
    // -2. Positions far outside the int range end at its limits; 2147483520 is the largest float
    // below 2^31.
    struct Case {
        float x, z, cellSize;
        int cellX, cellY;
    } cases[] = {
        {25.f, 35.f, 10.f, 2, 4},
        {35.f, 25.f, 10.f, 4, 2},
        {15.f, 5.f, 10.f, 2, 0},
        {-25.f, -15.f, 10.f, -2, -2},
        {24.9f, 25.1f, 10.f, 2, 3},
        {0.f, 0.f, 10.f, 0, 0},
        {12.f, -18.f, 6.f, 2, -3},
        {9.f, 3.f, 6.f, 2, 0},
        {1e12f, -1e12f, 10.f, 2147483520, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        // The z position becomes the cell's y, and the height of 7 plays no part.
        const auto cell = WorldSave::CellOf({c.x, 7.f, c.z}, c.cellSize);
        EXPECT_EQ(cell, (WorldSave::Cell{c.cellX, c.cellY})) << c.x << "," << c.z;
    }
}

TEST(WorldSaveTest, TilesTextReadsGoodRecordsAndSkipsTheRest) {
    EXPECT_EQ(WorldSave::TileRecordText(3, -2, 25), "3:-2:25");
    using R = WorldSave::TileRecord;
    struct Case {
        const char* text;
        std::vector<R> records;
    } cases[] = {
        {"0:0:0\n1:0:25\n", {{0, 0, 0}, {1, 0, 25}}},
        {"", {}},
        {"-3:-2:-1", {{-3, -2, -1}}},
        // Wrong field counts, non-numbers, out of range, stray spaces and signs.
        {"1:2\n1:2:3:4\nx:1:2\n1:y:2\n1:2:z\n1:2:99999999999\n 1:2:3\n+1:2:3\n1.5:2:3\n::\n5:6:7\n",
         {{5, 6, 7}}},
        {"\n\n\n7:7:7\r\n8:8:8", {{8, 8, 8}}},
        {"\xff\xfe:\x01:\n", {}},
    };
    // A record needs exactly three whole numbers. A minus sign is accepted, a plus is not, and a
    // carriage return spoils its line, so of 7:7:7 and 8:8:8 only the second is read. The last
    // record needs no line break.
    for (const auto& c : cases)
        EXPECT_EQ(WorldSave::ParseTiles(c.text), c.records) << c.text;
}

TEST(WorldSaveTest, ElementsTextKeepsTheFirstTwoFields) {
    // A line counts once it has a colon, even with an empty identifier; nofield and the empty line
    // are dropped. The identifier stays text, so 1E+07 is kept as written.
    const auto records = WorldSave::ParseElements("56.25:\n1E+07:abc:ignored\nnofield\n\n:x\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, "56.25");
    EXPECT_EQ(records[0].data, "");
    EXPECT_EQ(records[1].id, "1E+07");
    EXPECT_EQ(records[1].data, "abc");
    EXPECT_EQ(records[2].id, "");
    EXPECT_EQ(records[2].data, "x");
}

}  // namespace
