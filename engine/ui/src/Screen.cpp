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
};

State& S() {
    static State state;
    return state;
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
    s.safeArea = {0.f, 0.f, static_cast<float>(s.width), static_cast<float>(s.height)};
    s.orientation =
        s.height > s.width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void SetSafeArea(const Rect& area) {
    S().safeArea = area;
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
