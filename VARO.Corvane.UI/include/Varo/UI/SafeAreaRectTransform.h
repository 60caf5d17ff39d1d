#pragma once
// Keeps a panel inside the screen's safe area (clear of notches and rounded corners): its
// anchors become the safe area's edges as fractions of the screen, on the first frame and
// whenever the safe area, the screen's size or its orientation changes. The panel's offsets
// are left alone; they are expected to be zero, so that the anchors alone place its edges. A
// safe area that gives a negative or non-number anchor leaves the panel as it was; the next
// change tries again.

#include "Engine/Component.h"
#include "Engine/Rect.h"
#include "Engine/Screen.h"

#include <glm/glm.hpp>

namespace Engine {
class UIRect;
}

namespace Varo::UI {

class SafeAreaRectTransform : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // Applies a safe area (screen pixels, origin bottom-left) to the panel now.
    void ApplySafeArea(const Engine::Rect& area);

    template <class V>
    void Visit(V&) {}

private:
    void Refresh();

    Engine::UIRect* m_panel = nullptr;  // the element's own rectangle, found on first use
    Engine::Rect m_lastSafeArea;        // pixels
    glm::ivec2 m_lastScreenSize{0};     // pixels
    Engine::ScreenOrientation m_lastOrientation = Engine::ScreenOrientation::AutoRotation;
};

}  // namespace Varo::UI
