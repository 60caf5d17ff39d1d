/*
 * Builds a complete demand-side level as JSON and boots it for tests. The fixture's constructor
 * registers component types and writes the resources and character templates to disk, since both
 * must exist before a scene loads. Boot then loads the level, assembles the world, looks up the
 * two managers and initialises the characters manager; starting the AI manager's spawning loop is
 * left to the test. The JSON helpers depend on one another's names: absolute paths, pool ids,
 * template names and the animation state have to match across them. NextLaunch repeats the boot on
 * the same store, which is how persistence is tested.
 */
#pragma once
// A small level for the demand side: two rooms with machines and resource stacks, a waiting
// line, the AI manager with one customer kind and three worker kinds, the characters manager
// with a player, and a pool with coins and items.

#include "Engine/AnimationComponents.h"
#include "Engine/ParticlesComponents.h"
#include "WorldTestSupport.h"
#include "characters/CharacterComponents.h"
#include "characters/Player.h"
#include "demand/AIComponents.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "demand/CharactersManager.h"
#include "demand/WaitingLine.h"
#include "world/elements/StackItemElement.h"
#include "world/machines/MachineElement.h"

#include <filesystem>
#include <fstream>

namespace DemandTest {

using nlohmann::json;
using WorldTest::ElementJson;
using WorldTest::RoomJson;

// "Box" is the state that MachineJson asks for. Its clip lasts 0.5 s and has one event at 0.25 s,
// so a looping customer raises two events a second, at 0.25 and 0.75. The "Top" layer starts at
// weight 0, so "Carry" has no visible effect until code raises the weight.
inline constexpr const char* kController = R"({
  "floatParameters": [ { "name": "MoveSpeed", "default": 0 } ],
  "boolParameters": [ { "name": "isRunning", "default": false } ],
  "clips": [ { "name": "Idle", "length": 1, "loop": true }, { "name": "Walk", "length": 1, "loop": true },
             { "name": "Box", "length": 0.5, "loop": true,
               "events": [ { "time": 0.25, "function": "OnAnimationEvent", "string": "hit" } ] },
             { "name": "Carry", "length": 1, "loop": true } ],
  "layers": [
    { "name": "Base", "defaultState": "Idle",
      "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Walk", "clip": "Walk" },
                  { "name": "Box", "clip": "Box" } ] },
    { "name": "Top", "weight": 0, "defaultState": "Empty",
      "states": [ { "name": "Empty" }, { "name": "Carry", "clip": "Carry" } ] } ] })";

// The body of a character template: pivot with the animated body, agent, capsule, zone,
// request canvas.
inline json CharacterJson(const std::string& name, json mainComponent, float zoneRadius,
                          const std::string& stackPivot = "/StackPivot") {
    // The stack pivot's default path starts at the template's own root. A character placed
    // straight in the scene has to pass its full scene path instead, as Level does for the player.
    // The body is kinematic and has no gravity, so physics leaves its movement to the agent.
    return {{"name", name},
            {"layer", "Character"},
            {"components",
             {mainComponent,
              {{"type", "CharacterAnimator"}},
              {{"type", "CharacterStack"}, {"m_maxStackSize", 10}, {"m_stackPivot", stackPivot}},
              {{"type", "NavMeshAgent"}, {"speed", 6}, {"acceleration", 40}},
              {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2}, {"center", {0, 1, 0}}},
              {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}},
            {"children",
             {{{"name", "ModelPivot"},
               {"children",
                {{{"name", "Body"},
                  {"components",
                   {{{"type", "Animator"}, {"controller", "Customer"}},
                    {{"type", "AnimationEventCatcher"}}}}}}}},
              {{"name", "StackPivot"}, {"transform", {{"position", {0, 1, -0.6}}}}},
              {{"name", "Headband"}},
              {{"name", "Armband"}},
              {{"name", "Zone"},
               {"components",
                {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", zoneRadius}},
                 {{"type", "AttractionZone"}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}, {"space", "world"}}}},
               {"children",
                {{{"name", "Request"},
                  {"children", {{{"name", "Picto"}, {"components", {{{"type", "Image"}}}}}}}}}}}}}};
}

// A machine at (x, 0, z): the customer stands on "Dummy", leaves to "Exit", plays "Box". A
// boxing machine also has its bag.
inline json MachineJson(const std::string& room, const std::string& name, float x, float z,
                        const std::string& type = "MachineElement") {
    // Dummy and exit are looked up by absolute scene path, so the room argument must equal the
    // name given to RoomJson. Their positions are local to the machine: M1 at (10, 0, 0) has its
    // dummy at (10, 0.5, 0.3) and its exit at (12, 0, 0).
    const std::string path = "/World/" + room + "/Elements/" + name;
    json children = {{{"name", "Dummy"}, {"transform", {{"position", {0, 0.5, 0.3}}}}},
                     {{"name", "Exit"}, {"transform", {{"position", {2, 0, 0}}}}},
                     {{"name", "Zone"},
                      {"components",
                       {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2.5, 2, 2.5}}},
                        {{"type", "SubTrigger"}}}}}};
    // The bag has to join the children before ElementJson receives them. Tests find it under
    // BoxingBag_01/BoxingBag_01_Bag.
    if (type == "BoxingMachineElement")
        children.push_back(
            {{"name", "BoxingBag_01"}, {"children", {{{"name", "BoxingBag_01_Bag"}}}}});
    return ElementJson(type, name, x, z,
                       {{"m_autoRegisterTile", false},
                        {"m_positionDummy", path + "/Dummy"},
                        {"m_exitDummy", path + "/Exit"},
                        {"m_characterAnimation", "Box"}},
                       children);
}

inline json StackJson(const std::string& name, const std::string& content, int price, float x,
                      float z) {
    // One content id drives several things: "apple" is the id of the item the player must carry,
    // names the icon "icon_apple" and matches the pool id. The price is the number of coins paid
    // out, so it should stay within the pool's four coins for tests that count them.
    return ElementJson("StackItemElement", name, x, z,
                       {{"m_autoRegisterTile", false},
                        {"m_boxContentId", content},
                        {"m_contentIcon", "icon_" + content},
                        {"m_contentPrice", price}});
}

class DemandFixture : public WorldTest::WorldFixture {
protected:
    // The work is done in the constructor so that derived fixtures can call Boot as the first step
    // of a test.
    DemandFixture() {
        Engine::RegisterAnimationComponents();
        Engine::RegisterParticlesComponents();
        RegisterCharacterComponents();
        RegisterAIComponents();
        // An output file stream does not create missing folders; without these calls the files
        // below would silently not be written.
        std::filesystem::create_directories(resources.root() / "Resources" / "Animations");
        std::filesystem::create_directories(resources.root() / "Resources" / "ActionParameters");
        std::filesystem::create_directories(resources.root() / "templates");
        resources.Write("Animations/Customer", kController);
        // The delay of 0.5 s is 30 frames. Tests that wait 0.6 s, or 36 frames, for a request rely
        // on this value.
        resources.Write("ActionParameters/UseMachineParameters",
                        R"({ "type": "UseMachineActionParameters", "RequestDelay": 0.5 })");
        // These ids match the m_poolId values of the three pool templates in Level; a new pooled
        // item needs an entry in both places.
        resources.Write("PoolIds", R"({"Ids": ["drop_coin", "apple", "pear"]})");
        WriteTemplate("Customer", CharacterJson("Customer",
                                                {{"type", "AICustomer"},
                                                 {"m_moveSpeed", 3},
                                                 {"m_headband", "/Headband"},
                                                 {"m_armband", "/Armband"}},
                                                1.f));
        // All three worker kinds in Level use this one template, so they differ only in their
        // configuration.
        WriteTemplate("Farmer", CharacterJson("Farmer", {{"type", "AIFarmWorker"}}, 2.f));
    }

    void WriteTemplate(const std::string& name, const json& body) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a later load reads it.
        std::ofstream(resources.root() / "templates" / (name + ".json")) << body.dump();
    }

    // Room1: machines M1 and M2, stacks of apples and, inactive, pears. Room2: machine M3 and
    // no stack. The line starts at (-10, 0, 0).
    json Level(bool useWaitingLine = true) {
        // The rooms get no tiles, which is why the machines and stacks switch tile registration
        // off. M1 and M2 share a room with both stacks, while M3 stands in a room without any, so
        // its customer has nothing to request.
        json room1 = RoomJson(
            "Room1", json::array(),
            {MachineJson("Room1", "M1", 10, 0),
             MachineJson("Room1", "M2", 10, 8, "BoxingMachineElement"),
             StackJson("Apples", "apple", 3, 20, 0), StackJson("Pears", "pear", 5, 20, 8)});
        json room2 = RoomJson("Room2", json::array(), {MachineJson("Room2", "M3", 30, 20)});
        json line = {{"name", "Line"},
                     {"transform", {{"position", {-10, 0, 0}}}},
                     {"components", {{{"type", "WaitingLine"}, {"m_spacing", 1}, {"m_size", 10}}}}};
        // The inactive parent keeps the templates themselves out of play; they serve as sources
        // for the pool.
        json templates = {
            {"name", "Templates"},
            {"active", false},
            {"children",
             {{{"name", "Coin"},
               {"components",
                {{{"type", "Collectible"}, {"m_poolId", "drop_coin"}, {"m_resource", "coin"}},
                 {{"type", "SphereCollider"}, {"radius", 0.2}},
                 {{"type", "Rigidbody"}, {"useGravity", false}}}}},
              {{"name", "Apple"},
               {"components", {{{"type", "StackableItem"}, {"m_poolId", "apple"}}}}},
              {{"name", "Pear"},
               {"components", {{{"type", "StackableItem"}, {"m_poolId", "pear"}}}}}}}};
        // Four of each item are ready at the start. Tests read payments from the idle count: after
        // three coins are paid, one remains.
        json pool = {{"name", "Pool"},
                     {"components",
                      {{{"type", "Pool"},
                        {"m_pooledItems",
                         {{{"m_template", "/Managers/Templates/Coin"}, {"m_amount", 4}},
                          {{"m_template", "/Managers/Templates/Apple"}, {"m_amount", 4}},
                          {{"m_template", "/Managers/Templates/Pear"}, {"m_amount", 4}}}}}}}};
        // The visitor has no resource and counts as a customer kind. The farmer gets one unit per
        // level, while the miner and digger level up a single unit. Those two share the resource
        // "stone" and differ in room, which lets a test dismiss one and keep the other. Room names
        // are in lower case here, as GetRoomName returns them.
        json kinds = json::array({{{"WorkerId", "visitor"}, {"Worker", "template:Customer"}},
                                  {{"WorkerId", "farmer"},
                                   {"Resource", "apple"},
                                   {"Worker", "template:Farmer"},
                                   {"OneUnitPerLevel", true}},
                                  {{"WorkerId", "miner"},
                                   {"Resource", "stone"},
                                   {"Worker", "template:Farmer"},
                                   {"RoomName", "room2"}},
                                  {{"WorkerId", "digger"},
                                   {"Resource", "stone"},
                                   {"Worker", "template:Farmer"},
                                   {"RoomName", "room1"}}});
        json ai = {{"name", "AIManager"},
                   {"components",
                    {{{"type", "AIManager"},
                      {"m_useWaitingLine", useWaitingLine},
                      {"m_workersConfig", {{"Workers", kinds}}}}}}};
        json characters = {
            {"name", "Characters"},
            {"components", {{{"type", "CharactersManager"}, {"m_player", "/Managers/Player"}}}}};
        json player = CharacterJson("Player", {{"type", "Player"}, {"m_moveSpeed", 5}}, 1.f,
                                    "/Managers/Player/StackPivot");
        json sceneJson = WorldTest::SceneJson({room1, room2, line}, 10.f,
                                              {templates, pool, ai, characters, player});
        return sceneJson;
    }

    // Loads the level and boots it as the world step does: world, characters, customers.
    void Boot(bool useWaitingLine = true, bool pearsActive = false) {
        // The pears are loaded active and switched off after assembly, so by default "apple" is
        // the one thing a Room1 customer can request. AIManager::Init is not called here, so no
        // customers arrive until a test starts the loop or spawns one by hand.
        Load(Level(useWaitingLine));
        Assemble();
        if (!pearsActive) Get("/World/Room1/Elements/Pears")->SetActive(false);
        characters = CharactersManager::Instance();
        ai = AIManager::Instance();
        characters->Init();
    }

    // The next launch on the same store: every object of this one goes, the level loads and
    // boots again.
    void NextLaunch(bool useWaitingLine = true) {
        // Pointers to machines, customers, workers or managers taken before this call are dangling
        // afterwards. Boot renews the fixture's two manager pointers; a test has to look up the
        // rest again.
        while (!scene.roots().empty())
            scene.DestroyImmediate(scene.roots().back().get());
        Boot(useWaitingLine);
    }

    MachineElement* Machine(const std::string& room, const std::string& name) {
        // Takes the room's scene name, "Room1", not the lower-case form used in the worker
        // configuration.
        return Get<MachineElement>("/World/" + room + "/Elements/" + name);
    }
    std::vector<AICustomer*> Customers() {
        // Customers live below the AI manager's object. One who has left and waits for reuse is
        // inactive and does not appear here; IdleCustomerCount covers those. Tests take back() as
        // the customer just spawned.
        return ai->gameObject().GetComponentsInChildren<AICustomer>();
    }

    CharactersManager* characters = nullptr;
    AIManager* ai = nullptr;
};

}  // namespace DemandTest
