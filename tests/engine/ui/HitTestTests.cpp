#include "Engine/Button.h"
#include "Engine/CanvasGroup.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/UIHitTest.h"

#include "UIFixture.h"

using namespace Engine;

namespace {

// Canvas 1280 x 720 holding, bottom to top:
//   Background  full screen image
//   Play        button (200..400, 100..200) with an image, its Caption label on top
//   Under/Over  two images at (600..700, 100..200); Over is later, so on top
//   Glass       an image over Play's right half that pointers pass (raycastTarget off)
//   Veil        a panel (600..800, 300..400) whose group does not block, holding an image
//   Hidden      an inactive image at (900..1000, 100..200)
//   Locked      a button that cannot be pressed, at (900..1000, 300..400)
class HitTest : public EngineTest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas();
        Box(canvas, "Background", {0, 0, 1280, 720})->AddComponent<Image>();
        GameObject* play = Box(canvas, "Play", {200, 100, 200, 100});
        play->AddComponent<Image>();
        playButton = play->AddComponent<Button>();
        caption = Box(play, "Caption", {0, 0, 200, 100});
        caption->AddComponent<Label>();
        Box(canvas, "Under", {600, 100, 100, 100})->AddComponent<Image>();
        Box(canvas, "Over", {600, 100, 100, 100})->AddComponent<Image>();
        Box(canvas, "Glass", {300, 100, 100, 100})->AddComponent<Image>()->SetRaycastTarget(false);
        GameObject* veil = Box(canvas, "Veil", {600, 300, 200, 100});
        veil->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
        Box(veil, "VeilImage", {0, 0, 200, 100})->AddComponent<Image>();
        GameObject* hidden = Box(canvas, "Hidden", {900, 100, 100, 100});
        hidden->AddComponent<Image>();
        hidden->SetActive(false);
        GameObject* locked = Box(canvas, "Locked", {900, 300, 100, 100});
        locked->AddComponent<Button>()->SetInteractable(false);
    }

    std::string HitName(const glm::vec2& p) {
        GameObject* hit = UIHitTest::Raycast(*canvas->GetComponent<Canvas>(), p);
        return hit ? hit->name() : "none";
    }

    GameObject* canvas = nullptr;
    GameObject* caption = nullptr;
    Button* playButton = nullptr;
};

TEST_F(HitTest, TopmostTargetInDrawOrder) {
    struct Case {
        glm::vec2 point;
        const char* expected;
    } cases[] = {
        {{250, 150}, "Caption"},     // a child covers its parent
        {{650, 150}, "Over"},        // a later sibling covers an earlier one
        {{350, 150}, "Caption"},     // Glass lets pointers through
        {{700, 350}, "Background"},  // so does a group that does not block
        {{950, 150}, "Background"},  // inactive elements are not there
        {{950, 350}, "Locked"},      // a button that cannot be pressed still covers
        {{200, 100}, "Caption"},     // edges count
        {{10, 10}, "Background"},   {{-1, 10}, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitName(c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(HitTest, ButtonAtFindsThePressableButtonAboveTheTarget) {
    const Canvas& c = *canvas->GetComponent<Canvas>();
    EXPECT_EQ(UIHitTest::ButtonAt(c, {250, 150}), playButton);  // through its caption
    EXPECT_EQ(UIHitTest::ButtonAt(c, {950, 350}), nullptr);     // Locked eats the press
    EXPECT_EQ(UIHitTest::ButtonAt(c, {650, 150}), nullptr);

    playButton->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    EXPECT_EQ(UIHitTest::ButtonAt(c, {250, 150}), nullptr);
}

TEST_F(HitTest, LabelsAndDisabledTargetsCanBeSwitchedOff) {
    caption->GetComponent<Label>()->SetRaycastTarget(false);
    EXPECT_EQ(HitName({250, 150}), "Play");
    playButton->gameObject().GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitName({250, 150}), "Play");  // the button itself is a target
    playButton->SetEnabled(false);
    EXPECT_EQ(HitName({250, 150}), "Background");
}

TEST_F(HitTest, ScaledCanvasTakesScreenPixels) {
    auto* c = canvas->GetComponent<Canvas>();
    c->SetScaleFactor(2.f);  // Play now covers (400..800, 200..400) on screen
    EXPECT_EQ(HitName({500, 300}), "Caption");
    EXPECT_EQ(HitName({250, 150}), "Background");
}

TEST_F(HitTest, CanvasesStackBySortingOrderThenHierarchy) {
    // A second full-screen canvas, later in the hierarchy: on top at equal orders.
    GameObject* popup = MakeCanvas("Popup");
    Box(popup, "Sheet", {0, 0, 1280, 720})->AddComponent<Image>();
    auto name = [&](glm::vec2 p) {
        GameObject* hit = UIHitTest::Raycast(scene, p);
        return hit ? hit->name() : std::string("none");
    };
    EXPECT_EQ(name({250, 150}), "Sheet");
    canvas->GetComponent<Canvas>()->SetSortingOrder(1);
    EXPECT_EQ(name({250, 150}), "Caption");
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(name({250, 150}), "Sheet");
    popup->GetComponent<Canvas>()->SetSpace(CanvasSpace::World);  // not cast against yet
    EXPECT_EQ(name({250, 150}), "none");
    EXPECT_FALSE(UIHitTest::IsPointerOverUI(scene, {250, 150}));
}

}  // namespace
