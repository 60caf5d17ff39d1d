// The autoplay bot's decisions on a small level read as the bot reads it: one stack of each of
// two items, two machines, a few buyable tiles and the hire view's offers.

#include "lab/AutoplayBrain.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using Kind = AutoplayDecision::Kind;

// Water at (0,0), towels at (10,0); machines at (0,10) and (10,10).
AutoplaySnapshot SmallLevel() {
    AutoplaySnapshot view;
    view.player = {5.f, 5.f};
    view.capacity = 3;
    view.stacks = {{{0.f, 0.f}, "water"}, {{10.f, 0.f}, "towel"}};
    return view;
}

AutoplaySnapshot::Request Wants(const std::string& item, glm::vec2 machine = {0.f, 10.f}) {
    return {machine, item};
}

TEST(AutoplayBrain, FetchesWhatTheQueueAsksForThenServesItAtTheMachine) {
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.requests = {Wants("towel", {10.f, 10.f}), Wants("towel", {0.f, 10.f})};

    auto d = brain.Decide(view, 0.0);
    EXPECT_EQ(d.kind, Kind::Fetch);
    EXPECT_EQ(d.target, "towel");
    EXPECT_EQ(d.point, glm::vec2(10.f, 0.f));

    // One towel on the back is not yet what the queue asks for: the bot stays at the stack.
    view.player = {10.f, 0.f};
    view.carried = {"towel"};
    EXPECT_EQ(brain.Decide(view, 1.0).kind, Kind::Fetch);

    view.carried = {"towel", "towel"};
    d = brain.Decide(view, 2.0);
    EXPECT_EQ(d.kind, Kind::Serve);
    EXPECT_EQ(d.point, glm::vec2(10.f, 10.f)) << "the nearest machine first";

    // A customer who comes meanwhile waits until the delivery is over.
    view.player = {10.f, 7.f};
    view.requests.push_back(Wants("water"));
    EXPECT_EQ(brain.Decide(view, 3.0).kind, Kind::Serve);
    view.carried.clear();
    view.requests = {Wants("water")};
    d = brain.Decide(view, 4.0);
    EXPECT_EQ(d.kind, Kind::Fetch);
    EXPECT_EQ(d.target, "water");
}

TEST(AutoplayBrain, AFullBackStopsFetchingAndNothingIsFetchedWithoutAStack) {
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.requests = {Wants("water"), Wants("water"), Wants("water"), Wants("water")};
    view.player = {0.f, 0.f};
    view.carried = {"water", "water", "water"};  // capacity 3
    EXPECT_EQ(brain.Decide(view, 0.0).kind, Kind::Serve);

    AutoplayBrain other;
    view.carried.clear();
    view.requests = {Wants("bandage")};  // no stack hands it out
    EXPECT_EQ(other.Decide(view, 0.0).kind, Kind::Idle);
}

TEST(AutoplayBrain, AStackThatGivesNothingIsLeftAloneForAWhile) {
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.player = {0.f, 0.f};
    view.requests = {Wants("water")};
    EXPECT_EQ(brain.Decide(view, 0.0).kind, Kind::Fetch);
    EXPECT_EQ(brain.Decide(view, AutoplayBrain::c_stuckSeconds - 0.5).kind, Kind::Fetch);
    EXPECT_NE(brain.Decide(view, AutoplayBrain::c_stuckSeconds + 0.5).kind, Kind::Fetch);
    EXPECT_EQ(brain.Decide(view, 3.0 * AutoplayBrain::c_stuckSeconds).kind, Kind::Fetch)
        << "tried again later";
}

TEST(AutoplayBrain, StepsOutOfTheMachinesZoneAndInAgainWhenTheRequestStaysOpen) {
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.requests = {Wants("water", {0.f, 10.f})};
    view.carried = {"water"};
    view.player = {0.f, 8.f};  // at the machine, its body in the way
    auto d = brain.Decide(view, 0.0);
    ASSERT_EQ(d.kind, Kind::Serve);
    EXPECT_EQ(d.point, glm::vec2(0.f, 10.f));
    d = brain.Decide(view, AutoplayBrain::c_serveWaitSeconds + 0.1);
    ASSERT_EQ(d.kind, Kind::Serve);
    EXPECT_GT(glm::length(d.point - glm::vec2(0.f, 10.f)), AutoplayBrain::c_stepOutDistance)
        << "steps out, away from the machine";
    EXPECT_LT(d.point.y, 10.f) << "on the player's side";
    view.player = d.point;
    d = brain.Decide(view, AutoplayBrain::c_serveWaitSeconds + 2.0);
    EXPECT_EQ(d.point, glm::vec2(0.f, 10.f)) << "and in again";
}

TEST(AutoplayBrain, CollectsCoinsOnTheGroundWhenNobodyWaits) {
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.coinsOnGround = {{20.f, 20.f}, {6.f, 6.f}};
    auto d = brain.Decide(view, 0.0);
    EXPECT_EQ(d.kind, Kind::Collect);
    EXPECT_EQ(d.point, glm::vec2(6.f, 6.f));
}

TEST(AutoplayBrain, BestTileIsTheCheapestThatRevealsUnlessAPlainOneCostsLessThanHalf) {
    struct Case {
        const char* what;
        std::vector<AutoplaySnapshot::Tile> tiles;
        const char* best;  // nullptr: none
    };
    const Case cases[] = {
        {"none", {}, nullptr},
        {"cheapest plain", {{"a", {}, 30, 0}, {"b", {}, 20, 0}}, "b"},
        {"revealing beats a slightly cheaper plain", {{"a", {}, 15, 0}, {"m", {}, 25, 1}}, "m"},
        {"a plain one under half goes first", {{"a", {}, 10, 0}, {"m", {}, 25, 1}}, "a"},
        {"unreachable ignored", {{"a", {}, 5, 0, false}, {"b", {}, 40, 0}}, "b"},
        {"paid off ignored", {{"a", {}, 0, 1}, {"b", {}, 40, 0}}, "b"},
    };
    for (const Case& c : cases) {
        AutoplaySnapshot view = SmallLevel();
        view.tiles = c.tiles;
        const auto* best = AutoplayBrain::BestTile(view);
        if (!c.best)
            EXPECT_EQ(best, nullptr) << c.what;
        else
            EXPECT_TRUE(best && best->name == c.best) << c.what;
    }
}

TEST(AutoplayBrain, PaysATileItCanAffordBeforeServingMoreButNotAPartOfOneWhileCustomersWait) {
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.requests = {Wants("water")};
    view.tiles = {{"Tile [3,0]", {18.f, 0.f}, 25, 1}};
    view.coins = 10;
    EXPECT_EQ(brain.Decide(view, 0.0).kind, Kind::Fetch);

    AutoplayBrain rich;
    view.coins = 30;
    view.hires = std::vector<AutoplaySnapshot::Hire>{};  // the hire view was looked at
    auto d = rich.Decide(view, 0.0);
    EXPECT_EQ(d.kind, Kind::Pay);
    EXPECT_EQ(d.target, "Tile [3,0]");
    EXPECT_EQ(d.point, glm::vec2(18.f, 0.f));
    // Paying goes on while coins last and the tile is for sale.
    view.coins = 3;
    view.tiles[0].left = 3;
    EXPECT_EQ(rich.Decide(view, 1.0).kind, Kind::Pay);
    view.tiles.clear();
    EXPECT_EQ(rich.Decide(view, 2.0).kind, Kind::Fetch);

    // Nobody waiting: a part is paid with what there is.
    AutoplayBrain idle;
    AutoplaySnapshot quiet = SmallLevel();
    quiet.tiles = {{"Tile [3,0]", {18.f, 0.f}, 25, 1}};
    quiet.coins = 5;
    EXPECT_EQ(idle.Decide(quiet, 0.0).kind, Kind::Pay);
}

TEST(AutoplayBrain, AnItemNobodyAsksForOnTheBackDoesNotKeepItFromPaying) {
    // A stray touch walked the bot through the shake stack: nobody asks for shakes (their
    // machines lie behind the tiles still to buy), while customers keep asking for water.
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.hires = std::vector<AutoplaySnapshot::Hire>{};
    view.requests = {Wants("water")};
    view.carried = {"shake"};
    view.tiles = {{"Tile [3,0]", {18.f, 0.f}, 25, 1}};
    view.coins = 30;
    const auto d = brain.Decide(view, 0.0);
    EXPECT_EQ(d.kind, Kind::Pay);
    EXPECT_EQ(d.target, "Tile [3,0]");

    // With something on the back that a customer waits for, the delivery comes first.
    AutoplayBrain serving;
    view.carried = {"shake", "water"};
    EXPECT_EQ(serving.Decide(view, 0.0).kind, Kind::Serve);
}

TEST(AutoplayBrain, HiresWhenAWorkerCostsNoMoreThanHalfTheCheapestTile) {
    AutoplayBrain brain;
    AutoplaySnapshot view = SmallLevel();
    view.coins = AutoplayBrain::c_firstHireLook;
    view.tiles = {{"far", {}, 500, 1}};
    // First a look at the offers.
    EXPECT_EQ(brain.Decide(view, 0.0).kind, Kind::OpenHire);
    view.hireViewOpen = true;
    // Past their first levels, so that only the price rule speaks.
    constexpr int kLevel = AutoplayBrain::c_earlyLevels;
    view.hires = std::vector<AutoplaySnapshot::Hire>{{"waterboy", "water", 50, kLevel},
                                                     {"attendant", "towel", 0, 5}};
    EXPECT_EQ(brain.Decide(view, 0.1).kind, Kind::CloseHire) << "not affordable yet";
    view.hireViewOpen = false;
    EXPECT_NE(brain.Decide(view, 0.2).kind, Kind::OpenHire) << "no second look for nothing";

    view.coins = 60;
    EXPECT_EQ(brain.Decide(view, 1.0).kind, Kind::OpenHire);
    view.hireViewOpen = true;
    auto d = brain.Decide(view, 1.1);
    EXPECT_EQ(d.kind, Kind::BuyHire);
    EXPECT_EQ(d.target, "waterboy") << "the maxed-out kind is never bought";
    // A few levels, then coins are saved for the next tile.
    for (int i = 1; i < AutoplayBrain::c_hiresPerTile; ++i)
        EXPECT_EQ(brain.Decide(view, 1.2).kind, Kind::BuyHire);
    EXPECT_EQ(brain.Decide(view, 1.3).kind, Kind::CloseHire);

    // A tile under twice the worker's price goes first; with no tile left, the worker.
    view.hireViewOpen = false;
    view.tiles = {{"near", {}, 90, 1}};
    view.coins = 100;
    EXPECT_EQ(brain.Decide(view, 2.0).kind, Kind::Pay);
    AutoplayBrain done;
    view.tiles.clear();
    view.hires = std::vector<AutoplaySnapshot::Hire>{{"waterboy", "water", 50, kLevel}};
    EXPECT_EQ(done.Decide(view, 0.0).kind, Kind::OpenHire);
}

TEST(AutoplayBrain, BuysTheFirstLevelsOfAKindWithAnOpenStackBeforeTiles) {
    struct Case {
        const char* resource;
        int level;
        bool hires;
    };
    const Case cases[] = {
        {"water", 0, true},                                 // its stack is open
        {"water", AutoplayBrain::c_earlyLevels - 1, true},  // still among the first levels
        {"water", AutoplayBrain::c_earlyLevels, false},     // past them: tiles first
        {"shake", 0, false},                                // nowhere to work yet
    };
    for (const Case& c : cases) {
        AutoplayBrain brain;
        AutoplaySnapshot view = SmallLevel();
        view.tiles = {{"near", {}, 60, 1}};
        view.coins = 60;
        view.hires = std::vector<AutoplaySnapshot::Hire>{{"kind", c.resource, 50, c.level}};
        const Kind kind = brain.Decide(view, 0.0).kind;
        EXPECT_EQ(kind == Kind::OpenHire, c.hires) << c.resource << " level " << c.level;
        if (!c.hires) EXPECT_EQ(kind, Kind::Pay) << c.resource << " level " << c.level;
    }
}

}  // namespace
