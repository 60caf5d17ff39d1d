/*
 * Checks that an InputSystem in a scene advances the shared Input before components get their
 * Update. A small component writes down what it sees in each frame, and the test compares the list
 * after four frames.
 */
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Notes what its Update sees of the input.
struct Reader : Component {
    std::vector<std::string> seen;
    void Update() override {
        std::string s =
            Input::touchCount() ? std::to_string(static_cast<int>(Input::GetTouch(0).phase)) : "-";
        // GetKeyDown holds for a single frame, so the S may appear in the first entry and in no
        // later one.
        if (Input::GetKeyDown(Engine::Key::S)) s += "S";
        seen.push_back(s);
    }
};

TEST(InputSystemTest, UpdateSeesWhatWasFedBeforeTheFrame) {
    // Input is static and outlives the scene, so it is cleared before and after to keep tests
    // apart.
    Input::Reset();
    Scene scene;
    scene.AddSystem<InputSystem>();
    auto* reader = scene.CreateGameObject("Reader")->AddComponent<Reader>();

    Input::FeedTouch(0, Engine::TouchPhase::Began, {10, 10});
    Input::FeedKeyPress(Engine::Key::S);
    scene.Frame(1.f / 60);
    scene.Frame(1.f / 60);
    Input::FeedTouch(0, Engine::TouchPhase::Ended, {10, 10});
    scene.Frame(1.f / 60);
    scene.Frame(1.f / 60);
    // Began with the key down, Stationary, Ended, gone.
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"0S", "2", "3", "-"}));
    Input::Reset();
}

}  // namespace
