#pragma once
// The badge on the HUD's hire button (its child "Badge"): shown while the coins buy a level of
// some worker kind, so that the player knows the hire view has something to sell. Checked a few
// times a second; levels are read from the store as they are, without writing a default.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"

class HireBadge : public Engine::Component {
public:
    static constexpr float c_checkSeconds = 0.25f;  // real seconds between two checks

    // Whether the coins pay for the next level of any worker kind that can still go up.
    static bool AnyAffordable(int coins);

    void Start() override;
    void Update() override;
    bool Shown() const;

private:
    Engine::Handle<Engine::GameObject> m_badge;
    float m_sinceCheck = c_checkSeconds;
};
