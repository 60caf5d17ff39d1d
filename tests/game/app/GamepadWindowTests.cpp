// A plain windowed run of the game (no input script) with a gamepad: SDL's virtual gamepad,
// plugged in before the window opens, pushes its left stick up while the game plays, and the
// player walks. The keyboard's share runs the binary under xdotool (tests/e2e).

#include "Engine/Log.h"
#include "app/GameApp.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GamepadWindow, TheLeftStickWalksThePlayerInAPlainWindowedRun) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_TRUE(joystick) << SDL_GetError();

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gamepad-window-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string dump = (dir / "dump.json").string();
    const std::string scene = std::string(IDLE_E2E_DATA_DIR) + "/WalkScene.json";

    // The stick goes up a moment after the window opened and back to rest 1.5 s later.
    std::atomic<bool> done{false};
    std::thread pad([&] {
        const auto wait = [&](int ms) {
            for (int i = 0; i < ms / 10 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        wait(1500);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);
        wait(1500);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    });
    std::vector<std::string> args = {"game",      "--data-dir", dir.string(),   "--scene", scene,
                                     "--seconds", "5",          "--dump-state", dump};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    GameApp app;
    const int status = app.Run(static_cast<int>(argv.size()), argv.data());
    done = true;
    pad.join();
    Engine::Log::RemoveAllSinks();
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);

    ASSERT_EQ(status, 0);
    std::ifstream in(dump);
    ASSERT_TRUE(in) << "no dump at " << dump;
    const auto state = nlohmann::json::parse(in);
    std::filesystem::remove_all(dir);
    const auto& p = state.at("player").at("position");
    // The stick's up walks the player along +z from (-10, 0, 0) for about 1.5 s.
    EXPECT_GT(p[2].get<float>(), 3.f) << state.dump();
    EXPECT_NEAR(p[0].get<float>(), -10.f, 0.05f);
}

}  // namespace
