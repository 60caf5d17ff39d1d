#pragma once
// The guide to the player's next goal, shown while the game is played: a bobbing 3D arrow (the
// child "Arrow") over one place of the world, chosen again a few times a second:
//   - the stack of a resource a customer asks for, when the player carries nothing;
//   - the machine whose customer asks for what the player carries;
//   - otherwise the cheapest locked tile that can be bought (the one the player can afford
//     first), the nearest of equal ones.
// The HUD reads the goal for its marker at the screen's edge and its short hint line.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class AICustomer;

enum class GoalKind { None, Stack, Machine, Tile };

const char* GoalKindName(GoalKind kind);

// What the choice looks at, gathered from the world.
struct GoalSituation {
    struct Request {
        std::string resource;    // the pool id asked for
        glm::vec3 stack{0.f};    // the stack element that hands it out
        glm::vec3 machine{0.f};  // the machine the customer works on
    };
    struct Tile {
        int left = 0;  // coins still to pay
        glm::vec3 position{0.f};
    };
    glm::vec3 player{0.f};
    std::vector<std::string> carried;  // pool ids the player carries, any order
    std::vector<Request> requests;     // open requests only
    std::vector<Tile> tiles;           // locked tiles that can be bought now
    int coins = 0;
};

struct Goal {
    GoalKind kind = GoalKind::None;
    glm::vec3 target{0.f};
    std::string resource;    // the stack's or the machine's resource; empty for a tile
    bool affordable = true;  // a tile: the coins pay for what is left of it
};

// The goal for a situation, by the rules above.
Goal ChooseGoal(const GoalSituation& situation);

class GoalGuide : public Engine::Component {
public:
    static constexpr float c_refreshSeconds = 0.2f;  // real seconds between two choices
    static constexpr float c_arrowHeight = 3.2f;     // world units over the goal
    static constexpr float c_bobHeight = 0.35f;      // world units up and down
    static constexpr float c_bobSpeed = 4.f;         // radians a second
    static constexpr float c_sameTileDistance = 1.f;  // world units: a goal on that tile

    const Goal& Current() const { return m_goal; }
    // The goal was chosen while the game was played (a goal of None otherwise).
    bool Active() const { return m_active; }
    // The string key of the hint line for the goal: "guide.stack", "guide.machine",
    // "guide.tile", or empty.
    const char* HintKey() const;

    void Start() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("m_arrow", m_arrow);
    }

private:
    void Gather();
    void PlaceArrow();
    // The goal is that tile (its centre within c_sameTileDistance of the goal's target).
    bool GoalIsTile(const Engine::GameObject* tile) const;

    Engine::Handle<Engine::GameObject> m_arrow;
    GoalSituation m_situation;
    std::vector<AICustomer*> m_customers;  // kept between choices: no allocation once grown
    Goal m_goal;
    bool m_active = false;
    float m_sinceRefresh = c_refreshSeconds;
    float m_bob = 0.f;
};
