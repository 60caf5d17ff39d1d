#pragma once
// The HUD's half of the guide to the next goal (demand/GoalGuide.h): a round marker that sits at
// the screen's edge, its tip turned towards the goal, while the goal is off-screen or behind one
// of the HUD's panels (never over a goal the player can see); and, for a
// new player (fewer than c_hintTiles tiles bought), one short line that says what to do there
// ("Pick up water", "Serve the customer", "Unlock a tile" once the coins pay for one).
//
// Children: "Marker" with "Tip" (anchored bottom-left, placed in canvas units) and "Hint" with
// "Label". The component's own rectangle is the region the marker stays in: the canvas less the
// HUD's corners and bottom buttons. The panels that can hide a goal are the siblings "Wallet",
// "Timer", "SettingsButton", "HireButton" and "RewardedButton", while they show.
//
// The line sits at the top of that region, where a far goal's arrow (or the marker on the top
// edge) would be behind it; while one would, the line moves low, out of their way and the
// player's: between the HUD's bottom buttons (siblings "RewardedButton" and "HireButton") where
// the screen is wide enough for it there, else at the region's bottom.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Label.h"
#include "Engine/Object.h"
#include "Engine/Rect.h"
#include "Engine/UIRect.h"
#include "demand/GoalGuide.h"

#include <glm/glm.hpp>

#include <span>
#include <string>
#include <vector>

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

    // Whether a goal at `screen` (screen pixels and depth, as above) is in sight: in front of
    // the camera, on the screen (`screenArea`) and behind none of the `hud` panels' rectangles.
    static bool InSight(const glm::vec3& screen, const Engine::Rect& screenArea,
                        std::span<const Engine::Rect> hud);
    // The marker's place: none for a goal in sight, else EdgePoint within `area`.
    static bool MarkerPoint(const glm::vec3& screen, const Engine::Rect& screenArea,
                            std::span<const Engine::Rect> hud, const Engine::Rect& area,
                            glm::vec2& point, glm::vec2& direction);

    static constexpr float c_arrowClearance = 70.f;  // canvas units kept around the arrow
    static constexpr float c_markerRadius = 42.f;    // canvas units, half the marker's size

    // Whether the line at `line` (screen pixels, origin bottom-left) would cover the arrow at
    // `arrow` (screen pixels and depth; below 0 behind the camera, not drawn) or, when
    // `markerShown`, the marker at `markerPoint`; `scale` is screen pixels per canvas unit.
    static bool LineInTheWay(const glm::vec3& arrow, bool markerShown, const glm::vec2& markerPoint,
                             const Engine::Rect& line, float scale);

    void Start() override;
    void LateUpdate() override;

    bool MarkerShown() const;
    const std::string& HintText() const { return m_hintText; }
    // The line has moved to the bottom of the region, out of the goal's way.
    bool HintAtBottom() const { return m_hintAtBottom; }

private:
    void Hide();
    void PlaceHint(bool atBottom, const Engine::Rect& area, float scale);

    Engine::Handle<GoalGuide> m_guide;
    Engine::Handle<Engine::GameObject> m_marker;
    Engine::Handle<Engine::UIRect> m_markerRect;
    Engine::Handle<Engine::UIRect> m_tipRect;
    Engine::Handle<Engine::GameObject> m_hint;
    Engine::Handle<Engine::Label> m_hintLabel;
    Engine::Handle<Engine::UIRect> m_hintRect;
    Engine::Handle<Engine::UIRect> m_leftButton, m_rightButton;  // the bottom buttons
    std::vector<Engine::Handle<Engine::UIRect>> m_hud;  // the panels a goal can hide behind
    std::vector<Engine::Rect> m_panels;  // their screen rectangles this frame, kept for the next
    glm::vec2 m_hintTopPosition{0.f};    // the line's place at the top, as laid out
    bool m_hintAtBottom = false;
    GoalKind m_hintKind = GoalKind::None;
    std::string m_hintResource;
    std::string m_hintText;
};
