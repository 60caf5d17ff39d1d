#include "screens/GuideMarker.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/Camera.h"
#include "Engine/CanvasGroup.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "demand/GoalGuide.h"
#include "screens/UIBindings.h"

#include <algorithm>
#include <cmath>

namespace {

// The point over the goal the marker stands for: about a character's height above the ground.
constexpr float kGoalHeight = 2.f;
constexpr std::string_view kBoughtTilesKey = "Currencybloc";

}  // namespace

bool GuideMarker::EdgePoint(const glm::vec3& screen, const glm::vec2& areaMin,
                            const glm::vec2& areaMax, glm::vec2& point, glm::vec2& direction) {
    const glm::vec2 center = (areaMin + areaMax) * 0.5f;
    glm::vec2 p(screen.x, screen.y);
    const bool behind = screen.z <= 0.f;
    if (!behind && p.x >= areaMin.x && p.x <= areaMax.x && p.y >= areaMin.y && p.y <= areaMax.y)
        return false;
    // A point behind the camera projects mirrored through the centre.
    glm::vec2 d = behind ? center - p : p - center;
    if (glm::length(d) < 1e-4f) d = {0.f, -1.f};
    d = glm::normalize(d);
    const glm::vec2 half = (areaMax - areaMin) * 0.5f;
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    point = center + d * std::min(tx, ty);
    direction = d;
    return true;
}

bool GuideMarker::InSight(const glm::vec3& screen, const Engine::Rect& screenArea,
                          std::span<const Engine::Rect> hud) {
    const glm::vec2 p(screen.x, screen.y);
    if (screen.z <= 0.f || !screenArea.Contains(p)) return false;
    return std::none_of(hud.begin(), hud.end(),
                        [&](const Engine::Rect& panel) { return panel.Contains(p); });
}

bool GuideMarker::MarkerPoint(const glm::vec3& screen, const Engine::Rect& screenArea,
                              std::span<const Engine::Rect> hud, const Engine::Rect& area,
                              glm::vec2& point, glm::vec2& direction) {
    return !InSight(screen, screenArea, hud) &&
           EdgePoint(screen, area.min(), area.max(), point, direction);
}

bool GuideMarker::LineInTheWay(const glm::vec3& arrow, bool markerShown,
                               const glm::vec2& markerPoint, const Engine::Rect& line,
                               float scale) {
    // A circle of that radius (canvas units) against the line's rectangle.
    auto touches = [&](const glm::vec2& p, float radius) {
        const glm::vec2 nearest = glm::clamp(p, line.min(), line.max());
        return glm::length(p - nearest) <= radius * scale;
    };
    if (markerShown && touches(markerPoint, c_markerRadius)) return true;
    return !markerShown && arrow.z > 0.f && touches({arrow.x, arrow.y}, c_arrowClearance);
}

void GuideMarker::PlaceHint(bool atBottom, const Engine::Rect& area, float scale) {
    Engine::UIRect* rect = m_hintRect.Get();
    if (!rect) return;
    m_hintAtBottom = atBottom;
    if (!atBottom) {
        rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        rect->SetPivot({0.5f, 1.f});
        rect->SetAnchoredPosition(m_hintTopPosition);
        return;
    }
    // Between the bottom buttons when it fits there (screen pixels), else on the region's floor.
    rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    rect->SetPivot({0.5f, 0.5f});
    const glm::vec2 size = rect->rect().size() * scale;
    glm::vec2 centre(area.center().x, area.y + size.y * 0.5f);
    const Engine::UIRect* left = m_leftButton.Get();
    const Engine::UIRect* right = m_rightButton.Get();
    if (left && right && left->gameObject().activeInHierarchy() &&
        right->gameObject().activeInHierarchy()) {
        const Engine::Rect l = left->ScreenRect(), r = right->ScreenRect();
        const float gapMin = l.max().x, gapMax = r.min().x;
        const float bandMin = std::max(l.y, r.y), bandMax = std::min(l.max().y, r.max().y);
        if (gapMax - gapMin >= size.x + 2.f * 8.f * scale && bandMax - bandMin >= size.y)
            centre = {(gapMin + gapMax) * 0.5f, (bandMin + bandMax) * 0.5f};
    }
    rect->SetAnchoredPosition({(centre.x - area.center().x) / scale, (centre.y - area.y) / scale});
}

void GuideMarker::Start() {
    m_guide = gameObject().scene().FindObjectOfType<GoalGuide>(true);
    m_marker = gameObject().FindChild("Marker");
    m_markerRect = ComponentAt<Engine::UIRect>(gameObject(), "Marker");
    m_tipRect = ComponentAt<Engine::UIRect>(gameObject(), "Marker/Tip");
    m_hint = gameObject().FindChild("Hint");
    m_hintLabel = ComponentAt<Engine::Label>(gameObject(), "Hint/Label");
    m_hintRect = ComponentAt<Engine::UIRect>(gameObject(), "Hint");
    if (const Engine::UIRect* rect = m_hintRect.Get()) m_hintTopPosition = rect->anchoredPosition();
    if (Engine::GameObject* parent = gameObject().parent()) {
        m_leftButton = ComponentAt<Engine::UIRect>(*parent, "RewardedButton");
        m_rightButton = ComponentAt<Engine::UIRect>(*parent, "HireButton");
        for (const char* name :
             {"Wallet", "Timer", "SettingsButton", "HireButton", "RewardedButton"})
            if (Engine::UIRect* panel = ComponentAt<Engine::UIRect>(*parent, name))
                m_hud.emplace_back(panel);
    }
    Hide();
}

bool GuideMarker::MarkerShown() const {
    const Engine::GameObject* marker = m_marker.Get();
    return marker && marker->activeSelf();
}

void GuideMarker::Hide() {
    if (Engine::GameObject* marker = m_marker.Get(); marker && marker->activeSelf())
        marker->SetActive(false);
    if (Engine::GameObject* hint = m_hint.Get(); hint && hint->activeSelf()) hint->SetActive(false);
    m_hintText.clear();
}

void GuideMarker::LateUpdate() {
    const GoalGuide* guide = m_guide.Get();
    const Engine::Camera* camera = Engine::Camera::main();
    const Engine::UIRect* area = gameObject().GetComponent<Engine::UIRect>();
    if (!guide || !guide->Active() || guide->Current().kind == GoalKind::None || !camera || !area) {
        Hide();
        return;
    }
    const Goal& goal = guide->Current();

    // The marker, in screen pixels first, then in the area's canvas units.
    const Engine::Rect screenArea = area->ScreenRect();
    const Engine::Rect canvasArea = area->rect();
    const float scale = canvasArea.width > 0.f ? screenArea.width / canvasArea.width : 1.f;
    const glm::vec3 screen =
        camera->WorldToScreenPoint(goal.target + glm::vec3(0.f, kGoalHeight, 0.f));
    // A goal the player can see gets its arrow only, wherever it is on the screen; the marker
    // is for one off the screen or behind a panel of the HUD.
    std::vector<Engine::Rect>& panels = m_panels;
    panels.clear();
    for (const Engine::Handle<Engine::UIRect>& handle : m_hud) {
        const Engine::UIRect* panel = handle.Get();
        if (!panel || !panel->gameObject().activeInHierarchy()) continue;
        const auto* group = panel->gameObject().GetComponent<Engine::CanvasGroup>();
        if (group && group->alpha() <= 0.f) continue;
        panels.push_back(panel->ScreenRect());
    }
    const Engine::Rect wholeScreen{0.f, 0.f, static_cast<float>(Engine::Screen::width()),
                                   static_cast<float>(Engine::Screen::height())};
    glm::vec2 point, direction;
    const bool edge =
        scale > 0.f && MarkerPoint(screen, wholeScreen, panels, screenArea, point, direction);
    if (Engine::GameObject* marker = m_marker.Get()) {
        if (marker->activeSelf() != edge) marker->SetActive(edge);
        if (edge) {
            if (Engine::UIRect* r = m_markerRect.Get())
                r->SetAnchoredPosition((point - screenArea.min()) / scale);
            if (Engine::UIRect* tip = m_tipRect.Get())
                tip->SetAnchoredPosition(direction * c_tipDistance);
        }
    }

    // The line, for the first tiles only (the count of bought tiles, read without storing a
    // default for it).
    const bool newPlayer = Engine::Prefs::Current().GetInt(kBoughtTilesKey) < c_hintTiles;
    Engine::GameObject* hint = m_hint.Get();
    if (!hint) return;
    // A tile the coins do not pay for yet gets its arrow but no line: there is nothing to do
    // there for now.
    if (!newPlayer || (goal.kind == GoalKind::Tile && !goal.affordable)) {
        if (hint->activeSelf()) hint->SetActive(false);
        m_hintText.clear();
        return;
    }
    // A resource's own line when the string files have one ("guide.stack.water"); the text is
    // looked up again only when the goal changes kind or resource.
    if (goal.kind != m_hintKind || goal.resource != m_hintResource || m_hintText.empty()) {
        m_hintKind = goal.kind;
        m_hintResource = goal.resource;
        std::string key = guide->HintKey();
        using Corvane::Localize::Localizer;
        if (!goal.resource.empty() && Localizer::Exists(key + "." + goal.resource))
            key += "." + goal.resource;
        m_hintText = Localizer::Localize(key);
        if (Engine::Label* label = m_hintLabel.Get()) label->SetText(m_hintText);
    }
    // Where the line goes: at the top unless the arrow or the marker would be behind it there.
    if (const Engine::UIRect* rect = m_hintRect.Get(); rect && scale > 0.f) {
        const glm::vec2 size = rect->rect().size() * scale;
        const glm::vec2 topMid(screenArea.center().x + m_hintTopPosition.x * scale,
                               screenArea.max().y + m_hintTopPosition.y * scale);
        const Engine::Rect atTop = Engine::Rect::MinMax(
            topMid - glm::vec2(size.x * 0.5f, size.y), topMid + glm::vec2(size.x * 0.5f, 0.f));
        const glm::vec3 arrow = camera->WorldToScreenPoint(
            goal.target + glm::vec3(0.f, GoalGuide::c_arrowHeight, 0.f));
        PlaceHint(LineInTheWay(arrow, edge, point, atTop, scale), screenArea, scale);
    }
    if (!hint->activeSelf()) hint->SetActive(true);
}
