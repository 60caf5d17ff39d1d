#pragma once
// The level: rooms of ground tiles and ground elements, the three marked positions, the
// customers' waiting line and the navigation surface. Assembled once at boot (CreateWold), it
// restores the world save, grants what was produced while the game was closed, and then only
// reacts: a tile unlock refreshes buyability, saves, and shows elements that waited for it.
//
// The save is two texts in the preferences store, rewritten whole on each save:
//   "w_tiles"    one "x:y:left\n" per tile, in list order;
//   "w_elements" one "<SaveID>:<SaveData>\n" per element, in list order.

#include "Engine/Color.h"
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Varo/Core/SingletonMB.h"
#include "flow/IGameWorld.h"
#include "world/DesignViewMode.h"
#include "world/WorldSave.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {
class NavMeshSurface;
}
class GroundElement;
class GroundTile;
class Room;

class World : public Varo::Core::SingletonMB<World>, public IGameWorld {
public:
    // The currency that counts the tiles the player has unlocked (1 per unlock).
    static constexpr std::string_view c_unlockedTilesCurrency = "bloc";

    // Assembles the world from the scene below it, restores the save, builds the navigation
    // mesh and grants idle production. Runs once; a second call only logs a warning.
    void CreateWold() override;
    // Writes "w_tiles" and "w_elements", then the characters' positions, then flushes the store.
    // Before CreateWold has run only the flush happens: the stored world is left as it is.
    void SaveWorld() override;
    // Refreshes buyability and saves; the tile is not used (none is fine).
    void UnlockTile(GroundTile* tile);
    // The first tile whose grid cell is (x, y), or none.
    GroundTile* GetTileAt(int x, int y) const;
    glm::vec3 GetPlayerSpawn() const override { return m_playerSpawn; }
    glm::vec3 GetCustomerSpawn() const { return m_customerSpawn; }
    glm::vec3 GetCustomerExit() const { return m_customerExit; }
    // Builds the navigation mesh again from the scene as it stands; false when it failed.
    bool RebuildNavigationMesh();

    // The rooms, tiles and elements, in scene order (room by room).
    const std::vector<Engine::Handle<Room>>& Rooms() const { return m_rooms; }
    const std::vector<Engine::Handle<GroundTile>>& Tiles() const { return m_groundTiles; }
    const std::vector<Engine::Handle<GroundElement>>& Elements() const { return m_groundElements; }
    Engine::NavMeshSurface* Surface() const;
    float CellSize() const { return m_cellSize; }
    // The grid cell of a world position with this world's cell size.
    WorldSave::Cell CellOf(const glm::vec3& position) const;
    bool IsAssembled() const { return m_assembled; }

    // The save texts as SaveWorld writes them.
    std::string BuildTilesSave() const;
    std::string BuildElementsSave() const;
    // Whole units produced over idleSeconds at secondsPerUnit; -1 when nothing is granted
    // (either value not above zero).
    static int IdleUnits(float idleSeconds, float secondsPerUnit);

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_cellSize", m_cellSize);
        // The grid's arithmetic divides by the cell size and rounds to int cells.
        if constexpr (requires { v.Fail(std::string(), std::string()); }) {
            if (!(m_cellSize >= c_minCellSize && m_cellSize <= c_maxCellSize))
                v.Fail(v.pointer() + "/m_cellSize", "must lie between 0.01 and 1000");
        }
        v("m_designViewMode", m_designViewMode);
        v("m_gridModeColor", m_gridModeColor);
        v("m_priceModeColors", m_priceModeColors);
        v("m_priceModeTextColor", m_priceModeTextColor);
        v("m_visibleLockedBlocsCount", m_visibleLockedBlocsCount);
        v("m_debugLockWorldState", m_debugLockWorldState);
        v("m_debugForceCoins", m_debugForceCoins);
        v("m_debugForceTiles", m_debugForceTiles);
    }

private:
    void InitTile(GroundTile& tile);
    void InitElement(GroundElement& element);
    void RestoreSaveGround();
    void RestoreSaveElements();
    void RefreshBuyAvailable();
    void RefreshManualUnlocks(bool animate);
    void RefreshIdleContent();
    void OnTileUnlocked(GroundTile& tile);
    Engine::Sequence DelayClean();
    static std::uint64_t CellKey(int x, int y);

    // The shake that marks an unlock: seconds, and the noise's frequency gain.
    static constexpr float c_unlockShakeSeconds = 0.35f;
    static constexpr float c_unlockShakeAmplitude = 2.f;

    static constexpr float c_minCellSize = 0.01f;  // world units
    static constexpr float c_maxCellSize = 1000.f;
    float m_cellSize = 10.f;  // world units per grid cell
    std::vector<Engine::Handle<Room>> m_rooms;
    std::vector<Engine::Handle<GroundTile>> m_groundTiles;
    std::vector<Engine::Handle<GroundElement>> m_groundElements;
    Engine::Handle<Engine::NavMeshSurface> m_surface;
    glm::vec3 m_playerSpawn{0.f};
    glm::vec3 m_customerSpawn{0.f};
    glm::vec3 m_customerExit{0.f};
    // First tile of each cell, by index into m_groundTiles; the cells are fixed at InitTile.
    std::unordered_map<std::uint64_t, std::size_t> m_tileByCell;
    bool m_assembled = false;
    // Tiles whose reveal was still running when a save wrote them as paid: their "bloc" was
    // added then, and the end of the reveal adds none.
    std::vector<Engine::Handle<GroundTile>> m_countedBeforeReveal;
    void CountPendingReveals();

    // Level-design settings; the game never reads them.
    DesignViewMode m_designViewMode = DesignViewMode::None;
    Engine::Color m_gridModeColor{1.f, 0.f, 0.f, 1.f};
    std::vector<Engine::Color> m_priceModeColors;  // gradient keys, cheapest first
    Engine::Color m_priceModeTextColor = Engine::Color::White();
    int m_visibleLockedBlocsCount = 2;
    bool m_debugLockWorldState = false;
    int m_debugForceCoins = 0;
    int m_debugForceTiles = 0;
    Engine::Connections m_connections;  // to the events this listens to
};
