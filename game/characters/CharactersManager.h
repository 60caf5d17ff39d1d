#pragma once
// Owns the player: places it when the world is built, hands it its controls when a game
// starts, and saves and restores its position between launches. The hired workers join this
// manager with the worker side (their re-hiring at Init and their "c_position_" + worker id
// keys).
//
// A position is stored under "c_position_" + id as "x;z", each the float text of FloatText.h
// ("12.5;-3.25"); the height is not stored. Reading takes the first two parts and gives
// (x, 0, z); the warp puts the character back on the walkable surface. An empty text leaves
// the character at its spawn, and so does one that does not read (which is logged).

#include "Engine/Object.h"
#include "IGameCharacters.h"
#include "Varo/Core/SingletonMB.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>

class Player;

class CharactersManager : public Varo::Core::SingletonMB<CharactersManager>,
                          public IGameCharacters {
public:
    // The preference key of the player's position.
    static std::string PlayerPositionKey();

    // Initialises the player, warps it to the world's spawn, then restores the saved position.
    void Init() override;
    // Gives the player its controls.
    void StartGame() override;

    // Stores the player's position (the world's save then writes the store to disk).
    void SaveCharactersPosition();
    // Warps the player to its stored position, when one is stored.
    void LoadCharactersPosition();

    // Adds m_timeAddedPerRewarded seconds of special mode; nothing counts it down.
    void AddSpecialTime();
    bool IsInSpecialMode() const { return m_specialTimeLeft > 0.f; }
    float SpecialTimeLeft() const { return m_specialTimeLeft; }

    Player* GetPlayer() const;

    // The stored text of a position, and its reading back; none when the text does not hold
    // two numbers separated by ';'.
    static std::string PositionToText(const glm::vec3& position);
    static std::optional<glm::vec3> TextToPosition(std::string_view text);

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_player", m_player);
        v("m_timeAddedPerRewarded", m_timeAddedPerRewarded);
    }

private:
    Engine::Handle<Player> m_player;
    float m_timeAddedPerRewarded = 120.f;  // seconds
    float m_specialTimeLeft = 0.f;         // seconds
};
