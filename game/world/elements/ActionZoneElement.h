#pragma once
// A ground element with a zone on the ground: characters walking in and out of it reach
// EnterActionZone / ExitActionZone. Only colliders on the "Character" layer that belong to a
// character count. Its first animated appearance is tracked under m_analyticsTrackingName.
// The element also keeps who stands in its zone (entered and not left yet), so that a
// machine can serve someone already standing there when a request opens.

#include "Engine/Collider.h"
#include "Engine/Event.h"
#include "world/elements/GroundElement.h"
#include "world/triggers/SubTrigger.h"

#include <string>
#include <vector>

class Character;

class ActionZoneElement : public GroundElement {
public:
    ActionZoneElement() { m_autoRegisterTile = true; }

    void Init() override;
    void Show(bool animate) override;
    virtual void EnterActionZone(Character& character);
    virtual void ExitActionZone(Character& character);

    const std::string& AnalyticsTrackingName() const { return m_analyticsTrackingName; }
    // Whether the character entered the zone and has not left it. A character whose collider
    // went inactive inside sends no exit; it counts until its object is active again outside.
    bool HasInZone(const Character& character) const;
    // The characters in the zone now, in the order they entered (gone ones skipped by callers).
    const std::vector<Engine::Handle<Character>>& InZone() const { return m_inZone; }
    // The sub-trigger the element listens to, once ListenToZone found one.
    SubTrigger* Zone() const { return m_collider.Get(); }
    const char* TypeName() const override { return "ActionZoneElement"; }

    template <class V>
    void Visit(V& v) {
        GroundElement::Visit(v);
        v("m_analyticsTrackingName", m_analyticsTrackingName);
    }

protected:
    // Subscribes the zone handlers to the first sub-trigger below the element (stacks and
    // machines call it from their Init).
    void ListenToZone();
    void OnActionZoneEnter(Engine::Collider& other);
    void OnActionZoneExit(Engine::Collider& other);

    std::string m_analyticsTrackingName;
    Engine::Handle<SubTrigger> m_collider;
    std::vector<Engine::Handle<Character>> m_inZone;

private:
    static Character* ZoneCharacter(Engine::Collider& other);
    Engine::Connections m_connections;  // to the events this listens to
};
