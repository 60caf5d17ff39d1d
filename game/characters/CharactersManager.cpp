/*
 * Prepares the player, passes the game start on to it, and moves its position to and from the save
 * store as text. Saving and loading share one key and one text format, and both do nothing when
 * the save manager or the player is absent. Special time is a plain counter that Init sets back to
 * zero and rewards add to.
 */
#include "CharactersManager.h"

#include "ConstantKeys.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "FloatText.h"
#include "IGameWorld.h"
#include "Player.h"
#include "Varo/Core/SaveManager.h"

using Varo::Core::SaveManager;

std::string CharactersManager::PlayerPositionKey() {
    return std::string(ConstantKeys::PP_CharacterPosition) + "player";
}

// The spawn warp comes before loading so that it stands when no readable position is stored; a
// readable one then overrides it.
void CharactersManager::Init() {
    // The hired workers' list starts empty here, once workers exist.
    if (Player* player = m_player.Get()) {
        player->Init();
        IGameWorld* world = scene().FindObjectOfType<IGameWorld>();
        if (world)
            player->WarpTo(world->GetPlayerSpawn());
        else
            Engine::Log::Warning("CharactersManager: no world in the scene; the player stays put");
    } else {
        Engine::Log::Warning("CharactersManager: no player set");
    }
    // The stored workers are re-hired here, before their positions are restored.
    LoadCharactersPosition();
    m_specialTimeLeft = 0.f;
}

void CharactersManager::StartGame() {
    if (Player* player = m_player.Get()) player->StartGame();
}

void CharactersManager::SaveCharactersPosition() {
    SaveManager* save = SaveManager::Instance();
    Player* player = m_player.Get();
    if (!save || !player) return;
    save->SetString(PlayerPositionKey(), PositionToText(player->transform().position()));
    // Each hired worker's position follows under "c_position_" + its worker id.
}

void CharactersManager::LoadCharactersPosition() {
    SaveManager* save = SaveManager::Instance();
    Player* player = m_player.Get();
    if (!save || !player) return;
    const std::string key = PlayerPositionKey();
    const std::string text = save->GetString(key, "");
    // An empty text counts as nothing stored, so it is passed over without the warning that
    // unreadable text gets.
    if (text.empty()) return;
    if (const auto position = TextToPosition(text))
        player->WarpTo(*position);
    else
        Engine::Log::Warning("CharactersManager: unreadable position \"" + text + "\" under " +
                             key);
    // The hired workers go to their kinds' stored positions here.
}

void CharactersManager::AddSpecialTime() {
    m_specialTimeLeft += m_timeAddedPerRewarded;
}

Player* CharactersManager::GetPlayer() const {
    return m_player.Get();
}

std::string CharactersManager::PositionToText(const glm::vec3& position) {
    return FloatToText(position.x) + ";" + FloatToText(position.z);
}

std::optional<glm::vec3> CharactersManager::TextToPosition(std::string_view text) {
    const auto first = text.find(';');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = text.find(';', first + 1);
    const auto x = TextToFloat(text.substr(0, first));
    // For "1;2;3", first is 1 and second is 3, so z reads one character, "2". Without a second
    // ';', as in "12.5;-3.25", it reads to the end.
    const auto z = TextToFloat(text.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    if (!x || !z) return std::nullopt;
    return glm::vec3(*x, 0.f, *z);
}
