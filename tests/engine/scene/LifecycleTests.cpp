/*
 * Drives a Scene through its public calls and checks which hooks ran and in what order. The usual
 * pattern is to build objects, clear the log behind Calls(), do one thing and compare the whole
 * list, so that a missing, extra or misplaced call fails alike. Other tests cover handles,
 * lookups, reparenting and the count of trigger listeners. The last ones add systems to a scene
 * and compare the frame loop with a reference accumulator or with a log the systems write
 * themselves.
 */
#include "Probe.h"

#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

using namespace Engine;
using EngineTest::Calls;
using EngineTest::Passive;
using EngineTest::Probe;
using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so the scene starts empty. The call log and Time
// live outside the fixture and would carry over from the test before, hence the resets in SetUp.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        Time::Reset();
    }
    // Adds a Probe that logs its calls under the tag, as in "c.Awake". Until the tag is set the
    // probe logs under "p", which is what tests that add a Probe directly expect to see.
    Probe* AddProbe(GameObject* go, const std::string& tag) {
        auto* p = go->AddComponent<Probe>();
        // Tags are set after Awake on an active object; tests that care use inactive objects.
        p->tag = tag;
        return p;
    }
    Scene scene;
};

TEST_F(LifecycleTest, ActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
    GameObject* go = scene.CreateGameObject("A");
    go->AddComponent<Probe>();
    EXPECT_EQ(Calls(), (Strings{"p.Awake", "p.OnEnable"}));
    scene.Frame(1.f / 60);
    scene.Frame(1.f / 60);
    // The first two calls came from AddComponent itself. The first frame adds Start, Update and
    // LateUpdate, the second only Update and LateUpdate.
    EXPECT_EQ(Calls(), (Strings{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate",
                                "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = scene.CreateGameObject("Parent");
    parent->SetActive(false);
    GameObject* child = scene.CreateGameObject("Child", parent);
    // The child gets its probe before the parent does, so the order expected below can only come
    // from the hierarchy and not from the order of addition.
    AddProbe(child, "c");
    AddProbe(parent, "p");
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // Depth first: the parent's components, then the child's.
    EXPECT_EQ(Calls(), (Strings{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    Calls().clear();
    // The child's own active flag is never touched; it is disabled through its parent, after the
    // parent's components.
    parent->SetActive(false);
    EXPECT_EQ(Calls(), (Strings{"p.OnDisable", "c.OnDisable"}));
    Calls().clear();
    parent->SetActive(true);  // Awake only once
    EXPECT_EQ(Calls(), (Strings{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotStartOrUpdate) {
    GameObject* go = scene.CreateGameObject("A");
    // Switched off before the probe is added: on an active object AddComponent would run Awake and
    // OnEnable before SetEnabled(false) could be called.
    go->SetActive(false);
    Probe* p = AddProbe(go, "p");
    p->SetEnabled(false);
    go->SetActive(true);
    scene.Frame(0.1f);
    EXPECT_EQ(Calls(), (Strings{"p.Awake"}));
    // Start was held back and not lost: it runs in the next frame, while Awake is not repeated.
    p->SetEnabled(true);
    scene.Frame(0.1f);
    EXPECT_EQ(Calls(), (Strings{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndHandlesGoEmpty) {
    GameObject* go = scene.CreateGameObject("A");
    GameObject* child = scene.CreateGameObject("B", go);
    Probe* p = go->AddComponent<Probe>();
    // The raw pointers dangle once the objects are destroyed, so after that frame only the handles
    // may be asked.
    Handle<GameObject> h(go);
    Handle<Probe> hp(p);
    Handle<GameObject> hc(child);
    // Gets Start out of the way, so that the list compared below holds only what the frame with
    // the destruction does.
    scene.Frame(0.1f);
    Calls().clear();
    scene.Destroy(go);
    scene.Destroy(go);               // twice is harmless
    EXPECT_EQ(scene.Find("A"), go);  // still found until the frame ends
    EXPECT_TRUE(h);
    // The object still gets this frame's Update and LateUpdate, then OnDisable and OnDestroy once
    // each despite the two Destroy calls. The child goes with its parent, so its handle empties
    // too.
    scene.Frame(0.1f);
    EXPECT_EQ(Calls(), (Strings{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(h);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(scene.Find("A"), nullptr);
}

TEST_F(LifecycleTest, SlotReuseDoesNotRevivePointsToNewObject) {
    GameObject* a = scene.CreateGameObject("A");
    Handle<GameObject> stale(a);
    scene.DestroyImmediate(a);
    GameObject* b = scene.CreateGameObject("B");  // likely reuses the slot
    // If B took A's place, a handle that knew only the place would now lead to B.
    EXPECT_FALSE(stale);
    EXPECT_EQ(Handle<GameObject>(b)->name(), "B");
}

TEST_F(LifecycleTest, OnlyComponentsWithPerFrameHooksAreInTheUpdateList) {
    GameObject* go = scene.CreateGameObject("A");
    go->AddComponent<Passive>();
    go->AddComponent<Passive>();
    go->AddComponent<Probe>();
    scene.Frame(0.1f);
    EXPECT_EQ(scene.UpdateListSize(), 1u);
}

TEST_F(LifecycleTest, ComponentDestroyedDuringUpdateIsNotCalledAgain) {
    struct Killer : Component {
        Handle<Component> victim;
        // In the second frame the handle is empty, so Get returns null and DestroyImmediate is
        // called with null, which has to do nothing.
        void Update() override { scene().DestroyImmediate(victim.Get()); }
    };
    GameObject* go = scene.CreateGameObject("A");
    // Added before the victim so that its Update comes first. The victim has had Start by then,
    // but is destroyed before its own Update and gets no LateUpdate either.
    auto* killer = go->AddComponent<Killer>();
    Probe* victim = go->AddComponent<Probe>();
    killer->victim = victim;
    Calls().clear();
    scene.Frame(0.1f);
    EXPECT_EQ(Calls(), (Strings{"p.Start", "p.OnDisable", "p.OnDestroy"}));
    scene.Frame(0.1f);
    EXPECT_EQ(go->components().size(), 1u);
}

TEST_F(LifecycleTest, ApplicationNoticesReachActiveComponents) {
    GameObject* a = scene.CreateGameObject("A");
    AddProbe(a, "a");
    GameObject* b = scene.CreateGameObject("B");
    b->SetActive(false);
    AddProbe(b, "b");
    Calls().clear();
    // True is logged as Pause and false as Resume. The probe on B, which is inactive, hears none
    // of the three notices.
    scene.SendApplicationPause(true);
    scene.SendApplicationPause(false);
    scene.SendApplicationQuit();
    EXPECT_EQ(Calls(), (Strings{"a.Pause", "a.Resume", "a.Quit"}));
}

TEST_F(LifecycleTest, LookupsByTypeAndPath) {
    GameObject* root = scene.CreateGameObject("World");
    GameObject* room = scene.CreateGameObject("Room1", root);
    GameObject* tiles = scene.CreateGameObject("Tiles", room);
    GameObject* t1 = scene.CreateGameObject("T01", tiles);
    GameObject* t2 = scene.CreateGameObject("T02", tiles);
    auto* p1 = t1->AddComponent<Probe>();
    auto* p2 = t2->AddComponent<Probe>();
    // With T01 inactive, searches by type pass over p1 and give p2. Passing true includes inactive
    // objects, and then p1 is found first because T01 is the earlier child.
    t1->SetActive(false);

    // A scene path starts at a root object, with or without the leading slash; the path given to
    // FindChild starts below the object it is called on.
    EXPECT_EQ(scene.Find("/World/Room1/Tiles/T02"), t2);
    EXPECT_EQ(scene.Find("World/Room1"), room);
    EXPECT_EQ(scene.Find("/World/Nope"), nullptr);
    EXPECT_EQ(root->FindChild("Room1/Tiles/T01"), t1);  // through inactive children too
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), p2);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p1);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(scene.FindObjectOfType<Probe>(), p2);
    auto* own = tiles->AddComponent<Passive>();
    EXPECT_EQ(t2->GetComponentInParent<Passive>(), own);
    EXPECT_EQ(tiles->GetComponentInChildren<Passive>(), own);  // itself first
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacementAndFollowsActivity) {
    GameObject* a = scene.CreateGameObject("A");
    a->transform().SetLocalPosition({10, 0, 0});
    a->SetActive(false);
    GameObject* b = scene.CreateGameObject("B");
    b->transform().SetLocalPosition({1, 2, 3});
    AddProbe(b, "b");
    Calls().clear();
    // A sits at x = 10, so keeping B's world x of 1 makes its local x 1 - 10 = -9. A is also
    // inactive, which disables B's probe.
    b->SetParent(a);
    EXPECT_EQ(Calls(), (Strings{"b.OnDisable"}));
    EXPECT_NEAR(b->transform().position().x, 1.f, 1e-5f);
    EXPECT_NEAR(b->transform().localPosition().x, -9.f, 1e-5f);
    // False keeps the local position instead, so without a parent the -9 becomes the world x. B is
    // active again because its own flag was never cleared.
    b->SetParent(nullptr, false);
    EXPECT_NEAR(b->transform().position().x, -9.f, 1e-5f);
    EXPECT_TRUE(b->activeInHierarchy());
}

// An Awake that clones activates objects while an activation is being walked (pools do this).
class Cloner : public Component {
public:
    GameObject* original = nullptr;
    void Awake() override {
        // On an active object Awake runs inside AddComponent, before the caller can set original,
        // so null has to be accepted. The test below adds the Cloner under an inactive parent and
        // sets original before Awake runs.
        if (!original) return;
        for (int i = 0; i < 3; ++i)
            scene().Instantiate(*original);
    }
};

TEST_F(LifecycleTest, AwakeMayCloneWhileAnActivationRuns) {
    GameObject* original = scene.CreateGameObject("Original");
    // Off while the tag is set, then on again, so that its clones are active and wake as soon as
    // they are made.
    original->SetActive(false);
    AddProbe(original, "o");
    original->SetActive(true);
    GameObject* parent = scene.CreateGameObject("Parent");
    parent->SetActive(false);
    GameObject* child = scene.CreateGameObject("Child", parent);
    child->AddComponent<Cloner>()->original = original;
    AddProbe(scene.CreateGameObject("Sibling", parent), "s");
    Calls().clear();
    // Child's Cloner wakes first and makes three clones, which log as "p" and not under the
    // original's "o". Each clone has finished Awake and OnEnable before the walk goes on to
    // Sibling.
    parent->SetActive(true);
    EXPECT_EQ(Calls(), (Strings{"p.Awake", "p.OnEnable", "p.Awake", "p.OnEnable", "p.Awake",
                                "p.OnEnable", "s.Awake", "s.OnEnable"}));
}

namespace {

// Counts the fixed steps the scene's loop runs, and their length.
class StepCounter : public Engine::SceneSystem {
public:
    void OnFixedStep(float step) override {
        ++steps;
        last = step;
    }
    int steps = 0;
    float last = 0.f;
};

// The loop runs the fixed steps the accumulator gives, on the one step length: sixty frames of
// a sixtieth make fifty steps, and after a stall beyond the cap only the part of the stall
// that could not run is dropped (time short of one step waits for the next frame).
TEST(SceneFixedStep, TheLoopRunsTheAccumulatorsSteps) {
    Engine::Time::Reset();
    Engine::Scene scene;
    auto& counter = scene.AddSystem<StepCounter>();
    // Fed the same frame times as the scene, so both carry the same leftover time. Leaving out one
    // Advance would put the two out of step from there on.
    Engine::FixedStepAccumulator reference;
    // An ordinary frame, a long stall, a shorter one, a frame of about half a step, one of no time
    // and one of about a step and a half.
    const float frames[] = {1.f / 60, 0.5f, 0.17f, 0.01f, 0.f, 0.03f};
    for (int i = 0; i < 60; ++i) {
        scene.Frame(1.f / 60);
        reference.Advance(1.f / 60);
    }
    EXPECT_EQ(counter.steps, 50);
    for (float dt : frames) {
        const int before = counter.steps;
        scene.Frame(dt);
        // EXPECT_EQ evaluates each argument once, so the reference advances exactly once per
        // frame.
        EXPECT_EQ(counter.steps - before, reference.Advance(dt)) << dt;
    }
    EXPECT_EQ(counter.last, Engine::kFixedStepSeconds);
}

}  // namespace

namespace {
// Overriding OnTriggerStay is what makes it count as a listener, even with an empty body;
// Bystander overrides nothing and is not counted.
struct ZoneListener : Component {
    void OnTriggerStay(Collider&) override {}
};
struct Bystander : Component {};
}  // namespace

// The count the physics dispatch skips objects by follows the component list: adding,
// copying with the object and destroying.
TEST_F(LifecycleTest, TriggerListenerCountFollowsTheComponents) {
    GameObject* go = scene.CreateGameObject("Zone");
    go->AddComponent<Bystander>();
    EXPECT_EQ(go->triggerListenerCount(), 0);
    auto* listener = go->AddComponent<ZoneListener>();
    EXPECT_EQ(go->triggerListenerCount(), 1);
    GameObject* copy = scene.Instantiate(*go);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->triggerListenerCount(), 1);
    // Each object keeps its own count: the original drops to 0 while the copy stays at 1.
    scene.DestroyImmediate(listener);
    EXPECT_EQ(go->triggerListenerCount(), 0);
    EXPECT_EQ(copy->triggerListenerCount(), 1);
}

namespace {

// Systems that write into one log at each hook they override, at a slot of their choosing.
std::vector<std::string> g_systemLog;

// The slot is part of the type, so loggers in different slots are different types, while two in
// the same slot share one type and differ only in name.
template <Engine::SystemSlot S>
class Logger : public Engine::SceneSystem {
public:
    explicit Logger(std::string name) : m_name(std::move(name)) {}
    Engine::SystemSlot Placement() const override { return S; }
    void OnPreUpdate() override { g_systemLog.push_back(m_name + ".pre"); }
    void OnEndOfFrame() override { g_systemLog.push_back(m_name + ".end"); }

private:
    std::string m_name;
};

// Leaves Placement as SceneSystem has it and overrides a single hook, so it should be listed for
// PostUpdate and add one entry to the log per frame.
class PostOnly : public Engine::SceneSystem {
public:
    void OnPostUpdate() override { g_systemLog.push_back("post"); }
};

// The frame's order is the slots' (SceneSystem.h), not the order of addition; a slot keeps
// the order of addition; a phase lists only the systems that override its hook; a system is
// found by its exact type.
TEST(SceneSystems, PhasesRunTheirSystemsInSlotOrder) {
    using Engine::SystemSlot;
    Engine::Time::Reset();
    // The log is global and would keep entries from an earlier run of the test in the same
    // process.
    g_systemLog.clear();
    Engine::Scene scene;
    // Added out of slot order on purpose: input comes after bot here but has to run before it, and
    // the second bot has to stay behind the first.
    scene.AddSystem<Logger<SystemSlot::Bot>>("bot");
    auto& post = scene.AddSystem<PostOnly>();
    scene.AddSystem<Logger<SystemSlot::Input>>("input");
    scene.AddSystem<Logger<SystemSlot::Bot>>("second bot");
    scene.Frame(1.f / 60);
    // A phase runs through all its systems before the next phase begins, so the three ".pre"
    // entries come before "post" and the ".end" entries after it.
    EXPECT_EQ(g_systemLog,
              (std::vector<std::string>{"input.pre", "bot.pre", "second bot.pre", "post",
                                        "input.end", "bot.end", "second bot.end"}));
    EXPECT_TRUE(scene.SystemsOf(Engine::FramePhase::FixedStep).empty());
    // The three loggers do not override OnPostUpdate and so are not listed for this phase.
    EXPECT_EQ(scene.SystemsOf(Engine::FramePhase::PostUpdate).size(), 1u);
    EXPECT_EQ(scene.GetSystem<PostOnly>(), &post);
    EXPECT_EQ(scene.GetSystem<StepCounter>(), nullptr);
}

}  // namespace
