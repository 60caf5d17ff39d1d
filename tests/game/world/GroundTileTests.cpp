// Ground tiles: unlock modes, buyability by requirements, payments and the reveal.

#include "Engine/Image.h"
#include "Engine/Label.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

using namespace WorldTest;

namespace {

// Exercises single ground tiles: which state each unlock mode starts in, when a tile may be
// bought, how payments move it, and how the reveal unfolds. Each test describes a room in JSON,
// calls Load and then Assemble, and only then looks tiles up by grid position. Amounts left are
// fed in through UpdateUnlockState, with no player or purse involved, and the result is read from
// the tile's label, buy zone, model and elements. Most checks are immediate; the reveal test runs
// frames and records times.
class GroundTileTest : public WorldFixture {
protected:
    // Whether the tile shows its label and buy zone.
    static bool Shows(GroundTile& tile) {
        // True needs both objects active, so a false result says only that at least one of them is
        // hidden.
        return tile.Price()->gameObject().activeSelf() && tile.BuyZone()->gameObject().activeSelf();
    }
    static std::string Label(GroundTile& tile) { return tile.Price()->PriceText()->text(); }
    Engine::Connections connections;  // the test's listeners
};

// A Free tile is open whatever its price. Currency opens by itself at zero or below, and Rewarded
// at zero. GateKeeper stays locked even at zero and, unlike the other locked tiles, offers nothing
// to buy.
TEST_F(GroundTileTest, ModesDecideTheStartState) {
    struct Case {
        const char* mode;
        int price;
        bool unlocked;
        bool shows;
    } cases[] = {
        {"Free", 50, true, false},       {"Free", 0, true, false},
        {"Currency", 30, false, true},   {"Currency", 0, true, false},
        {"Currency", -5, true, false},   {"Rewarded", 30, false, true},
        {"Rewarded", 0, true, false},    {"GateKeeper", 30, false, false},
        {"GateKeeper", 0, false, false},
    };
    // Tiles are placed 10 units apart, so case i stands on grid position (i, 0) and can be found
    // by its index.
    json tiles = json::array();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        tiles.push_back(
            TileJson("T" + std::to_string(i), 10.f * i, 0.f, cases[i].mode, cases[i].price));
    Load(SceneJson({RoomJson("Room1", tiles, json::array())}));
    Assemble();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        GroundTile& tile = *TileAt(i, 0);
        // Names the mode and price in a failure message, as all cases share the same checks.
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.price));
        EXPECT_EQ(tile.Unlocked(), c.unlocked);
        EXPECT_EQ(tile.Model()->activeSelf(), c.unlocked);
        EXPECT_EQ(Shows(tile), c.shows);
        // The saved line carries what is left, a free tile's full price included.
        EXPECT_EQ(tile.GetSerializedState(), std::to_string(i) + ":0:" + std::to_string(c.price));
    }
    // Index 2 is the Currency tile priced at 30.
    EXPECT_EQ(Label(*TileAt(2, 0)), "30");
    EXPECT_TRUE(TileAt(2, 0)->Price()->gameObject().FindChild("Icon")->activeSelf());
}

TEST_F(GroundTileTest, GateKeeperOpensOnlyByForce) {
    Load(SceneJson({RoomJson("Room1", {TileJson("Gate", 0, 0, "GateKeeper", 30)}, json::array())}));
    Assemble();
    GroundTile& gate = *TileAt(0, 0);
    // Neither nothing left to pay nor a negative amount opens the gate, though zero would unlock a
    // Currency tile.
    gate.UpdateUnlockState(0, true);
    gate.UpdateUnlockState(-10, false);
    EXPECT_FALSE(gate.Unlocked());
    EXPECT_FALSE(gate.IsBuyable());
    EXPECT_FALSE(Shows(gate));
    gate.ForceUnlock(false);
    EXPECT_TRUE(gate.Unlocked());
    EXPECT_EQ(gate.CurrencyAmountLeft(), 0);
    EXPECT_TRUE(gate.Model()->activeSelf());
    // Unlocked without animation, the model has its full scale at once, with no frame run.
    EXPECT_EQ(gate.Model()->transform().localScale(), glm::vec3(2, 1, 2));
}

TEST_F(GroundTileTest, RequirementsGateBuyabilityAndLogEachLockedOne) {
    const std::string tiles = "/World/Room1/Tiles/";
    Load(SceneJson(
        {RoomJson("Room1",
                  {TileJson("A", 0, 0, "Currency", 10), TileJson("B", 10, 0, "Currency", 10),
                   TileJson("C", 20, 0, "Currency", 40, {tiles + "A", tiles + "B"})},
                  json::array())}));
    Assemble();
    GroundTile& a = *TileAt(0, 0);
    GroundTile& c = *TileAt(2, 0);
    EXPECT_FALSE(c.IsBuyable());
    EXPECT_FALSE(Shows(c));
    {
        // Opened after Assemble, so lines logged while the room was set up are not counted.
        Engine::ScopedLogCapture log;
        c.UpdateBuyable();
        EXPECT_EQ(log->Count("neighbours not ready"), 2);
        a.UpdateUnlockState(0, false);
        c.UpdateBuyable();
        // The count runs on: two lines while A and B were both locked, then one more for B alone.
        EXPECT_EQ(log->Count("neighbours not ready"), 3);
    }
    TileAt(1, 0)->UpdateUnlockState(0, false);
    // The test asks for the refresh itself after each change in the requirements.
    c.UpdateBuyable();
    EXPECT_TRUE(Shows(c));
    EXPECT_EQ(Label(c), "40");
}

TEST_F(GroundTileTest, PaidTileRevealsModelThenElementsThenRaisesItsEvent) {
    Load(SceneJson({RoomJson(
        "Room1", {TileJson("T", 0, 0, "Currency", 30)},
        {ElementJson("GroundElement", "E1", 1, 1), ElementJson("GroundElement", "E2", -1, 1),
         ElementJson("GroundElement", "E3", 1, -1)})}));
    Assemble();
    GroundTile& tile = *TileAt(0, 0);
    auto* e1 = Get<GroundElement>("/World/Room1/Elements/E1");
    auto* e2 = Get<GroundElement>("/World/Room1/Elements/E2");
    auto* e3 = Get<GroundElement>("/World/Room1/Elements/E3");
    ASSERT_EQ(tile.Elements().size(), 3u);
    double unlockedAt = -1;
    connections +=
        tile.OnTileUnlocked.Connect([&](GroundTile&) { unlockedAt = Engine::Time::time(); });

    std::vector<std::string> labels;
    // Part payments change the label but leave the tile locked.
    for (int left : {20, 10}) {
        tile.UpdateUnlockState(left, true);
        labels.push_back(Label(tile));
        EXPECT_FALSE(tile.Unlocked());
    }
    // No frame runs between this and the final payment, so the times below are measured from the
    // payment itself.
    const double paidAt = Engine::Time::time();
    tile.UpdateUnlockState(0, true);
    labels.push_back(Label(tile));
    EXPECT_EQ(labels, (std::vector<std::string>{"20", "10", "0"}));
    EXPECT_TRUE(tile.Unlocked());
    EXPECT_FALSE(Shows(tile));
    EXPECT_EQ(tile.Model()->transform().localScale(), glm::vec3(0.f)) << "pops from nothing";

    // Elements appear one by one after the 0.5 s pop, 0.07 s apart, then the event.
    std::vector<double> shownAt(3, -1);
    GroundElement* elements[] = {e1, e2, e3};
    // The sequence takes 0.5 + 3 * 0.07 = 0.71 s plus up to four late frames, about 0.78 s, so one
    // second holds it all.
    while (Engine::Time::time() < paidAt + 1.0) {
        Frame();
        for (int i = 0; i < 3; ++i)
            if (shownAt[i] < 0 && elements[i]->Active()) shownAt[i] = Engine::Time::time() - paidAt;
    }
    // A wait ends on the first frame at which its time has passed: up to a frame late.
    const double frame = 1.0 / 60 + 1e-6;
    auto within = [&](double value, double low) {
        return value >= low - 1e-6 && value <= low + frame;
    };
    // Each step is measured from the one before, so the lateness of earlier waits does not add up.
    EXPECT_PRED2(within, shownAt[0], 0.5);
    EXPECT_PRED2(within, shownAt[1] - shownAt[0], 0.07);
    EXPECT_PRED2(within, shownAt[2] - shownAt[1], 0.07);
    // The event has a 0.07 s wait of its own after the last element.
    EXPECT_PRED2(within, unlockedAt - paidAt - shownAt[2], 0.07);
    EXPECT_GT(unlockedAt - paidAt, shownAt[2]);
    EXPECT_EQ(tile.Model()->transform().localScale(), glm::vec3(2, 1, 2));
}

TEST_F(GroundTileTest, RestoredPositiveAmountLocksAgainAndNegativeMeansFullPrice) {
    Load(SceneJson({RoomJson("Room1", {TileJson("T", 0, 0, "Currency", 30)}, json::array())}));
    Assemble();
    GroundTile& tile = *TileAt(0, 0);
    tile.UpdateUnlockState(0, false);
    EXPECT_TRUE(tile.Unlocked());
    // An unlocked tile is not final: a positive amount left locks it again and puts that amount on
    // the label.
    tile.UpdateUnlockState(12, false);
    EXPECT_FALSE(tile.Unlocked());
    EXPECT_EQ(Label(tile), "12");
    // A negative amount stands for the full price, so 30 is owed again and not -1.
    tile.UpdateUnlockState(-1, false);
    EXPECT_EQ(tile.CurrencyAmountLeft(), 30);
}

}  // namespace

namespace {

TEST_F(GroundTileTest, ThePlatesFillGrowsWithTheShareAlreadyPaid) {
    json tile = TileJson("T", 0, 0, "Currency", 40);
    // The third child is the tile's buy zone, as the path BuyZone/Fill below confirms. The fill
    // starts inactive, and its scale of 6 by 6 is the size for a fully paid tile.
    tile["children"][2]["children"] = {
        {{"name", "Fill"}, {"active", false}, {"transform", {{"scale", {6, 1, 6}}}}}};
    Load(SceneJson({RoomJson("Room1", {tile}, json::array())}));
    Assemble();
    GroundTile& t = *TileAt(0, 0);
    Engine::GameObject* fill = t.gameObject().FindChild("BuyZone/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->activeSelf()) << "nothing paid yet";
    // The share is the paid part of 40: with 30 left it is 10 / 40 = 0.25, so the fill is 1.5
    // wide, and with 1 left it is 39 / 40 = 0.975, or 5.85 wide.
    struct Case {
        int left;
        float share;
    } cases[] = {{30, 0.25f}, {10, 0.75f}, {40, 0.f}, {1, 0.975f}};
    // The cases run on one tile in order. Going back to 40 left shrinks the fill to zero and hides
    // it, yet the next case expects 5.85, so the scale must come from the full size and not from
    // the current one.
    for (const auto& c : cases) {
        t.UpdateUnlockState(c.left, false);
        EXPECT_EQ(fill->activeSelf(), c.share > 0.f) << c.left;
        EXPECT_NEAR(fill->transform().localScale().x, 6.f * c.share, 1e-4f) << c.left;
        EXPECT_NEAR(fill->transform().localScale().z, 6.f * c.share, 1e-4f) << c.left;
        // Only the width and depth follow the share; the height stays as it was.
        EXPECT_FLOAT_EQ(fill->transform().localScale().y, 1.f);
    }
}

}  // namespace
