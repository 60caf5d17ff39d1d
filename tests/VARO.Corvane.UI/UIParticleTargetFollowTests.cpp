/*
 * Checks that particles emitted by one UI element are pulled to another, end there, and are drawn
 * at the right place on the canvas. Most tests put particles in by hand, run a frame or two and
 * read back velocity, lifetime or count; one emits a real burst and follows it to its end.
 * Particle positions count from the counter's pivot in units that the renderer's scale of 2 turns
 * into canvas units, so the wallet, (400, 500) canvas units away, lies at (200, 250) for a
 * particle. Steering needs a goal, which each test that wants it sets before running frames.
 */
#include "Engine/Canvas.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Random.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/ScreenBatch.h"
#include "Engine/Time.h"
#include "Engine/UIDrawList.h"
#include "Engine/UIParticleRenderer.h"
#include "Engine/UIRect.h"
#include "Engine/UISprites.h"
#include "Varo/UI/UIParticleTargetFollow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;
using Varo::UI::UIParticleTargetFollow;

namespace {

// A screen canvas with a counter at (100, 100) that bursts coins and a wallet at (500, 600).
class ParticleFollowTest : public ::testing::Test {
protected:
    ParticleFollowTest() {
        // Screen, time, random numbers and sprites are shared by the whole process, so each test
        // starts them afresh; the fixed seed makes the burst repeatable.
        Screen::Reset();
        Time::Reset();
        Random::Seed(7);
        UISprites::Reset();
        GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        wallet = Box(canvas, "Wallet", {450, 550, 100, 100});
        counter = Box(canvas, "Counter", {80, 80, 40, 40});
        system = counter->AddComponent<ParticleSystem>();
        // With these three settings the system emits nothing by itself, and the particle counts in
        // the tests come only from SetParticles or Emit.
        system->playOnAwake = false;
        system->looping = false;
        system->rateOverTime = 0.f;
        system->shape.type = ParticleShapeType::Sphere;
        // Equal ends make every emitted particle live exactly 2 s, the time the burst test
        // measures against.
        system->startLifetime = {2.f, 2.f};
        system->startSpeed = {40.f, 80.f};
        system->startSize = {10.f, 10.f};
        renderer = counter->AddComponent<UIParticleRenderer>();
        renderer->scale = 2.f;
        renderer->sprite = "coin";
        follow = counter->AddComponent<UIParticleTargetFollow>();
    }
    ~ParticleFollowTest() override {
        Screen::Reset();
        UISprites::Reset();
    }
    // With both anchors at the parent's origin and the pivot in the middle, the anchored position
    // is the centre of `r`: the wallet's {450, 550, 100, 100} gives (500, 600).
    GameObject* Box(GameObject* parent, const char* name, Rect r) {
        GameObject* go = scene.CreateGameObject(name, parent);
        auto* ui = go->AddComponent<UIRect>();
        ui->SetAnchors({0, 0}, {0, 0});
        ui->SetPivot({0.5f, 0.5f});
        ui->SetAnchoredPosition(r.center());
        ui->SetSizeDelta(r.size());
        return go;
    }
    // A particle's age ratio is 1 - remaining / start, so 1.5 s left of 2 s is 0.25. The velocity
    // keeps its default, which the tests expect to be zero until a pull changes it.
    Particle At(glm::vec3 position, float start, float remaining) {
        Particle p;
        p.position = position;
        p.startLifetime = start;
        p.remainingLifetime = remaining;
        p.size = 10.f;
        p.color = Color::White();
        return p;
    }

    Scene scene;
    GameObject* wallet = nullptr;
    GameObject* counter = nullptr;
    ParticleSystem* system = nullptr;
    UIParticleRenderer* renderer = nullptr;
    UIParticleTargetFollow* follow = nullptr;
};

TEST_F(ParticleFollowTest, OnlyParticlesOlderThanTheStartRatioArePulled) {
    follow->SetGoal(wallet);
    follow->SetStartLifeRatio(0.3f);
    const std::vector<Particle> start = {At({}, 2.f, 1.5f), At({}, 2.f, 1.2f)};  // ages 0.25, 0.4
    system->SetParticles(start);
    scene.Frame(1.f / 60);
    std::vector<Particle> now;
    system->GetParticles(now);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].velocity, glm::vec3(0.f)) << "age 0.25: left alone";
    // Pulled by one unit towards the wallet: (400, 500) canvas units away, 2 per particle unit.
    EXPECT_NEAR(now[1].velocity.x, 400.f / glm::length(glm::vec2(400, 500)), 1e-4);
    EXPECT_NEAR(now[1].velocity.y, 500.f / glm::length(glm::vec2(400, 500)), 1e-4);
    EXPECT_FLOAT_EQ(follow->Scale(), 2.f);
}

TEST_F(ParticleFollowTest, AParticleThatPassedTheTargetDies) {
    follow->SetGoal(wallet);
    // Beyond the wallet (at 200, 250 particle units): the pull points back past the origin.
    system->SetParticles(std::vector<Particle>{At({400, 500, 0}, 2.f, 0.5f)});
    scene.Frame(1.f / 60);
    // The particle is still counted after this frame, since passing the target only sets its
    // remaining lifetime to zero. Ageing alone would have left 0.5 - 1/60 = 0.483 s.
    ASSERT_EQ(system->particleCount(), 1);
    EXPECT_EQ(system->particles()[0].remainingLifetime, 0.f);
    scene.Frame(1.f / 60);  // and the system's next step ends it
    EXPECT_EQ(system->particleCount(), 0);
}

TEST_F(ParticleFollowTest, ABurstOfCoinsFliesIntoTheWallet) {
    // Pulled harder, and from a tenth of their life on, as a wallet burst is set in a scene.
    follow->SetStartLifeRatio(0.1f);
    follow->SetMagnetMultiplier(12.f);
    follow->SetGoal(wallet);
    system->Emit(50);
    ASSERT_EQ(system->particleCount(), 50);
    const UIParticleSpace space = UIParticleSpace::Of(*counter);
    const glm::vec2 target(500, 600);
    float time = 0.f;
    float nearest = 1e9f;
    // The limit equals the particles' 2 s lifetime, so the loop ends even if none reaches the
    // wallet. The stricter 1.9 s below then tells arrival from dying of old age.
    while (system->particleCount() > 0 && time < 2.f) {
        scene.Frame(1.f / 60);
        time += 1.f / 60;
        for (const Particle& p : system->particles())
            nearest = std::min(nearest, glm::distance(space.ToCanvas(p.position), target));
    }
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_LT(time, 1.9f) << "every coin ended at the wallet before its lifetime ran out";
    EXPECT_LT(nearest, 60.f) << "within the wallet's rectangle";
}

TEST_F(ParticleFollowTest, WithoutAGoalNothingIsSteered) {
    // Its age ratio is 1 - 0.1 / 2 = 0.95, past both start ratios set in this file, yet the 0.1 s
    // left outlasts the single frame, so it can still be read back.
    system->SetParticles(std::vector<Particle>{At({}, 2.f, 0.1f)});
    scene.Frame(1.f / 60);
    std::vector<Particle> now;
    system->GetParticles(now);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].velocity, glm::vec3(0.f));
}

TEST_F(ParticleFollowTest, UIParticlesAreDrawnOnTheCanvasAtTheirPlace) {
    system->SetParticles(std::vector<Particle>{At({10, -5, 3}, 2.f, 1.f)});
    UIDrawList list;
    ScreenBatch metrics;
    // The list is built without running a frame, so the particle has not moved. Its depth of 3
    // plays no part in the rectangle, whose corner is the centre (120, 90) less half the width of
    // 20.
    list.Build(scene, nullptr, metrics);
    ASSERT_EQ(list.items().size(), 1u);
    const UIDrawItem& item = list.items()[0];
    // Pivot (100, 100) plus (10, -5) particle units of 2 canvas units; 10 units wide, so 20.
    EXPECT_EQ(item.rect, (Rect{110, 80, 20, 20}));
    EXPECT_EQ(item.sprite, UISprites::Find("coin"));
    EXPECT_EQ(item.object, counter);
}

}  // namespace
