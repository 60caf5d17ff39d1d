// The window's focus and the sound: a window that goes to the background mutes every sound
// (and the game pauses), and coming back in front lifts the mute. The device is SDL's "dummy"
// driver, so the run plays through the device path without a sound card.

#include "Engine/AudioEngine.h"
#include "Engine/Log.h"
#include "app/GameApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void PushFocus(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

TEST(AudioFocusWindow, LosingTheFocusMutesAndRegainingItLiftsTheMute) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("audio-focus-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::vector<std::string> args = {"game",
                                     "--data-dir",
                                     dir.string(),
                                     "--scene",
                                     std::string(IDLE_E2E_DATA_DIR) + "/LevelSandbox.json",
                                     "--seconds",
                                     "30"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    GameApp app;
    ASSERT_TRUE(app.Start(static_cast<int>(argv.size()), argv.data()));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(app.Step());
    Engine::AudioEngine* audio = Engine::AudioEngine::Current();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->HasDevice());
    EXPECT_TRUE(audio->IsOpen(Engine::AudioBus::Interface));

    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(app.Step());
    EXPECT_TRUE(audio->IsMuted(Engine::AudioMute::FocusLost));
    EXPECT_FALSE(audio->IsOpen(Engine::AudioBus::Interface));

    PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(app.Step());
    EXPECT_FALSE(audio->IsMuted(Engine::AudioMute::FocusLost));
    EXPECT_TRUE(audio->MuteNames().empty());

    app.Finish();
    Engine::Log::RemoveAllSinks();
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
}

}  // namespace
