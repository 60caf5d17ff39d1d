/*
 * Sets up the player and the hired units at boot, runs special mode's clock, and carries positions
 * to and from the save. Init places the player, hires units for the stored levels through
 * AddWorker, then lets LoadCharactersPosition move those with a stored position. Characters are
 * held through handles, so each use fetches the pointer again and skips a missing object. Without
 * a save manager no position is stored or restored, and without an AI manager Init hires nobody.
 */
#include "demand/CharactersManager.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/FX/Particles/ParticleManager.h"
#include "characters/Player.h"
#include "demand/AIManager.h"
#include "demand/AIWorker.h"
#include "flow/ConstantKeys.h"
#include "flow/FloatText.h"
#include "flow/IGameWorld.h"

#include <cmath>

using Varo::Core::SaveManager;

namespace {

constexpr std::string_view c_playerId = "player";

std::string PositionKey(std::string_view id) {
    return std::string(ConstantKeys::PP_CharacterPosition) + std::string(id);
}

}  // namespace

std::string CharactersManager::PlayerPositionKey() {
    return PositionKey(c_playerId);
}

std::string CharactersManager::PositionToText(const glm::vec3& position) {
    return FloatToText(position.x) + ";" + FloatToText(position.z);
}

// Text after a second ';' is ignored: "4;7;9" splits at 1 and 3 and gives x 4, z 7. Without any
// ';' there is no z to read, so the result is none.
std::optional<glm::vec3> CharactersManager::TextToPosition(std::string_view text) {
    const std::size_t first = text.find(';');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find(';', first + 1);
    const auto x = TextToFloat(text.substr(0, first));
    const auto z =
        TextToFloat(second == std::string_view::npos ? text.substr(first + 1)
                                                     : text.substr(first + 1, second - first - 1));
    // "NaN" and "INF" read as floats, but no character can stand there.
    if (!x || !z || !std::isfinite(*x) || !std::isfinite(*z)) return std::nullopt;
    return glm::vec3(*x, 0.f, *z);
}

Player* CharactersManager::GetPlayer() const {
    return m_player.Get();
}

void CharactersManager::Init() {
    if (m_initialised) {
        // A second "loading" must not hire the stored workers again.
        Engine::Log::Warning("CharactersManager: already initialised");
        return;
    }
    m_initialised = true;
    m_workers.clear();
    // The player is warped before the hiring below because AddWorker places each unit around the
    // player's current position.
    if (Player* player = m_player.Get()) {
        player->Init();
        if (IGameWorld* world = scene().FindObjectOfType<IGameWorld>())
            player->WarpTo(world->GetPlayerSpawn());
        else
            Engine::Log::Warning("CharactersManager: no world in the scene; the player stays put");
    } else {
        Engine::Log::Warning("CharactersManager: no player set");
    }
    if (AIManager* ai = AIManager::Instance()) {
        for (const WorkerData& entry : ai->WorkersConfig().Workers) {
            // Customer kinds are never hired; their stored level is ignored with a warning.
            const int level = ai->GetWorkerLevel(entry.WorkerId);
            if (level <= 0) continue;
            // A stored level of 3 means three units of level 1 for such a kind, and a single unit
            // of level 3 for the others.
            if (entry.OneUnitPerLevel)
                for (int i = 0; i < level; ++i)
                    AddWorker(entry, 1, false);
            else
                AddWorker(entry, level, false);
        }
    }
    // Runs after the hiring, since it can only move units already in m_workers; a character
    // without stored text keeps its spawn place.
    LoadCharactersPosition();
    m_specialTimeLeft = 0.f;
    if (Player* player = m_player.Get()) player->SetSpeedBoost(1.f);
}

// Clones the kind's template under this manager's object; returns null when there is no template
// or the copy lacks an AIWorker.
AIWorker* CharactersManager::AddWorker(const WorkerData& data, int level, bool fx) {
    AIWorker* templateWorker = data.Worker.Get();
    if (!templateWorker) {
        Engine::Log::Warning("CharactersManager: worker kind \"" + data.WorkerId +
                             "\" has no template");
        return nullptr;
    }
    Engine::GameObject* copy = scene().Instantiate(templateWorker->gameObject(), &gameObject());
    AIWorker* unit = copy ? copy->GetComponent<AIWorker>() : nullptr;
    if (!unit) return nullptr;
    Player* player = m_player.Get();
    const glm::vec3 p = player ? player->transform().position() : transform().position();
    // Each offset stays within one unit on x and z, which spreads units hired in a row instead of
    // piling them on one spot.
    const float a = Engine::Random::Range(-1.f, 1.f);
    const float b = Engine::Random::Range(-1.f, 1.f);
    unit->Init();
    unit->SetData(level, data);
    const glm::vec3 at(p.x + a, p.y, p.z + b);
    unit->WarpTo(at);
    if (fx)
        if (auto* particles = Varo::FX::Particles::ParticleManager::Instance())
            particles->CreateParticle(c_spawnSmoke, at, true);
    m_workers.emplace_back(unit);
    unit->StartWork();
    return unit;
}

AIWorker* CharactersManager::GetWorkerFromId(std::string_view workerId) const {
    for (const auto& handle : m_workers)
        if (AIWorker* unit = handle.Get(); unit && unit->WorkerId() == workerId) return unit;
    return nullptr;
}

void CharactersManager::RemoveStoneWorker(std::string_view room) {
    SaveManager* save = SaveManager::Instance();
    // Walks backwards so that an erase shifts only entries already visited; testing before the
    // decrement ends the loop after index 0 without the body seeing a wrapped unsigned counter.
    for (std::size_t i = m_workers.size(); i-- > 0;) {
        AIWorker* unit = m_workers[i].Get();
        if (!unit || unit->CollectedResource() != "stone" || unit->Room() != room) continue;
        // Init skips kinds at level 0, so the dismissed kind is not hired again at the next boot.
        if (save) save->SetInt(std::string(ConstantKeys::PP_WorkerLevel) + unit->WorkerId(), 0);
        m_workers.erase(m_workers.begin() + static_cast<std::ptrdiff_t>(i));
        scene().Destroy(&unit->gameObject());
    }
}

void CharactersManager::SaveCharactersPosition() {
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    if (Player* player = m_player.Get())
        save->SetString(PlayerPositionKey(), PositionToText(player->transform().position()));
    for (const auto& handle : m_workers)
        if (AIWorker* unit = handle.Get())
            save->SetString(PositionKey(unit->WorkerId()),
                            PositionToText(unit->transform().position()));
}

void CharactersManager::LoadCharactersPosition() {
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    auto restore = [save](Character& character, std::string_view id) {
        const std::string text = save->GetString(PositionKey(id), "");
        if (text.empty()) return;
        if (const auto position = TextToPosition(text))
            character.WarpTo(*position);
        else
            Engine::Log::Warning("CharactersManager: unreadable position \"" + text + "\" under " +
                                 PositionKey(id));
    };
    if (Player* player = m_player.Get()) restore(*player, c_playerId);
    for (const auto& handle : m_workers)
        if (AIWorker* unit = handle.Get()) restore(*unit, unit->WorkerId());
}

// Grants add up: with 30 seconds left, the default 120 makes 150. The time is raised first because
// SpeedFactor reads it.
void CharactersManager::AddSpecialTime() {
    m_specialTimeLeft += m_timeAddedPerRewarded;
    if (Player* player = m_player.Get()) player->SetSpeedBoost(SpeedFactor());
}

void CharactersManager::Update() {
    // Outside special mode nothing is done, so the player's speed is reset once, in the frame
    // where the time runs out.
    if (m_specialTimeLeft <= 0.f) return;
    m_specialTimeLeft -= Engine::Time::deltaTime();
    if (m_specialTimeLeft > 0.f) return;
    // Drops the overshoot, so the next grant counts in full: 0.01 left and a frame of 0.03 would
    // otherwise leave -0.02.
    m_specialTimeLeft = 0.f;
    if (Player* player = m_player.Get()) player->SetSpeedBoost(1.f);
}

void CharactersManager::StartGame() {
    if (Player* player = m_player.Get()) player->StartGame();
}
