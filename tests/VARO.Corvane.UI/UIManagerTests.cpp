// The view manager: exclusive views switch one after the other, the latest request wins,
// additive views stack without restarting, fades run on real time.

#include "Engine/Canvas.h"
#include "Engine/CanvasGroup.h"
#include "Engine/Log.h"
#include "Engine/UIRect.h"
#include "GameCoreTestSupport.h"
#include "Varo/Core/StateManager.h"
#include "Varo/UI/UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varo::UI::UIManager;
using Varo::UI::UIView;

namespace {

// One frame at 60 per second, so the default fade of 0.5 s spans 30 frames.
constexpr float c_dt = 1.f / 60;

// Builds a small UI in the scene, frame by frame under the test's control. The constructor writes
// only the list of ids; each test calls Build with the views it wants, and can change files or
// start a log capture before that.
class UIManagerTest : public GameCoreTest::SceneFixture {
protected:
    UIManagerTest() {
        // "orphan" is listed here but never given a view, while "nowhere" is left out altogether.
        // The tests use them for the two ways an id can be unknown.
        resources.Write("ViewIds", R"({"Ids": ["loading", "menu", "game", "message", "grange",
                                                "settings", "orphan"]})");
    }

    // The state manager, then a canvas holding the manager and one view per id.
    void Build(std::vector<std::string> ids, std::vector<Varo::UI::StateToViewLink> links = {
                                                 {"menu", "menu"}, {"game", "game"}}) {
        states = scene.CreateGameObject("States")->AddComponent<Varo::Core::StateManager>();
        Engine::GameObject* root = scene.CreateGameObject("UI");
        root->SetActive(false);  // the manager's creation step runs once the views are in place
        root->AddComponent<Engine::Canvas>();
        for (const std::string& id : ids) {
            Engine::GameObject* panel = scene.CreateGameObject(id, root);
            // Deliberately away from the origin, so a test can see the manager bring the panel
            // back to zero.
            panel->AddComponent<Engine::UIRect>()->SetAnchoredPosition({30.f, 40.f});
            panel->AddComponent<Engine::CanvasGroup>();
            UIView* view = panel->AddComponent<UIView>();
            SetField(*view, id);
            views.push_back(view);
        }
        manager = root->AddComponent<UIManager>();
        // Set while the root is still inactive, so the links are in place when the manager's
        // creation step runs.
        manager->SetAutolinkedViews(std::move(links));
        root->SetActive(true);
    }

    // By default a view fades for half a second and closes with no wait after it has disappeared.
    static void SetField(UIView& view, const std::string& id, float fade = 0.5f,
                         float after = 0.f) {
        view.SetViewId(id);
        view.SetFadingTime(fade);
        view.SetTimeAfterDisappearance(after);
    }

    // Goes through the manager, so it gives null for a view the manager does not know. The raw
    // list in views does not depend on that.
    UIView* View(const std::string& id) const { return manager->GetView(id); }
    void Frames(int n, float dt = c_dt) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    // Frames until the view reports closed (at most `limit`); how many it took.
    int FramesUntilClosed(UIView& view, int limit = 600) {
        // The limit keeps a view that never closes from hanging the test: the count then comes
        // back as the limit and fails the caller's expectation.
        int n = 0;
        while (view.IsOpened() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }

    // These pointers are null until Build has run. The scene owns the objects, and the test only
    // refers to them.
    Varo::Core::StateManager* states = nullptr;
    UIManager* manager = nullptr;
    std::vector<UIView*> views;
    Engine::Connections connections;  // the test's listeners
};

// After the creation step each view is inactive, transparent, moved to the origin and not
// interactable. Changing to a linked state then opens its view without a direct call to the
// manager.
TEST_F(UIManagerTest, ViewsStartHiddenAndTheStateOpensItsLinkedView) {
    Build({"menu", "game"});
    for (UIView* view : views) {
        EXPECT_FALSE(view->gameObject().activeSelf()) << view->Id();
        EXPECT_EQ(view->Opacity(), 0.f);
        EXPECT_EQ(view->GetComponent<Engine::UIRect>()->anchoredPosition(), glm::vec2(0.f));
        EXPECT_FALSE(view->Group()->interactable());
    }
    ASSERT_EQ(manager->Views().size(), 2u);
    states->ChangeState("menu");
    UIView* menu = View("menu");
    EXPECT_EQ(manager->CurrentView(), menu);
    EXPECT_TRUE(menu->IsOpened());
    EXPECT_TRUE(menu->gameObject().activeSelf());
    // A state without a link leaves the views as they are.
    states->ChangeState("loading");
    EXPECT_EQ(manager->CurrentView(), menu);
}

// Counts frames until the opened event: 0.5 s at 60 frames per second is 30, give or take one for
// the step taken on opening. Input is enabled once the fade is complete.
TEST_F(UIManagerTest, AFadeTakesAboutThirtyFramesAndRaisesOpenedAtItsEnd) {
    Build({"menu"});
    int opened = 0;
    connections += View("menu")->OnViewOpened.Connect([&] { ++opened; });
    manager->OpenView("menu");
    UIView* menu = View("menu");
    // One step of a 30 frame fade is about 0.033.
    EXPECT_LT(menu->Opacity(), 0.05f);  // the first step is taken in the opening frame
    int frames = 0;
    while (!opened && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_EQ(menu->Opacity(), 1.f);
    EXPECT_TRUE(menu->Group()->interactable());
    EXPECT_TRUE(menu->Group()->blocksRaycasts());
}

// With the time scale at 0, fades still move. After 15 frames, a quarter of a second, opacity is
// near one half, and 16 more pass the 30 needed.
TEST_F(UIManagerTest, FadesRunOnRealTimeWhileTheGameIsPaused) {
    Build({"menu"});
    Engine::Time::SetTimeScale(0.f);
    manager->OpenView("menu");
    Frames(15);
    EXPECT_NEAR(View("menu")->Opacity(), 0.5f, 0.05f);
    Frames(16);
    EXPECT_EQ(View("menu")->Opacity(), 1.f);
    manager->CloseCurrentView();
    EXPECT_NEAR(FramesUntilClosed(*View("menu")), 31, 1);
    EXPECT_EQ(Engine::Time::time(), 0.0);  // no game time passed
    Engine::Time::SetTimeScale(1.f);
}

// While one exclusive view closes, only the last id asked for is remembered. "game" is replaced by
// "loading" before menu has closed, so it never opens and raises no event.
TEST_F(UIManagerTest, ASwitchWaitsForTheOldViewAndTheLatestRequestWins) {
    Build({"menu", "game", "loading"});
    manager->OpenView("menu");
    // More than the 30 frames of the fade, so menu is fully open. The listeners are attached
    // afterwards and do not record that opening.
    Frames(40);
    std::vector<std::string> events;
    for (UIView* v : views) {
        connections +=
            v->OnViewOpened.Connect([&events, v] { events.push_back(v->Id() + " opened"); });
        connections +=
            v->OnViewClosed.Connect([&events, v] { events.push_back(v->Id() + " closed"); });
    }
    manager->OpenView("game");
    Frames(5);
    manager->OpenView("loading");  // the later id wins
    manager->OpenView("menu");     // the current one, closing: nothing changes
    EXPECT_EQ(manager->NextViewId(), "loading");
    EXPECT_FALSE(View("game")->IsOpened());
    EXPECT_FALSE(View("loading")->IsOpened());
    // About 25 frames remain of menu's fade out and loading needs 30, so 80 leaves room for both.
    Frames(80);
    EXPECT_EQ(events, (std::vector<std::string>{"menu closed", "loading opened"}));
    EXPECT_EQ(manager->CurrentView(), View("loading"));
    EXPECT_FALSE(View("game")->IsOpened());
}

// With a wait of 1 s, menu counts as open for about 60 frames after its opacity has reached 0, and
// only then does game open.
TEST_F(UIManagerTest, TheNextViewOpensOnlyAfterTheWaitAfterDisappearance) {
    Build({"menu", "game"});
    SetField(*View("menu"), "menu", 0.5f, 1.f);
    manager->OpenView("menu");
    Frames(40);
    manager->OpenView("game");
    int frames = 0;
    while (View("menu")->Opacity() > 0.f) {
        Frame();
        ++frames;
    }
    // 58 frames fall short of the 60 of the wait, and the 3 that follow pass it. The checks
    // between them catch a wait that is too short or too long.
    Frames(58);
    EXPECT_TRUE(View("menu")->IsOpened());
    EXPECT_FALSE(View("game")->IsOpened());
    Frames(3);
    EXPECT_FALSE(View("menu")->IsOpened());
    EXPECT_FALSE(View("menu")->gameObject().activeSelf());
    EXPECT_TRUE(View("game")->IsOpened());
}

// An additive view lies on top and never becomes the current view. Asking for it again while it
// fades in is ignored, and closing it leaves the exclusive view as it was.
TEST_F(UIManagerTest, AdditiveViewsStackWithoutRestartingOrTouchingTheCurrentView) {
    Build({"game", "grange"});
    manager->OpenView("game");
    Frames(40);
    manager->OpenViewAdditive("grange");
    Frames(10);
    const float partway = View("grange")->Opacity();
    manager->OpenViewAdditive("grange");  // already open: the fade goes on
    // No frame has run since partway was read, so the value must match exactly. A restarted fade
    // would have dropped it.
    EXPECT_EQ(View("grange")->Opacity(), partway);
    Frame();
    EXPECT_GT(View("grange")->Opacity(), partway);
    EXPECT_EQ(manager->CurrentView(), View("game"));
    EXPECT_EQ(View("game")->Opacity(), 1.f);
    manager->CloseView("grange");
    FramesUntilClosed(*View("grange"));
    EXPECT_FALSE(View("grange")->gameObject().activeSelf());
    EXPECT_EQ(manager->CurrentView(), View("game"));
    // Closing the exclusive view by id ends it; nothing follows.
    manager->CloseView("game");
    FramesUntilClosed(*View("game"));
    EXPECT_EQ(manager->CurrentView(), nullptr);
}

// The fade out starts from the opacity reached and lasts in proportion: 15 frames in is about one
// half, so closing takes some 16 frames and not the full 30.
TEST_F(UIManagerTest, ACloseDuringTheFadeInTakesOverFromTheOpacityReached) {
    Build({"grange"});
    manager->OpenViewAdditive("grange");
    Frames(15);
    const float reached = View("grange")->Opacity();
    manager->CloseView("grange");
    // One fade drives the panel: it goes down from where the fade in was, never back up.
    float last = View("grange")->Opacity();
    EXPECT_LE(last, reached);
    int frames = 0;
    while (View("grange")->IsOpened()) {
        Frame();
        // Checked at each frame, since a fade in still running beside the fade out would push the
        // value up at some point.
        EXPECT_LE(View("grange")->Opacity(), last);
        last = View("grange")->Opacity();
        ++frames;
    }
    EXPECT_NEAR(frames, 16, 2);
}

// An id missing from the list and an id without a view give the same warning. "nowhere" is used in
// one open and one close, hence the count of 2.
TEST_F(UIManagerTest, UnknownViewsAreWarnedAboutAndChangeNothing) {
    Build({"menu"});
    Engine::ScopedLogCapture log;
    manager->OpenView("nowhere");
    manager->OpenViewAdditive("orphan");  // in the list, carried by no view
    manager->CloseView("nowhere");
    EXPECT_EQ(log->Count("Unknown view : nowhere"), 2);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "Unknown view : orphan"));
    EXPECT_EQ(manager->CurrentView(), nullptr);
    EXPECT_EQ(manager->GetView("orphan"), nullptr);
    EXPECT_EQ(manager->GetView("menu"), View("menu"));
}

// Two links share the state "menu", and the second would open a real view. The first match is
// final even though its view is not listed, and unlike a direct OpenView it logs nothing.
TEST_F(UIManagerTest, ALinkToAViewOutsideTheListOpensNothingSilently) {
    Build({"menu"}, {{"menu", "nowhere"}, {"menu", "menu"}});
    Engine::ScopedLogCapture log;
    states->ChangeState("menu");  // the first matching link decides
    EXPECT_EQ(manager->CurrentView(), nullptr);
    EXPECT_TRUE(log->Lines().empty());
}

// The file is removed and the capture started before Build, because the manager reads the list
// when it is created. Without it no view is registered, and the link from the state has nothing to
// open.
TEST_F(UIManagerTest, WithoutViewIdsTheManagerManagesNothing) {
    resources.Remove("ViewIds");
    Engine::ScopedLogCapture log;
    Build({"menu"});
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "ViewIds file not found in Resources"));
    EXPECT_TRUE(manager->Views().empty());
    states->ChangeState("menu");
    EXPECT_EQ(manager->CurrentView(), nullptr);
}

// The object has no canvas and neither has the scene. The warning comes as soon as the component
// is added, so the capture has to be running by then.
TEST_F(UIManagerTest, WithoutACanvasTheManagerWarns) {
    Engine::ScopedLogCapture log;
    scene.CreateGameObject("Lonely")->AddComponent<UIManager>();
    EXPECT_TRUE(
        log->Contains(Engine::LogLevel::Warning,
                      "Target Canvas not Specified for UIManager and no canvas found in scene"));
}

// The list a ViewIds object holds before anything is loaded into it, order included. It differs
// from the one the fixture writes, which has no "success" or "failed".
TEST(ViewIdsTest, ANewListHoldsTheFrameworkViews) {
    EXPECT_EQ(Varo::UI::ViewIds().Ids, (std::vector<std::string>{"menu", "game", "success",
                                                                 "failed", "message", "settings"}));
}

}  // namespace
