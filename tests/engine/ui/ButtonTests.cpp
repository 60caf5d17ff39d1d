/*
 * Tests that a button clicks only when its own state and everything above it allow it, first by
 * direct calls and then by simulated touches. The base fixture lays out one canvas with a menu and
 * a Play button whose listener counts clicks, and most tests read that count. The derived fixture
 * adds the input and UI event systems plus a card that logs its pointer events. There a touch is
 * fed to the global input state and takes effect when the scene runs a frame, so expectations come
 * after the frame, not after the feed.
 */
#include "Engine/Button.h"
#include "Engine/CanvasGroup.h"
#include "Engine/Image.h"
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/Log.h"
#include "Engine/UIEventSystem.h"

#include "UIFixture.h"

#include <string>
#include <vector>

using namespace Engine;

namespace {

class ButtonTest : public EngineTest::UIFixture {
protected:
    // Canvas/Menu/Play, a button counting its clicks.
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas("UI");
        menu = Box(canvas, "Menu", {0, 0, 1280, 720});
        GameObject* play = Box(menu, "Play", {100, 100, 200, 100});
        play->AddComponent<Image>();
        button = play->AddComponent<Button>();
        // The listener writes to this fixture. Its connection is kept in a member of the derived
        // class, which is destroyed before the scene in the base class.
        connections += button->onClick.Connect([this] { ++clicks; });
    }

    GameObject* canvas = nullptr;
    GameObject* menu = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    Engine::Connections connections;  // the test's listeners
};

TEST_F(ButtonTest, PressClicksOnlyWhenEverythingAllows) {
    struct Case {
        const char* what;
        // A plain function pointer, so the setup lambdas cannot capture: they change only the
        // button and panel they are given.
        void (*setup)(Button&, GameObject& menu);
        bool clicks;
    } cases[] = {
        {"plain", [](Button&, GameObject&) {}, true},
        {"own flag off", [](Button& b, GameObject&) { b.SetInteractable(false); }, false},
        {"component disabled", [](Button& b, GameObject&) { b.SetEnabled(false); }, false},
        {"panel inactive", [](Button&, GameObject& m) { m.SetActive(false); }, false},
        {"group above not interactable",
         [](Button&, GameObject& m) { m.AddComponent<CanvasGroup>()->SetInteractable(false); },
         false},
        {"group above only hides it",
         [](Button&, GameObject& m) {
             auto* g = m.AddComponent<CanvasGroup>();
             g->SetAlpha(0.f);
             g->SetBlocksRaycasts(false);
         },
         true},
        {"own group ignores the parent's",
         [](Button& b, GameObject& m) {
             m.AddComponent<CanvasGroup>()->SetInteractable(false);
             b.gameObject().AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         true},
    };
    for (const auto& c : cases) {
        // A fresh panel and button for each case.
        GameObject* panel = Box(canvas, c.what, {0, 0, 1280, 720});
        // The panels of earlier cases stay in the scene and overlap this one. That does not
        // matter, because Press is called directly, with no hit test, which is also why the button
        // needs no image.
        auto* b = Box(panel, "B", {0, 0, 100, 100})->AddComponent<Button>();
        int count = 0;
        // Named so that it lives until the end of the pass, and declared after count so that it is
        // destroyed first.
        const Engine::Connection counting = b->onClick.Connect([&count] { ++count; });
        c.setup(*b, *panel);
        // The return value, the listener count and IsInteractable must agree. With the own flag
        // off they are false, 0 and false; with a group that only hides the panel they are true, 1
        // and true.
        EXPECT_EQ(b->Press(), c.clicks) << c.what;
        EXPECT_EQ(count, c.clicks ? 1 : 0) << c.what;
        EXPECT_EQ(b->IsInteractable(), c.clicks) << c.what;
    }
}

TEST_F(ButtonTest, ClickByPath) {
    ScopedLogCapture log;
    Box(menu, "Title", {0, 600, 1280, 100});
    EXPECT_TRUE(Button::ClickByPath(scene, "/UI/Menu/Play"));
    EXPECT_TRUE(Button::ClickByPath(*menu, "Play"));
    EXPECT_EQ(clicks, 2);
    // Checked before the failing calls below, which put warnings into the same capture.
    EXPECT_TRUE(log->Lines().empty());

    EXPECT_FALSE(Button::ClickByPath(scene, "/UI/Menu/Gone"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "UI click: no object at \"/UI/Menu/Gone\""));
    EXPECT_FALSE(Button::ClickByPath(*menu, "Title"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "UI click: no button at \"Title\""));
    button->SetInteractable(false);
    EXPECT_FALSE(Button::ClickByPath(*menu, "Play"));
    EXPECT_TRUE(
        log->Contains(LogLevel::Warning, "UI click: the button at \"Play\" cannot be pressed"));
    // Still the two clicks from the start: none of the three refused calls reached the listener.
    EXPECT_EQ(clicks, 2);
}

// Records the pointer events it gets.
struct PointerProbe : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData& e) override {
        // Uses the press position, not the release position, so a press at x 650 released at x 700
        // reads "click from 650".
        events.push_back("click from " + std::to_string(int(e.pressPosition.x)));
    }
};

class UIEventsTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        // Input is static state shared by all tests, so it is cleared before the systems start and
        // again in TearDown.
        Input::Reset();
        scene.AddSystem<InputSystem>();
        scene.AddSystem<UIEventSystem>(scene);
        // A card whose picture is what pointers hit; the card handles the events.
        card = Box(menu, "Card", {600, 100, 200, 200});
        probe = card->AddComponent<PointerProbe>();
        Box(card, "Picture", {0, 0, 200, 200})->AddComponent<Image>();
    }
    void TearDown() override {
        Input::Reset();
        ButtonTest::TearDown();
    }
    // Feeds one event for finger 0 and runs one frame, so every call is seen as a separate step.
    void Touch(Engine::TouchPhase action, glm::vec2 p) {
        Input::FeedTouch(0, action, p);
        scene.Frame(1.f / 60);
    }

    GameObject* card = nullptr;
    PointerProbe* probe = nullptr;
};

TEST_F(UIEventsTest, ATapOnAButtonClicksIt) {
    Touch(Engine::TouchPhase::Began, {150, 150});
    EXPECT_EQ(clicks, 0);
    Touch(Engine::TouchPhase::Ended, {160, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEventsTest, ReleasingElsewhereDoesNotClick) {
    Touch(Engine::TouchPhase::Began, {150, 150});
    // Play covers x 100 to 300 and the card 600 to 800, so the finger leaves the button and is
    // released over the card.
    Touch(Engine::TouchPhase::Moved, {700, 150});
    Touch(Engine::TouchPhase::Ended, {700, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(probe->events.empty());  // the press did not begin on the card
}

TEST_F(UIEventsTest, EventsBubbleToTheHandlerAboveTheHit) {
    Touch(Engine::TouchPhase::Began, {650, 150});
    Touch(Engine::TouchPhase::Ended, {700, 200});
    Touch(Engine::TouchPhase::Began, {650, 150});
    Touch(Engine::TouchPhase::Ended, {100, 600});  // off the card: an up, no click
    Touch(Engine::TouchPhase::Began, {650, 150});
    // A cancel gives the handler an up but no click, even though the finger is still over the
    // card.
    Touch(Engine::TouchPhase::Canceled, {650, 150});
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "click from 650", "down", "up",
                                                       "down", "up"}));
    // A press left behind after an up or a cancel would show here.
    EXPECT_EQ(scene.GetSystem<UIEventSystem>()->pressCount(), 0u);
}

TEST_F(UIEventsTest, AQuickTapWithinOneFrameStillClicks) {
    Input::FeedTouch(0, Engine::TouchPhase::Began, {150, 150});
    Input::FeedTouch(0, Engine::TouchPhase::Ended, {150, 150});
    scene.Frame(1.f / 60);
    // The second frame leaves room for a release that is handled one frame after its press, and
    // would also reveal a click counted twice.
    scene.Frame(1.f / 60);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
