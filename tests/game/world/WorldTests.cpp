// The world: assembly from the scene, the save texts, restore with bad records, the reactions
// to an unlock, and idle units.

#include "Engine/NavMeshAgent.h"
#include "WorldTestSupport.h"
#include "flow/DateTime.h"
#include "flow/FlowComponents.h"
#include "flow/RemoteConfigDefaults.h"
#include "flow/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include <limits>

using namespace WorldTest;

namespace {

// Keeps what it is given, and saves it back, so the element save is seen end to end.
class SavingElement : public GroundElement {
public:
    std::string SaveData() override { return m_data; }
    void LoadData(const std::string& savedData) override { m_data = savedData; }
    // Keeps every call rather than the last, so a second delivery would show up as an extra entry.
    void ApplyIdleTime(int units) override { m_idleUnits.push_back(units); }
    std::string m_data;
    std::vector<int> m_idleUnits;
    // Passes on the fields of GroundElement alone; m_data and m_idleUnits are not offered to the
    // visitor.
    template <class V>
    void Visit(V& v) {
        GroundElement::Visit(v);
    }
};

// These paths hold only inside the scene text, for requirements and appear groups. After assembly
// the tiles carry new names and are reached through TileAt.
const std::string kTiles = "/World/Room1/Tiles/";

// A start tile at the origin, a row of two bought outwards, a gatekeeper, and a tile in a
// second room that needs the end of the row.
json TwoRooms() {
    // The expected save texts rest on this order and these positions. Element identifiers are
    // squared distances from the origin: OnStart 1 + 1 = 2, OnA 100 + 1 = 101, OnGate 121, NoTile
    // 900, Banner 225 + 25 = 250. Far stands slightly off its cell on purpose, to be moved by
    // m_syncToGrid.
    return SceneJson(
        {RoomJson("Room1",
                  {TileJson("Start", 0, 0, "Free", 0),
                   TileJson("A", 10, 0, "Currency", 25, {kTiles + "Start"}),
                   TileJson("B", 20, 0, "Currency", 40, {kTiles + "A"}),
                   TileJson("Gate", 0, 10, "GateKeeper", 10, {kTiles + "Start"})},
                  {ElementJson("SavingElement", "OnStart", 1, 1),
                   ElementJson("SavingElement", "OnA", 10, 1),
                   ElementJson("SavingElement", "OnGate", 0, 11),
                   ElementJson("SavingElement", "NoTile", -30, 0),
                   ElementJson("SavingElement", "Banner", 15, 5,
                               {{"m_autoRegisterTile", false},
                                {"m_appearGroup", {kTiles + "A", kTiles + "B"}}})}),
         RoomJson("Room2", {TileJson("Far", 30.4f, 0.2f, "Currency", 60, {kTiles + "B"}, true)},
                  json::array())});
}

class WorldTest : public WorldFixture {
protected:
    // Has to come before Load, so that the loader can create SavingElement by name.
    WorldTest() { Engine::RegisterComponent<SavingElement>("SavingElement"); }
    // Looks in Room1 first and then in Room2, and returns null if neither has a SavingElement of
    // that name.
    SavingElement* E(const std::string& name) {
        for (auto* room : {"Room1", "Room2"})
            if (auto* e = Get<SavingElement>(std::string("/World/") + room + "/Elements/" + name))
                return e;
        return nullptr;
    }
    // Tells a missing key from an empty value. HasKey is asked first because reading a missing key
    // would store it as empty and so change what the test observes.
    std::string Stored(std::string_view key) {
        return store->HasKey(key) ? store->GetString(key) : std::string("<none>");
    }
};

TEST_F(WorldTest, FreshWorldOpensFreeTilesAndShowsOnlyWhatStandsOnThem) {
    Load(TwoRooms());
    Assemble();
    ASSERT_EQ(world->Tiles().size(), 5u);
    ASSERT_EQ(world->Elements().size(), 5u);
    EXPECT_EQ(world->Rooms().size(), 2u);
    EXPECT_EQ(world->GetPlayerSpawn(), glm::vec3(1, 0, 2));
    EXPECT_EQ(world->GetCustomerSpawn(), glm::vec3(-5, 0, -5));
    EXPECT_EQ(world->GetCustomerExit(), glm::vec3(-6, 0, 30));

    GroundTile* start = TileAt(0, 0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->gameObject().name(), "Tile [0,0]");
    EXPECT_TRUE(start->Unlocked());
    // A is buyable from the start since it needs only Start, which assembly has already opened. B
    // needs A and has to wait.
    EXPECT_TRUE(TileAt(1, 0)->IsBuyable());
    EXPECT_EQ(TileAt(1, 0)->CurrencyAmountLeft(), 25);
    EXPECT_FALSE(TileAt(2, 0)->IsBuyable());
    EXPECT_FALSE(TileAt(0, 1)->IsBuyable()) << "gatekeeper";
    // The far tile was moved onto its cell, keeping its height.
    GroundTile* far = TileAt(3, 0);
    ASSERT_NE(far, nullptr);
    // 30.4 / 10 rounds to cell 3 and 0.2 / 10 to cell 0, so the tile is placed at exactly (30, 0,
    // 0).
    EXPECT_EQ(far->transform().position(), glm::vec3(30, 0, 0));

    EXPECT_TRUE(E("OnStart")->Active());
    EXPECT_FALSE(E("OnA")->Active());
    EXPECT_FALSE(E("OnGate")->Active());
    EXPECT_TRUE(E("NoTile")->Active()) << "no tile at its cell";
    EXPECT_FALSE(E("Banner")->Active()) << "its appear group is locked";
    // The room name is given in lower case, although the object is called Room1.
    EXPECT_EQ(E("OnStart")->GetRoomName(), "room1");
    // Only OnA registers with this tile; Banner has automatic registration turned off.
    EXPECT_EQ(TileAt(1, 0)->Elements().size(), 1u);
    EXPECT_TRUE(Engine::NavigationSystem::Of(scene)->IsBuilt());
    // Nothing is saved before the first unlock (reading a missing key stores it empty).
    Frame();
    EXPECT_EQ(Stored("w_tiles"), "");
    EXPECT_EQ(Stored("w_elements"), "");
}

TEST_F(WorldTest, SaveTextsListEveryTileAndElementInOrder) {
    Load(TwoRooms());
    Assemble();
    // 7 is the amount left of 25, so the tile stays locked and its record carries the rest.
    TileAt(1, 0)->UpdateUnlockState(7, false);
    E("OnA")->m_data = "abc";
    world->SaveWorld();
    // The records follow the scene, room by room, and are not sorted by cell: the gatekeeper at
    // 0:1 comes after 2:0.
    EXPECT_EQ(Stored("w_tiles"), "0:0:0\n1:0:7\n2:0:40\n0:1:10\n3:0:60\n");
    // An element with nothing to save still gets its line, with no text after the colon.
    EXPECT_EQ(Stored("w_elements"), "2:\n101:abc\n121:\n900:\n250:\n");
}

// A quit or a pause before the boot reached the world must not replace the stored progress
// with the empty lists of a world that is not built yet.
TEST_F(WorldTest, ASaveBeforeAssemblyKeepsTheStoredWorld) {
    store->SetString("w_tiles", "1:0:0\n");
    store->SetString("w_elements", "101:kept\n");
    store->SetString("c_position_player", "1:2:3");
    Load(TwoRooms());
    world->SaveWorld();
    EXPECT_EQ(Stored("w_tiles"), "1:0:0\n");
    EXPECT_EQ(Stored("w_elements"), "101:kept\n");
    EXPECT_EQ(Stored("c_position_player"), "1:2:3");
    EXPECT_FALSE(store->HasUnsavedChanges()) << "the store is still flushed";
}

// A cell size of 0 would save tiles at "2147483520:0:0", a negative one mirror every cell.
TEST_F(WorldTest, ACellSizeOutOfRangeIsRefusedAtLoadNamingItsPlace) {
    // One size for each way to fail: zero, negative, positive but far too small, and too large.
    for (float size : {0.f, -10.f, 1e-30f, 5000.f}) {
        // The failed load goes into a scene of its own, so the fixture's scene stays untouched.
        Engine::Scene other;
        try {
            Engine::SceneLoader(other, resources.root() / "templates")
                .LoadSceneText(SceneJson(json::array(), size).dump(), "world.json");
            ADD_FAILURE() << size << " was accepted";
        } catch (const Engine::LoadError& e) {
            // The message must name both the file and the path of the field, so that the bad value
            // can be found in a large scene.
            EXPECT_NE(std::string(e.what()).find("world.json: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("/m_cellSize: must lie between 0.01 and 1000"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(WorldTest, RestoreAppliesGoodRecordsAndIgnoresTheRest) {
    store->SetString("w_tiles",
                     "1:0:0\n"   // A bought
                     "2:0:15\n"  // B partly paid
                     "0:1:0\n"   // a gatekeeper never opens by a record
                     "0:0:30\n"  // a free tile stays open
                     "9:9:0\n"   // no tile there
                     "2:0\n3:0:x\n:::\nq\n3:0:1:2\n"
                     "3:0:5\n3:0:0\n");  // the last record of a cell stands
    // Identifier 777 belongs to no element and the last line has no colon, so neither has an
    // effect.
    store->SetString("w_elements", "101:fromSave\n2:\n777:nobody\ngarbage\n");
    Load(TwoRooms());
    Assemble();
    EXPECT_TRUE(TileAt(1, 0)->Unlocked());
    EXPECT_EQ(TileAt(2, 0)->CurrencyAmountLeft(), 15);
    // Buyability reflects the restored state: B is on offer only because A's record opened A.
    EXPECT_TRUE(TileAt(2, 0)->IsBuyable());
    EXPECT_FALSE(TileAt(0, 1)->Unlocked());
    EXPECT_TRUE(TileAt(0, 0)->Unlocked());
    // Of the records for this cell, 3:0:x and 3:0:1:2 are malformed, and 3:0:0 comes after 3:0:5.
    // It opens the tile even though B, which it requires, is still locked: a record is not held
    // back by requirements.
    EXPECT_TRUE(TileAt(3, 0)->Unlocked());
    EXPECT_EQ(E("OnA")->m_data, "fromSave");
    EXPECT_TRUE(E("OnA")->Active()) << "its tile was restored open";
    EXPECT_FALSE(E("Banner")->Active()) << "B is still being paid";
}

// Whatever the texts hold, the assembly runs and the world starts as if fresh.
class CorruptSaveTest : public WorldTest, public ::testing::WithParamInterface<const char*> {};

// Start opens because it is free, A keeps its full price of 25, and no element receives data.
TEST_P(CorruptSaveTest, IsIgnoredWithoutHarm) {
    store->SetString("w_tiles", GetParam());
    store->SetString("w_elements", GetParam());
    Load(TwoRooms());
    Assemble();
    EXPECT_TRUE(TileAt(0, 0)->Unlocked());
    EXPECT_FALSE(TileAt(1, 0)->Unlocked());
    EXPECT_EQ(TileAt(1, 0)->CurrencyAmountLeft(), 25);
    EXPECT_TRUE(TileAt(1, 0)->IsBuyable());
    EXPECT_EQ(E("OnA")->m_data, "");
}

// Several texts come close to a record that would open A: 1:0: lacks its amount, 1:0:0:0:0 has too
// many fields and 1:0:0x0 is no plain number. 2147483648 is one more than an int can hold.
INSTANTIATE_TEST_SUITE_P(Texts, CorruptSaveTest,
                         ::testing::Values("\n", "::::\n\n", "1:0:", "-:-:-", "1:0:0:0:0\nabc",
                                           "\x01\x02\x03", "2147483648:0:0\n", "1:0:0x0\n",
                                           "0:0\n1\n", "not a save at all"));

TEST_F(WorldTest, ElementsSharingAnIdentifierShareTheirRecords) {
    // Both stand 5 units from the origin; the last record wins for both.
    store->SetString("w_elements", "25:first\n25:second\n");
    Load(SceneJson({RoomJson(
        "Room1", json::array(),
        {ElementJson("SavingElement", "P", 3, 4), ElementJson("SavingElement", "Q", -4, -3)})}));
    Assemble();
    EXPECT_EQ(E("P")->m_data, "second");
    EXPECT_EQ(E("Q")->m_data, "second");
}

TEST_F(WorldTest, UnlockRefreshesNeighboursSavesAndShowsWaitingElements) {
    Load(TwoRooms());
    Assemble();
    // An animated unlock does its follow-up work only when the reveal ends and the tile raises its
    // event, so the neighbour and the store are unchanged right after the call.
    TileAt(1, 0)->UpdateUnlockState(0, true);
    EXPECT_FALSE(TileAt(2, 0)->IsBuyable()) << "only after the reveal";
    EXPECT_EQ(Stored("w_tiles"), "");
    // The event is due after the 0.5 s pop and 0.07 s for the one element, at 0.57 s; 0.7 s leaves
    // room for late frames.
    Seconds(0.7f);
    EXPECT_TRUE(E("OnA")->Active());
    EXPECT_TRUE(TileAt(2, 0)->IsBuyable());
    EXPECT_EQ(Stored("w_tiles"), "0:0:0\n1:0:0\n2:0:40\n0:1:10\n3:0:60\n");
    EXPECT_FALSE(E("Banner")->Active());

    TileAt(2, 0)->UpdateUnlockState(0, true);
    // No element is registered with B, so its event follows the pop directly and 0.6 s is enough.
    Seconds(0.6f);
    EXPECT_TRUE(E("Banner")->Active()) << "its whole appear group is open";
    EXPECT_TRUE(TileAt(3, 0)->IsBuyable());
    EXPECT_EQ(Stored("w_tiles"), "0:0:0\n1:0:0\n2:0:0\n0:1:10\n3:0:60\n");
}

TEST_F(WorldTest, UnlockTileWithoutATileRefreshesAndSaves) {
    Load(TwoRooms());
    Assemble();
    TileAt(1, 0)->UpdateUnlockState(0, false);  // no reveal, no event
    EXPECT_FALSE(TileAt(2, 0)->IsBuyable());
    // With null there is no tile to handle, but the pass over buyability and the save still run. B
    // becomes buyable here because A was opened before without an event.
    world->UnlockTile(nullptr);
    EXPECT_TRUE(TileAt(2, 0)->IsBuyable());
    EXPECT_EQ(Stored("w_tiles"), "0:0:0\n1:0:0\n2:0:40\n0:1:10\n3:0:60\n");
}

TEST_F(WorldTest, DestroyedElementsLeaveTheListAfterAFrame) {
    Load(TwoRooms());
    Assemble();
    scene.DestroyImmediate(&E("NoTile")->gameObject());
    // The world drops a destroyed element on the next frame, not at the moment of destruction, so
    // the count is still 5 here.
    EXPECT_EQ(world->Elements().size(), 5u);
    Frame();
    EXPECT_EQ(world->Elements().size(), 4u);
    world->SaveWorld();
    EXPECT_EQ(Stored("w_elements"), "2:\n101:\n121:\n250:\n");
}

TEST_F(WorldTest, SecondAssemblyIsRefused) {
    Load(TwoRooms());
    Assemble();
    // Started after the first assembly, so the warning can only come from the second.
    Engine::ScopedLogCapture log;
    Assemble();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "World: already assembled"));
    EXPECT_EQ(world->Tiles().size(), 5u);
}

// The time since the last session end, from the game manager, and the remote seconds per unit.
struct IdleCase {
    double idleSeconds;
    float secondsPerUnit;
    // An empty list means ApplyIdleTime was not called at all, while {0} means it was called with
    // zero units.
    std::vector<int> given;  // what every element receives
};

class IdleTest : public WorldTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleTest, ElementsReceiveTheWholeUnitsOfTheTimeAway) {
    const IdleCase& c = GetParam();
    RegisterFlowComponents();
    // The session end is set back from the current time; a negative idle time puts it in the
    // future. The clock runs on until assembly, so the 59 s case holds only if less than a second
    // passes before the units are worked out.
    const auto ended =
        DateTime(DateTime::UtcNow().Ticks() -
                 static_cast<std::int64_t>(c.idleSeconds * DateTime::TicksPerSecond));
    store->SetString("last_session", ended.ToBinaryText());
    json managers = {{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}},
                     {{"name", "Remote"}, {"components", {{{"type", "RemoteConfigManager"}}}}}};
    Load(SceneJson({RoomJson("Room1", json::array(),
                             {ElementJson("SavingElement", "A", 0, 0),
                              ElementJson("SavingElement", "B", 20, 0)})},
                   10.f, managers));
    // The manager comes from the scene, so its value can be set only after Load, and it must be in
    // place before Assemble hands out the idle time.
    auto table = RemoteConfigDefaults::Table();
    table["idle_seconds_for_resource"] = c.secondsPerUnit;
    RemoteConfigManager::Instance()->SetDefaultValue(table);
    Engine::ScopedLogCapture log;
    Assemble();
    EXPECT_EQ(E("A")->m_idleUnits, c.given);
    EXPECT_EQ(E("B")->m_idleUnits, c.given);
    bool logged = false;
    // The number of seconds varies from run to run, so only the end of the line is compared. It is
    // expected in every case, also where the elements receive nothing.
    for (const auto& line : log->Lines())
        logged |= line.message.ends_with("s since last session");
    EXPECT_TRUE(logged);
}

// 150 / 60 = 2.5 is cut down to 2 units, and 59 s still counts as a delivery of 0. With 0 seconds
// per unit, or a session end in the future, nothing is delivered.
INSTANTIATE_TEST_SUITE_P(Cases, IdleTest,
                         ::testing::Values(IdleCase{150, 60.f, {2}}, IdleCase{59, 60.f, {0}},
                                           IdleCase{3600, 60.f, {60}}, IdleCase{150, 0.f, {}},
                                           IdleCase{-150, 60.f, {}}));

TEST(WorldIdleTest, IdleTimeGivesWholeUnits) {
    // -1 means there is nothing to hand out, which differs from 0: an idle time of 59 s gives 0,
    // but one of 0 s gives -1, as does a unit length of 0 or less. 1e30 / 1e-10 is beyond the
    // range of float, and the result stops at the largest int.
    struct Case {
        float idle, perUnit;
        int units;
    } cases[] = {
        {150.f, 60.f, 2},  {59.f, 60.f, 0},
        {60.f, 60.f, 1},   {150.f, 0.f, -1},
        {150.f, -5.f, -1}, {0.f, 60.f, -1},
        {-30.f, 60.f, -1}, {1e30f, 1e-10f, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(World::IdleUnits(c.idle, c.perUnit), c.units) << c.idle << "/" << c.perUnit;
}

}  // namespace
