// Costs of asking the UI what a pointer touches: a hit test over a screen of buttons (one per
// touch that begins or ends), and one element's screen rectangle through a deep chain.

#include "Engine/Button.h"
#include "Engine/Canvas.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Scene.h"
#include "Engine/UIHitTest.h"
#include "Engine/UIRect.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

UIRect* Place(GameObject* go, float x, float y, float w, float h) {
    auto* ui = go->AddComponent<UIRect>();
    ui->SetAnchors({0, 0}, {0, 0});
    ui->SetPivot({0, 0});
    ui->SetAnchoredPosition({x, y});
    ui->SetSizeDelta({w, h});
    return ui;
}

// A 1280 x 720 canvas with a background and a grid of n x n buttons, each an image with a
// label child: 1 + 2 n^2 raycast targets.
void BuildGrid(Scene& scene, int n) {
    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* bg = scene.CreateGameObject("Background", canvas);
    Place(bg, 0, 0, 1280, 720);
    bg->AddComponent<Image>();
    const float w = 1280.f / n, h = 720.f / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            GameObject* b = scene.CreateGameObject("B", canvas);
            Place(b, i * w + 2, j * h + 2, w - 4, h - 4);
            b->AddComponent<Image>();
            b->AddComponent<Button>();
            GameObject* l = scene.CreateGameObject("L", b);
            auto* ui = l->AddComponent<UIRect>();
            ui->SetAnchors({0, 0}, {1, 1});
            ui->SetSizeDelta({0, 0});
            l->AddComponent<Label>();
        }
}

void BM_RaycastGrid(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    BuildGrid(scene, n);
    int k = 0;
    for (auto _ : state) {
        // Walk the screen so hits land early and late in the draw order alike.
        const glm::vec2 p((k * 37) % 1280, (k * 53) % 720);
        ++k;
        benchmark::DoNotOptimize(UIHitTest::ButtonAt(scene, p));
    }
    state.counters["targets"] = 1 + 2 * n * n;
}
BENCHMARK(BM_RaycastGrid)->Arg(5)->Arg(10)->Arg(20);

void BM_ScreenRectDeepChain(benchmark::State& state) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("Canvas");
    parent->AddComponent<Canvas>();
    UIRect* leaf = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        parent = scene.CreateGameObject("E", parent);
        leaf = Place(parent, 1, 1, 1000.f - i, 600.f - i);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(leaf->ScreenRect());
}
BENCHMARK(BM_ScreenRectDeepChain)->Arg(4)->Arg(16);

}  // namespace
