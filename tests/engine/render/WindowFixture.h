#pragma once
// A real window and renderer shared by the tests of one suite: opened once, under xvfb-run (the
// test registration does that) where Mesa's software rasteriser draws; every test skips itself
// where no display can be had. Screenshots go to <build>/screenshots/ for a person to look at.

#include "Engine/Bitmap.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace RenderTest {

inline std::string ScreenshotPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(IDLE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A pixel by screen coordinates (origin bottom-left), from an image stored top row first.
inline glm::u8vec4 At(const Engine::Bitmap& image, glm::vec2 screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
    const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
    return image.Pixel(x, y);
}

class WindowFixture : public ::testing::Test {
protected:
    // Opens the suite's window (from SetUpTestSuite); on failure every test skips with the reason.
    static void OpenWindow(const char* title) {
        std::string reason;
        if (!Engine::Window::HasDisplay(&reason)) {
            s_skipReason = reason;
            return;
        }
        s_window = std::make_unique<Engine::Window>();
        Engine::WindowSettings settings;
        settings.title = title;
        settings.vsync = false;
        if (!s_window->Create(settings)) {
            s_skipReason = s_window->lastError();
            s_window.reset();
            return;
        }
        s_renderer = std::make_unique<Engine::Renderer>();
        if (!s_renderer->Init()) s_renderer.reset();
    }
    static void TearDownTestSuite() {
        s_renderer.reset();
        s_window.reset();
    }
    // A suite's own SetUp calls this first and returns when Ready() is false.
    void SetUp() override {
        if (!s_window) GTEST_SKIP() << s_skipReason;
        ASSERT_TRUE(s_renderer) << "the renderer failed to start";
        Engine::Time::Reset();
        Engine::Scene::SetCurrent(&scene);
    }
    void TearDown() override { Engine::Scene::SetCurrent(nullptr); }
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    Engine::Renderer& renderer() { return *s_renderer; }
    Engine::Window& window() { return *s_window; }
    glm::ivec2 size() { return s_window->drawableSize(); }

    Engine::Scene scene;
    static inline std::unique_ptr<Engine::Window> s_window;
    static inline std::unique_ptr<Engine::Renderer> s_renderer;
    static inline std::string s_skipReason;
};

}  // namespace RenderTest
