#pragma once
// Random touches mixed into the autoplay bot's play (`game --autoplay --chaos P`): on a share
// P of the frames, when no gesture of its own is under way, it begins one through the input a
// player has:
//  - a tap at a random screen point (the finger down, lifted one to six frames later);
//  - a drag from a random point to another, over 6 to 90 frames;
//  - a press on a random button that can be pressed now (a view's, the HUD's), the finger
//    down on a random point of the button's rectangle and lifted there;
//  - the virtual stick pushed a random way for 6 to 90 frames.
// Touches go through the input layer as finger 0, so the views, the touch stick and the
// presses on the world hear them as they hear a finger. The generator is its own, seeded with
// the run's seed: the game's shared generator draws what it would without the touches, and
// the same seed gives the same touches.

#include <glm/vec2.hpp>

#include <cstdint>
#include <random>

namespace Engine {
class Scene;
}
class ScriptedStick;

class AutoplayChaos {
public:
    struct Counts {
        long long taps = 0, drags = 0, buttons = 0, sticks = 0;
    };

    AutoplayChaos(Engine::Scene& scene, ScriptedStick& stick, double share, std::uint64_t seed);

    // One frame, at its end (touches fed now are seen from the next frame). Returns whether a
    // stick push began in this frame: the bot's own walk, on the same stick, gives way.
    bool Step();
    // Whether the stick is pushed by a gesture of this (the bot leaves the stick alone).
    bool HoldsStick() const { return m_gesture == Gesture::Stick; }
    const Counts& counts() const { return m_counts; }

private:
    enum class Gesture { None, Tap, Drag, Stick };

    void Begin();
    bool BeginButtonPress();
    glm::vec2 RandomPoint();
    double Uniform(double from, double to);
    int Frames(int from, int to);

    Engine::Scene& m_scene;
    ScriptedStick& m_stick;
    double m_share;
    std::mt19937_64 m_random;
    Gesture m_gesture = Gesture::None;
    int m_framesLeft = 0;   // frames until the finger is lifted (the stick let go)
    glm::vec2 m_at{0.f};    // the finger's point
    glm::vec2 m_step{0.f};  // a drag's move per frame
    Counts m_counts;
};
