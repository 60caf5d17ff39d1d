#include "world/World.h"

#include "Varo/Inventory/InventoryManager.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/FX/CameraManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "flow/ConstantKeys.h"
#include "flow/FloatText.h"
#include "flow/GameManager.h"
#include "flow/IGameCharacters.h"
#include "flow/IdleGrant.h"
#include "flow/RemoteConfigManager.h"
#include "world/CustomerExit.h"
#include "world/CustomerSpawn.h"
#include "world/PlayerSpawn.h"
#include "world/Room.h"
#include "world/elements/GroundElement.h"
#include "world/ground/GroundTile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A level without the marker gets the world origin as that position.
template <class T>
glm::vec3 MarkerPosition(const Engine::GameObject& root) {
    const T* marker = root.GetComponentInChildren<T>();
    return marker ? marker->transform().position() : glm::vec3(0.f);
}

// Appends the components of type T of the active objects below `room`'s child `childName`.
template <class T>
void CollectBelow(const Room& room, std::string_view childName,
                  std::vector<Engine::Handle<T>>& out) {
    Engine::GameObject* holder = room.gameObject().FindChild(childName);
    // Only a direct child of the room counts as its holder; one found deeper belongs to something
    // else and is ignored.
    if (!holder || holder->parent() != &room.gameObject()) return;
    for (T* c : holder->GetComponentsInChildren<T>())
        out.emplace_back(c);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Assembly

void World::CreateWold() {
    if (m_assembled) {
        Engine::Log::Warning("World: already assembled");
        return;
    }
    // Set before the work starts, so a nested call cannot assemble a second time and subscribe to
    // the tiles again.
    m_assembled = true;
    Engine::GameObject& root = gameObject();

    m_customerSpawn = MarkerPosition<CustomerSpawn>(root);
    m_playerSpawn = MarkerPosition<PlayerSpawn>(root);
    m_customerExit = MarkerPosition<CustomerExit>(root);
    m_surface = root.GetComponentInChildren<Engine::NavMeshSurface>();

    m_rooms.clear();
    m_groundTiles.clear();
    m_groundElements.clear();
    for (Room* room : root.GetComponentsInChildren<Room>())
        m_rooms.emplace_back(room);
    for (const auto& room : m_rooms) {
        CollectBelow(*room, "Tiles", m_groundTiles);
        CollectBelow(*room, "Elements", m_groundElements);
    }

    m_tileByCell.clear();
    for (std::size_t i = 0; i < m_groundTiles.size(); ++i) {
        GroundTile& tile = *m_groundTiles[i];
        // InitTile has to come first: it sets the grid position that the key on the next step is
        // made from.
        InitTile(tile);
        // The first tile of a cell is the one found there.
        m_tileByCell.try_emplace(CellKey(tile.GridX(), tile.GridY()), i);
    }
    // Tile states must be in place before InitElement, which asks each tile whether it is unlocked
    // to decide if its element shows at once.
    RestoreSaveGround();
    // Index by index: an element's set-up never adds to the list.
    for (std::size_t i = 0; i < m_groundElements.size(); ++i) {
        if (GroundElement* element = m_groundElements[i].Get()) InitElement(*element);
    }
    StartSequence("DelayClean", DelayClean());
    // Saved data goes to elements that have finished their set-up. The navigation mesh follows, so
    // it is built from the restored scene, and idle units come last, on top of the loaded data.
    RestoreSaveElements();
    RefreshBuyAvailable();
    RebuildNavigationMesh();
    RefreshIdleContent();
}

Engine::NavMeshSurface* World::Surface() const {
    return m_surface.Get();
}

WorldSave::Cell World::CellOf(const glm::vec3& position) const {
    return WorldSave::CellOf(position, m_cellSize);
}

// Packs both coordinates into one key, x in the high 32 bits and y in the low. Each passes through
// a 32-bit unsigned type first, because a negative y widened directly would fill the high half
// with ones: (1, -1) becomes 0x00000001FFFFFFFF.
std::uint64_t World::CellKey(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

void World::InitTile(GroundTile& tile) {
    tile.Init();
    const glm::vec3 position = tile.transform().position();
    const WorldSave::Cell cell = CellOf(position);
    tile.SetGridPosition(cell.x, cell.y);
    m_connections += tile.OnTileUnlocked.Connect(this, &World::OnTileUnlocked);
    if (tile.SyncToGrid())
        tile.transform().SetPosition({m_cellSize * static_cast<float>(cell.x), position.y,
                                      m_cellSize * static_cast<float>(cell.y)});
}

// An element either follows the tile in its cell or, when it does not register itself, its own
// manual unlock rule. On a locked tile it is only registered here; on an unlocked tile, or where
// the cell has no tile, it is shown right away.
void World::InitElement(GroundElement& element) {
    element.Init();
    if (element.AutoRegisterTile()) {
        const WorldSave::Cell cell = CellOf(element.transform().position());
        if (GroundTile* tile = GetTileAt(cell.x, cell.y)) {
            tile->RegisterElement(&element);
            if (!tile->Unlocked()) return;  // shown during the tile's reveal
        }
        element.Show(false);
        return;
    }
    element.RefreshManualUnlock(false);
}

GroundTile* World::GetTileAt(int x, int y) const {
    auto it = m_tileByCell.find(CellKey(x, y));
    if (it == m_tileByCell.end()) return nullptr;
    // The stored index stays valid because m_groundTiles is never shortened after assembly; a tile
    // that is gone leaves an empty handle in its slot.
    GroundTile* tile = m_groundTiles[it->second].Get();
    if (tile) return tile;
    // The first tile of the cell is gone: the next one of the list stands there now.
    for (const auto& handle : m_groundTiles) {
        GroundTile* other = handle.Get();
        if (other && other->GridX() == x && other->GridY() == y) return other;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Save and restore

void World::RestoreSaveGround() {
    Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance();
    if (!save) return;
    const std::string text = save->GetString(ConstantKeys::PP_WorldTiles, "");
    if (text.empty()) return;
    // A record such as "3:-2:0" finds the tile at cell (3, -2) and passes on 0 left to pay.
    // Records whose cell has no tile are dropped, and a tile without a record keeps the state its
    // set-up gave it.
    for (const WorldSave::TileRecord& record : WorldSave::ParseTiles(text)) {
        if (GroundTile* tile = GetTileAt(record.x, record.y))
            tile->UpdateUnlockState(record.left, false);
    }
}

void World::RestoreSaveElements() {
    Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance();
    if (!save) return;
    const std::string text = save->GetString(ConstantKeys::PP_ElementState, "");
    if (text.empty()) return;
    // The records are views into `text`, so it must outlive the loop below.
    const auto records = WorldSave::ParseElements(text);
    if (records.empty()) return;
    // Identifiers once per element; every element with a record's identifier gets its data.
    std::unordered_multimap<std::string, GroundElement*> byId;
    // The map spares a search through all elements for each record.
    byId.reserve(m_groundElements.size());
    for (const auto& handle : m_groundElements) {
        if (GroundElement* element = handle.Get()) byId.emplace(element->SaveID(), element);
    }
    for (const WorldSave::ElementRecord& record : records) {
        const std::string data(record.data);
        auto [first, last] = byId.equal_range(std::string(record.id));
        for (auto it = first; it != last; ++it)
            it->second->LoadData(data);
    }
}

std::string World::BuildTilesSave() const {
    std::string text;
    // Twelve characters per tile is only a starting size; longer records make the string grow.
    text.reserve(m_groundTiles.size() * 12);
    for (const auto& handle : m_groundTiles) {
        const GroundTile* tile = handle.Get();
        if (!tile) continue;
        text += tile->GetSerializedState();
        text += '\n';
    }
    return text;
}

std::string World::BuildElementsSave() const {
    std::string text;
    text.reserve(m_groundElements.size() * 12);
    for (const auto& handle : m_groundElements) {
        GroundElement* element = handle.Get();
        if (!element) continue;
        text += element->SaveID();
        text += ':';
        text += element->SaveData();
        text += '\n';
    }
    return text;
}

void World::SaveWorld() {
    Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance();
    if (!save) {
        Engine::Log::Warning("World: no SaveManager, the world is not saved");
        return;
    }
    if (!m_assembled) {
        // Before assembly the tiles, the elements and the characters' places are not what was
        // saved but empty lists and spawn points: writing them would lose the progress.
        Engine::Log::Info("World: not assembled yet; the stored world is kept as it is");
        save->ForceSave();
        return;
    }
    CountPendingReveals();
    save->SetString(ConstantKeys::PP_WorldTiles, BuildTilesSave());
    save->SetString(ConstantKeys::PP_ElementState, BuildElementsSave());
    if (IGameCharacters* characters = scene().FindObjectOfType<IGameCharacters>())
        characters->SaveCharactersPosition();
    save->ForceSave();
}

// ---------------------------------------------------------------------------------------------
// Reactions

void World::UnlockTile(GroundTile*) {
    RefreshBuyAvailable();
    SaveWorld();
}

// A save during a reveal (a pause, a quit) writes the tile as paid, and the next launch
// restores it without a reveal: its "bloc" is added now, with the save, or never.
void World::CountPendingReveals() {
    auto* inventory = Varo::Inventory::InventoryManager::Instance();
    if (!inventory) return;
    for (const auto& handle : m_groundTiles) {
        GroundTile* tile = handle.Get();
        if (!tile || !tile->RevealPending()) continue;
        const bool counted = std::any_of(m_countedBeforeReveal.begin(), m_countedBeforeReveal.end(),
                                         [tile](const auto& h) { return h.Get() == tile; });
        if (counted) continue;
        m_countedBeforeReveal.emplace_back(tile);
        inventory->AddCurrency(std::string(c_unlockedTilesCurrency), 1);
    }
}

void World::OnTileUnlocked(GroundTile& tile) {
    // "bloc" counts the tiles the player has unlocked: a tile raises its unlock only at the end
    // of the reveal that the player's payment starts, never when the save restores it. Added
    // before the save, so the count reaches the disk with the tile; a tile a save has counted
    // during its reveal is not counted twice.
    const auto early = std::find_if(m_countedBeforeReveal.begin(), m_countedBeforeReveal.end(),
                                    [&tile](const auto& h) { return h.Get() == &tile; });
    if (early != m_countedBeforeReveal.end()) {
        m_countedBeforeReveal.erase(early);
    } else if (auto* inventory = Varo::Inventory::InventoryManager::Instance()) {
        inventory->AddCurrency(std::string(c_unlockedTilesCurrency), 1);
    }
    // A tile the player has just bought: a shake marks it (restored tiles raise no event).
    if (auto* cameras = Varo::FX::CameraManager::Instance())
        cameras->Shake(c_unlockShakeSeconds, c_unlockShakeAmplitude);
    RefreshBuyAvailable();
    SaveWorld();
    RefreshManualUnlocks(true);
}

void World::RefreshBuyAvailable() {
    for (const auto& handle : m_groundTiles) {
        if (GroundTile* tile = handle.Get()) tile->UpdateBuyable();
    }
}

void World::RefreshManualUnlocks(bool animate) {
    for (const auto& handle : m_groundElements) {
        GroundElement* element = handle.Get();
        // Elements tied to a tile are skipped, as the tile's own unlock brings them up.
        if (element && !element->AutoRegisterTile()) element->RefreshManualUnlock(animate);
    }
}

bool World::RebuildNavigationMesh() {
    Engine::NavigationSystem* navigation = Engine::NavigationSystem::Of(scene());
    if (!navigation) {
        Engine::Log::Warning("World: no navigation system, no navigation mesh");
        return false;
    }
    return navigation->BuildNavMesh();
}

int World::IdleUnits(float idleSeconds, float secondsPerUnit) {
    // The same count the welcome-back grant pays for.
    return IdleGrant::Units(idleSeconds, secondsPerUnit);
}

void World::RefreshIdleContent() {
    const GameManager* game = GameManager::Instance();
    const float idleTime = game ? game->GetIdleTime() : 0.f;
    const RemoteConfigManager* remote = RemoteConfigManager::Instance();
    // A missing game manager or remote config yields 0, which IdleUnits answers with -1, so
    // nothing is granted.
    const float secondsPerUnit =
        remote ? remote->GetFloatValue(ConstantKeys::RC_IdleSecondsForResource) : 0.f;
    Engine::Log::Info(FloatToText(idleTime) + "s since last session");
    const int units = IdleUnits(idleTime, secondsPerUnit);
    // Only a negative count stops here; 0 units are still passed to the elements.
    if (units < 0) return;
    for (std::size_t i = 0; i < m_groundElements.size(); ++i) {
        if (GroundElement* element = m_groundElements[i].Get()) element->ApplyIdleTime(units);
    }
}

Engine::Sequence World::DelayClean() {
    // Waiting a frame keeps the list unchanged while CreateWold is still working through it.
    co_await Engine::NextFrame{};
    // Going from the back means an erase shifts only entries already checked, so none is skipped.
    for (std::size_t i = m_groundElements.size(); i-- > 0;) {
        if (!m_groundElements[i].Get()) m_groundElements.erase(m_groundElements.begin() + i);
    }
}
