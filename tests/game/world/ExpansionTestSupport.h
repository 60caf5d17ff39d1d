/*
 * Builds the scene as JSON and loads it through the base fixture. The constructor registers the
 * component types and writes the resource files, which must be there before a scene names them.
 * LoadLoop then joins rooms, managers, templates and two walkers into one scene, loads it, looks
 * the walkers up by path and initialises them before assembling the world. The parts are tied
 * together by strings: ids and absolute paths in one builder must match the names in another.
 */
#pragma once
// A world with a player and a worker, the inventory, the pool (items and coins), the particle
// and haptic managers and the action parameter assets: the pieces of the expansion loop.

#include "Engine/ParticlesComponents.h"
#include "Varo/FX/FXComponents.h"
#include "Varo/Inventory/InventoryComponents.h"
#include "Varo/Inventory/InventoryManager.h"
#include "WorldTestSupport.h"
#include "actions/ActionComponents.h"
#include "characters/Character.h"
#include "characters/CharacterComponents.h"
#include "characters/CharacterStack.h"
#include "characters/GaugeTake.h"

#include <filesystem>
#include <string>

namespace WorldTest {

// A character whose role the scene sets.
class TestWalker : public Character {
public:
    // Read from the scene by Visit and copied into m_isPlayer in Awake, so changing it after Awake
    // does not change the role.
    bool m_player = false;
    void Awake() override { m_isPlayer = m_player; }
    template <class V>
    void Visit(V& v) {
        // The base goes first so that Character's own fields are still read from the same JSON
        // object; TestWalker adds just one.
        Character::Visit(v);
        v("m_player", m_player);
    }
};

// A walker with its stack, gauge and collider on the "Character" layer.
inline json WalkerJson(const std::string& name, bool player, float x, float z) {
    // The stack pivot is given as an absolute path, "/Player/StackPivot" for instance, so a walker
    // must sit at the scene root under a name of its own. The capsule is 2 high and centred at y =
    // 1, so it stands on the ground from 0 to 2. Two objects are called "Gauge": the outer one
    // carries GaugeTake, the inner one the filled image.
    return {{"name", name},
            {"layer", "Character"},
            {"transform", {{"position", {x, 0, z}}}},
            {"components",
             {{{"type", "TestWalker"}, {"m_player", player}, {"m_moveSpeed", 5}},
              {{"type", "CharacterAnimator"}},
              {{"type", "CharacterStack"}, {"m_stackPivot", "/" + name + "/StackPivot"}},
              {{"type", "CapsuleCollider"}, {"radius", 0.5}, {"height", 2}, {"center", {0, 1, 0}}},
              {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}},
            {"children",
             {{{"name", "ModelPivot"}},
              {{"name", "StackPivot"}, {"transform", {{"position", {0, 1, -0.6}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}, {"space", "world"}}}},
               {"children",
                {{{"name", "Gauge"},
                  {"components", {{{"type", "GaugeTake"}}}},
                  {"children",
                   {{{"name", "BgGauge"},
                     {"components", {{{"type", "Image"}}}},
                     {"children",
                      {{{"name", "Gauge"},
                        {"components", {{{"type", "Image"}, {"imageType", "Filled"}}}}}}}}}}}}}}}}};
}

// Managers of the loop, for SceneJson's `managers`.
inline json LoopManagers() {
    // Each Template is a path into LoopTemplates, and the ids are the ones the constructor writes
    // to ParticleIds. Rename them together.
    json particles = {{"type", "ParticleManager"},
                      {"m_particlesList",
                       {{{"Id", "smoke_burst"}, {"Template", "/Templates/Smoke"}},
                        {{"Id", "confetti_burst"}, {"Template", "/Templates/Confetti"}}}}};
    // The machine test drops ten coins although m_amount is 2, so the pool has to hand out more
    // than this amount.
    json pool = {{"type", "Pool"},
                 {"m_pooledItems",
                  {{{"m_template", "/Templates/Water"}, {"m_amount", 2}},
                   {{"m_template", "/Templates/Coin"}, {"m_amount", 2}}}}};
    // Keep m_verbose on: the expansion tests count the haptic manager's log lines to know how
    // often it vibrated.
    return {
        {{"name", "Inventory"}, {"components", {{{"type", "InventoryManager"}}}}},
        {{"name", "Haptics"}, {"components", {{{"type", "HapticManager"}, {"m_verbose", true}}}}},
        {{"name", "Particles"}, {"components", {particles}}},
        {{"name", "Pool"}, {"components", {pool}}}};
}

// The root is inactive, so the templates under it take no part in play themselves. They are also
// not scene roots, which keeps the template coin out of a count of coins lying at the root.
inline json LoopTemplates() {
    // One shot of five particles at time 0: the rate is 0 and nothing loops. They live 0.3 s, less
    // than the 0.5 s duration. Smoke and confetti share it because the tests count bursts and do
    // not look at their style.
    json burst = {{"type", "ParticleSystem"},
                  {"looping", false},
                  {"duration", 0.5},
                  {"rateOverTime", 0},
                  {"startLifetime", {{"min", 0.3}, {"max", 0.3}}},
                  {"bursts", {{{"time", 0}, {"count", 5}}}}};
    return {
        {"name", "Templates"},
        {"active", false},
        {"children",
         {{{"name", "Water"}, {"components", {{{"type", "StackableItem"}, {"m_poolId", "water"}}}}},
          {{"name", "Coin"},
           {"components",
            {{{"type", "Collectible"}, {"m_poolId", "drop_coin"}, {"m_resource", "coin"}},
             {{"type", "SphereCollider"}, {"radius", 0.3}},
             {{"type", "Rigidbody"}, {"useGravity", false}}}}},
          {{"name", "Smoke"}, {"components", {burst}}},
          {{"name", "Confetti"}, {"components", {burst}}}}}};
}

class ExpansionFixture : public WorldFixture {
protected:
    ExpansionFixture() {
        Engine::RegisterParticlesComponents();
        RegisterCharacterComponents();
        RegisterActionComponents();
        Varo::Inventory::RegisterInventoryComponents();
        Varo::FX::RegisterFXComponents();
        // The string must equal the "type" that WalkerJson writes, since the loader finds the
        // class by it.
        Engine::RegisterComponent<TestWalker>("TestWalker");
        // The folder has to exist before the two parameter files below are written into it.
        std::filesystem::create_directories(resources.root() / "Resources" / "ActionParameters");
        // Only the type and the action are given, so the numbers of both assets stay at the
        // defaults of their classes.
        resources.Write("ActionParameters/StackParameters",
                        R"({ "type": "StackActionParameters", "Action": "Stack" })");
        resources.Write("ActionParameters/TerraformParameters",
                        R"({ "type": "TerraformActionParameters", "Action": "Terraform" })");
        resources.Write("PoolIds", R"({"Ids": ["water", "drop_coin"]})");
        resources.Write("ParticleIds", R"({"Ids": ["smoke_burst", "confetti_burst"]})");
    }

    // Loads rooms with the loop's managers, a player at (px, pz) and a worker beside it, then
    // assembles the world and initialises both walkers.
    void LoadLoop(json rooms, float px = 0.f, float pz = 0.f) {
        json scene = SceneJson(std::move(rooms), 10.f, LoopManagers());
        // Templates and walkers are added next to the world as root children, which makes
        // "/Templates/..." and "/Player" valid paths. This must happen before Load.
        scene["children"].push_back(LoopTemplates());
        scene["children"].push_back(WalkerJson("Player", true, px, pz));
        scene["children"].push_back(WalkerJson("Worker", false, px + 1.f, pz));
        Load(scene);
        player = Get<TestWalker>("/Player");
        worker = Get<TestWalker>("/Worker");
        player->Init();
        worker->Init();
        inventory = Varo::Inventory::InventoryManager::Instance();
        Assemble();
        Frame();  // first frames of the managers
    }
    // Dereferences without a check, so the character needs a collider; WalkerJson gives it a
    // capsule.
    Engine::Collider& BodyOf(Character& c) { return *c.GetComponent<Engine::Collider>(); }
    template <class A>
    int Running(Character& c) {
        // Counts attached components of type A, including derived ones. An action that has been
        // told to stop still counts until it is removed, so tests step a frame before they expect
        // 0.
        int n = 0;
        for (const auto& comp : c.gameObject().components())
            if (dynamic_cast<A*>(comp.get())) ++n;
        return n;
    }

    // These three are null until LoadLoop has run.
    TestWalker* player = nullptr;
    TestWalker* worker = nullptr;
    Varo::Inventory::InventoryManager* inventory = nullptr;
};

}  // namespace WorldTest
