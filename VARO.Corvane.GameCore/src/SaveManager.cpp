/*
 * Keeps the player's progress and settings as key-value pairs in the engine's current preferences
 * store. The typed accessors go through the generic getters and setters, which ask for the store
 * on each call, so no value is cached here. A generic getter that finds no key writes its default
 * back, so reading can change the store. Start compares the stored version with m_saveVersion and
 * wipes the store on a mismatch, so values set before it runs may be lost. Writing the store out
 * is a separate step, through ForceSave or FlushSave.
 */
#include "Varo/Core/SaveManager.h"

#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"

#include <algorithm>

namespace Varo::Core {

Engine::PrefsStore& SaveManager::Store() {
    return Engine::Prefs::Current();
}

void SaveManager::Start() {
    // Read the store directly: the generic getter would write the empty default back.
    Engine::PrefsStore& store = Store();
    // The kind is empty when the key is missing, which separates a first launch from a version
    // stored as another type.
    const auto kind = store.KindOf(c_SaveVersionKey);
    const std::string stored = store.GetString(c_SaveVersionKey);
    if (kind == Engine::PrefKind::String && stored == m_saveVersion) return;
    // A first launch has no version; anything else is a wipe of data the player had.
    if (kind == Engine::PrefKind::String) {
        Engine::Log::Warning("[SaveManager] The stored save version \"" + stored + "\" is not \"" +
                             m_saveVersion + "\": every stored key is deleted");
    } else if (kind) {
        // Picks the article for the message: "an" before the int kind's name, "a" before the
        // others.
        const bool vowel = *kind == Engine::PrefKind::Int;
        Engine::Log::Warning(std::string("[SaveManager] The stored save version \"v\" is ") +
                             (vowel ? "an " : "a ") + std::string(Engine::PrefKindName(*kind)) +
                             ", not a string: every stored key is deleted");
    }
    // A first launch gets here too, without a warning, so that the version is written for the next
    // start.
    ClearSave();
}

void SaveManager::ClearSave() {
    Engine::PrefsStore& store = Store();
    // The wipe must come before the version is written. In the other order the version would be
    // deleted as well, and the next Start would wipe the store again.
    store.DeleteAll();
    store.SetString(c_SaveVersionKey, m_saveVersion);
}

// ---------------------------------------------------------------------------------------------
// Generic access

bool SaveManager::HasKey(std::string_view id) const {
    return Store().HasKey(id);
}

int SaveManager::GetInt(std::string_view id, int defaultValue) {
    Engine::PrefsStore& store = Store();
    if (store.HasKey(id)) return store.GetInt(id);
    store.SetInt(id, defaultValue);
    return defaultValue;
}

void SaveManager::SetInt(std::string_view id, int value) {
    Store().SetInt(id, value);
}

float SaveManager::GetFloat(std::string_view id, float defaultValue) {
    Engine::PrefsStore& store = Store();
    if (store.HasKey(id)) return store.GetFloat(id);
    store.SetFloat(id, defaultValue);
    return defaultValue;
}

void SaveManager::SetFloat(std::string_view id, float value) {
    Store().SetFloat(id, value);
}

std::string SaveManager::GetString(std::string_view id, std::string_view defaultValue) {
    Engine::PrefsStore& store = Store();
    if (store.HasKey(id)) return store.GetString(id);
    store.SetString(id, defaultValue);
    return std::string(defaultValue);
}

void SaveManager::SetString(std::string_view id, std::string_view value) {
    Store().SetString(id, value);
}

bool SaveManager::GetBool(std::string_view id, bool defaultValue) {
    // Booleans are stored as ints, and 1 alone reads as true: a stored 2 gives false. A missing
    // key is filled with the default as 0 or 1.
    return GetInt(id, defaultValue ? 1 : 0) == 1;
}

void SaveManager::SetBool(std::string_view id, bool value) {
    SetInt(id, value ? 1 : 0);
}

void SaveManager::ForceSave() {
    Store().SaveAsync();
}

bool SaveManager::FlushSave() {
    // Unlike ForceSave, which starts an asynchronous save, this hands the store's result back to
    // the caller.
    return Store().Save();
}

// ---------------------------------------------------------------------------------------------
// Typed accessors

int SaveManager::GetLevel() {
    return GetInt(c_LevelSave, 1);
}

void SaveManager::SetLevel(int level) {
    SetInt(c_LevelSave, level);
}

void SaveManager::GoToNextLevel() {
    SetLevel(GetLevel() + 1);
}

void SaveManager::GoToPrevLevel() {
    // Levels start at 1, so stepping back from level 1 gives max(0, 1) = 1. SetLevel and
    // ForceLevel apply no such floor.
    SetLevel(std::max(GetLevel() - 1, 1));
}

void SaveManager::ForceLevel(int level) {
    SetLevel(level);
}

int SaveManager::GetLevelTries() {
    return GetInt(c_LevelTries, 0);
}

void SaveManager::AddLevelTry() {
    SetInt(c_LevelTries, GetInt(c_LevelTries, 0) + 1);
}

void SaveManager::ResetLevelTries() {
    SetInt(c_LevelTries, 0);
}

void SaveManager::CountNewGame() {
    SetGameCount(GetGameCount() + 1);
}

int SaveManager::GetGameCount() {
    return GetInt(c_GameCount, 0);
}

void SaveManager::SetGameCount(int gameCount) {
    SetInt(c_GameCount, gameCount);
}

int SaveManager::GetLastScore() {
    return GetInt(c_LastScore, 0);
}

void SaveManager::SetLastScore(int lastScore) {
    SetInt(c_LastScore, lastScore);
}

int SaveManager::GetHighScore() {
    return GetInt(c_HighScore, 0);
}

void SaveManager::SetHighScore(int highScore) {
    SetInt(c_HighScore, highScore);
}

std::string SaveManager::GetPlayerName() {
    return GetString(c_PlayerName, "Player");
}

void SaveManager::SetPlayerName(std::string_view playerName) {
    SetString(c_PlayerName, playerName);
}

bool SaveManager::GetSoundEnabled() {
    return GetBool(c_SoundEnabled, true);
}

void SaveManager::SetSoundEnabled(bool enabled) {
    SetBool(c_SoundEnabled, enabled);
}

bool SaveManager::GetHapticsEnabled() {
    return GetBool(c_HapticsEnabled, true);
}

void SaveManager::SetHapticsEnabled(bool enabled) {
    SetBool(c_HapticsEnabled, enabled);
}

}  // namespace Varo::Core
