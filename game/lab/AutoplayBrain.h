#pragma once
// The autoplay bot's decisions. The bot reads the scene into an AutoplaySnapshot, as a player
// reads the screen (who waits for what, where the stacks, machines, coins and buyable tiles
// are, what the hire view offers), and the brain picks what to do next: where to walk, or
// which button of the hire view to press. It never touches the game itself; the bot carries a
// decision out through the virtual stick and the views' buttons.
//
// Its habits, in order of priority:
//  - fetch: while a waiting customer asks for something nobody carries yet and the back has
//    room, stand at the stack of that item until the back holds what the queue asks for;
//  - serve: carry what is on the back to the machines of the customers who asked for it;
//  - collect: walk to coins left on the ground;
//  - hire: open the hire view and buy a worker level when one costs no more than half the
//    cheapest tile still to pay, or when no tile is left (a worker earns for ever, but each
//    level adds less, and tiles open the machines and stacks the workers work on), at most
//    c_hiresPerTile levels between two tiles; the first c_earlyLevels levels of a kind whose
//    resource has a stack open are bought as soon as they are affordable, and the coins are
//    kept for them rather than spent on tiles (a worker pays for itself within a minute or
//    two);
//  - pay: stand on the most worthwhile buyable tile while coins last: the cheapest one that
//    reveals a machine or a stack, unless a plain tile costs less than half of it.
// A decision taken (fetching, serving, paying) is kept until its end, so the bot does not turn
// back and forth when a new customer appears.

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AutoplaySnapshot {
    struct Request {
        glm::vec2 machine{0.f};  // where the customer works out
        std::string item;        // what it asks for
    };
    struct Stack {
        glm::vec2 position{0.f};
        std::string item;
    };
    struct Tile {
        std::string name;
        glm::vec2 position{0.f};
        int left = 0;     // coins still to pay
        int reveals = 0;  // machines and stacks that appear with it
        bool reachable = true;
    };
    struct Hire {
        std::string worker;
        std::string resource;  // what the kind carries
        int price = 0;         // next level; 0 or less: no further level
        int level = 0;
    };

    glm::vec2 player{0.f};
    std::vector<std::string> carried;  // item ids on the player's back
    int capacity = 0;                  // items the back holds
    int coins = 0;
    std::vector<Request> requests;  // waiting customers with an open request
    std::vector<Stack> stacks;      // stacks on the unlocked ground
    std::vector<Tile> tiles;        // buyable tiles
    std::vector<glm::vec2> coinsOnGround;
    // The hire view's offers as last read, and whether it is open now.
    std::optional<std::vector<Hire>> hires;
    bool hireViewOpen = false;
};

struct AutoplayDecision {
    enum class Kind { Idle, Fetch, Serve, Collect, Pay, OpenHire, BuyHire, CloseHire };
    Kind kind = Kind::Idle;
    glm::vec2 point{0.f};  // where to walk (Fetch, Serve, Collect, Pay)
    std::string target;    // the item (Fetch, Serve), the tile (Pay) or the worker (BuyHire)
};

const char* DecisionName(AutoplayDecision::Kind kind);

class AutoplayBrain {
public:
    // What the waiting customers ask for: item ids in order, each with how many.
    using Demand = std::vector<std::pair<std::string, int>>;

    // Coins from which the bot opens the hire view once to read its offers.
    static constexpr int c_firstHireLook = 20;
    // Worker levels bought at most between two tiles, while tiles are left.
    static constexpr int c_hiresPerTile = 2;
    // Levels of a kind bought as soon as they are affordable once its resource's stack is open.
    static constexpr int c_earlyLevels = 2;
    // Game seconds the bot stands at a stack that gives it nothing before it gives up.
    static constexpr double c_stuckSeconds = 6.0;
    // Game seconds at a machine (within c_atMachineDistance: its body stops the player short of
    // its centre) with a request still open before the bot steps out of its zone and in again,
    // and how far from the machine it steps.
    static constexpr double c_serveWaitSeconds = 1.0;
    static constexpr float c_atMachineDistance = 4.f;
    static constexpr float c_stepOutDistance = 6.f;

    AutoplayDecision Decide(const AutoplaySnapshot& view, double now);

    // The tile worth paying into next, or none.
    static const AutoplaySnapshot::Tile* BestTile(const AutoplaySnapshot& view);
    // The hire worth buying now, or none.
    static const AutoplaySnapshot::Hire* BestHire(const AutoplaySnapshot& view);

    // One of the first levels of a kind whose resource has a stack open.
    static bool IsEarlyHire(const AutoplaySnapshot& view, const AutoplaySnapshot::Hire& hire);
    // Whether coins are kept for such a level that is not affordable yet.
    static bool SavingForHire(const AutoplaySnapshot& view);

private:
    bool HireAllowed(const AutoplaySnapshot& view) const;
    std::optional<AutoplayDecision> KeepFetching(const AutoplaySnapshot& view, double now);
    std::optional<AutoplayDecision> Serve(const AutoplaySnapshot& view) const;
    std::optional<AutoplayDecision> StartFetching(const AutoplaySnapshot& view, double now);
    AutoplayDecision StepInAndOut(const AutoplayDecision& serve, double now);

    AutoplayDecision::Kind m_mode = AutoplayDecision::Kind::Idle;
    std::string m_target;
    std::size_t m_carriedWhenChecked = 0;
    double m_lastProgress = 0.0;
    // Whether the hire view has been opened once to read its offers.
    bool m_hireLooked = false;
    // An item whose stack gave nothing for a while is left alone until m_stuckUntil.
    std::string m_stuckItem;
    double m_stuckUntil = 0.0;
    glm::vec2 m_player{0.f};
    double m_atMachineSince = -1.0;  // game time the bot reached the machine it serves
    bool m_steppingOut = false;
    int m_hiresSinceTile = 0;  // worker levels bought since the last tile
    Demand m_demand;           // read from the snapshot at each decision
};
