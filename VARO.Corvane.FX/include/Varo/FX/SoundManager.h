#pragma once
// The one front through which the game plays sounds: effects and music by id over the
// engine's audio, the player's sound switch, and the mutes that follow the game.
//
// Rules it keeps:
// - The sounds are the data asset "SoundBank": each an id, a WAV file under Resources and
//   how it plays (bus, volume, variations, cap, streak). A clip is read once per process;
//   a missing or broken file is an error naming it, and that sound stays silent.
// - An id that is not in the bank is a warning, once per id, and plays nothing.
// - The switch is the stored "SoundEnabled" (on by default), read on the first frame and
//   written by SetSoundEnabled; off mutes every bus.
// - While the application is paused (which a lost window focus also sends) everything is
//   muted; while the game's time scale is 0 (the settings view, a full-screen ad)
//   effects and music are, and the interface's own sounds still play.
// - The effects' and the music's levels are scene fields, applied at creation.
// - With no audio engine (a test scene without the app) every call does nothing.

#include "Varo/Core/SingletonMB.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class AudioEngine;
}

namespace Varo::FX {

class SoundManager : public Core::SingletonMB<SoundManager> {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Plays an effect by id; false when it was not started (unknown, muted, no engine).
    bool Play(std::string_view id);
    // Plays a music loop by id, fading out the one before.
    void PlayMusic(std::string_view id);
    void StopMusic();

    // The player's switch: applied at once and stored (not saved to disk here).
    void SetSoundEnabled(bool enabled);
    bool SoundEnabled() const { return m_enabled; }
    // A full-screen ad shows (the ads' own sound is theirs to mute).
    void SetAdShowing(bool showing);
    // The frame on which this id last started, -1 for never.
    long long LastPlayFrame(std::string_view id) const;

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_bank", m_bank);
        v("m_effectsVolume", m_effectsVolume);
        v("m_musicVolume", m_musicVolume);
    }

private:
    struct Played {
        std::string id;
        long long frame = -1;
    };
    void LoadBank();
    Engine::AudioEngine* Audio() const;

    std::string m_bank = "SoundBank";
    float m_effectsVolume = 1.f;  // 0 to 1, the effects' and the interface's level
    float m_musicVolume = 1.f;    // 0 to 1
    bool m_enabled = true;
    bool m_gamePaused = false;
    std::vector<std::string> m_warned;
    std::vector<Played> m_played;
};

}  // namespace Varo::FX
