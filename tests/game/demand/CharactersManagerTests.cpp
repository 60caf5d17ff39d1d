// The characters manager's player side: placing the player when the world is built, the
// position text, and the position kept across launches through the world's save.

#include "Engine/NavMeshAgent.h"
#include "Engine/Time.h"
#include "WorldTestSupport.h"
#include "characters/CharacterComponents.h"
#include "characters/Player.h"
#include "demand/AIComponents.h"
#include "demand/CharactersManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace WorldTest;

namespace {

// The expected texts fix the format: a semicolon between the parts, a point for decimals, and an
// exponent for large numbers, as in 15000000 giving "1.5E+07". Reading back returns x and z and
// puts y at 0, so a height of 0.8 is lost.
TEST(CharacterPositionTextTest, WritesXAndZAndReadsThemBackOnTheGround) {
    struct Case {
        glm::vec3 position;
        const char* text;
    } cases[] = {
        {{12.5f, 0.8f, -3.25f}, "12.5;-3.25"},  // the height is not stored
        {{0.f, 0.f, 0.f}, "0;0"},
        {{1.f / 3, 2.f, 15000000.f}, "0.3333333;1.5E+07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharactersManager::PositionToText(c.position), c.text);
        const auto back = CharactersManager::TextToPosition(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_FLOAT_EQ(back->x, c.position.x) << c.text;
        EXPECT_EQ(back->y, 0.f) << c.text;
        EXPECT_FLOAT_EQ(back->z, c.position.z) << c.text;
    }
}

TEST(CharacterPositionTextTest, ReadsTheFirstTwoPartsOnly) {
    EXPECT_EQ(CharactersManager::TextToPosition("1;2;3"), glm::vec3(1, 0, 2));
    // Both parts must be present and be finite numbers. "NaN", "INF" and "-INF" are refused
    // although many parsers accept them, and "1,5;2" is refused because a comma is no decimal
    // point.
    for (const char* bad :
         {"", "1", ";", "1;", ";2", "a;2", "1;b", "1,5;2", "NaN;1", "1;INF", "-INF;0"})
        EXPECT_FALSE(CharactersManager::TextToPosition(bad)) << '"' << bad << '"';
}

// A world with one free tile, its player spawn at (1, 0, 2), and a player beside the managers.
class CharactersManagerTest : public WorldFixture {
protected:
    // The scene text names its components by type, so the types are registered before a test can
    // load anything.
    CharactersManagerTest() {
        RegisterCharacterComponents();
        RegisterAIComponents();
    }

    void LoadWorld() {
        json scene = SceneJson(
            {RoomJson("Room1", {TileJson("Start", 0, 0, "Free", 0)}, json::array())}, 10.f,
            {{{"name", "CharactersManager"},
              {"components", {{{"type", "CharactersManager"}, {"m_player", "/Player"}}}}}});
        // The player is loaded at (-20, 0, -20), far from the spawn at (1, 0, 2), so a test can
        // tell whether Init moved it.
        scene["children"].push_back(
            {{"name", "Player"},
             {"transform", {{"position", {-20, 0, -20}}}},
             {"components",
              {{{"type", "Player"}, {"m_moveSpeed", 6}}, {{"type", "NavMeshAgent"}}}}});
        Load(scene);
        // Both pointers are fetched again on each load because NextLaunch() destroys the objects
        // they pointed to. A failed ASSERT leaves only this helper, not the test that called it.
        characters = CharactersManager::Instance();
        ASSERT_NE(characters, nullptr);
        player = characters->GetPlayer();
        ASSERT_NE(player, nullptr);
    }
    // The boot's world step: the world, then the characters.
    void Boot() {
        // The order matters: the spawn on which Init() puts the player belongs to the world, which
        // must be assembled by then.
        Assemble();
        characters->Init();
    }
    // The next launch on the same store: every object of this one goes, the world loads and
    // boots again.
    void NextLaunch() {
        // Destroying at once, rather than at the end of a frame, leaves nothing of the old launch
        // beside the new one. The store belongs to the fixture and survives, which is what makes
        // this a relaunch. Until LoadWorld() has run, characters and player point to destroyed
        // objects.
        while (!scene.roots().empty())
            scene.DestroyImmediate(scene.roots().back().get());
        LoadWorld();
        Boot();
    }
    // Drops the height, which the saved text does not keep either. The result's y holds the
    // world's z, so PlayerGround().y is compared with a z value.
    glm::vec2 Ground(const glm::vec3& p) const { return {p.x, p.z}; }
    glm::vec2 PlayerGround() const { return Ground(player->transform().position()); }

    Engine::ScopedLogCapture log;
    CharactersManager* characters = nullptr;
    Player* player = nullptr;
};

TEST_F(CharactersManagerTest, FirstLaunchPlacesThePlayerAtTheSpawn) {
    LoadWorld();
    Boot();
    EXPECT_EQ(PlayerGround(), glm::vec2(1, 2));
    EXPECT_TRUE(player->Agent()->isOnNavMesh());
    EXPECT_EQ(store->GetString(CharactersManager::PlayerPositionKey()), "")
        << "the read of a missing position leaves the empty text";
    EXPECT_FALSE(characters->IsInSpecialMode());
}

TEST_F(CharactersManagerTest, TheWorldSaveKeepsThePositionForTheNextLaunch) {
    LoadWorld();
    Boot();
    player->WarpTo({12.5f, 0.8f, -3.25f});
    world->SaveWorld();
    // The key is written out here instead of taken from PlayerPositionKey(), so renaming it, which
    // would orphan stored positions, fails the test.
    EXPECT_EQ(store->GetString("c_position_player"), "12.5;-3.25");
    EXPECT_FALSE(store->HasUnsavedChanges()) << "the world save flushed it";

    // The next launch: the spawn first, then the stored place, on the walkable surface.
    NextLaunch();
    EXPECT_NEAR(PlayerGround().x, 12.5f, 1e-3);
    EXPECT_NEAR(PlayerGround().y, -3.25f, 1e-3);
    EXPECT_TRUE(player->Agent()->isOnNavMesh());
}

TEST_F(CharactersManagerTest, AnUnreadablePositionLeavesThePlayerAtTheSpawn) {
    // Stored before the world is loaded, so the first Init already meets it. The text has its
    // separator but no numbers, so it is the parsing of the parts that fails.
    store->SetString("c_position_player", "here;there");
    LoadWorld();
    Boot();
    EXPECT_EQ(PlayerGround(), glm::vec2(1, 2));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "CharactersManager: unreadable position \"here;there\" under "
                              "c_position_player"));
    EXPECT_EQ(store->GetString("c_position_player"), "here;there") << "left as it was";
}

TEST_F(CharactersManagerTest, StartGameLetsThePlayerMove) {
    LoadWorld();
    Boot();
    EXPECT_FALSE(player->CanMove);
    characters->StartGame();
    EXPECT_TRUE(player->CanMove);
}

TEST_F(CharactersManagerTest, SpecialTimeCountsDownInGameTimeAndIsNotSaved) {
    LoadWorld();
    Boot();
    // Read before the grant, since special mode multiplies the speed by 1.5; the end of the test
    // checks that exactly this value returns.
    const float walk = player->MoveSpeed();
    characters->AddSpecialTime();
    EXPECT_TRUE(characters->IsInSpecialMode());
    EXPECT_EQ(characters->SpecialTimeLeft(), 120.f);
    EXPECT_EQ(characters->PayoutMultiplier(), 2);
    EXPECT_FLOAT_EQ(player->MoveSpeed(), walk * 1.5f);
    Seconds(10.f);
    // 120 - 10 = 110. The tolerance of 0.05 s is about three frames, enough for rounding in the
    // summed frame times.
    EXPECT_NEAR(characters->SpecialTimeLeft(), 110.f, 0.05f);
    // With the time scale at 0 (the settings view) it stands still.
    Engine::Time::SetTimeScale(0.f);
    Seconds(5.f);
    // The time scale is global: left at 0, it would also stop the countdown below and the tests
    // that run after this one.
    Engine::Time::SetTimeScale(1.f);
    EXPECT_NEAR(characters->SpecialTimeLeft(), 110.f, 0.05f);
    // A second grant adds to what is left.
    characters->AddSpecialTime();
    EXPECT_NEAR(characters->SpecialTimeLeft(), 230.f, 0.05f);
    // One second more than the 230 left. The exact 0 checked below shows that the remaining time
    // stops there and does not turn negative.
    Seconds(231.f);
    EXPECT_FALSE(characters->IsInSpecialMode());
    EXPECT_EQ(characters->SpecialTimeLeft(), 0.f);
    EXPECT_EQ(characters->PayoutMultiplier(), 1);
    EXPECT_FLOAT_EQ(player->MoveSpeed(), walk);

    // Special mode is running when the launch ends, so a saved remainder would show up in the next
    // one.
    characters->AddSpecialTime();
    NextLaunch();
    EXPECT_FALSE(characters->IsInSpecialMode());
}

// This scene has neither a world nor an agent on the player, and Init must still get through,
// leaving the player at its loaded place and logging a warning.
TEST_F(CharactersManagerTest, WithoutAWorldThePlayerStaysPut) {
    Engine::SceneLoader(scene, resources.root() / "templates")
        .LoadSceneText(R"({ "children": [
            { "name": "CharactersManager",
              "components": [ { "type": "CharactersManager", "m_player": "/Player" } ] },
            { "name": "Player", "transform": { "position": [3, 0, 4] },
              "components": [ { "type": "Player" } ] } ] })",
                       "noworld.json");
    CharactersManager::Instance()->Init();
    EXPECT_EQ(scene.Find("/Player")->transform().position(), glm::vec3(3, 0, 4));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "CharactersManager: no world in the scene; the player stays put"));
}

}  // namespace
