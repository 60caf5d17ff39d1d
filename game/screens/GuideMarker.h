#pragma once
// The HUD's half of the guide to the next goal (demand/GoalGuide.h): a round marker that sits at
// the screen's edge, its tip turned towards the goal, while the goal is off-screen; and, for a
// new player (fewer than c_hintTiles tiles bought), one short line that says what to do there
// ("Pick up water", "Serve the customer", "Unlock a tile" once the coins pay for one).
//
// Children: "Marker" with "Tip" (anchored bottom-left, placed in canvas units) and "Hint" with
// "Label". The component's own rectangle is the region the marker stays in: the canvas less the
// HUD's corners and bottom buttons.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Label.h"
#include "Engine/Object.h"
#include "Engine/UIRect.h"
#include "demand/GoalGuide.h"

#include <glm/glm.hpp>

#include <string>

class GuideMarker : public Engine::Component {
public:
    static constexpr int c_hintTiles = 3;         // bought tiles after which the lines stop
    static constexpr float c_tipDistance = 46.f;  // canvas units from the marker's centre

    // Where the marker goes for a goal at `screen` (canvas units, origin bottom-left; depth
    // below 0: behind the camera) within `area`: none (the goal is in view) or a point on the
    // area's edge on the line from its centre towards the goal. `direction` gets the unit
    // vector from the marker to the goal.
    static bool EdgePoint(const glm::vec3& screen, const glm::vec2& areaMin,
                          const glm::vec2& areaMax, glm::vec2& point, glm::vec2& direction);

    void Start() override;
    void LateUpdate() override;

    bool MarkerShown() const;
    const std::string& HintText() const { return m_hintText; }

private:
    void Hide();

    Engine::Handle<GoalGuide> m_guide;
    Engine::Handle<Engine::GameObject> m_marker;
    Engine::Handle<Engine::UIRect> m_markerRect;
    Engine::Handle<Engine::UIRect> m_tipRect;
    Engine::Handle<Engine::GameObject> m_hint;
    Engine::Handle<Engine::Label> m_hintLabel;
    GoalKind m_hintKind = GoalKind::None;
    std::string m_hintResource;
    std::string m_hintText;
};
