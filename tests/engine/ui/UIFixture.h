#pragma once
// A scene with a helper to lay out UI elements, for the UI tests.

#include "Engine/Canvas.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/UIRect.h"

#include <gtest/gtest.h>

namespace EngineTest {

class UIFixture : public ::testing::Test {
protected:
    void SetUp() override { Engine::Screen::Reset(); }
    void TearDown() override { Engine::Screen::Reset(); }

    Engine::GameObject* MakeCanvas(const char* name = "Canvas") {
        Engine::GameObject* go = scene.CreateGameObject(name);
        go->AddComponent<Engine::Canvas>();
        return go;
    }
    // An element whose rectangle inside its parent is exactly r (corner anchors and pivot).
    Engine::GameObject* Box(Engine::GameObject* parent, const char* name, Engine::Rect r) {
        Engine::GameObject* go = scene.CreateGameObject(name, parent);
        auto* ui = go->AddComponent<Engine::UIRect>();
        ui->SetAnchors({0, 0}, {0, 0});
        ui->SetPivot({0, 0});
        ui->SetAnchoredPosition({r.x, r.y});
        ui->SetSizeDelta({r.width, r.height});
        return go;
    }

    Engine::Scene scene;
};

// Rectangles compared to a thousandth of a unit.
inline void ExpectRect(const Engine::Rect& got, const Engine::Rect& want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

}  // namespace EngineTest
