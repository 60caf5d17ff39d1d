/*
 * Checks that a panel's anchors follow the screen's safe area, expressed as fractions of the
 * resolution. The fixture places the panel under a canvas, each test sets the screen, and
 * scene.Frame lets the component act. It applies the area when the screen has changed since the
 * last time, and otherwise leaves the panel alone.
 */
#include "Engine/Canvas.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/Time.h"
#include "Engine/UIRect.h"
#include "Varo/UI/SafeAreaRectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using Varo::UI::SafeAreaRectTransform;

namespace {

class SafeAreaTest : public ::testing::Test {
protected:
    // Screen and Time are shared by the whole process, so both are reset before the scene is
    // built.
    SafeAreaTest() {
        Screen::Reset();
        Time::Reset();
        GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = scene.CreateGameObject("SafeArea", canvas);
        panel = go->AddComponent<UIRect>();
        // Full stretch is the starting point, so a safe area that was not applied shows up as
        // anchors of 0 and 1.
        panel->SetAnchors({0, 0}, {1, 1});
        safeArea = go->AddComponent<SafeAreaRectTransform>();
    }
    ~SafeAreaTest() override { Screen::Reset(); }

    void ExpectAnchors(glm::vec2 min, glm::vec2 max, const char* what = "") {
        EXPECT_NEAR(panel->anchorMin().x, min.x, 1e-5) << what;
        EXPECT_NEAR(panel->anchorMin().y, min.y, 1e-5) << what;
        EXPECT_NEAR(panel->anchorMax().x, max.x, 1e-5) << what;
        EXPECT_NEAR(panel->anchorMax().y, max.y, 1e-5) << what;
    }

    Scene scene;
    UIRect* panel = nullptr;
    SafeAreaRectTransform* safeArea = nullptr;
};

// The lower edge is 100 / 2000 = 0.05 and the upper one (100 + 1800) / 2000 = 0.95, measured from
// the bottom.
TEST_F(SafeAreaTest, ThePanelTakesTheSafeAreaAsAnchors) {
    Screen::SetResolution(1000, 2000);
    Screen::SetSafeArea({0, 100, 1000, 1800});
    scene.Frame(1.f / 60);
    ExpectAnchors({0, 0.05f}, {1, 0.95f});
}

TEST_F(SafeAreaTest, APhoneNotchFromInsetsHoldsAcrossResolutionChanges) {
    // 720 x 1280 with a notch of 88 px at the top and a home bar of 34 px: --safe-area 0,88,0,34.
    Screen::SetResolution(720, 1280);
    // The insets run left, top, right, bottom. The area starts at the bottom inset, y = 34, and is
    // 1280 - 88 - 34 = 1158 high, so its top lies at 1192.
    Screen::SetSafeAreaInsets(0, 88, 0, 34);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 34, 720, 1158}));
    scene.Frame(1.f / 60);
    ExpectAnchors({0, 34.f / 1280}, {1, 1192.f / 1280});
    EXPECT_NEAR(panel->ScreenRect().y, 34.f, 1e-3);
    EXPECT_NEAR(panel->ScreenRect().height, 1158.f, 1e-3);

    Screen::SetResolution(1280, 720);  // the window turned: the insets stay
    scene.Frame(1.f / 60);
    // The same insets on a height of 720 leave 720 - 88 - 34 = 598, which puts the top at 34 + 598
    // = 632.
    ExpectAnchors({0, 34.f / 720}, {1, 632.f / 720});
}

TEST_F(SafeAreaTest, AnOrientationChangeReappliesInTheSameFrame) {
    Screen::SetResolution(1000, 2000);
    Screen::SetSafeArea({0, 100, 1000, 1800});
    scene.Frame(1.f / 60);
    panel->SetAnchors({0, 0}, {1, 1});  // something else moved the panel
    scene.Frame(1.f / 60);
    ExpectAnchors({0, 0}, {1, 1}, "nothing changed: left alone");
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);  // same rectangle, new orientation
    scene.Frame(1.f / 60);
    ExpectAnchors({0, 0.05f}, {1, 0.95f}, "re-applied");
}

TEST_F(SafeAreaTest, ANegativeOrNonNumberAnchorLeavesThePanelAlone) {
    Screen::SetResolution(1000, 2000);
    Screen::SetSafeArea({0, 100, 1000, 1800});
    scene.Frame(1.f / 60);
    // The first rectangle gives a left anchor of -10 / 1000 = -0.01 and the second one that is not
    // a number. Both are rejected whole, so the last good anchors remain.
    for (const Rect bad : {Rect{-10, 0, 1000, 2000}, Rect{NAN, 0, 1000, 2000}}) {
        Screen::SetSafeArea(bad);
        scene.Frame(1.f / 60);
        ExpectAnchors({0, 0.05f}, {1, 0.95f});
    }
    Screen::SetSafeArea({0, 0, 500, 2000});  // the next good change applies
    scene.Frame(1.f / 60);
    ExpectAnchors({0, 0}, {0.5f, 1});
}

// Dividing by a width or height of 0 gives no usable anchor, so the panel keeps the ones from the
// fixture.
TEST_F(SafeAreaTest, AnEmptyScreenAppliesNothing) {
    Screen::SetResolution(0, 0);
    scene.Frame(1.f / 60);
    ExpectAnchors({0, 0}, {1, 1});
}

}  // namespace
