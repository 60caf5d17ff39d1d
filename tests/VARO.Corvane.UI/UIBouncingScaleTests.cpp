#include "Engine/Button.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/TweenSystem.h"
#include "Varo/UI/UIBouncingScale.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Engine;
using Varo::UI::UIBouncingScale;

namespace {

constexpr float kDt = 1.f / 100;

class BouncingScaleTest : public ::testing::Test {
protected:
    BouncingScaleTest() {
        Time::Reset();
        scene.AddSystem<TweenSystem>();
        go = scene.CreateGameObject("Badge");
        go->transform().SetLocalScale(glm::vec3(2.f));
        button = go->AddComponent<Button>();
        go->AddComponent<UIBouncingScale>();
    }
    float Scale() const { return go->transform().localScale().x; }
    // The largest scale seen over `seconds`.
    float PeakOver(float seconds) {
        float peak = 0.f;
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            scene.Frame(kDt);
            peak = std::max(peak, Scale());
        }
        return peak;
    }

    Scene scene;
    GameObject* go = nullptr;
    Button* button = nullptr;
};

TEST_F(BouncingScaleTest, OnePulsePerSecondWithTheDefaults) {
    EXPECT_FLOAT_EQ(PeakOver(0.49f), 2.f);     // resting
    EXPECT_NEAR(PeakOver(0.3f), 2.2f, 0.01f);  // up to 1.1 times the rest scale at 0.75 s
    EXPECT_NEAR(PeakOver(0.2f), 2.2f * 0.8f + 2.f * 0.2f, 0.02f) << "on its way down";
    scene.Frame(kDt);
    EXPECT_NEAR(Scale(), 2.f, 0.01f);  // back at rest after 1 s
    EXPECT_NEAR(PeakOver(0.49f), 2.f, 0.01f);
    EXPECT_NEAR(PeakOver(0.5f), 2.2f, 0.01f);  // the next pulse, a second after the first
}

TEST_F(BouncingScaleTest, ANonInteractableButtonFinishesItsPulseThenRests) {
    PeakOver(0.6f);  // inside the first pulse
    button->SetInteractable(false);
    EXPECT_NEAR(PeakOver(0.4f), 2.2f, 0.01f);  // the pulse plays out
    EXPECT_NEAR(Scale(), 2.f, 0.01f);
    EXPECT_NEAR(PeakOver(3.f), 2.f, 1e-4);  // then rests
    button->SetInteractable(true);
    EXPECT_GT(PeakOver(1.02f), 2.001f);  // pulsing again within two idle periods
}

TEST_F(BouncingScaleTest, ItHaltsWhileTheTimeScaleIsZero) {
    PeakOver(0.6f);
    const float held = Scale();
    EXPECT_GT(held, 2.f);
    Time::SetTimeScale(0.f);
    PeakOver(2.f);
    EXPECT_FLOAT_EQ(Scale(), held);
    Time::SetTimeScale(1.f);
    PeakOver(0.5f);
    EXPECT_NEAR(Scale(), 2.f, 0.01f);
}

TEST_F(BouncingScaleTest, DisablingStopsThePulse) {
    PeakOver(0.6f);
    go->GetComponent<UIBouncingScale>()->SetEnabled(false);
    PeakOver(0.5f);  // the running tween plays out, no new one starts
    const float rest = Scale();
    EXPECT_NEAR(PeakOver(2.f), rest, 1e-4);
}

}  // namespace
