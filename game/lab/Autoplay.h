#pragma once
// The autoplay bot (`game --autoplay`): plays the level as a good player would, through the
// player's own input. Each frame it reads the scene into a snapshot (what a player sees on
// the screen), lets AutoplayBrain decide, and carries the decision out: walks by steering the
// scripted virtual stick along the navigation mesh (ScriptedWalk, as the script's walk_to),
// and presses the views' buttons through their press path (the menu's tap-to-start, the HUD's
// hire button, the carts' buy buttons, the hire view's close button). It never calls the
// game's own code to earn, pay or hire.
//
// With chaos (`--chaos P`), random touches, button presses and stick pushes are mixed in
// (AutoplayChaos); the bot gives way while a push has the stick, closes the settings view a
// press opened (it pauses the game), and plays on from wherever the touches left it.
//
// It also keeps the record the report is made of: when each tile unlocked, the coins every
// game second, the customers served and lost, the workers' levels as they change.

#include "Engine/SceneSystem.h"
#include "lab/AutoplayBrain.h"
#include "lab/AutoplayChaos.h"
#include "lab/AutoplayReport.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Engine {
class Scene;
}
class ScriptedStick;
class ScriptedWalk;

class Autoplay : public Engine::SceneSystem {
public:
    // Coins are walked to only when the way there ends this close to them.
    static constexpr float c_reachDistance = 1.5f;
    // A walk gives up after this long (it is planned again on the next decision).
    static constexpr double c_walkTimeout = 20.0;

    Autoplay(Engine::Scene& scene, ScriptedWalk& walk, ScriptedStick& stick);

    void OnEndOfFrame() override;
    // Mixes random touches into the play on a share of the frames (0 for none).
    void SetChaos(double share, std::uint64_t seed);

    // What the bot sees now.
    AutoplaySnapshot ReadSnapshot() const;
    // The record, with the touches mixed in so far.
    AutoplayRecord Record() const;

private:
    void LeaveMenu();
    void Play();
    void Carry(const AutoplayDecision& decision);
    void CarryOut(const AutoplayDecision& decision);
    void WalkTowards(const glm::vec2& point);
    void ReadHireView();
    // Closes the settings view when it is open (true: the frame is spent on it).
    bool CloseSettings();
    // Records what changed; playing once the game state is reached.
    void Observe(bool playing);
    bool Reachable(const glm::vec2& from, const glm::vec2& to) const;

    Engine::Scene& m_scene;
    ScriptedWalk& m_walk;
    ScriptedStick& m_stick;
    AutoplayBrain m_brain;
    AutoplayRecord m_record;
    std::unique_ptr<AutoplayChaos> m_chaos;
    bool m_chaosHeldStick = false;  // a chaos push had the stick at the last frame
    std::optional<std::vector<AutoplaySnapshot::Hire>> m_hires;
    glm::vec2 m_walkTarget{0.f};
    bool m_hasWalkTarget = false;
    AutoplayDecision::Kind m_lastKind = AutoplayDecision::Kind::Idle;
    double m_nextSample = 0.0;
    std::set<std::string> m_unlocked;           // tiles seen unlocked
    std::map<std::string, bool> m_customers;    // customers with an open request: filled yet
    std::map<std::string, int> m_workerLevels;  // last recorded level of each worker kind
    bool m_started = false;
    bool m_wasWalking = false;
    long long m_liftedFrame = -1;  // frame the finger was last lifted
};
