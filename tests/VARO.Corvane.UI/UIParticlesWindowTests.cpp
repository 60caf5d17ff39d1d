// UI particles through a real window (under xvfb-run, as the registration does): coins of a
// burst show where the UI lays them out, as coins, and not a second time in the world. Skipped
// where no display can be had; the screenshot goes to <build>/screenshots/.

#include "Engine/Bitmap.h"
#include "Engine/Camera.h"
#include "Engine/Canvas.h"
#include "Engine/EffectsDrawing.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/Time.h"
#include "Engine/UIDrawing.h"
#include "Engine/UIParticleRenderer.h"
#include "Engine/UIRect.h"
#include "Engine/UISprites.h"
#include "Engine/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace Engine;

namespace {

glm::u8vec4 At(const Bitmap& image, glm::vec2 screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
    const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
    return image.Pixel(x, y);
}

bool IsGold(glm::u8vec4 p) {
    return p.r > 200 && p.g > 140 && p.b < 110;
}

TEST(UIParticlesWindow, CoinsShowWhereTheUILaysThemOut) {
    std::string reason;
    if (!Window::HasDisplay(&reason)) GTEST_SKIP() << reason;
    Window window;
    WindowSettings settings;
    settings.title = "ui particles";
    settings.vsync = false;
    ASSERT_TRUE(window.Create(settings)) << window.lastError();
    Renderer renderer;
    ASSERT_TRUE(renderer.Init());
    Time::Reset();
    UISprites::Reset();
    Scene scene;
    Scene::SetCurrent(&scene);
    const glm::ivec2 size = window.drawableSize();
    Screen::SetResolution(size.x, size.y);

    GameObject* camGo = scene.CreateGameObject("Camera");
    camGo->transform().SetPosition({0, 0, -10});
    camGo->transform().LookAt({0, 0, 0});
    camGo->AddComponent<Camera>()->SetBackgroundColor(*Color::FromHex("#8FD0F2"));

    GameObject* hud = scene.CreateGameObject("Hud");
    hud->AddComponent<Canvas>();
    GameObject* burst = scene.CreateGameObject("Burst", hud);
    auto* ui = burst->AddComponent<UIRect>();
    ui->SetAnchors({0, 0}, {0, 0});
    ui->SetAnchoredPosition({400, 300});
    ui->SetSizeDelta({10, 10});
    auto* system = burst->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    auto* particles = burst->AddComponent<UIParticleRenderer>();
    particles->scale = 4.f;
    particles->sprite = "coin";
    // Three coins at (-50, 0), (0, 0) and (50, 25) particle units from the pivot: 200 px apart.
    std::vector<Particle> coins;
    for (glm::vec3 p : {glm::vec3(-50, 0, 0), glm::vec3(0, 0, 0), glm::vec3(50, 25, 0)}) {
        Particle c;
        c.position = p;
        c.size = 12.f;
        c.color = Color::White();
        c.startLifetime = c.remainingLifetime = 5.f;
        coins.push_back(c);
    }
    system->SetParticles(coins);

    window.PollEvents();
    DrawUI(scene, renderer);
    DrawEffects(scene, renderer);
    renderer.Render(scene, size);
    const Bitmap image = renderer.ReadPixels();
    window.SwapBuffers();
    const auto dir = std::filesystem::path(IDLE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    WritePng((dir / "ui-particles.png").string(), image);

    const float s = hud->GetComponent<Canvas>()->scaleFactor();
    for (glm::vec2 coin : {glm::vec2(200, 300), glm::vec2(400, 300), glm::vec2(600, 400)})
        EXPECT_TRUE(IsGold(At(image, coin * s))) << coin.x << ", " << coin.y;
    // Between them the sky, and no billboard of the same particles at the world's origin.
    EXPECT_FALSE(IsGold(At(image, glm::vec2(300, 300) * s)));
    EXPECT_FALSE(IsGold(At(image, glm::vec2(size) * 0.5f)));
    Scene::SetCurrent(nullptr);
    Screen::Reset();
}

}  // namespace
