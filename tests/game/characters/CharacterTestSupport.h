/*
 * Builds the small world that the character tests run in. The fixture's constructor registers the
 * component types, adds physics and writes the animation controller and id lists, and that has to
 * happen before any scene text is loaded. Load then reads a scene, fetches the walker, sets its
 * role and runs Init, in that order, after which a test steps frames and looks at the result.
 * Haptics and device settings are shared by the whole process, so they are reset at both ends of
 * each test.
 */
#pragma once
// A character built from scene text as the templates build one: model pivot with the animated
// body, carried stack with its pivot, navigation agent, attraction zone, arrow, gauge and
// canvas; a pool with one stackable item kind and a coin.

#include "Engine/AnimationComponents.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/Device.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/ParticlesComponents.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/RenderComponents.h"
#include "Engine/SceneLoader.h"
#include "Engine/UIComponents.h"
#include "GameCoreTestSupport.h"
#include "Platform/Haptics.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/FX/FXComponents.h"
#include "Varo/Inputs/InputComponents.h"
#include "Varo/Inventory/InventoryComponents.h"
#include "characters/Character.h"
#include "characters/CharacterComponents.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace CharacterTest {

// A character whose role the test chooses; as a worker it may grab one resource.
class TestCharacter : public Character {
public:
    // The one resource this character may take; empty means none.
    std::string grabs;
    // Has to be called before Init, because Init already acts on the role: the arrow of a player
    // stays active, that of another character is switched off.
    void SetPlayer(bool player) { m_isPlayer = player; }
    void SetBaseSpeed(float speed) { m_moveSpeed = speed; }
    bool GrabsResource(std::string_view resource) const override {
        // Without the check for empty, a character with nothing set would accept a collectible
        // whose resource name is empty too.
        return !grabs.empty() && resource == grabs;
    }
};

// The defaults are the opposite of what Init has to leave behind: isRunning is true, the base
// layer starts in Run and the top layer has weight 1. A test that finds false, Idle and 0
// therefore knows that Init did the work.
inline constexpr const char* kController = R"({
  "floatParameters": [ { "name": "MoveSpeed", "default": 0 } ],
  "boolParameters": [ { "name": "isRunning", "default": true } ],
  "clips": [ { "name": "Idle", "length": 1, "loop": true }, { "name": "Run", "length": 1, "loop": true },
             { "name": "Carry", "length": 1, "loop": true } ],
  "layers": [
    { "name": "Base", "defaultState": "Run",
      "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Run", "clip": "Run" } ] },
    { "name": "Top", "weight": 1, "defaultState": "Empty",
      "states": [ { "name": "Empty" }, { "name": "Carry", "clip": "Carry" } ] } ] })";

// "Managers" (settings, inventory, haptics, input with the virtual stick, particles with a
// "sparkle"); "Walker": a character at the origin; "Pool" with "wood" items (height 0.5),
// "stone" items (height 1) and "coin" collectibles worth 3 coins.
inline constexpr const char* kScene = R"({ "children": [
  { "name": "Managers", "components": [
      { "type": "SaveManager", "m_saveVersion": "1.0" }, { "type": "InventoryManager" },
      { "type": "HapticManager" },
      { "type": "InputManager", "m_holdEnabled": true, "m_holdType": "VirtualStick" },
      { "type": "ParticleManager", "m_particlesList": [ { "Id": "sparkle", "Template": "/Templates/Sparkle" } ] } ] },
  { "name": "Templates", "active": false, "children": [
    { "name": "Wood", "components": [ { "type": "StackableItem", "m_poolId": "wood" } ] },
    { "name": "Stone", "components": [ { "type": "StackableItem", "m_poolId": "stone",
                                         "m_stackingHeight": 1 } ] },
    { "name": "Sparkle", "components": [ { "type": "ParticleSystem", "duration": 0.2, "looping": false } ] },
    { "name": "Coin", "components": [
      { "type": "Collectible", "m_poolId": "coin", "m_resource": "coin", "m_amount": 3,
        "m_particleId": "sparkle" },
      { "type": "TrailRenderer" },
      { "type": "SphereCollider", "radius": 0.3 }, { "type": "Rigidbody", "useGravity": false } ] } ] },
  { "name": "Pool", "components": [ { "type": "Pool", "m_pooledItems": [
      { "m_template": "/Templates/Wood", "m_amount": 2 },
      { "m_template": "/Templates/Stone", "m_amount": 2 },
      { "m_template": "/Templates/Coin", "m_amount": 2 } ] } ] },
  { "name": "Walker", "layer": "Character", "components": [
      { "type": "TestCharacter", "m_moveSpeed": 5 },
      { "type": "CharacterAnimator" },
      { "type": "CharacterStack", "m_maxStackSize": 10, "m_stackPivot": "/Walker/StackPivot" },
      { "type": "NavMeshAgent" },
      { "type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0] },
      { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ],
    "children": [
      { "name": "ModelPivot", "children": [
        { "name": "Body", "transform": { "position": [0, 0.3, 0] },
          "components": [ { "type": "Animator", "controller": "TestCharacter" } ] } ] },
      { "name": "StackPivot", "transform": { "position": [0, 1, -0.6] },
        "children": [ { "name": "Placeholder" } ] },
      { "name": "Zone", "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 2 },
                                        { "type": "AttractionZone" } ] },
      { "name": "Arrow", "components": [ { "type": "ArrowIndicator" } ],
        "children": [ { "name": "3DArrow" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas", "space": "world" } ], "children": [
        { "name": "Gauge", "components": [ { "type": "GaugeTake" } ], "children": [
          { "name": "BgGauge", "components": [ { "type": "Image" } ], "children": [
            { "name": "Gauge", "components": [ { "type": "Image", "imageType": "Filled",
                                                 "fillAmount": 0.7 } ] } ] } ] } ] } ] } ] })";

class CharacterFixture : public GameCoreTest::SceneFixture {
protected:
    // The loader creates components from their type names, so every registration comes before the
    // first load. TestCharacter exists only in the tests and is registered here by hand, under the
    // name that kScene uses.
    CharacterFixture() {
        Varo::Core::RegisterGameCoreComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterNavigationComponents();
        Engine::RegisterUIComponents();
        Engine::RegisterAnimationComponents();
        Engine::RegisterParticlesComponents();
        Engine::RegisterRenderComponents();  // the shipped templates carry their models
        Varo::Inventory::RegisterInventoryComponents();
        Varo::Inputs::RegisterInputComponents();
        Varo::FX::RegisterFXComponents();
        RegisterCharacterComponents();
        Engine::RegisterComponent<TestCharacter>("TestCharacter");
        physics = &scene.AddSystem<Engine::PhysicsSystem>();
        std::filesystem::create_directories(resources.root() / "Resources" / "Animations");
        // The file name has to match the "controller" value of the Animator in the scene text.
        resources.Write("Animations/TestCharacter", kController);
        // These ids are the m_poolId values in kScene. A fixture with other pooled items writes
        // its own list over this one before it loads its scene.
        resources.Write("PoolIds", R"({"Ids": ["wood", "stone", "coin"]})");
        resources.Write("ParticleIds", R"({"Ids": ["sparkle"]})");
        // The same text as m_saveVersion of the SaveManager in kScene.
        store->SetString("v", "1.0");
        Platform::Haptics::Reset();
        Engine::Device::Reset();
        Engine::Device::SetSupportsVibration(true);
    }
    ~CharacterFixture() override {
        Platform::Haptics::Reset();
        Engine::Device::Reset();
    }

    // Typed haptics played since the last call.
    std::vector<std::string> Haptics() {
        std::vector<std::string> out;
        for (const auto& e : Platform::Haptics::Played())
            if (e.kind == Platform::HapticEntryKind::Preset)
                out.emplace_back(Platform::HapticTypeName(e.preset));
        Platform::Haptics::ClearRecord();
        return out;
    }

    // Loads kScene (or another scene text) and initialises the walker, as the player or not.
    void Load(bool player = false, const std::string& text = kScene) {
        // The text must contain a /Walker with a TestCharacter, since the result of Find is used
        // unchecked. The role is set between loading and Init because Init depends on it.
        LoadText(text);
        walker = scene.Find("/Walker")->GetComponent<TestCharacter>();
        walker->SetPlayer(player);
        walker->Init();
    }

    // Loads without touching walker or calling Init, for fixtures whose character is of another
    // type; these call Init themselves.
    void LoadText(const std::string& text) {
        Engine::SceneLoader(scene, resources.root() / "templates").LoadSceneText(text, "test.json");
    }

    Engine::PhysicsSystem* physics = nullptr;
    // Null until Load has run, and it stays null in fixtures that use LoadText directly.
    TestCharacter* walker = nullptr;
};

}  // namespace CharacterTest
