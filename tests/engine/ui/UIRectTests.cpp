/*
 * Checks how anchors, pivot, position and size delta become rectangles, with y growing upwards. It
 * starts with single elements on a screen canvas, then goes on to nested and scaled ones, canvas
 * scaling by reference resolution, safe areas and world canvases. Layout is worked out in canvas
 * units, and the canvas scale then turns it into pixels. The last test checks the Screen defaults
 * that the other expected numbers rest on.
 */
#include "UIFixture.h"

#include <cmath>

using namespace Engine;
using EngineTest::ExpectRect;

namespace {

class UIRectTest : public EngineTest::UIFixture {};

// The size is the anchor span plus the size delta, and the pivot sits at the anchor point plus the
// position. For the top-right case the pivot is at (1280 - 10, 720 - 10) = (1270, 710); taking off
// 200 x 100 gives (1070, 610). For the margin case the width is 1280 - 20 = 1260, centred, so 10
// is left on each side.
TEST_F(UIRectTest, AnchoredRectanglesInsideTheScreenCanvas) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    } cases[] = {
        {"centred, fixed size",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {590, 335, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner, pivot there too",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 100},
         {1070, 610, 200, 100}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {10, 20, 1260, 680}},
        {"a bar along the bottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
        {"pivot top-left at the centre",
         {.5f, .5f},
         {.5f, .5f},
         {0, 1},
         {0, 0},
         {100, 100},
         {640, 260, 100, 100}},
        {"stretched and moved", {0, 0}, {1, 1}, {.5f, .5f}, {30, -5}, {0, 0}, {30, -5, 1280, 720}},
    };
    GameObject* canvas = MakeCanvas();
    for (const auto& c : cases) {
        GameObject* go = scene.CreateGameObject(c.what, canvas);
        auto* ui = go->AddComponent<UIRect>();
        ui->SetAnchors(c.anchorMin, c.anchorMax);
        ui->SetPivot(c.pivot);
        ui->SetAnchoredPosition(c.position);
        ui->SetSizeDelta(c.size);
        ExpectRect(ui->ScreenRect(), c.expected, c.what);
    }
}

TEST_F(UIRectTest, NestedElementsFollowTheParentChainAndItsScales) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = scene.CreateGameObject("Panel", canvas);
    auto* panelRect = panel->AddComponent<UIRect>();
    panelRect->SetAnchors({0, 0}, {1, 1});
    panelRect->SetSizeDelta({-80, -20});  // 40 left and right, 10 top and bottom
    GameObject* plain = scene.CreateGameObject("NoRect", panel);  // passes the panel's rect on
    GameObject* badge = scene.CreateGameObject("Badge", plain);
    auto* badgeRect = badge->AddComponent<UIRect>();
    // Anchored to the panel's top-left corner at (40, 710). The offset puts the pivot at (45,
    // 705), and the height of 20 hangs below it, so y is 685.
    badgeRect->SetAnchors({0, 1}, {0, 1});
    badgeRect->SetPivot({0, 1});
    badgeRect->SetAnchoredPosition({5, -5});
    badgeRect->SetSizeDelta({50, 20});
    GameObject* fill = Box(badge, "Fill", {0, 0, 25, 20});

    ExpectRect(panelRect->ScreenRect(), {40, 10, 1200, 700});
    ExpectRect(ScreenRectOf(*plain), {40, 10, 1200, 700});
    ExpectRect(badgeRect->ScreenRect(), {45, 685, 50, 20});
    ExpectRect(ScreenRectOf(*fill), {45, 685, 25, 20});
    ExpectRect(badgeRect->rect(), {0, -20, 50, 20});  // about its own pivot

    // Scaling the badge about its pivot (its top-left corner) scales its children with it.
    badge->transform().SetLocalScale({2, 2, 1});
    // The top-left corner stays at (45, 705) while the height doubles to 40, so the bottom drops
    // from 685 to 665.
    ExpectRect(badgeRect->ScreenRect(), {45, 665, 100, 40});
    ExpectRect(ScreenRectOf(*fill), {45, 665, 50, 40});
    ExpectRect(badgeRect->rect(), {0, -20, 50, 20});  // the layout itself is unscaled
}

// Match 0 takes the width ratio, 1 the height ratio, and a half their geometric mean: the square
// root of 0.926 * 1.042, about 0.982.
TEST_F(UIRectTest, CanvasScaleFollowsTheReferenceResolution) {
    struct Case {
        int width, height;
        glm::vec2 reference;
        float match;
        float expected;
    } cases[] = {
        {1280, 720, {640, 360}, 0.f, 2.f},
        {1000, 2000, {1080, 1920}, 0.f, 1000.f / 1080},
        {1000, 2000, {1080, 1920}, 1.f, 2000.f / 1920},
        {1000, 2000, {1080, 1920}, .5f, std::sqrt(1000.f / 1080 * 2000.f / 1920)},
        {1280, 720, {0, 0}, .5f, 1.f},  // no reference: the fixed factor
    };
    GameObject* go = MakeCanvas();
    auto* canvas = go->GetComponent<Canvas>();
    for (const auto& c : cases) {
        // One canvas serves all cases, so its scale has to follow later changes of screen size and
        // reference.
        Screen::SetResolution(c.width, c.height);
        canvas->SetReferenceResolution(c.reference);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4)
            << c.width << "x" << c.height << " match " << c.match;
    }

    // Layout happens in canvas units; screen rectangles are in pixels.
    Screen::SetResolution(1280, 720);
    // Both ratios are 2, so the match value left over from the last case makes no difference.
    canvas->SetReferenceResolution({640, 360});
    GameObject* button = scene.CreateGameObject("Button", go);
    auto* ui = button->AddComponent<UIRect>();
    ui->SetSizeDelta({100, 50});
    ExpectRect(canvas->RootRect(), {0, 0, 640, 360});
    // Centred by default: (640 - 100) / 2 = 270 and (360 - 50) / 2 = 155. The pixel rectangle
    // below is all four numbers times 2.
    ExpectRect(ui->CanvasRect(), {270, 155, 100, 50});
    ExpectRect(ui->ScreenRect(), {540, 310, 200, 100});

    // Clearing the reference brings the fixed factor back into use; otherwise the value set next
    // would not show.
    canvas->SetReferenceResolution({0, 0});
    canvas->SetScaleFactor(-3.f);  // nonsense reads as 1
    EXPECT_EQ(canvas->scaleFactor(), 1.f);
}

TEST_F(UIRectTest, SafeAreaAnchorsGiveTheSafeRectangle) {
    // As a safe-area panel sets them on a 1000 x 2000 screen with a safe area (0, 100, 1000,
    // 1800): anchors (0, 0.05) to (1, 0.95), no offsets.
    Screen::SetResolution(1000, 2000);
    GameObject* canvas = MakeCanvas();
    GameObject* safe = scene.CreateGameObject("SafeArea", canvas);
    auto* ui = safe->AddComponent<UIRect>();
    // 0.05 * 2000 = 100 for the bottom edge, and 0.9 * 2000 = 1800 for the height.
    ui->SetAnchors({0, 0.05f}, {1, 0.95f});
    ui->SetSizeDelta({0, 0});
    ExpectRect(ui->ScreenRect(), {0, 100, 1000, 1800});
}

TEST_F(UIRectTest, WorldCanvasIsSizedByItsOwnRect) {
    GameObject* go = MakeCanvas("Price");
    go->GetComponent<Canvas>()->SetSpace(CanvasSpace::World);
    auto* root = go->AddComponent<UIRect>();
    // The canvas takes its size from this rectangle rather than the screen; with the default
    // centre pivot it runs from (-2, -1) to (2, 1).
    root->SetSizeDelta({4, 2});
    GameObject* label = scene.CreateGameObject("Label", go);
    auto* ui = label->AddComponent<UIRect>();
    ui->SetAnchors({0, 0}, {1, 1});
    ui->SetSizeDelta({0, 0});
    ExpectRect(ui->CanvasRect(), {-2, -1, 4, 2});
    ExpectRect(ui->ScreenRect(), {-2, -1, 4, 2});  // no camera yet: canvas units
}

TEST_F(UIRectTest, ScreenSettings) {
    // The fixture has just reset Screen, so these are its defaults.
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1280, 720}));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);

    Screen::SetSafeArea({0, 50, 1280, 620});
    Screen::SetResolution(1080, 1920);  // a new size resets the safe area
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
    // Orientation follows the new shape: taller than wide reads as portrait.
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    Screen::SetResolution(-5, 10);
    // A negative width reads as 0 rather than being kept.
    EXPECT_EQ(Screen::width(), 0);
}

}  // namespace
