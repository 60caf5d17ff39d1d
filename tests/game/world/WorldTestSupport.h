/*
 * Builds scene text for the world tests and runs it through the real scene loader. TileJson and
 * ElementJson make the objects, RoomJson groups them, and SceneJson puts the rooms under a World
 * next to the managers. A WorldFixture test passes the result to Load, which finds the world, and
 * then calls Assemble; saved texts go into the store before that, since assembly applies them.
 * After it, Get and TileAt read the state and Seconds moves time on. The scene and the store are
 * shared with the base fixture.
 */
#pragma once
// Shared pieces of the world suites: scene-file builders for rooms, tiles and elements, and a
// fixture with physics, navigation and tweens, a settings gateway and an in-memory store.

#include "Engine/ComponentRegistry.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/RenderComponents.h"
#include "Engine/SceneLoader.h"
#include "Engine/TweenSystem.h"
#include "Engine/UIComponents.h"
#include "GameCoreTestSupport.h"
#include "Varo/Core/GameCoreComponents.h"
#include "world/World.h"
#include "world/WorldComponents.h"
#include "world/elements/GroundElement.h"
#include "world/ground/GroundTile.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace WorldTest {

using nlohmann::json;

// A tile at (x, 0, z) with a model, a price label and a buy zone.
inline json TileJson(const std::string& name, float x, float z, const std::string& mode, int price,
                     std::vector<std::string> requirements = {}, bool syncToGrid = false) {
    // The child order matters: the fill test reaches BuyZone as children[2], so a new child
    // belongs at the end. The model's scale of (2, 1, 2) lets tests tell its scene scale from a
    // plain 1. Requirements are scene paths such as /World/Room1/Tiles/A.
    return {{"name", name},
            {"transform", {{"position", {x, 0, z}}}},
            {"components",
             {{{"type", "GroundTile"},
               {"m_unlockMode", mode},
               {"m_currency", "coin"},
               {"m_currencyAmount", price},
               {"m_unlockRequirements", requirements},
               {"m_syncToGrid", syncToGrid}}}},
            {"children",
             {{{"name", "Model"}, {"transform", {{"scale", {2, 1, 2}}}}},
              {{"name", "Price"},
               {"transform", {{"position", {0, 3, 0}}}},
               {"components",
                {{{"type", "Canvas"}, {"space", "world"}},
                 {{"type", "CanvasGroup"}},
                 {{"type", "GroundPrice"}}}},
               {"children",
                {{{"name", "Text"}, {"components", {{{"type", "Label"}}}}},
                 {{"name", "Icon"}, {"components", {{{"type", "Image"}}}}}}}},
              {{"name", "BuyZone"},
               {"components",
                {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}},
                 {{"type", "SubTrigger"}}}}}}}};
}

// An element of `type` at (x, 0, z); `fields` are added to its component.
inline json ElementJson(const std::string& type, const std::string& name, float x, float z,
                        json fields = json::object(), json children = json::array()) {
    // In nlohmann's brace lists, a list made only of pairs that begin with a string becomes an
    // object, and other lists become arrays. The number of braces in these builders therefore
    // decides the shape of the scene.
    json component = {{"type", type}};
    // A field with a name that is already there replaces the earlier value.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        component[it.key()] = it.value();
    return {{"name", name},
            {"transform", {{"position", {x, 0, z}}}},
            {"components", {component}},
            {"children", children}};
}

inline json RoomJson(const std::string& name, json tiles, json elements) {
    // The two group names form the paths the tests use: /World/Room1/Tiles/A and
    // /World/Room1/Elements/Rack.
    return {{"name", name},
            {"components", {{{"type", "Room"}}}},
            {"children",
             {{{"name", "Tiles"}, {"children", tiles}},
              {{"name", "Elements"}, {"children", elements}}}}};
}

// A scene with the settings gateway and a world holding the rooms, a floor and the markers.
inline json SceneJson(json rooms, float cellSize = 10.f, json managers = json::array()) {
    // Extra managers follow SaveManager in the order they are passed.
    json managerObjects = {{{"name", "SaveManager"},
                            {"components", {{{"type", "SaveManager"}, {"m_saveVersion", "1.0"}}}}}};
    for (auto& m : managers)
        managerObjects.push_back(m);
    // The fresh-world test compares the three marker positions literally, so a marker moved here
    // has to be moved there too.
    json worldChildren = {{{"name", "Floor"},
                           {"transform", {{"position", {20, 0, 20}}}},
                           {"components", {{{"type", "NavMeshSurface"}, {"size", {80, 0.2, 80}}}}}},
                          {{"name", "PlayerSpawn"},
                           {"transform", {{"position", {1, 0, 2}}}},
                           {"components", {{{"type", "PlayerSpawn"}}}}},
                          {{"name", "CustomerSpawn"},
                           {"transform", {{"position", {-5, 0, -5}}}},
                           {"components", {{{"type", "CustomerSpawn"}}}}},
                          {{"name", "CustomerExit"},
                           {"transform", {{"position", {-6, 0, 30}}}},
                           {"components", {{{"type", "CustomerExit"}}}}}};
    // Rooms keep the order they are passed in, and the tile save lists its records in that same
    // order.
    for (auto& r : rooms)
        worldChildren.push_back(r);
    return {{"children",
             {{{"name", "Managers"}, {"children", managerObjects}},
              {{"name", "World"},
               {"components", {{{"type", "World"}, {"m_cellSize", cellSize}}}},
               {"children", worldChildren}}}}};
}

// Sets up everything a scene file needs before it is loaded, and leaves loading and assembly as
// two steps, so that a test can act on the loaded world before it is built.
class WorldFixture : public GameCoreTest::SceneFixture {
protected:
    // All component types are registered before any Load, because the loader looks them up by the
    // type names in the scene text.
    WorldFixture() {
        Varo::Core::RegisterGameCoreComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterNavigationComponents();
        Engine::RegisterUIComponents();
        Engine::RegisterRenderComponents();
        RegisterWorldComponents();
        scene.AddSystem<Engine::PhysicsSystem>();
        Engine::NavMeshSettings settings;
        settings.cellSize = 0.5f;
        scene.AddSystem<Engine::NavigationSystem>(scene, settings);
        scene.AddSystem<Engine::TweenSystem>();
        // The same version that SceneJson gives SaveManager in m_saveVersion; change the two
        // together.
        store->SetString("v", "1.0");
    }

    // Loads the scene; the world is not assembled yet.
    void Load(const json& sceneJson) {
        // The json is turned into text again, so the loader parses it like a scene file. The name
        // world.json is what its error messages report.
        Engine::SceneLoader(scene, resources.root() / "templates")
            .LoadSceneText(sceneJson.dump(), "world.json");
        world = World::Instance();
        ASSERT_NE(world, nullptr);
    }
    // Kept apart from Load so that a test can still set remote values, or save too early, in
    // between.
    void Assemble() { world->CreateWold(); }

    // Without a type argument this returns the object itself, otherwise its component, and null
    // when nothing is at the path. The choice is made at compile time because returning the object
    // as a component pointer would not compile.
    template <class T = Engine::GameObject>
    T* Get(const std::string& path) {
        Engine::GameObject* go = scene.Find(path);
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, Engine::GameObject>)
            return go;
        else
            return go->GetComponent<T>();
    }
    // Tiles are found by cell, as assembly renames their objects to the form Tile [0,0] and their
    // scene paths no longer match.
    GroundTile* TileAt(int x, int y) { return world->GetTileAt(x, y); }

    void Seconds(float s) {
        // Adding a half rounds to the nearest frame; a plain cast could lose one when the product
        // falls just under a whole number. 0.7 s gives 42 frames.
        const int frames = static_cast<int>(s * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    // Null until Load has found the world, so the helpers that use it must not be called earlier.
    World* world = nullptr;
};

}  // namespace WorldTest
