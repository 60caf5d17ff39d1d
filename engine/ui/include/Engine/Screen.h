#pragma once
// The screen the game draws to: size in pixels, pixel density, orientation and the safe area
// (the part clear of notches and rounded corners). The window layer sets them; headless runs
// and tests keep the defaults, 1280 x 720 at 96 dpi, landscape, safe area = the whole screen.

#include "Engine/Rect.h"

namespace Engine {

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

namespace Screen {

int width();
int height();
float dpi();
ScreenOrientation orientation();
// Screen pixels, origin bottom-left.
Rect safeArea();

// Sets the size (negative values read as 0). The safe area becomes the whole screen less the
// insets (none unless set) and the orientation follows the aspect (taller than wide: Portrait,
// else LandscapeLeft); set either afterwards when the device says otherwise.
void SetResolution(int width, int height);
void SetSafeArea(const Rect& area);
// Keeps the safe area this many pixels in from each edge, now and after every resolution change
// (a phone's notch and rounded corners on a desktop window: --safe-area). Negative values read
// as 0; insets wider than the screen leave an empty safe area.
void SetSafeAreaInsets(int left, int top, int right, int bottom);
void SetDpi(float dpi);
void SetOrientation(ScreenOrientation orientation);
// Back to the defaults (tests).
void Reset();

}  // namespace Screen
}  // namespace Engine
