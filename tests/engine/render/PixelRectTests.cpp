/*
 * Checks SubtractRects, which covers a bounds with rectangles that leave out a list of holes, and
 * the shrinking side of Inflate. The cover cases go through ExpectExactCover, which asks of each
 * pixel, as a 1 by 1 rectangle, how many cover rectangles contain it. The table of cases also
 * fixes how many rectangles the cover takes, so a correct but more finely cut cover fails too.
 */
#include "Engine/PixelRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::PixelRect;

namespace {

struct SubtractCase {
    std::string name;
    PixelRect bounds;
    std::vector<PixelRect> holes;
    std::size_t rects;  // how many rectangles the cover takes
};

// Each pixel of the bounds: covered once when it lies outside every hole (of the first
// kMaxHoles), never when inside one.
void ExpectExactCover(const SubtractCase& c, const std::vector<PixelRect>& cover) {
    for (int y = c.bounds.y0; y < c.bounds.y1; ++y)
        for (int x = c.bounds.x0; x < c.bounds.x1; ++x) {
            // A pixel under two overlapping holes is still just one hole pixel, so this is a flag
            // and not a count.
            bool inHole = false;
            for (std::size_t h = 0; h < c.holes.size() && h < Engine::kMaxHoles; ++h)
                inHole = inHole || c.holes[h].contains({x, y, x + 1, y + 1});
            int times = 0;
            for (const PixelRect& r : cover)
                times += r.contains({x, y, x + 1, y + 1}) ? 1 : 0;
            ASSERT_EQ(times, inHole ? 0 : 1) << c.name << " at " << x << "," << y;
        }
    for (const PixelRect& r : cover) {
        EXPECT_FALSE(r.empty()) << c.name;
        EXPECT_TRUE(c.bounds.contains(r)) << c.name;
    }
}

}  // namespace

TEST(PixelRect, TheCoverOfABoundsLessItsHolesTakesEveryOtherPixelOnce) {
    const PixelRect window{0, 0, 40, 30};
    // Rectangles are x0, y0, x1, y1, with x1 and y1 outside. The hole {0, 0, 40, 6} leaves the
    // single piece {0, 6, 40, 30}.
    const std::vector<SubtractCase> cases = {
        {"no hole", window, {}, 1},
        {"a panel in the middle", window, {{10, 8, 30, 20}}, 4},
        {"a panel over everything", window, {{-5, -5, 50, 40}}, 0},
        {"a panel outside", window, {{50, 0, 60, 10}}, 1},
        {"a panel along the bottom", window, {{0, 0, 40, 6}}, 1},
        {"a panel from the left edge", window, {{0, 10, 12, 20}}, 3},
        {"a card inside a panel", window, {{10, 8, 30, 20}, {12, 10, 20, 14}}, 4},
        {"two panels side by side", window, {{4, 4, 14, 12}, {14, 4, 24, 12}}, 4},
        {"two panels overlapping", window, {{4, 4, 20, 16}, {15, 10, 30, 25}}, 8},
        {"a panel on a window that does not start at 0",
         {100, 200, 140, 230},
         {{110, 210, 130, 220}},
         4},
    };
    for (const SubtractCase& c : cases) {
        std::vector<PixelRect> cover;
        Engine::SubtractRects(c.bounds, c.holes, cover);
        ExpectExactCover(c, cover);
        EXPECT_EQ(cover.size(), c.rects) << c.name;
    }
}

TEST(PixelRect, HolesBeyondTheLimitAreDrawnOverNotLost) {
    SubtractCase c{"ten cards", {0, 0, 64, 16}, {}, 0};
    // The cards do not touch: i = 0 spans x 1 to 5 and i = 9 spans x 55 to 59, inside the 64 wide
    // bounds.
    for (int i = 0; i < 10; ++i)
        c.holes.push_back({i * 6 + 1, 2, i * 6 + 5, 12});
    std::vector<PixelRect> cover;
    Engine::SubtractRects(c.bounds, c.holes, cover);
    ExpectExactCover(c, cover);  // the last two cards' pixels are covered
}

TEST(PixelRect, TheCoverIsAppendedToWhatTheListHolds) {
    std::vector<PixelRect> cover = {{1, 2, 3, 4}};
    Engine::SubtractRects({0, 0, 10, 10}, std::vector<PixelRect>{{0, 0, 10, 5}}, cover);
    ASSERT_EQ(cover.size(), 2u);
    EXPECT_EQ(cover[0], (PixelRect{1, 2, 3, 4}));
    EXPECT_EQ(cover[1], (PixelRect{0, 5, 10, 10}));
    // Taking 6 off both sides would put x0 at 16 and x1 at 14; the result must be the default
    // rectangle, not an inverted one.
    EXPECT_EQ(Engine::Inflate({10, 10, 20, 20}, -6), PixelRect{});  // shrunk past nothing
    EXPECT_EQ(Engine::Inflate({10, 10, 20, 20}, -2), (PixelRect{12, 12, 18, 18}));
}
