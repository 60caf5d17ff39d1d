/*
 * Keeps a UI rect's anchors on the screen's safe area, expressed as fractions of the screen. Start
 * and every Update pass through one check, which applies the area again only when it, the screen
 * size or the orientation has changed.
 */
#include "Varo/UI/SafeAreaRectTransform.h"

#include "Engine/GameObject.h"
#include "Engine/UIRect.h"

namespace Varo::UI {

void SafeAreaRectTransform::Start() {
    Refresh();
}

void SafeAreaRectTransform::Update() {
    Refresh();
}

void SafeAreaRectTransform::Refresh() {
    const Engine::Rect area = Engine::Screen::safeArea();
    const glm::ivec2 size(Engine::Screen::width(), Engine::Screen::height());
    const Engine::ScreenOrientation orientation = Engine::Screen::orientation();
    if (area == m_lastSafeArea && size == m_lastScreenSize && orientation == m_lastOrientation)
        return;
    m_lastScreenSize = size;
    m_lastOrientation = orientation;
    ApplySafeArea(area);
}

void SafeAreaRectTransform::ApplySafeArea(const Engine::Rect& r) {
    // Recorded before the checks below, so an area they reject is not tried again until something
    // changes.
    m_lastSafeArea = r;
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    if (w <= 0.f || h <= 0.f) return;
    // An area at x 100, 1720 wide, on a 1920 screen: 100/1920 = 0.052 to 1820/1920 = 0.948.
    const glm::vec2 min(r.x / w, r.y / h);
    const glm::vec2 max((r.x + r.width) / w, (r.y + r.height) / h);
    // "Not below 0" is written so that a NaN fails it too.
    if (!(min.x >= 0.f && min.y >= 0.f && max.x >= 0.f && max.y >= 0.f)) return;
    if (!m_panel) m_panel = GetComponent<Engine::UIRect>();
    if (!m_panel) return;
    m_panel->SetAnchors(min, max);
}

}  // namespace Varo::UI
