#include "Engine/DrawOrder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Engine;

namespace {

struct Drawn {
    std::uint32_t index, group;
};

std::vector<Drawn> Order(std::vector<DrawItem> items) {
    SortOpaqueNearFirst(items);
    std::vector<Drawn> out;
    for (const DrawItem& item : items)
        out.push_back({item.index, item.group});
    return out;
}

bool operator==(const Drawn& a, const Drawn& b) {
    return a.index == b.index && a.group == b.group;
}

}  // namespace

// {index, group, reach}: the floor (group 0) reaches farthest, so its group comes last with
// the small box that shares its mesh; the tiles (group 1) come before it; the character's
// parts (group 2) first; within each group the nearer instance first.
TEST(DrawOrder, GroupsGoNearestFirstByTheirFarthestInstanceAndStayTogether) {
    const std::vector<DrawItem> items = {{0, 0, 0, 90.f}, {0, 1, 1, 30.f}, {0, 2, 2, 12.f},
                                         {0, 3, 0, 10.f}, {0, 4, 1, 25.f}, {0, 5, 2, 11.f}};
    const std::vector<Drawn> expected = {{5, 2}, {2, 2}, {4, 1}, {1, 1}, {3, 0}, {0, 0}};
    EXPECT_EQ(Order(items), expected);
}

// Equal reaches keep the order of their indices, and bad reaches (negative, NaN: a camera
// inside a sphere, a broken transform) count as nearest rather than scrambling the sort.
TEST(DrawOrder, TiesFollowTheIndexAndBadReachesCountAsNearest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<DrawItem> items = {
        {0, 3, 7, 5.f}, {0, 1, 7, 5.f}, {0, 2, 4, -3.f}, {0, 0, 4, nan}, {0, 4, 9, 5.f}};
    // Group 4's farthest is 0 (both bad), groups 7 and 9 tie at 5 and go by group.
    const std::vector<Drawn> expected = {{0, 4}, {2, 4}, {1, 7}, {3, 7}, {4, 9}};
    EXPECT_EQ(Order(items), expected);
    EXPECT_TRUE(Order({}).empty());
}
