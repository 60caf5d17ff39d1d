#pragma once
// The gateway to the preferences store (Engine::Prefs::Current()) for everything that must
// survive between launches. On top of the store it adds:
// - a save-version check on the first frame: when the stored "v" differs from m_saveVersion
//   the whole store is wiped and "v" rewritten;
// - generic getters that store their default when the key is missing, so the first default
//   read sticks;
// - typed accessors for the framework's own keys.
// Booleans are stored as integers: 1 is true, anything else false. Nothing here writes to disk
// except ForceSave() and FlushSave().

#include "Varo/Core/SingletonMB.h"

#include <string>
#include <string_view>

namespace Engine {
class PrefsStore;
}

namespace Varo::Core {

class SaveManager : public SingletonMB<SaveManager> {
public:
    // Framework keys.
    static constexpr std::string_view c_LevelSave = "Level";
    static constexpr std::string_view c_LevelTries = "LevelTries";
    static constexpr std::string_view c_GameCount = "GameCount";
    static constexpr std::string_view c_LastScore = "LastScore";
    static constexpr std::string_view c_HighScore = "HighScore";
    static constexpr std::string_view c_PlayerName = "PlayerName";
    static constexpr std::string_view c_SoundEnabled = "SoundEnabled";
    static constexpr std::string_view c_HapticsEnabled = "HapticsEnabled";
    // The save version the stored data was written under; only the wipe writes it.
    static constexpr std::string_view c_SaveVersionKey = "v";

    // The version check.
    void Start() override;
    // Tells whether the store holds a value of any kind under id (nothing is written).
    bool HasKey(std::string_view id) const;

    // Generic access. A getter on a missing key stores defaultValue under id and returns it.
    int GetInt(std::string_view id, int defaultValue);
    void SetInt(std::string_view id, int value);
    float GetFloat(std::string_view id, float defaultValue);
    void SetFloat(std::string_view id, float value);
    std::string GetString(std::string_view id, std::string_view defaultValue);
    void SetString(std::string_view id, std::string_view value);
    // True exactly when the stored integer is 1; a missing key stores defaultValue as 1 or 0.
    bool GetBool(std::string_view id, bool defaultValue);
    void SetBool(std::string_view id, bool value);
    // Saves the store: the changes go to the store's writer thread, which writes them to disk
    // in order while the game goes on.
    void ForceSave();
    // Saves the store and waits until everything saved so far is on disk (pause and quit,
    // after which the process may end at any moment). False when the write failed.
    bool FlushSave();

    // Level, from 1.
    int GetLevel();
    void GoToNextLevel();
    // Never below 1.
    void GoToPrevLevel();
    // Any level, no bound.
    void ForceLevel(int level);

    int GetLevelTries();
    void AddLevelTry();
    void ResetLevelTries();

    void CountNewGame();
    int GetGameCount();

    int GetLastScore();
    void SetLastScore(int lastScore);
    // Stored as given; no comparison with the last score.
    int GetHighScore();
    void SetHighScore(int highScore);

    std::string GetPlayerName();
    void SetPlayerName(std::string_view playerName);

    bool GetSoundEnabled();
    void SetSoundEnabled(bool enabled);
    bool GetHapticsEnabled();
    void SetHapticsEnabled(bool enabled);

    const std::string& SaveVersion() const { return m_saveVersion; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_saveVersion", m_saveVersion);
    }

private:
    static Engine::PrefsStore& Store();
    void SetLevel(int level);
    void SetGameCount(int gameCount);
    // Deletes every key of the store, whoever wrote it, then stores "v" = m_saveVersion.
    void ClearSave();

    // Version of the save layout; a build with another one starts from an empty store.
    std::string m_saveVersion = "1.0";
};

}  // namespace Varo::Core
