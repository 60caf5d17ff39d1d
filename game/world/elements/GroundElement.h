#pragma once
// Everything that stands on a room's ground apart from the tiles: machines, resource stacks,
// decorations, walls, doors. An element starts hidden; it appears with the tile it stands on
// (registered by the world) or, when it does not auto-register, once every tile of its appear
// group is unlocked. An animated appearance pops its parts in one after another with a smoke
// burst. Elements take part in the world save (SaveID, SaveData) and in idle production.

#include "Engine/Component.h"
#include "Engine/Object.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class GroundTile;

class GroundElement : public Engine::Component {
public:
    // Remembers the scale, then hides: scale zero and the object inactive.
    virtual void Init();
    // Shows once: activates at the remembered scale; with animate, pops the parts in.
    virtual void Show(bool animate);
    // Shows when every tile of the appear group is unlocked (also when the group is empty).
    virtual void RefreshManualUnlock(bool animate);
    // Scales to zero (over 0.25 s with animate); the object stays active.
    virtual void Hide(bool animate);
    // The object whose direct children pop in.
    virtual Engine::GameObject& GetAppearRoot();
    // The element's own save text; it contains neither ':' nor a line feed.
    virtual std::string SaveData();
    virtual void LoadData(const std::string& savedData);
    // Production while the game was closed, in whole units.
    virtual void ApplyIdleTime(int unitsAcquired);

    // The squared distance from the world origin, as the save's float text.
    std::string SaveID() const;
    // The lower-cased name of the nearest Room at or above; "" without one.
    std::string GetRoomName() const;

    bool AutoRegisterTile() const { return m_autoRegisterTile; }
    bool Active() const;
    const std::vector<Engine::Handle<GroundTile>>& AppearGroup() const { return m_appearGroup; }
    // A short type name for dumps and tools ("GroundElement", "MachineElement"...).
    virtual const char* TypeName() const { return "GroundElement"; }

    template <class V>
    void Visit(V& v) {
        v("m_autoRegisterTile", m_autoRegisterTile);
        v("m_appearGroup", m_appearGroup);
    }

protected:
    bool m_autoRegisterTile = true;
    std::vector<Engine::Handle<GroundTile>> m_appearGroup;
    glm::vec3 m_originalScale{1.f};

private:
    Engine::Sequence DoShow();
};
