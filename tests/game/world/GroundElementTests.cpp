// Ground elements: the appearance of their parts, showing once, appear groups, doors.

#include "Engine/Layers.h"
#include "Engine/MeshRenderer.h"
#include "WorldTestSupport.h"
#include "flow/FlowComponents.h"
#include "world/elements/Doors.h"
#include "world/elements/ScrollMaterialOffset.h"

#include <gtest/gtest.h>

using namespace WorldTest;

namespace {

// Adds nothing to WorldFixture. Each test loads its own scene and calls Assemble() only where the
// world's start pass matters; the door and belt tests run on a loaded world that is not assembled.
class GroundElementTest : public WorldFixture {};

// The parts rest at heights 0, 1 and 2 with a y scale of 2, so a part that returns to its own
// scale and place can be told from one reset to 1 or to the origin.
json ThreeParts() {
    json parts = json::array();
    for (int i = 0; i < 3; ++i)
        parts.push_back({{"name", "Part" + std::to_string(i)},
                         {"transform", {{"position", {0, i, 0}}, {"scale", {1, 2, 1}}}}});
    return parts;
}

TEST_F(GroundElementTest, AnimatedShowPopsPartsInOneAfterAnother) {
    Load(SceneJson(
        {RoomJson("Room1", {TileJson("T", 0, 0, "Currency", 10)},
                  {ElementJson("GroundElement", "Rack", 2, 2, json::object(), ThreeParts())})}));
    Assemble();
    auto* rack = Get<GroundElement>("/World/Room1/Elements/Rack");
    // The element at (2, 2) stands on the cell of the tile at the origin, which still costs 10, so
    // assembly leaves it inactive with its root at scale zero.
    EXPECT_FALSE(rack->Active());
    EXPECT_EQ(rack->transform().localScale(), glm::vec3(0.f));

    // An animated show gives the root its full scale at once and moves the pop to the parts, which
    // begin at scale zero and 0.12 above their rest height; part 2 begins at 2.12.
    rack->Show(true);
    EXPECT_TRUE(rack->Active());
    EXPECT_EQ(rack->transform().localScale(), glm::vec3(1.f));
    Engine::Transform* parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = &rack->gameObject().FindChild("Part" + std::to_string(i))->transform();
        EXPECT_EQ(parts[i]->localScale(), glm::vec3(0.f));
        EXPECT_NEAR(parts[i]->localPosition().y, i + 0.12f, 1e-5);
    }
    // The first part grows at once, the next 0.15 s later, the last 0.3 s later.
    Seconds(0.1f);
    EXPECT_GT(parts[0]->localScale().y, 0.f);
    EXPECT_EQ(parts[1]->localScale(), glm::vec3(0.f));
    // Now 0.2 s have passed: beyond the second part's start at 0.15 s, still short of the third's
    // at 0.3 s.
    Seconds(0.1f);
    EXPECT_GT(parts[1]->localScale().y, 0.f);
    EXPECT_EQ(parts[2]->localScale(), glm::vec3(0.f));
    // At 0.8 s in all, the last part has had 0.5 s since its start, enough for every part to
    // settle on its scene scale and height.
    Seconds(0.6f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(parts[i]->localScale().y, 2.f, 1e-4);
        EXPECT_NEAR(parts[i]->localPosition().y, static_cast<float>(i), 1e-4);
    }
    // Shown once: a second show replays nothing.
    rack->Show(true);
    // Checked without running a frame: a replay would have put the part back to scale zero within
    // the call, as the first show did.
    EXPECT_NEAR(parts[0]->localScale().y, 2.f, 1e-4);
}

// With m_autoRegisterTile off, an element does not wait for the tile on its own cell but for all
// the tiles of m_appearGroup, named by their scene paths.
TEST_F(GroundElementTest, ManualElementsFollowTheirAppearGroup) {
    const std::string tiles = "/World/Room1/Tiles/";
    Load(SceneJson({RoomJson(
        "Room1", {TileJson("A", 0, 0, "Currency", 10), TileJson("B", 10, 0, "Currency", 10)},
        {ElementJson("GroundElement", "Empty", 50, 50, {{"m_autoRegisterTile", false}}),
         ElementJson(
             "GroundElement", "Pair", 5, 0,
             {{"m_autoRegisterTile", false}, {"m_appearGroup", {tiles + "A", tiles + "B"}}})})}));
    Assemble();
    auto* empty = Get<GroundElement>("/World/Room1/Elements/Empty");
    auto* pair = Get<GroundElement>("/World/Room1/Elements/Pair");
    EXPECT_TRUE(empty->Active()) << "an empty group is complete";
    EXPECT_FALSE(pair->Active());
    // Without animation the unlock raises no event, so nothing tells the element about it and the
    // test has to call RefreshManualUnlock itself. With only A open the group of two is still
    // incomplete.
    TileAt(0, 0)->UpdateUnlockState(0, false);
    pair->RefreshManualUnlock(false);
    EXPECT_FALSE(pair->Active());
    TileAt(1, 0)->UpdateUnlockState(0, false);
    pair->RefreshManualUnlock(false);
    EXPECT_TRUE(pair->Active());
}

// After a hide only the scale tells that the element is gone, because Active() stays true. The
// sign is visible to begin with, as its room has no tile it could wait for.
TEST_F(GroundElementTest, HideScalesToZeroAndKeepsTheObjectActive) {
    Load(SceneJson(
        {RoomJson("Room1", json::array(), {ElementJson("GroundElement", "Sign", 0, 0)})}));
    Assemble();
    auto* sign = Get<GroundElement>("/World/Room1/Elements/Sign");
    sign->Hide(true);
    Seconds(0.3f);
    EXPECT_EQ(sign->transform().localScale(), glm::vec3(0.f));
    EXPECT_TRUE(sign->Active());
}

// The doors count the characters inside rather than react to single events, so the first of two
// leaving must not close them.
TEST_F(GroundElementTest, DoorsStayOpenUntilTheLastCharacterLeaves) {
    Load(SceneJson(
        {RoomJson("Room1", json::array(),
                  {{{"name", "Door"},
                    {"components",
                     {{{"type", "BoxCollider"}, {"isTrigger", true}},
                      {{"type", "Doors"}, {"m_openTime", 0.5}}}},
                    {"children",
                     {{{"name", "Left"}, {"transform", {{"position", {-1, 0, 0}}}}},
                      {{"name", "Right"}, {"transform", {{"position", {1, 0, 0}}}}}}}}})}));
    auto* doors = Get<Doors>("/World/Room1/Elements/Door");
    Engine::Transform& left = scene.Find("/World/Room1/Elements/Door/Left")->transform();
    Engine::Transform& right = scene.Find("/World/Room1/Elements/Door/Right")->transform();
    // Makes a bare collider on the named layer. The layer decides who counts: the Default crate
    // leaves Inside() at 0, while the two Character bodies open the doors.
    auto body = [&](const char* name, const char* layer) {
        auto* go = scene.CreateGameObject(name);
        go->SetLayer(Engine::Layers::NameToLayer(layer));
        return go->AddComponent<Engine::SphereCollider>();
    };
    Engine::Collider* a = body("A", "Character");
    Engine::Collider* b = body("B", "Character");
    Engine::Collider* crate = body("Crate", "Default");

    doors->OnTriggerEnter(*crate);
    EXPECT_EQ(doors->Inside(), 0);
    doors->OnTriggerEnter(*a);
    doors->OnTriggerEnter(*b);
    // 0.6 s is 36 frames, a little more than the m_openTime of 0.5 s, so the leaves have come to
    // rest before they are measured.
    Seconds(0.6f);
    // Each leaf travels three units: Left from -1 to 2, Right from 1 to -2.
    EXPECT_NEAR(left.localPosition().x, 2.f, 1e-4);
    EXPECT_NEAR(right.localPosition().x, -2.f, 1e-4);
    doors->OnTriggerExit(*a);
    Seconds(0.6f);
    EXPECT_TRUE(doors->IsOpen());
    EXPECT_NEAR(left.localPosition().x, 2.f, 1e-4);
    doors->OnTriggerExit(*b);
    Seconds(0.6f);
    EXPECT_FALSE(doors->IsOpen());
    // Closing brings both leaves back to the positions they had in the scene.
    EXPECT_NEAR(left.localPosition().x, -1.f, 1e-4);
    EXPECT_NEAR(right.localPosition().x, 1.f, 1e-4);
}

// The offset is speed times elapsed time, so after 1 s it equals the speed itself. One frame adds
// about 0.008 in x and 0.017 in y, and the tolerances leave room for a frame more or less.
TEST_F(GroundElementTest, ScrollingTextureOffsetGrowsWithTime) {
    Load(SceneJson(
        {RoomJson("Room1", json::array(),
                  {{{"name", "Belt"},
                    {"components",
                     {{{"type", "MeshRenderer"}, {"texture", "stripes"}},
                      {{"type", "ScrollMaterialOffset"}, {"m_scrollSpeed", {0.5, -1}}}}}}})}));
    Seconds(1.f);
    auto* belt = Get<Engine::MeshRenderer>("/World/Room1/Elements/Belt");
    EXPECT_NEAR(belt->textureOffset().x, 0.5f, 0.02f);
    EXPECT_NEAR(belt->textureOffset().y, -1.f, 0.03f);
}

TEST_F(GroundElementTest, FirstAnimatedShowIsTrackedOnce) {
    // The GameManager type has to be registered before Load, since the loader creates components
    // by their type name.
    RegisterFlowComponents();
    json managers = {{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}}};
    // Shown stands on the free tile. Later and Quiet both belong to the locked one: 9 / 10 rounds
    // to cell 1, as 11 / 10 does. Quiet has no tracking name, so it must appear without a Track
    // line.
    Load(SceneJson(
        {RoomJson("Room1",
                  {TileJson("Open", 0, 0, "Free", 0), TileJson("Locked", 10, 0, "Currency", 10)},
                  {ElementJson("ActionZoneElement", "Shown", 1, 1,
                               {{"m_analyticsTrackingName", "shown"}}),
                   ElementJson("ActionZoneElement", "Later", 11, 1,
                               {{"m_analyticsTrackingName", "later"}}),
                   ElementJson("ActionZoneElement", "Quiet", 9, 1)})},
        10.f, managers));
    // The capture starts before assembly, so that a line written for the element shown there would
    // be counted too.
    Engine::ScopedLogCapture log;
    Assemble();
    TileAt(1, 0)->UpdateUnlockState(0, true);
    // One second covers the 0.5 s pop of the tile and the 0.07 s steps of its two elements.
    Seconds(1.f);
    TileAt(1, 0)->Show();  // a second reveal shows nothing new
    Seconds(1.f);
    auto count = [&](const std::string& prefix) {
        int n = 0;
        // rfind with position 0 can match only at the start of the message, so text further inside
        // a line is not counted.
        for (const auto& line : log->Lines())
            n += line.message.rfind(prefix, 0) == 0;
        return n;
    };
    EXPECT_EQ(count("Track later unlocked "), 1);
    EXPECT_EQ(count("Track shown unlocked "), 0) << "shown at assembly, without animation";
    EXPECT_EQ(count("Track "), 1);
    EXPECT_TRUE(Get<GroundElement>("/World/Room1/Elements/Quiet")->Active());
}

}  // namespace
