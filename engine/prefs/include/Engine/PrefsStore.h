#pragma once
// The preferences store: a flat map from string keys to int, float or string values, kept in
// memory and written to one SQLite database, "prefs.sqlite", in the data directory:
//
//   prefs (key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')),
//   value)
//
// so that a save can be read and edited with the sqlite3 shell.
//
// Rules it keeps:
// - Every value is loaded at open; a value set is seen at once by every later get.
// - Save() writes every change since the last successful save in one transaction: after a crash
//   the file holds either the old or the new state, and a save that returned true is on disk.
// - Nothing saves implicitly, not even the destructor: unsaved changes die with the store. The
//   app saves at its orderly end.
// - A file that is not a valid prefs database is moved aside, never overwritten or deleted, and
//   an empty store starts in its place. When no database can be used at all the store still
//   works in memory, and every Save() fails and says so in the log.
// - Main thread only; no locks.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace Engine {

// The kind of a stored value, as written in the "kind" column.
enum class PrefKind { Int, Float, String };

// Returns the column text of a kind: "int", "float" or "string".
std::string_view PrefKindName(PrefKind kind);

// One stored value; the variant's index follows PrefKind.
using PrefValue = std::variant<std::int32_t, float, std::string>;

// One key of the store, for listings.
struct PrefEntry {
    std::string key;
    PrefKind kind;
    PrefValue value;
};

class PrefsStore {
public:
    // Opens or creates dataDir/prefs.sqlite; creates dataDir and its missing parents with mode
    // 0700. Never returns null: problems are logged and leave a store that works in memory.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dataDir);
    // Makes a store backed by an in-memory database (tests, and the fallback current store).
    static std::unique_ptr<PrefsStore> OpenInMemory();

    // Closes the database without saving.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Reads a value; a missing key, or one stored with another kind, reads 0, 0.0f or "".
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    // Stores a value under key, replacing any value of any kind. Floats read back bit for bit,
    // except that every NaN reads back as the quiet NaN (SQLite keeps NaN as NULL).
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Tells whether the key holds a value of any kind.
    bool HasKey(std::string_view key) const;
    // Removes one key; nothing happens when it is missing.
    void DeleteKey(std::string_view key);
    // Removes every key.
    void DeleteAll();

    // Writes the changes since the last successful save in one transaction. Returns false, logs
    // an error and keeps the changes for the next try when the write fails, and always when the
    // store has no database.
    bool Save();
    // Tells whether some change has not been saved yet.
    bool HasUnsavedChanges() const;

    // Lists every key with its kind and value, sorted by key (byte order).
    std::vector<PrefEntry> Entries() const;
    // Returns the database file (also when it could not be used), or empty for an in-memory store.
    const std::filesystem::path& DatabasePath() const { return m_path; }
    // Tells whether saves reach a database (false once the store fell back to memory only).
    bool IsBacked() const { return m_db != nullptr; }

private:
    enum class OpenResult { Ok, Invalid, Failed };

    PrefsStore() = default;
    OpenResult OpenDatabase(const std::string& target, std::string& reason);
    static OpenResult CheckSchema(sqlite3* db, std::string& reason);
    bool LoadValues(std::string& reason);
    void Close();
    void Put(std::string_view key, PrefValue value);
    template <typename T>
    const T* Find(std::string_view key) const;

    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    std::map<std::string, PrefValue, std::less<>> m_values;
    // Keys changed since the last save; a key missing from m_values is a deletion.
    std::set<std::string, std::less<>> m_dirty;
    void MarkDirty(std::string_view key);
    bool m_clearedAll = false;  // DeleteAll() since the last save
};

}  // namespace Engine
