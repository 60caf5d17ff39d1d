// The guide's choice of the next goal, over small situations.

#include "demand/GoalGuide.h"

#include <gtest/gtest.h>

namespace {

GoalSituation Situation() {
    GoalSituation s;
    s.player = {0.f, 0.f, 0.f};
    // Water asked at two machines, the nearer one at (6, 0, 12); a towel at a third.
    s.requests = {{"water", {6.f, 0.f, 6.f}, {30.f, 0.f, 0.f}},
                  {"water", {6.f, 0.f, 6.f}, {6.f, 0.f, 12.f}},
                  {"towel", {0.f, 0.f, 18.f}, {-6.f, 0.f, 0.f}}};
    s.tiles = {{40, {12.f, 0.f, 0.f}}, {10, {-24.f, 0.f, 0.f}}, {10, {0.f, 0.f, -12.f}}};
    return s;
}

TEST(GoalGuide, ChoosesTheStackTheMachineOrTheCheapestTile) {
    struct Case {
        const char* what;
        std::vector<std::string> carried;
        bool requests;
        GoalKind kind;
        glm::vec3 target;
        const char* resource;
    };
    const Case cases[] = {
        // Empty hands and customers waiting: the nearest stack asked for.
        {"empty hands", {}, true, GoalKind::Stack, {6.f, 0.f, 6.f}, "water"},
        // Carrying water: the nearer machine whose customer asks for it.
        {"water", {"water"}, true, GoalKind::Machine, {6.f, 0.f, 12.f}, "water"},
        {"towel among others",
         {"banana", "towel"},
         true,
         GoalKind::Machine,
         {-6.f, 0.f, 0.f},
         "towel"},
        // Carrying what nobody asks for, or nobody asking: the cheapest tile, the nearer of two.
        {"shake", {"shake"}, true, GoalKind::Tile, {0.f, 0.f, -12.f}, ""},
        {"no customer", {}, false, GoalKind::Tile, {0.f, 0.f, -12.f}, ""},
    };
    for (const Case& c : cases) {
        GoalSituation s = Situation();
        s.carried = c.carried;
        if (!c.requests) s.requests.clear();
        const Goal goal = ChooseGoal(s);
        EXPECT_EQ(goal.kind, c.kind) << c.what;
        EXPECT_EQ(goal.target, c.target) << c.what;
        EXPECT_EQ(goal.resource, c.resource) << c.what;
    }
}

TEST(GoalGuide, TheCheapestTileWinsWhetherOrNotItIsAffordable) {
    GoalSituation s = Situation();
    s.requests.clear();
    s.tiles = {{40, {6.f, 0.f, 0.f}}, {25, {60.f, 0.f, 0.f}}};
    for (int coins : {0, 30, 100}) {
        s.coins = coins;
        const Goal goal = ChooseGoal(s);
        EXPECT_EQ(goal.target, glm::vec3(60.f, 0.f, 0.f)) << coins << " coins";
        EXPECT_EQ(goal.affordable, coins >= 25) << coins << " coins";
    }
    s.tiles.clear();
    EXPECT_EQ(ChooseGoal(s).kind, GoalKind::None) << "nothing left to do";
    EXPECT_STREQ(GoalKindName(GoalKind::None), "none");
}

}  // namespace
