/*
 * Drives tweens through scene frames of fixed length and checks their values, their lifetime and
 * their completion calls. The Tweens helpers start a tween on a target and return a handle that
 * sets its ease, delay, clock and completion call; scene.Frame then advances it. Frames last an
 * eighth of a second, so a 0.5 s tween is halfway after two and done after four. Many checks
 * depend on these frame counts, so changing kDt or a tween's length means working them out again.
 * Time is static state shared by the tests, so the fixture resets it before each one and restores
 * the time scale afterwards.
 */
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Frames of an eighth of a second: tween times below are exact in binary.
constexpr float kDt = 0.125f;

struct Panel : Component {
    float alpha = 1.f;
    Color tint = Color::White();
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::SetTimeScale(1.f); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    // The scene may have no tween system, in which case nothing is active and the count is zero.
    int Active() {
        auto* system = scene.GetSystem<TweenSystem>();
        return system ? system->ActiveCount() : 0;
    }
    Scene scene;
    GameObject* go = scene.CreateGameObject("Box");
    // The reference is bound when the fixture is built, after scene and go, and is valid only
    // while go exists.
    Transform& t = go->transform();
};

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// Each transform helper: halfway along a linear tween, then exactly at its end.
TEST_F(TweenTest, TransformTweensPassHalfwayAndLandExactlyOnTheirEnd) {
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> start;
        std::function<glm::vec3(const Transform&)> read;
        glm::vec3 half, end;
    };
    const std::vector<Case> cases{
        {"MoveTo (world, under a moved parent)",
         [](Transform& x) {
             return Tweens::MoveTo(x, {4, 0, 8}, 0.5f);
         },
         [](const Transform& x) { return x.position(); },
         {2, 0, 4},
         {4, 0, 8}},
        {"LocalMoveTo",
         [](Transform& x) {
             return Tweens::LocalMoveTo(x, {0, 6, 0}, 0.5f);
         },
         [](const Transform& x) { return x.localPosition(); },
         {0, 3, 0},
         {0, 6, 0}},
        {"ScaleTo",
         [](Transform& x) { return Tweens::ScaleTo(x, 3.f, 0.5f); },
         [](const Transform& x) { return x.localScale(); },
         {2, 2, 2},
         {3, 3, 3}},
        {"LocalRotateTo (Euler)",
         [](Transform& x) {
             return Tweens::LocalRotateTo(x, glm::vec3{0, 90, 0}, 0.5f);
         },
         [](const Transform& x) { return x.localEulerAngles(); },
         {0, 45, 0},
         {0, 90, 0}},
        {"RotateTo (world, under a turned parent)",
         [](Transform& x) {
             return Tweens::RotateTo(x, EulerDegrees({0, 0, 80}), 0.5f);
         },
         [](const Transform& x) { return x.eulerAngles(); },
         {0, 0, 40},
         {0, 0, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject* parent = s.CreateGameObject("Parent");
        GameObject* child = s.CreateGameObject("Child", parent);
        // The word "world" in a case's name switches this setup on, so renaming a case can change
        // what it tests.
        if (std::string(c.name).find("world") != std::string::npos) {
            // World tweens start from the world origin whatever the parent does.
            parent->transform().SetLocalPosition({10, 0, 0});
            // Set after the parent has moved, since otherwise the child would be carried along to
            // x = 10.
            child->transform().SetPosition({0, 0, 0});
        }
        // Linear is set explicitly because the halfway values hold only for a linear ease.
        Tween tween = c.start(child->transform()).SetEase(Ease::Linear);
        s.Frame(kDt);
        s.Frame(kDt);
        ExpectVec(c.read(child->transform()), c.half, 1e-3f);
        s.Frame(kDt);
        s.Frame(kDt);
        ExpectVec(c.read(child->transform()), c.end, 1e-3f);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, EasedValueFollowsTheCurveAndBackCurvesOvershoot) {
    t.SetLocalPosition({0, 0, 0});
    Tweens::LocalMoveTo(t, {10, 0, 0}, 1.f).SetEase(Ease::OutBack);
    float peak = 0.f;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        const float progress = static_cast<float>(i + 1) / 8.f;
        // The start is zero, so the expected value is just the distance times the eased progress.
        EXPECT_NEAR(t.localPosition().x, 10.f * EaseValue(Ease::OutBack, progress), 1e-4f);
        peak = std::max(peak, t.localPosition().x);
    }
    // Frame 4 alone is enough: at progress 0.5 the curve gives about 1.0877, so x is about 10.88.
    EXPECT_GT(peak, 10.5f);
    EXPECT_EQ(t.localPosition(), glm::vec3(10, 0, 0));
}

TEST_F(TweenTest, CustomTweensOfFloatColourAndVec2) {
    Panel* panel = go->AddComponent<Panel>();
    // The setter writes to this local variable, so it must stay in scope while frames run. The
    // tween's target is still the panel.
    glm::vec2 anchor{0, 0};
    Tweens::FadeTo(
        *panel, [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, 0.f, 0.5f)
        .SetEase(Ease::Linear);
    Tweens::ColorTo(
        *panel, [panel] { return panel->tint; }, [panel](const Color& c) { panel->tint = c; },
        Color{1, 0, 0, 0.5f}, 0.5f)
        .SetEase(Ease::Linear);
    Tweens::To(
        *panel, [&anchor] { return anchor; }, [&anchor](glm::vec2 v) { anchor = v; },
        glm::vec2{8, -4}, 0.5f)
        .SetEase(Ease::Linear);
    Frames(2);
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    EXPECT_FLOAT_EQ(panel->tint.g, 0.5f);
    // Alpha goes from 1 to 0.5, so halfway it is 0.75.
    EXPECT_FLOAT_EQ(panel->tint.a, 0.75f);
    EXPECT_FLOAT_EQ(anchor.x, 4.f);
    Frames(2);
    // Compared exactly: the last step must land on the end value itself, without a rounding error.
    EXPECT_EQ(panel->alpha, 0.f);
    EXPECT_EQ(panel->tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(anchor, glm::vec2(8, -4));
}

// The start value is read when the tween starts, after its delay, not when it is made.
TEST_F(TweenTest, StartValueIsReadWhenTheTweenBeginsAfterItsDelay) {
    // The delay takes two frames and the movement four more.
    Tweens::LocalMoveTo(t, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    Frames(1);
    t.SetLocalPosition({2, 0, 0});  // moved while the tween waits
    Frames(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 2.f);  // delay just ended, no time left this frame
    Frames(2);
    // Halfway from 2 to 10 is 6. Had the start been read when the tween was made, this would be 5.
    EXPECT_FLOAT_EQ(t.localPosition().x, 6.f);
    Frames(2);
    EXPECT_FLOAT_EQ(t.localPosition().x, 10.f);
}

struct PunchCase {
    int vibrato;
    float elasticity;
};

TEST_F(TweenTest, PunchScaleSwingsAroundTheStartAndEndsExactlyOnIt) {
    // 1.3 and 1.1 have no exact binary value, so adding a swing and taking it away again could
    // miss the start by a rounding error. The exact comparison below fails unless the start itself
    // is put back.
    const glm::vec3 start{2.f, 0.5f, 1.3f};
    const glm::vec3 punch{1.1f, 1.1f, 1.1f};
    for (PunchCase c :
         {PunchCase{10, 1.f}, PunchCase{1, 0.f}, PunchCase{5, 0.5f}, PunchCase{3, 0.f}}) {
        SCOPED_TRACE("vibrato " + std::to_string(c.vibrato) + " elasticity " +
                     std::to_string(c.elasticity));
        Scene s;
        Transform& label = s.CreateGameObject("Label")->transform();
        label.SetLocalScale(start);
        Tween tween = Tweens::PunchScale(label, punch, 0.15f, c.vibrato, c.elasticity);
        float hi = -1e9f, lo = 1e9f;
        // Small frames, so the swings' peaks are seen.
        for (int i = 0; i < 300 && tween.IsActive(); ++i) {
            s.Frame(0.15f / 299.f);
            hi = std::max(hi, label.localScale().x - start.x);
            lo = std::min(lo, label.localScale().x - start.x);
        }
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(label.localScale(), start);  // exactly, not nearly
        EXPECT_NEAR(hi, punch.x, 0.02f);       // the first swing reaches the full punch
        // With vibrato 10 and elasticity 1 the lowest point is -1.1 * 9 / 10 = -0.99, and with 5
        // and 0.5 it is -0.44. The formula multiplies by the float before it divides; grouping
        // (vibrato - 1) / vibrato would be an integer division and give 0.
        if (c.elasticity == 0.f || c.vibrato == 1)
            EXPECT_GE(lo, 0.f);  // never swings back past the start
        else
            EXPECT_NEAR(lo, -punch.x * c.elasticity * (c.vibrato - 1) / c.vibrato, 0.02f);
    }
}

TEST_F(TweenTest, PunchKilledHalfwayWithCompleteSnapsBackToTheStart) {
    t.SetLocalScale({1, 1, 1});
    Tween tween = Tweens::PunchScale(t, {1, 1, 1}, 1.f);
    Frames(1);
    // Makes sure the punch has really moved the scale, or the check after the kill would prove
    // nothing.
    EXPECT_NE(t.localScale(), glm::vec3(1, 1, 1));
    // Completing jumps to a tween's end value, which for a punch is the scale it started from.
    tween.Kill(true);
    EXPECT_EQ(t.localScale(), glm::vec3(1, 1, 1));
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensWithoutTheirCompletionCall) {
    int completed = 0;
    Tweens::MoveTo(t, {5, 5, 5}, 0.5f).OnComplete([&] { ++completed; });
    // A custom setter holding a plain pointer to a component: never called once it is gone
    // (AddressSanitizer would see the use after free).
    GameObject* other = scene.CreateGameObject("Other");
    Panel* panel = other->AddComponent<Panel>();
    Tweens::FadeTo(
        *panel, [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, 0.f, 0.5f)
        .OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_EQ(Active(), 2);
    // Two ways to lose a target: the object is destroyed through the scene's frame, the component
    // at once. Neither may use t or panel afterwards.
    scene.Destroy(go);
    scene.DestroyImmediate(panel);
    // Six frames run past the four that either tween would have needed, so a completion call still
    // to come would show.
    Frames(6);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, DeactivatingTheTargetDoesNotStopItsTweens) {
    int completed = 0;
    Tweens::ScaleTo(t, 2.f, 0.5f).OnComplete([&] { ++completed; });
    go->SetActive(false);
    // Four frames are the tween's full length, so it must finish although its object is inactive.
    Frames(4);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localScale(), glm::vec3(2.f));
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroWhileGameTimeTweensWait) {
    Transform& ui = scene.CreateGameObject("Knob")->transform();
    Tweens::LocalMoveTo(t, {1, 0, 0}, 0.5f);
    Tween real = Tweens::LocalMoveTo(ui, {1, 0, 0}, 0.5f).SetUpdate(true);
    Time::SetTimeScale(0.f);
    // Four frames are 0.5 s of real time but no game time at all, so only the tween with
    // SetUpdate(true) finishes.
    Frames(4);
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(ui.localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(t.localPosition(), glm::vec3(0, 0, 0));
    EXPECT_TRUE(Tweens::IsTweening(t));
    Time::SetTimeScale(2.f);  // game time now runs twice as fast
    // Two frames at double speed also make 0.5 s of game time.
    Frames(2);
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 0));
    EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    GameObject* b = scene.CreateGameObject("B");
    Panel* panel = go->AddComponent<Panel>();
    int completed = 0;
    Tweens::MoveTo(t, {8, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Tweens::ScaleTo(t, 2.f, 0.5f).OnComplete([&] { ++completed; });
    Tweens::MoveTo(b->transform(), {8, 0, 0}, 0.5f).OnComplete([&] { ++completed; });
    // A component's tweens belong to the component, not to its object.
    Tweens::FadeTo(
        *panel, [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, 0.f,
        0.5f);
    Frames(2);
    // The count covers the move and the scale. A transform and its object are one target, so
    // killing by object afterwards finds nothing, while the panel's fade goes on.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_EQ(Tweens::Kill(*go), 0);  // the same target: already dead
    EXPECT_FALSE(Tweens::IsTweening(*go));
    EXPECT_TRUE(Tweens::IsTweening(b->transform()));
    EXPECT_TRUE(Tweens::IsTweening(*panel));
    const glm::vec3 stoppedAt = t.position();
    Frames(4);
    EXPECT_EQ(t.position(), stoppedAt);  // stays where it was killed
    EXPECT_FLOAT_EQ(stoppedAt.x, 4.f);
    // Killing without the complete flag skips the completion calls of both tweens on t.
    EXPECT_EQ(completed, 1);  // only B's
    EXPECT_EQ(panel->alpha, 0.f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    int completed = 0;
    Tween tween = Tweens::MoveTo(t, {3, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    Frames(1);
    // One frame into an eight frame tween, the kill sets the end value and runs the completion
    // call before it returns.
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(t.position(), glm::vec3(3, 0, 0));
    EXPECT_EQ(completed, 1);
    tween.Kill(true);  // stale handle: nothing
    // Runs past the tween's original length, so a second completion would be counted.
    Frames(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CompletionRunsOnceAndATweenStartedInsideItRuns) {
    // The bag's swing: to 10 degrees, and back to 0 when that ends.
    std::vector<std::string> log;
    // Each swing lasts two frames: the first ends in frame 2, where its completion call starts the
    // second, which ends in frame 4.
    Tweens::LocalRotateTo(t, glm::vec3{10, 0, 0}, 0.25f).OnComplete([&] {
        log.push_back("out");
        Tweens::Kill(t);  // nothing left to kill: the finished tween is gone
        Tweens::LocalRotateTo(t, glm::vec3{0, 0, 0}, 0.25f).OnComplete([&] {
            log.push_back("back");
        });
    });
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"out"}));
    EXPECT_NEAR(t.localEulerAngles().x, 10.f, 1e-3f);
    Frames(1);
    EXPECT_LT(t.localEulerAngles().x, 10.f);  // the new tween advanced on the next frame
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"out", "back"}));
    EXPECT_NEAR(t.localEulerAngles().x, 0.f, 1e-3f);
    // Extra frames show that neither completion call repeats and that no tween is left over.
    Frames(4);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Active(), 0);
}

// Frame accounting: made during a frame, first advanced on the next one.
struct StartFrameProbe : Component {
    Tween tween;
    bool made = false;
    void Update() override {
        // Update runs each frame; without this guard a new tween would start every time and the
        // frame counts would mean nothing.
        if (made) return;
        made = true;
        tween = Tweens::LocalMoveTo(transform(), {1, 0, 0}, 0.25f).SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsOnTheNextFrame) {
    auto* probe = go->AddComponent<StartFrameProbe>();
    Frames(1);
    EXPECT_TRUE(probe->tween.IsActive());
    // Update made the tween during this frame, but it has not moved yet. Its two frames are the
    // next ones: 0.5 after the first, done after the second.
    EXPECT_EQ(t.localPosition().x, 0.f);
    Frames(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.5f);
    Frames(1);
    EXPECT_FALSE(probe->tween.IsActive());
}

TEST_F(TweenTest, TheNewestTweenOfAPropertyWins) {
    Tweens::LocalMoveTo(t, {5, 0, 0}, 0.5f);
    Tweens::LocalMoveTo(t, {-5, 0, 0}, 0.5f);
    // Both tweens have the same length and would end in this frame, so the position shows which of
    // them had the final say.
    Frames(4);
    EXPECT_EQ(t.localPosition(), glm::vec3(-5, 0, 0));
}

TEST_F(TweenTest, HandlesOutliveTheirSceneSafely) {
    Tween kept;
    {
        Scene other;
        // The inner scene owns the object and its tween, while the handle is declared outside and
        // lives on after both are gone.
        kept = Tweens::ScaleTo(other.CreateGameObject("X")->transform(), 2.f, 1.f);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    // Calls on a dead handle do nothing and still return a handle, so a chain of them works. A
    // default handle, which never had a tween, counts as inactive too.
    kept.SetEase(Ease::InBack).OnComplete([] {}).Kill();
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, ManyTweensReuseTheirSlots) {
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> objects;
        for (int i = 0; i < 200; ++i) {
            objects.push_back(scene.CreateGameObject("O"));
            Tweens::ScaleTo(objects.back()->transform(), 2.f, 0.25f);
        }
        Frames(2);
        // All 200 tweens of a round must be gone before the next round starts its own.
        EXPECT_EQ(Active(), 0);
        for (GameObject* o : objects)
            EXPECT_EQ(o->transform().localScale(), glm::vec3(2.f));
        for (GameObject* o : objects)
            scene.Destroy(o);
        // Destroy takes effect during a frame, so this one clears the round's objects before new
        // ones are made.
        Frames(1);
    }
}
