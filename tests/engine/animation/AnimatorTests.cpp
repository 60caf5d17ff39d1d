/*
 * Drives an Animator through scene frames and checks the state, time, blend and events that come
 * out. The fixture writes one shared controller asset, then puts a recorder and an animator on the
 * same object, so events reach the recorder as frames advance. Tests change state through Play or
 * CrossFade, step the scene with Run and compare the recorded texts or the normalized time. Later
 * tests cover loading from scene text, copying, and controllers that load late or are not found.
 */
#include "AnimationFixture.h"

#include "Engine/AnimationComponents.h"
#include "Engine/Log.h"
#include "Engine/SceneLoader.h"

using namespace Engine;
using namespace EngineTest;

namespace {

// The tests lean on details of this data. Punch lists its events out of time order, and its "end"
// at 1 falls on the same moment as the next loop's "start" at 0. Jump does not loop and has its
// event exactly at its end. Carry exists only on layer Top, whose weight starts at 0. Walk plays
// the 2 second Idle clip at a speed scaled by MoveSpeed.
constexpr const char* kFighter = R"({
  "floatParameters": [ { "name": "MoveSpeed", "default": 0.5 } ],
  "boolParameters": [ { "name": "isRunning", "default": true } ],
  "clips": [
    { "name": "Idle", "length": 2, "loop": true },
    { "name": "Punch", "length": 1, "loop": true, "events": [
        { "time": 0.25, "function": "OnAnimationEvent", "string": "hit", "int": 3, "float": 1.5 },
        { "time": 1, "function": "OnAnimationEvent", "string": "end" },
        { "time": 0, "function": "OnAnimationEvent", "string": "start" } ] },
    { "name": "Jump", "length": 0.5, "events": [ { "time": 0.5, "function": "Landed" } ] },
    { "name": "Carry", "length": 1, "loop": true,
      "events": [ { "time": 0.5, "function": "OnAnimationEvent", "string": "carry" } ] } ],
  "layers": [
    { "name": "Base", "defaultState": "Idle", "states": [
        { "name": "Idle", "clip": "Idle" }, { "name": "Box", "clip": "Punch" },
        { "name": "Jump", "clip": "Jump" },
        { "name": "Walk", "clip": "Idle", "speed": 2, "speedParameter": "MoveSpeed" } ] },
    { "name": "Top", "weight": 0, "defaultState": "Empty",
      "states": [ { "name": "Empty" }, { "name": "Carry", "clip": "Carry" } ] } ] })";

class AnimatorTest : public AssetsFolder {
protected:
    void SetUp() override {
        // The base set-up has to come first: it creates the folder and sets the assets root that
        // Write and SetController depend on.
        AssetsFolder::SetUp();
        Write("Fighter", kFighter);
        recorder = go->AddComponent<Recorder>();
        animator = go->AddComponent<Animator>();
        // A failed assertion in SetUp keeps the test body from running, so the tests can use the
        // animator without checking it again.
        ASSERT_TRUE(animator->SetController("Fighter"));
    }
    // Steps frames until the given seconds are covered: 3 seconds at 0.375 is 8 frames, at 3 a
    // single one. The small margin stops rounding in the sum from adding an extra frame. A step
    // that does not divide the time overshoots it. The seconds are those handed to the frames,
    // before any time scale.
    void Run(float seconds, float dt = 0.125f) {
        for (float t = 0.f; t < seconds - 1e-6f; t += dt)
            scene.Frame(dt);
    }
    // Must stay declared before go, whose initializer already creates an object in this scene.
    Scene scene;
    GameObject* go = scene.CreateGameObject("Fighter");
    Recorder* recorder = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, StartsEveryLayerInItsDefaultStateWithDefaultParameters) {
    ASSERT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->CurrentStateName(0), "Idle");
    EXPECT_EQ(animator->CurrentStateName(1), "Empty");
    EXPECT_EQ(animator->GetLayerWeight(0), 1.f);
    EXPECT_EQ(animator->GetLayerWeight(1), 0.f);
    EXPECT_EQ(animator->GetLayerIndex("Top"), 1);
    EXPECT_EQ(animator->GetLayerIndex("Legs"), -1);
    EXPECT_EQ(animator->GetFloat("MoveSpeed"), 0.5f);
    EXPECT_TRUE(animator->GetBool("isRunning"));
    Run(1.f);
    // One second into the 2 second Idle clip is half of it.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.5f);
    EXPECT_EQ(animator->NormalizedTime(1), 0.f);  // an empty state has no clip
}

// However the frames cut the time, a looping clip's events come once per loop, in order.
TEST_F(AnimatorTest, LoopEventsFireOncePerLoopAtTheirTimeWhateverTheFrameStep) {
    // Three seconds of a one second loop, with both ends included: at 3.0 the third loop's "end"
    // fires and so does the fourth loop's "start", which makes ten events.
    const std::vector<std::string> expected{"start", "hit",   "end", "start", "hit",
                                            "end",   "start", "hit", "end",   "start"};
    for (float dt : {0.125f, 0.375f, 1.5f, 3.f}) {
        SCOPED_TRACE("frame step " + std::to_string(dt));
        recorder->heard.clear();
        // From the second pass on Box is already playing, so the explicit time 0 is what restarts
        // it; without it the old position would carry over.
        animator->Play("Box", 0, 0.f);
        Run(3.f, dt);
        EXPECT_EQ(recorder->Texts(), expected);
    }
}

TEST_F(AnimatorTest, EventsArriveInTheFrameThatReachesTheirTimeWithTheirArguments) {
    animator->Play("Box");
    Run(2.5f);
    std::vector<double> hits;
    for (const Heard& h : recorder->heard)
        if (h.text == "hit") hits.push_back(h.at);
    // The default step of 0.125 is exact in binary, so the delivery times can be compared for
    // equality.
    EXPECT_EQ(hits, (std::vector<double>{0.25, 1.25, 2.25}));
    ASSERT_GE(recorder->heard.size(), 2u);
    // Index 1 is "hit" because "start" at time 0 comes first, although the asset lists it last.
    EXPECT_EQ(recorder->heard[1], (Heard{"OnAnimationEvent", "hit", 3, 1.5f, 0.25}));
}

TEST_F(AnimatorTest, OnlyEnabledReceiversOnTheSameObjectHearEvents) {
    auto* disabled = go->AddComponent<Recorder>();
    disabled->SetEnabled(false);
    // The recorder on the child shows that events do not travel down the hierarchy.
    auto* onChild = scene.CreateGameObject("Child", go)->AddComponent<Recorder>();
    animator->Play("Box");
    Run(0.5f);
    EXPECT_EQ(recorder->Texts(), (std::vector<std::string>{"start", "hit"}));
    EXPECT_TRUE(disabled->heard.empty());
    EXPECT_TRUE(onChild->heard.empty());
}

TEST_F(AnimatorTest, AClipThatDoesNotLoopFiresOnceAndHoldsItsEnd) {
    animator->Play("Jump");
    Run(2.f);
    // The clip lasts 0.5 seconds and the run 2, so the remaining frames at the held end must not
    // fire the event again.
    ASSERT_EQ(recorder->heard.size(), 1u);
    EXPECT_EQ(recorder->heard[0].function, "Landed");
    EXPECT_EQ(animator->NormalizedTime(), 1.f);
    animator->Play("Jump");  // already playing: goes on, no restart
    Run(1.f);
    EXPECT_EQ(recorder->heard.size(), 1u);
    animator->Play("Jump", 0, 0.f);  // an explicit time restarts it
    EXPECT_EQ(animator->NormalizedTime(), 0.f);
    Run(1.f);
    EXPECT_EQ(recorder->heard.size(), 2u);
}

TEST_F(AnimatorTest, PlayingTheCurrentStateWithoutATimeLetsItRunOn) {
    Run(0.5f);
    animator->Play("Idle");
    // Half a second of a 2 second clip is 0.25; a restart would have given 0.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, LayerWeightGatesTheLayersEvents) {
    // The call names no layer, so the state is looked up across layers and only Top changes, while
    // Base stays in Idle.
    animator->Play("Carry");  // layer -1: the first layer that has it
    EXPECT_EQ(animator->CurrentStateName(1), "Carry");
    EXPECT_EQ(animator->CurrentStateName(0), "Idle");
    Run(2.f);
    EXPECT_TRUE(recorder->heard.empty());  // weight 0
    // Weights are clamped to the range 0 to 1, so 5 is stored as 1.
    animator->SetLayerWeight(1, 5.f);
    EXPECT_EQ(animator->GetLayerWeight(1), 1.f);
    Run(2.f);
    // The clip kept running while silent. Its events at 0.5 and 1.5 are lost, not saved up, and
    // only those at 2.5 and 3.5 are heard.
    EXPECT_EQ(recorder->Texts(), (std::vector<std::string>{"carry", "carry"}));
    animator->SetLayerWeight(1, 0.f);
    Run(2.f);
    EXPECT_EQ(recorder->heard.size(), 2u);
}

TEST_F(AnimatorTest, ParametersAreReadAndWrittenByNameAndType) {
    ScopedLogCapture log;
    animator->SetFloat("MoveSpeed", 3.5f);
    animator->SetBool("isRunning", false);
    EXPECT_EQ(animator->GetFloat("MoveSpeed"), 3.5f);
    EXPECT_FALSE(animator->GetBool("isRunning"));
    EXPECT_TRUE(animator->HasParameter("isRunning"));
    // Correct use must log nothing; this has to be checked before the mistakes below add their
    // warnings.
    EXPECT_TRUE(log->Lines().empty());

    // A wrong name or type changes nothing and logs a warning that names the object; reading gives
    // 0. The bool write to MoveSpeed therefore leaves 3.5 in place.
    animator->SetFloat("Jumpiness", 1.f);
    EXPECT_EQ(animator->GetFloat("isRunning"), 0.f);  // a bool, not a float
    animator->SetBool("MoveSpeed", true);
    EXPECT_EQ(animator->GetFloat("MoveSpeed"), 3.5f);
    EXPECT_FALSE(animator->HasParameter("Jumpiness"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "Animator on 'Fighter': no float parameter \"Jumpiness\""));
    EXPECT_TRUE(
        log->Contains(LogLevel::Warning, "Animator on 'Fighter': no bool parameter \"MoveSpeed\""));
}

// Walk: speed 2 times MoveSpeed, times the Animator's speed, times game time.
TEST_F(AnimatorTest, StateTimeRunsAtAnimatorSpeedStateSpeedAndItsParameter) {
    struct Case {
        float moveSpeed, animatorSpeed, timeScale, normalizedAfterOneSecond;
    };
    // With MoveSpeed 2 and the other factors 1, the state advances 2 x 2 = 4 seconds in one
    // second; over the 2 second clip that is 2. Normalized time therefore keeps counting loops and
    // does not wrap at 1. Halving the animator's speed halves it to 1.
    for (Case c : {Case{0.5f, 1.f, 1.f, 0.5f}, Case{2.f, 1.f, 1.f, 2.f}, Case{2.f, 0.5f, 1.f, 1.f},
                   Case{1.f, 1.f, 0.f, 0.f}, Case{0.f, 1.f, 1.f, 0.f}}) {
        SCOPED_TRACE(testing::Message()
                     << c.moveSpeed << " " << c.animatorSpeed << " " << c.timeScale);
        animator->Play("Walk", 0, 0.f);
        animator->SetFloat("MoveSpeed", c.moveSpeed);
        animator->speed = c.animatorSpeed;
        // A scale of 0 still runs the same number of frames, but no game time passes and the state
        // stands still.
        Time::SetTimeScale(c.timeScale);
        Run(1.f);
        EXPECT_FLOAT_EQ(animator->NormalizedTime(), c.normalizedAfterOneSecond);
    }
}

TEST_F(AnimatorTest, UnknownStatesPlayNothingAndSayWhy) {
    ScopedLogCapture log;
    animator->Play("Dance");
    // An explicit layer is not widened to the others: Carry exists on Top, yet asking for it in
    // layer 0 is refused, and the warning names that layer.
    animator->Play("Carry", 0);  // on layer 1 only
    EXPECT_EQ(animator->CurrentStateName(0), "Idle");
    EXPECT_FALSE(animator->HasState("Dance"));
    EXPECT_TRUE(animator->HasState("Carry"));
    EXPECT_FALSE(animator->HasState("Carry", 0));
    EXPECT_TRUE(
        log->Contains(LogLevel::Warning, "Animator on 'Fighter': Play: no state \"Dance\""));
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "Animator on 'Fighter': Play: no state \"Carry\" in layer 0"));
}

TEST_F(AnimatorTest, CrossFadeSwitchesAtOnceAndBlendsOverItsDuration) {
    // The new state is current from this call on, before any frame has run; the old one lives on
    // only as the previous state until the blend ends.
    animator->CrossFade("Box", 0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Box");
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->PreviousStateName(), "Idle");
    EXPECT_EQ(animator->TransitionProgress(), 0.f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(animator->TransitionProgress(), 0.5f);
    // The new state's time starts at 0 and its events fire during the blend: after 0.25 of 0.5
    // seconds both "start" and "hit" have come.
    EXPECT_EQ(recorder->Texts(), (std::vector<std::string>{"start", "hit"}));
    Run(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    // Progress stays at 1 with no transition running, so IsInTransition is what tells whether a
    // blend is going on.
    EXPECT_EQ(animator->TransitionProgress(), 1.f);
    EXPECT_EQ(animator->PreviousStateName(), "");
}

// A receiver that switches state on "hit" cuts the rest of that frame's events of the layer.
struct Switcher : Component, AnimationEventReceiver {
    Animator* animator = nullptr;
    void OnAnimationEvent(const AnimationEvent& e) override {
        // Calls back into the animator while it is still handing out events, so the animator has
        // to cope with its state changing in the middle of that loop.
        if (e.stringParameter == "hit") animator->Play("Idle");
    }
};

TEST_F(AnimatorTest, AReceiverChangingTheStateStopsTheOldStatesEvents) {
    go->AddComponent<Switcher>()->animator = animator;
    animator->Play("Box");
    // Left alone, this frame would deliver ten events; the switch at the first "hit" drops the
    // other eight.
    Run(3.f, 3.f);  // one frame spanning three loops
    EXPECT_EQ(recorder->Texts(), (std::vector<std::string>{"start", "hit"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, TheStateIsKeptWhileDisabled) {
    animator->Play("Box");
    Run(0.5f);
    animator->SetEnabled(false);
    Run(1.f);
    // The disabled second is not made up later: time stays at 0.5 and goes on from there to 1.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    animator->SetEnabled(true);
    Run(0.5f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.f);
}

TEST_F(AnimatorTest, LoadsFromSceneFilesAndCopiesWithItsOwnState) {
    RegisterAnimationComponents();
    SceneLoader loader(scene, root / "templates");
    loader.LoadSceneText(R"({ "children": [ { "name": "Boxer", "components": [
        { "type": "Animator", "controller": "Fighter", "speed": 2 } ] } ] })",
                         "inline.json");
    auto* loaded = scene.Find("/Boxer")->GetComponent<Animator>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->speed, 2.f);
    EXPECT_EQ(loaded->CurrentStateName(), "Idle");
    // Moves the original away from its defaults, so the checks on the copy can tell fresh state
    // from copied state. The controller name and speed carry over, but the copy starts in Idle
    // with MoveSpeed 0.5 instead of Box and 9.
    loaded->Play("Box");
    loaded->SetFloat("MoveSpeed", 9.f);
    GameObject* copy = scene.Instantiate(*scene.Find("/Boxer"));
    auto* copied = copy->GetComponent<Animator>();
    EXPECT_EQ(copied->controller, "Fighter");
    EXPECT_EQ(copied->speed, 2.f);
    EXPECT_EQ(copied->CurrentStateName(), "Idle");  // runtime state starts afresh
    EXPECT_EQ(copied->GetFloat("MoveSpeed"), 0.5f);
}

// A parent's Awake runs before its children's: the controller loads at that first call.
struct Boss : Component {
    void Awake() override { gameObject().GetComponentInChildren<Animator>(true)->Play("Box"); }
};

TEST_F(AnimatorTest, TheControllerLoadsAtTheFirstCallEvenBeforeAwake) {
    GameObject* parent = scene.CreateGameObject("Boss");
    // Inactive while it is being built, so Boss and the late animator are both in place before the
    // first Awake runs.
    parent->SetActive(false);
    GameObject* body = scene.CreateGameObject("Body", parent);
    auto* late = body->AddComponent<Animator>();
    late->controller = "Fighter";
    parent->AddComponent<Boss>();
    parent->SetActive(true);
    // The animator's own Awake comes after the Play call and must not put it back to the default
    // Idle.
    EXPECT_EQ(late->CurrentStateName(), "Box");
    // Changing the field switches controllers at the next call.
    Write("Dancer", R"({ "layers": [ { "name": "Base", "states": [ { "name": "Spin" } ] } ] })");
    // Only the field is assigned, without SetController. The next query notices the new name,
    // loads it and starts in its first state, since no default is given.
    late->controller = "Dancer";
    EXPECT_EQ(late->CurrentStateName(), "Spin");
}

TEST_F(AnimatorTest, AMissingControllerLeavesAnEmptyAnimatorAndAnError) {
    ScopedLogCapture log;
    auto* empty = scene.CreateGameObject("Ghost")->AddComponent<Animator>();
    EXPECT_FALSE(empty->SetController("Nobody"));
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "Animator on 'Ghost': controller \"Nobody\" not "
                              "found (Resources/Animations/Nobody.json)"));
    EXPECT_EQ(empty->layerCount(), 0);
    // Without a controller, calls do nothing and queries give an empty name or 0, so scripts need
    // no check of their own. The run at the end shows that frames also pass with such an animator
    // in the scene.
    empty->Play("Idle");
    EXPECT_EQ(empty->CurrentStateName(), "");
    EXPECT_EQ(empty->GetFloat("MoveSpeed"), 0.f);
    Run(0.5f);
}
