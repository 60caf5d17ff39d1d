/*
 * Keeps one shared record of the screen's size, density, orientation and safe area, which the
 * getters read and the setters change in place. The insets outlive a change of size: SetResolution
 * and SetSafeAreaInsets both rebuild the safe area from the same stored numbers. A rectangle given
 * to SetSafeArea therefore lasts only until one of those two runs again.
 */
#include "Engine/Screen.h"

#include <algorithm>

namespace Engine::Screen {

namespace {

struct State {
    int width = 1280;
    int height = 720;
    float dpi = 96.f;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    Rect safeArea{0.f, 0.f, 1280.f, 720.f};
    int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
};

State& S() {
    static State state;
    return state;
}

// The whole screen less the insets, origin bottom-left.
Rect InsetArea(const State& s) {
    // Insets larger than the screen give an empty area, not a negative one: width 100 with side
    // insets 80 and 40 gives 0.
    const int w = std::max(s.width - s.insetLeft - s.insetRight, 0);
    const int h = std::max(s.height - s.insetTop - s.insetBottom, 0);
    return {static_cast<float>(std::min(s.insetLeft, s.width)),
            static_cast<float>(std::min(s.insetBottom, s.height)), static_cast<float>(w),
            static_cast<float>(h)};
}

}  // namespace

int width() {
    return S().width;
}
int height() {
    return S().height;
}
float dpi() {
    return S().dpi;
}
ScreenOrientation orientation() {
    return S().orientation;
}
Rect safeArea() {
    return S().safeArea;
}

void SetResolution(int w, int h) {
    State& s = S();
    s.width = std::max(w, 0);
    s.height = std::max(h, 0);
    s.safeArea = InsetArea(s);
    // A square screen counts as landscape. This also replaces whatever SetOrientation had stored.
    s.orientation =
        s.height > s.width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void SetSafeArea(const Rect& area) {
    S().safeArea = area;
}
void SetSafeAreaInsets(int left, int top, int right, int bottom) {
    State& s = S();
    s.insetLeft = std::max(left, 0);
    s.insetTop = std::max(top, 0);
    s.insetRight = std::max(right, 0);
    s.insetBottom = std::max(bottom, 0);
    s.safeArea = InsetArea(s);
}
void SetDpi(float dpi) {
    S().dpi = dpi;
}
void SetOrientation(ScreenOrientation orientation) {
    S().orientation = orientation;
}
void Reset() {
    S() = State{};
}

}  // namespace Engine::Screen
