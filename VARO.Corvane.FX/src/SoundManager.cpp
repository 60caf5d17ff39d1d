/*
 * Turns a JSON bank into sounds registered with the engine's audio, then relays play, music and
 * mute calls to it. Awake loads the bank and sets the levels, Start applies the stored switch, and
 * Update follows the time scale. The audio engine is fetched anew for each call and may be absent,
 * so every use is guarded. Each mute is set under its own reason (switch, game paused, application
 * paused, ad), and each handler touches its own reason only. Effects and music share one list of
 * ids already warned about.
 */
#include "Varo/FX/SoundManager.h"

#include "Engine/AudioEngine.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Time.h"
#include "Varo/Core/SaveManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Varo::FX {
namespace {

// An unknown name clears ok; the bus returned with it is a mere filler, and LoadBank rejects the
// entry.
Engine::AudioBus BusNamed(const std::string& name, bool& ok) {
    ok = true;
    if (name == "effects") return Engine::AudioBus::Effects;
    if (name == "interface") return Engine::AudioBus::Interface;
    if (name == "music") return Engine::AudioBus::Music;
    ok = false;
    return Engine::AudioBus::Effects;
}

}  // namespace

Engine::AudioEngine* SoundManager::Audio() const {
    return Engine::AudioEngine::Current();
}

void SoundManager::Awake() {
    SingletonMB::Awake();
    if (IsDuplicate()) return;
    LoadBank();
    if (Engine::AudioEngine* audio = Audio()) {
        audio->SetVolume(Engine::AudioBus::Effects, m_effectsVolume);
        audio->SetVolume(Engine::AudioBus::Interface, m_effectsVolume);
        audio->SetVolume(Engine::AudioBus::Music, m_musicVolume);
    }
}

// A missing bank or a "sounds" that is not a list ends the load. A fault in one entry is logged
// and costs that entry alone; the loop goes on with the next.
void SoundManager::LoadBank() {
    Engine::AudioEngine* audio = Audio();
    if (!audio) return;
    const nlohmann::json* bank = Engine::Resources::LoadJson(m_bank);
    if (!bank) {
        Engine::Log::Error("[Sound Manager] " + m_bank + " file not found in Resources");
        return;
    }
    const auto sounds = bank->find("sounds");
    if (sounds == bank->end() || !sounds->is_array()) {
        Engine::Log::Error("[Sound Manager] " + m_bank + ": \"sounds\" is not a list");
        return;
    }
    for (std::size_t i = 0; i < sounds->size(); ++i) {
        const nlohmann::json& s = (*sounds)[i];
        // Names the entry by its zero-based index: the third one in the default bank reads
        // "SoundBank: sounds[2]".
        const std::string where = m_bank + ": sounds[" + std::to_string(i) + "]";
        try {
            Engine::SoundDef def;
            def.id = s.at("id").get<std::string>();
            // This also settles duplicates within the bank: once an entry has been added, a later
            // one with the same id is skipped.
            if (audio->HasSound(def.id)) continue;  // read once per process
            bool ok = true;
            def.bus = BusNamed(s.value("bus", std::string("effects")), ok);
            // Thrown to the catch below, so the message is logged with the entry's position in
            // front.
            if (!ok) throw std::runtime_error("\"bus\" is effects, interface or music");
            // From here on, a key that is absent keeps the default from SoundDef, while one
            // holding text instead of a number throws and drops the whole entry.
            def.volume = s.value("volume", def.volume);
            def.volumeJitter = s.value("volumeJitter", def.volumeJitter);
            def.pitchJitter = s.value("pitchJitter", def.pitchJitter);
            def.maxVoices = s.value("maxVoices", def.maxVoices);
            def.loop = s.value("loop", def.loop);
            def.fadeIn = s.value("fadeIn", def.fadeIn);
            def.fadeOut = s.value("fadeOut", def.fadeOut);
            def.streakStep = s.value("streakStep", def.streakStep);
            def.streakMax = s.value("streakMax", def.streakMax);
            def.streakReset = s.value("streakReset", def.streakReset);
            const std::string file = s.at("clip").get<std::string>();
            // ".." could climb out of Resources, and joining a path that starts with "/" would
            // discard the root in front of it. The test looks for ".." anywhere, so a name like
            // "a..b.wav" is refused too.
            if (file.find("..") != std::string::npos || (!file.empty() && file.front() == '/'))
                throw std::runtime_error("\"clip\" is a path inside Resources");
            Engine::AudioClip clip;
            std::string error;
            if (!Engine::LoadWav(Engine::Resources::AssetsRoot() / "Resources" / file, clip,
                                 error)) {
                Engine::Log::Error("[Sound Manager] " + where + ": " + error);
                continue;
            }
            audio->AddSound(def, std::move(clip));
        } catch (const std::exception& e) {
            Engine::Log::Error("[Sound Manager] " + where + ": " + e.what());
        }
    }
}

void SoundManager::Start() {
    // Without a save manager m_enabled keeps its initial true, and the sound starts unmuted.
    if (Core::SaveManager* save = Core::SaveManager::Instance())
        m_enabled = save->GetSoundEnabled();
    if (Engine::AudioEngine* audio = Audio())
        audio->SetMuted(Engine::AudioMute::Switch, !m_enabled);
}

void SoundManager::Update() {
    const bool paused = Engine::Time::timeScale() <= 0.f;
    // Calls the engine on a change only. Going from time scale 1 to 0 mutes once, the frames spent
    // at 0 do nothing, and the return to 1 unmutes once.
    if (paused == m_gamePaused) return;
    m_gamePaused = paused;
    if (Engine::AudioEngine* audio = Audio())
        audio->SetMuted(Engine::AudioMute::GamePaused, paused);
}

void SoundManager::OnApplicationPause(bool paused) {
    if (Engine::AudioEngine* audio = Audio()) audio->SetMuted(Engine::AudioMute::AppPaused, paused);
}

void SoundManager::OnDestroy() {
    // A duplicate must not lift mutes that the registered manager has set.
    if (IsDuplicate()) return;
    // The mutes this manager set go with it; the switch and the music stay with the engine.
    if (Engine::AudioEngine* audio = Audio()) {
        audio->SetMuted(Engine::AudioMute::GamePaused, false);
        audio->SetMuted(Engine::AudioMute::AppPaused, false);
        audio->SetMuted(Engine::AudioMute::Ad, false);
    }
}

bool SoundManager::Play(std::string_view id) {
    Engine::AudioEngine* audio = Audio();
    if (!audio) return false;
    if (!audio->HasSound(id)) {
        if (std::find(m_warned.begin(), m_warned.end(), id) == m_warned.end()) {
            m_warned.emplace_back(id);
            Engine::Log::Warning("[Sound Manager] " + std::string(id) + " is not registered in " +
                                 m_bank);
        }
        return false;
    }
    // The engine may still decline a known sound; no frame is recorded then, so LastPlayFrame
    // reports actual starts.
    if (!audio->Play(id)) return false;
    const long long frame = Engine::Time::frameCount();
    // Each id has one record, updated in place, so the list grows with the number of different ids
    // played and not with the number of plays.
    for (Played& p : m_played)
        if (p.id == id) {
            p.frame = frame;
            return true;
        }
    m_played.push_back({std::string(id), frame});
    return true;
}

long long SoundManager::LastPlayFrame(std::string_view id) const {
    for (const Played& p : m_played)
        if (p.id == id) return p.frame;
    return -1;
}

void SoundManager::PlayMusic(std::string_view id) {
    Engine::AudioEngine* audio = Audio();
    if (!audio) return;
    if (!audio->PlayMusic(id) &&
        std::find(m_warned.begin(), m_warned.end(), id) == m_warned.end()) {
        m_warned.emplace_back(id);
        Engine::Log::Warning("[Sound Manager] " + std::string(id) + " is not registered in " +
                             m_bank);
    }
}

void SoundManager::StopMusic() {
    if (Engine::AudioEngine* audio = Audio()) audio->StopMusic();
}

// The choice is kept and stored even when there is no audio engine; without a save manager it
// lasts as long as this object.
void SoundManager::SetSoundEnabled(bool enabled) {
    m_enabled = enabled;
    if (Engine::AudioEngine* audio = Audio()) audio->SetMuted(Engine::AudioMute::Switch, !enabled);
    if (Core::SaveManager* save = Core::SaveManager::Instance()) save->SetSoundEnabled(enabled);
}

void SoundManager::SetAdShowing(bool showing) {
    if (Engine::AudioEngine* audio = Audio()) audio->SetMuted(Engine::AudioMute::Ad, showing);
}

}  // namespace Varo::FX
