#pragma once
// A ground element with a zone on the ground: characters walking in and out of it reach
// EnterActionZone / ExitActionZone. Only colliders on the "Character" layer that belong to a
// character count. Its first animated appearance is tracked under m_analyticsTrackingName.

#include "Engine/Collider.h"
#include "GroundElement.h"

#include <string>

class Character;

class ActionZoneElement : public GroundElement {
public:
    ActionZoneElement() { m_autoRegisterTile = true; }

    void Init() override;
    void Show(bool animate) override;
    virtual void EnterActionZone(Character& character);
    virtual void ExitActionZone(Character& character);

    const std::string& AnalyticsTrackingName() const { return m_analyticsTrackingName; }
    const char* TypeName() const override { return "ActionZoneElement"; }

    template <class V>
    void Visit(V& v) {
        GroundElement::Visit(v);
        v("m_analyticsTrackingName", m_analyticsTrackingName);
    }

protected:
    // The zone handlers, subscribed by subclasses to their sub-trigger.
    void OnActionZoneEnter(Engine::Collider& other);
    void OnActionZoneExit(Engine::Collider& other);

    std::string m_analyticsTrackingName;

private:
    static Character* ZoneCharacter(Engine::Collider& other);
};
