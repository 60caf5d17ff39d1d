/*
 * Drives particle systems through whole scene frames and compares counts, positions, play state
 * and stop actions with figures worked out by hand. The fixture resets the clock and seeds the
 * random generator before each test, because both are static state that outlives a scene. Most
 * tests take a system from Quiet, which emits nothing by itself, give it a rate, bursts or a
 * shape, and then step the scene. Rate and bursts yield particles only when a frame runs, while
 * Emit adds them at once, so tests of birth values read them without a frame.
 */
#include "Engine/ParticleSystem.h"
#include "Engine/ParticlesComponents.h"
#include "Engine/Random.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// An eighth of a second is exact in binary, so eight frames add up to exactly 1 s and cycle ends
// fall on frame ends without rounding drift.
constexpr float kDt = 0.125f;

class ParticleTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are built, so the scene and its "Effect" object already
    // exist when the clock and the generator are reset.
    void SetUp() override {
        Time::Reset();
        Random::Seed(1234);
    }
    // The time scale is static: a test that pauses the game would otherwise leave the next one
    // paused too.
    void TearDown() override { Time::SetTimeScale(1.f); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    // A system that emits only what a test asks for, with long-lived particles.
    ParticleSystem* Quiet(GameObject* go) {
        // On an active object the system wakes inside AddComponent, before the fields below are
        // set. They still take effect because nothing is emitted until a frame runs or Emit is
        // called.
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0.f;
        // 100 s outlasts every test that keeps this value, so particleCount there equals the
        // number emitted so far.
        ps->startLifetime = {100.f, 100.f};
        // Speed 1 makes each velocity a unit vector and makes distance flown equal to age, which
        // the shape and frame length tests rely on.
        ps->startSpeed = {1.f, 1.f};
        return ps;
    }
    // Must stay above go: members are initialised in declaration order, and go is created by this
    // scene.
    Scene scene;
    GameObject* go = scene.CreateGameObject("Effect");
};

}  // namespace

// The one-shot effect: a template copy that bursts once and destroys itself when it is over.
TEST_F(ParticleTest, ATemplateCopyDestroysItselfWhenItsBurstHasEnded) {
    RegisterParticlesComponents();
    const auto dir = std::filesystem::temp_directory_path() / "particles-template-test";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the loader opens it.
    std::ofstream(dir / "SmokeBurst.json") << R"({ "name": "SmokeBurst", "components": [
        { "type": "ParticleSystem", "duration": 1, "looping": false, "rateOverTime": 0,
          "bursts": [ { "time": 0, "count": 20 } ], "startLifetime": { "min": 0.25, "max": 0.5 },
          "startColor": { "min": "#FF0000", "max": "#FFFF00" },
          "shape": { "type": "Sphere", "radius": 0.5 }, "stopAction": "Destroy" } ] })";
    SceneLoader loader(scene, dir);
    GameObject* smoke = loader.GetTemplate("SmokeBurst");
    // glm takes w first, so this quaternion is the identity: the copy is moved to (5, 0, 5) but
    // not turned.
    GameObject* copy = scene.Instantiate(*smoke, {5, 0, 5}, glm::quat(1, 0, 0, 0));
    std::filesystem::remove_all(dir);
    // Kept because the copy is destroyed later: the id can still be looked up then, while the
    // pointer must not be used.
    const ObjectId id = copy->Id();
    auto* ps = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isPlaying());  // playOnAwake
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 20);
    for (const Particle& p : ps->particles()) {
        // The sphere's radius plus one frame of flight at up to 5 units a second: 0.5 + 0.625 =
        // 1.125.
        EXPECT_LE(glm::distance(p.position, glm::vec3(5, 0, 5)), 0.5f + 5.f * kDt);
        // Red and yellow both have full red and no blue, so whatever mix is drawn, only green may
        // vary.
        EXPECT_EQ(p.color.r, 1.f);
        EXPECT_EQ(p.color.b, 0.f);
    }
    Frames(3);
    EXPECT_EQ(ps->particleCount(), 0);  // all dead by 0.5 s...
    EXPECT_TRUE(ps->IsAlive());         // ...but the cycle runs to 1 s
    // Seven frames in all, 0.875 s: the last particle died long ago, but the cycle is not over, so
    // the object must still exist.
    Frames(3);
    EXPECT_NE(Object::Find(id), nullptr);
    Frames(1);  // t = 1: emission over, nothing alive: destroyed at the end of this frame
    EXPECT_EQ(Object::Find(id), nullptr);
    EXPECT_NE(smoke->GetComponent<ParticleSystem>(), nullptr);  // the template stays
}

TEST_F(ParticleTest, StopActionsRunOnceTheSystemHasStopped) {
    // The expected outcome per stop action. The active flag is compared only when the object still
    // exists, so its value for Destroy has no effect.
    struct Case {
        ParticleStopAction action;
        bool exists, active;
    };
    for (Case c : {Case{ParticleStopAction::None, true, true},
                   Case{ParticleStopAction::Disable, true, false},
                   Case{ParticleStopAction::Destroy, false, false}}) {
        SCOPED_TRACE(std::string(EnumName(c.action)));
        GameObject* fx = scene.CreateGameObject("Fx");
        const ObjectId id = fx->Id();
        auto* ps = Quiet(fx);
        ps->duration = 1.f;
        ps->startLifetime = {0.25f, 0.25f};
        ps->bursts = {{0.f, 3}};
        ps->stopAction = c.action;     // set after the copy is made, as the particle manager does
        // Nine frames are 1.125 s. The second burst is due at 1 s and its particles live 0.25 s,
        // so they are 0.125 s old when Stop is called.
        Frames(9);                     // the second cycle's burst is out
        EXPECT_TRUE(ps->isPlaying());  // looping: never stops by itself
        ps->Stop();
        EXPECT_TRUE(ps->IsAlive());  // its particles play out first
        // Two more frames bring those particles to 0.375 s, past their lifetime, so the system is
        // finished and the stop action has run.
        Frames(2);
        EXPECT_EQ(Object::Find(id) != nullptr, c.exists);
        // After Destroy both fx and ps dangle, so they may be read only in the cases where the
        // object survives.
        if (c.exists) {
            EXPECT_FALSE(ps->isPlaying());
            EXPECT_EQ(fx->activeSelf(), c.active);
        }
    }
}

// However the frames cut two cycles, each cycle fires both bursts once and the rate its share.
TEST_F(ParticleTest, BurstsFireOncePerCycleAndTheRateSpreadsOverIt) {
    // The same two seconds cut into 16 frames, 4 frames and a single frame that spans both cycles.
    for (float dt : {0.125f, 0.5f, 2.f}) {
        SCOPED_TRACE("frame step " + std::to_string(dt));
        GameObject* fx = scene.CreateGameObject("Fx");
        auto* ps = Quiet(fx);
        ps->duration = 1.f;
        ps->rateOverTime = 4.f;
        ps->bursts = {{0.f, 10}, {0.5f, 5}};
        ps->Play();
        // These steps are sums of powers of two, so t reaches 2 exactly and no extra frame slips
        // in.
        for (float t = 0; t < 2.f; t += dt)
            scene.Frame(dt);
        // Two cycles of 10 + 5, plus 4 a second for 2 s, make 38. The burst at time 0 of the third
        // cycle must not have fired yet, though the clock has just wrapped to 0.
        EXPECT_EQ(ps->particleCount(), 2 * (10 + 5) + 8);
        EXPECT_FLOAT_EQ(ps->time(), 0.f);
        scene.DestroyImmediate(fx);
    }
}

TEST_F(ParticleTest, ASystemThatDoesNotLoopStopsEmittingAtTheEndOfItsCycle) {
    auto* ps = Quiet(go);
    ps->looping = false;
    ps->duration = 0.5f;
    // A burst timed exactly at the duration still belongs to the cycle and fires in its last
    // frame.
    ps->bursts = {{0.5f, 4}};  // right at the end
    ps->Play();
    Frames(4);
    EXPECT_EQ(ps->particleCount(), 4);
    // Emission ends with the cycle, but the system counts as playing while its 100 s particles
    // live.
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Frames(4);
    EXPECT_EQ(ps->particleCount(), 4);
    // Play after the end starts the cycle again without clearing: the four old particles stay and
    // four more join them, which makes 8.
    ps->Play();  // a new cycle
    Frames(4);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    auto* ps = Quiet(go);
    ps->maxParticles = 50;
    // Half a second at this rate would give 500 particles. None of them dies meanwhile, so no
    // place is freed and the count stays at the cap.
    ps->rateOverTime = 1000.f;
    Frames(4);
    EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleTest, LiveParticlesCanBeReadAndWrittenBack) {
    auto* ps = Quiet(go);
    ps->playOnAwake = false;
    ps->Emit(4);
    std::vector<Particle> buffer;
    ASSERT_EQ(ps->GetParticles(buffer), 4);
    ASSERT_EQ(buffer.size(), 4u);
    for (Particle& p : buffer) {
        p.position = {0, 0, 0};
        // At 8 units a second, one frame of 0.125 s carries a particle from the origin to exactly
        // (1, 0, 0).
        p.velocity = {8, 0, 0};
    }
    buffer[3].remainingLifetime = 0.f;  // written back dead: gone at the next step
    ps->SetParticles(buffer);
    Frames(1);
    // The vector is cut down from 4 entries to the 3 survivors. A leftover fourth, still at the
    // origin, would fail the position check in the loop.
    ASSERT_EQ(ps->GetParticles(buffer), 3);
    for (const Particle& p : buffer) {
        EXPECT_EQ(p.position, glm::vec3(1, 0, 0));
        EXPECT_FLOAT_EQ(p.remainingLifetime, p.startLifetime - kDt);
    }
    // A fixed buffer takes what fits.
    Particle two[2];
    EXPECT_EQ(ps->GetParticles(std::span<Particle>(two)), 2);
    EXPECT_EQ(two[1].position, glm::vec3(1, 0, 0));
    // Writing more than the system holds keeps maxParticles of them.
    ps->maxParticles = 5;
    // Nine copies are offered to a system limited to five.
    ps->SetParticles(std::vector<Particle>(9, buffer[0]));
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, ParticlesStayInWorldSpaceWhenTheEmitterMoves) {
    auto* ps = Quiet(go);
    // With no speed and no radius the particle is born at the emitter's origin and stays put, so
    // any shift could come only from the emitter's move to x = 10.
    ps->startSpeed = {0.f, 0.f};
    ps->shape.radius = 0.f;
    ps->Emit(1);
    go->transform().SetPosition({10, 0, 0});
    Frames(2);
    EXPECT_EQ(ps->particles()[0].position, glm::vec3(0, 0, 0));
}

// Cone of angle 0 and radius 0: straight along the emitter's +Z, turned and scaled with it.
TEST_F(ParticleTest, VelocityFollowsTheEmitterRotationScaleAndGravity) {
    auto* ps = Quiet(go);
    // The values after the type are radius, then angle.
    ps->shape = {ParticleShapeType::Cone, 0.f, 0.f};
    ps->startSpeed = {2.f, 2.f};
    ps->startSize = {0.5f, 0.5f};
    ps->gravityModifier = 1.f;
    // Turn and scale are set before Emit because velocity and size are worked out at birth: speed
    // 2 x 3 = 6 along +X, size 0.5 x 3 = 1.5.
    go->transform().SetLocalEulerAngles({0, 90, 0});  // +Z turns to +X
    go->transform().SetLocalScale(glm::vec3(3.f));
    ps->Emit(1);
    // Taken by value, since the next frame changes the stored particle.
    const Particle born = ps->particles()[0];
    EXPECT_NEAR(born.velocity.x, 6.f, 1e-5f);
    EXPECT_NEAR(born.velocity.z, 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(born.size, 1.5f);
    Frames(1);
    const Particle moved = ps->particles()[0];
    // Gravity is not multiplied by the emitter's scale of 3: one frame adds -9.81 x 0.125, about
    // -1.226.
    EXPECT_NEAR(moved.velocity.y, -9.81f * kDt, 1e-5f);
    EXPECT_NEAR(moved.position.x, 6.f * kDt, 1e-5f);
    // Velocity is updated before position, so the first frame already moves the particle by the
    // new speed: -1.226 x 0.125, about -0.153. Moving first would give 0.
    EXPECT_NEAR(moved.position.y, -9.81f * kDt * kDt, 1e-5f);
}

TEST_F(ParticleTest, ShapesBoundWhereParticlesStartAndWhichWayTheyFly) {
    // One emitter shape with the rule that every particle it emits must meet at birth.
    struct Case {
        ParticleShape shape;
        // A std::function rather than a plain function pointer, because the cone's rule captures
        // cos25.
        std::function<bool(const Particle&)> inside;
        bool anyBackwards;  // some particle flies towards -Z
    };
    // For a unit velocity, z is the cosine of its angle to the +Z axis, so staying within 25
    // degrees means z of at least about 0.906.
    const float cos25 = std::cos(glm::radians(25.f));
    const std::vector<Case> cases{
        {{ParticleShapeType::Sphere, 2.f, 0.f},
         [](const Particle& p) { return glm::length(p.position) <= 2.f + 1e-5f; },
         true},
        {{ParticleShapeType::Hemisphere, 2.f, 0.f},
         [](const Particle& p) {
             return glm::length(p.position) <= 2.f + 1e-5f && p.position.z >= 0.f;
         },
         false},
        {{ParticleShapeType::Cone, 1.f, 25.f},
         [&](const Particle& p) {
             return std::hypot(p.position.x, p.position.y) <= 1.f + 1e-5f && p.position.z == 0.f &&
                    p.velocity.z >= cos25 - 1e-5f;
         },
         false},
        // On the circle, flat, flying straight out from the centre.
        {{ParticleShapeType::Ring, 2.f, 0.f},
         [](const Particle& p) {
             // Dividing by the radius 2 gives the unit direction from the centre. Its dot product
             // with the unit velocity is 1 only when the particle flies straight outwards.
             return std::abs(glm::length(p.position) - 2.f) < 1e-4f && p.position.y == 0.f &&
                    glm::dot(p.velocity, p.position / 2.f) > 1.f - 1e-4f;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.shape.type)));
        auto* ps = Quiet(scene.CreateGameObject("Shape"));
        ps->shape = c.shape;
        // No frame is run, so these are the positions at birth. 300 draws are enough for a shape
        // that can fly towards -Z to show it.
        ps->Emit(300);
        bool backwards = false;
        for (const Particle& p : ps->particles()) {
            EXPECT_TRUE(c.inside(p));
            EXPECT_NEAR(glm::length(p.velocity), 1.f, 1e-5f);
            backwards = backwards || p.velocity.z < 0.f;
        }
        EXPECT_EQ(backwards, c.anyBackwards);
    }
}

TEST_F(ParticleTest, ASeedReplaysAnEffect) {
    auto* ps = Quiet(go);
    ps->shape.type = ParticleShapeType::Sphere;
    ps->startLifetime = {1.f, 3.f};
    // Seeding restarts the random sequence, and Clear empties the system so that each returned
    // list holds only the ten particles just emitted.
    auto run = [&] {
        Random::Seed(99);
        ps->Clear();
        ps->Emit(10);
        std::vector<Particle> out;
        ps->GetParticles(out);
        return out;
    };
    // The two calls run in order, a before b, each from the same seed.
    const auto a = run(), b = run();
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].startLifetime, b[i].startLifetime);
    }
}

TEST_F(ParticleTest, DeactivationClearsAndPlayOnAwakeReplaysOnActivation) {
    auto* ps = Quiet(go);
    GameObject* child = scene.CreateGameObject("Manual", go);
    child->SetActive(false);  // so its fields are set before it wakes
    auto* manual = Quiet(child);
    manual->playOnAwake = false;
    child->SetActive(true);
    ps->rateOverTime = 8.f;
    Frames(4);
    // 8 a second for 0.5 s.
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_FALSE(manual->isPlaying());
    // Switching the parent off clears the system at once; no frame runs before the checks.
    go->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    // This wakes the child as well, yet it stays stopped, because its playOnAwake is off. The
    // parent's system starts over at time 0 instead of resuming at 0.5 s.
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->time(), 0.f);
    EXPECT_FALSE(manual->isPlaying());
}

TEST_F(ParticleTest, UnscaledSystemsRunWhileTheGameIsPaused) {
    auto* scaled = Quiet(go);
    auto* unscaled = Quiet(scene.CreateGameObject("UiFx"));
    scaled->rateOverTime = unscaled->rateOverTime = 8.f;
    unscaled->useUnscaledTime = true;
    // Scaled time now stands still, while the unscaled system still gets 4 x 0.125 s, which at 8 a
    // second is 4 particles.
    Time::SetTimeScale(0.f);
    Frames(4);
    EXPECT_EQ(scaled->particleCount(), 0);
    EXPECT_EQ(unscaled->particleCount(), 4);
}

// A particle due in the middle of a long frame starts that much older and farther along.
TEST_F(ParticleTest, FrameLengthDoesNotChangeWhereParticlesAre) {
    for (float dt : {0.125f, 0.5f, 1.f}) {
        SCOPED_TRACE("frame step " + std::to_string(dt));
        auto* ps = Quiet(scene.CreateGameObject("Fx"));
        ps->shape = {ParticleShapeType::Cone, 0.f, 0.f};
        ps->startLifetime = {2.f, 2.f};
        // Due at 0.25 s: on a frame's end for the shortest step, but inside the first frame for
        // steps of 0.5 and 1 s.
        ps->bursts = {{0.25f, 1}};
        // Longer than the second that is run, so the burst cannot come round twice.
        ps->duration = 2.f;
        ps->Play();
        for (float t = 0; t < 1.f; t += dt)
            scene.Frame(dt);
        ASSERT_EQ(ps->particleCount(), 1);
        // Born at 0.25 s and seen at 1 s, the particle is 0.75 s old: at speed 1 it is 0.75 along
        // +Z with 2 - 0.75 = 1.25 s left.
        EXPECT_FLOAT_EQ(ps->particles()[0].position.z, 0.75f);
        EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 1.25f);
    }
}
