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
//
// A frame of the bot allocates nothing once its buffers have grown: the snapshot and the lists
// it reads the scene into are kept from frame to frame, and the way over the mesh is asked
// only for the tiles and coins that can change the decision (the cheapest tiles, the nearest
// coin), and not again while neither the player nor the mesh moved. The decisions are the
// ones a full read of every tile's and coin's way would give.

#include "Engine/Object.h"
#include "Engine/SceneSystem.h"
#include "lab/AutoplayBrain.h"
#include "lab/AutoplayChaos.h"
#include "lab/AutoplayReport.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Engine {
class Scene;
}
class AICustomer;
class AIManager;
class Collectible;
class GroundTile;
class Player;
class ScriptedStick;
class ScriptedWalk;

class Autoplay : public Engine::SceneSystem {
public:
    Engine::SystemSlot Placement() const override { return Engine::SystemSlot::Bot; }
    // Coins are walked to only when the way there ends this close to them.
    static constexpr float c_reachDistance = 1.5f;
    // A walk gives up after this long (it is planned again on the next decision).
    static constexpr double c_walkTimeout = 20.0;

    Autoplay(Engine::Scene& scene, ScriptedWalk& walk, ScriptedStick& stick);

    void OnEndOfFrame() override;
    // Mixes random touches into the play on a share of the frames (0 for none).
    void SetChaos(double share, std::uint64_t seed);

    // What the bot sees now (kept until the next read).
    const AutoplaySnapshot& ReadSnapshot();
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
    bool Reachable(const glm::vec2& from, const glm::vec2& to);
    // Marks the snapshot's tiles reachable or not, as far as the brain reads it: in the order
    // of their price, up to the cheapest reachable one and the cheapest reachable one that
    // reveals something (the others stay unreachable: the brain never looks past those two).
    void CheckTiles();
    // Puts the nearest reachable coin of m_coinPoints into the snapshot (the brain walks only
    // to the nearest).
    void CheckCoins();
    const Player* FindPlayer();
    // Fills m_customerList, once a frame.
    void ReadCustomers(const AIManager& ai);

    // The way's end to a goal, as last asked: asked again only when the player, the goal or
    // the mesh moved.
    struct Reach {
        glm::vec2 from{0.f}, to{0.f};
        std::uint64_t mesh = 0;
        bool reachable = false;
    };
    std::vector<Reach> m_reaches, m_reachesBefore;  // this frame's, the frame before's
    struct CustomerSeen {
        Engine::ObjectId id;
        bool filled = false;
    };

    Engine::Scene& m_scene;
    ScriptedWalk& m_walk;
    ScriptedStick& m_stick;
    AutoplayBrain m_brain;
    Engine::Handle<Player> m_player;          // the player, found once
    AutoplaySnapshot m_view;                  // the snapshot, its storage kept between frames
    std::vector<AICustomer*> m_customerList;  // the AI manager's customers, read once a frame
    long long m_customerListFrame = -1;
    std::vector<std::pair<float, std::size_t>> m_order;  // candidates by price or distance
    std::vector<glm::vec2> m_coinPoints;
    AutoplayRecord m_record;
    std::unique_ptr<AutoplayChaos> m_chaos;
    bool m_chaosHeldStick = false;  // a chaos push had the stick at the last frame
    std::optional<std::vector<AutoplaySnapshot::Hire>> m_hires;
    glm::vec2 m_walkTarget{0.f};
    bool m_hasWalkTarget = false;
    AutoplayDecision::Kind m_lastKind = AutoplayDecision::Kind::Idle;
    double m_nextSample = 0.0;
    std::set<std::string> m_unlocked;                           // tiles seen unlocked, by name
    std::unordered_set<const GroundTile*> m_tilesSeenUnlocked;  // the same, read once each
    std::vector<CustomerSeen> m_customers, m_customersNow;      // customers with an open request
    std::map<std::string, int> m_workerLevels;  // last recorded level of each worker kind
    bool m_started = false;
    bool m_wasWalking = false;
    long long m_liftedFrame = -1;  // frame the finger was last lifted
};
