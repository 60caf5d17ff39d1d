#pragma once
// The characters manager: owns the player and the hired workers. At boot it places the player
// at the world's spawn, re-hires the stored workers at their levels and restores the saved
// positions; it saves those positions whenever the world saves.
//
// Preference keys: "c_position_player" and "c_position_" + worker id hold "x;z" (the height is
// not stored; a warp puts the character back on the walkable surface). Units of one kind share
// their key, so the last unit of a kind saved wins and all of them come back at that point.
//
// Special mode: a rewarded "+ TIME" adds m_timeAddedPerRewarded seconds. The time left counts
// down in game time (so it stands still while the time scale is 0, as in the settings view);
// while it runs the player and every unit walk c_specialSpeedFactor times faster and every
// payout is doubled. It is not saved: Init sets it to 0.

#include "Engine/Object.h"
#include "Varo/Core/SingletonMB.h"
#include "demand/WorkersData.h"
#include "flow/IGameCharacters.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AIWorker;
class Player;

class CharactersManager : public Varo::Core::SingletonMB<CharactersManager>,
                          public IGameCharacters {
public:
    static constexpr const char* c_spawnSmoke = "ai_spawn_smoke";
    static constexpr float c_specialSpeedFactor = 1.5f;
    static constexpr int c_specialPayoutMultiplier = 2;

    // Places the player and re-hires the stored workers (no smoke), then restores positions.
    // Once per scene: a second call only logs a warning.
    void Init() override;
    // Hires one unit of the kind at that level near the player, with smoke when fx.
    AIWorker* AddWorker(const WorkerData& data, int level, bool fx);
    // The first hired unit of that kind, or none.
    AIWorker* GetWorkerFromId(std::string_view workerId) const;
    // Dismisses the stone units of that room and resets their kinds' levels to 0.
    void RemoveStoneWorker(std::string_view room);
    void SaveCharactersPosition() override;
    void LoadCharactersPosition();
    // Adds m_timeAddedPerRewarded seconds of special mode.
    void AddSpecialTime();
    // Counts special mode down by the frame's game time; the player's speed follows it.
    void Update() override;
    // Gives the player its controls.
    void StartGame() override;

    Player* GetPlayer() const;
    const std::vector<Engine::Handle<AIWorker>>& Characters() const { return m_workers; }
    bool IsInSpecialMode() const { return m_specialTimeLeft > 0.f; }
    float SpecialTimeLeft() const { return m_specialTimeLeft; }
    float TimeAddedPerRewarded() const { return m_timeAddedPerRewarded; }
    // The walking speed factor and the payout multiplier now (1 outside special mode).
    float SpeedFactor() const { return IsInSpecialMode() ? c_specialSpeedFactor : 1.f; }
    int PayoutMultiplier() const { return IsInSpecialMode() ? c_specialPayoutMultiplier : 1; }

    // The preference key of the player's position.
    static std::string PlayerPositionKey();
    // The stored text of a position ("x;z", each as FloatToText writes it) and its reading
    // back; none when the text does not hold two finite numbers separated by ';'.
    static std::string PositionToText(const glm::vec3& position);
    static std::optional<glm::vec3> TextToPosition(std::string_view text);

    template <class V>
    void Visit(V& v) {
        SingletonMB<CharactersManager>::Visit(v);
        v("m_player", m_player);
        v("m_timeAddedPerRewarded", m_timeAddedPerRewarded);
    }

private:
    Engine::Handle<Player> m_player;
    float m_timeAddedPerRewarded = 120.f;  // seconds of special mode per rewarded grant
    std::vector<Engine::Handle<AIWorker>> m_workers;
    float m_specialTimeLeft = 0.f;  // seconds
    bool m_initialised = false;
};
