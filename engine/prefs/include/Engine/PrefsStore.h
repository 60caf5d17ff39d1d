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
// - SaveAsync() takes the same changes (a copy of the changed keys' values) and hands them to
//   the store's writer thread, which writes and syncs them in the order they were handed over;
//   it returns at once. Saves that pile up while the writer is busy merge into one, the newest
//   state, so the file only ever moves forward from one handed-over state to a later one.
//   Save() hands over what is left and waits until everything handed over is on disk.
// - Nothing saves implicitly, not even the destructor: unsaved changes die with the store. The
//   app saves at its orderly end. What SaveAsync() handed over is written before the
//   destructor returns.
// - A file that is not a valid prefs database is moved aside, never overwritten or deleted, and
//   an empty store starts in its place. When no database can be used at all (a read-only or
//   full data directory, a data directory that is a file) the store still works in memory,
//   Problem() says why, and every Save() fails; the log says so at the first failure only.
// - A write that fails later (the disk filled up, the directory went read-only) keeps the
//   changes for the next save and leaves the file at the last state that was written; the log
//   says so once, Problem() says why until a write succeeds again (which is logged too).
// - The database is created owner-only (0600; SQLite gives its side files the same mode). A
//   shared-memory side file ("-shm") left read-only, as after the database itself was made
//   read-only and writable again, is made owner-writable again at open.
// - Every call is made from one thread (the main thread); only the writer thread, which the
//   store owns, touches the database once it is open.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace Engine {

// A storage fault the store's file layer can be told to act out, for tests of the game's
// behaviour on a bad device: every later write and sync of a store file fails as it would on
// a full disk (SQLITE_FULL, "database or disk is full") or on a file system that went
// read-only (an I/O error). Reads keep working.
enum class StorageFault { None, DiskFull, ReadOnly };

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
    // The database's file name inside the data directory.
    static constexpr const char* c_FileName = "prefs.sqlite";
    // The lock file beside it: one process at a time opens a data directory's store.
    static constexpr const char* c_LockFileName = "prefs.lock";

    // Opens or creates dataDir/prefs.sqlite; creates dataDir and its missing parents with mode
    // 0700. Never returns null: problems are logged and leave a store that works in memory.
    // The data directory is locked for the store's life (an OS lock, gone with the process):
    // while another process holds it, the store opens nothing, loads nothing and says
    // LockedOut().
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dataDir);
    // Makes a store backed by an in-memory database (tests, and the fallback current store).
    static std::unique_ptr<PrefsStore> OpenInMemory();
    // Makes a staging store: the values of dataDir/prefs.sqlite read without touching anything
    // there (no file is created, locked, moved or written; a file that cannot be read gives an
    // empty store), and changes kept in memory: Save() keeps them and returns true. The app
    // plays on it until every input is checked, then opens the store and hands it the
    // changes (CopyChangesTo).
    static std::unique_ptr<PrefsStore> OpenSnapshot(const std::filesystem::path& dataDir);
    // Says which other process holds dataDir's lock (an open store there); empty when none
    // does. Makes and changes nothing, so an app can ask before it starts at all.
    static std::string InUseElsewhere(const std::filesystem::path& dataDir);
    // True when dataDir/prefs.sqlite has a write-ahead log with content beside it: the last
    // run ended without closing the store (a crash, a kill) and its newest saves may be only
    // in the log; the snapshot then reads the two from a private copy.
    static bool SnapshotMayBeBehind(const std::filesystem::path& dataDir);
    // Applies every change made here since the open (sets, deletions, DeleteAll) to target.
    void CopyChangesTo(PrefsStore& target) const;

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
    // The kind of the key's value; none when the key is missing.
    std::optional<PrefKind> KindOf(std::string_view key) const;
    // Removes one key; nothing happens when it is missing.
    void DeleteKey(std::string_view key);
    // Removes every key.
    void DeleteAll();

    // Writes the changes since the last successful save in one transaction and waits until
    // they, and everything SaveAsync() handed over before, are on disk. Returns false, logs an
    // error (once, until a write succeeds again) and keeps the changes for the next try when the
    // write fails, and always when the store has no database.
    bool Save();
    // Hands the changes since the last save to the writer thread and returns at once; the
    // writer writes them in one transaction after what it was handed before. A failure is
    // reported as Save() reports it, by the next call of Save(), SaveAsync() or Poll().
    void SaveAsync();
    // Reports what the writer has done since the last call (a failed or recovered write is
    // logged here, on the calling thread). Cheap when nothing happened.
    void Poll();
    // Counts the writes that have ended, failed ones included (the browser build copies the
    // store to the page's lasting storage after each).
    std::uint64_t WritesEnded() const;
    // Tells whether some change has not been saved yet (also one the writer still holds).
    bool HasUnsavedChanges() const;

    // Makes every store file of this process act out a storage fault from now on (None ends
    // it); see StorageFault.
    static void SimulateStorageFault(StorageFault fault);

    // Lists every key with its kind and value, sorted by key (byte order).
    std::vector<PrefEntry> Entries() const;
    // Returns the database file (also when it could not be used), or empty for an in-memory store.
    const std::filesystem::path& DatabasePath() const { return m_path; }
    // Tells whether saves reach a database (false once the store fell back to memory only).
    bool IsBacked() const { return m_db != nullptr; }
    // Why saves cannot reach a database (empty while they can): the open's failure, or the
    // last write's failure until a write succeeds again.
    const std::string& Problem() const { return m_problem; }
    // Tells whether another process held the data directory's lock at the open.
    bool LockedOut() const { return m_lockedOut; }

private:
    enum class OpenResult { Ok, Invalid, Failed };
    class Writer;
    struct Batch;

    PrefsStore() = default;
    OpenResult OpenDatabase(const std::string& target, std::string& reason);
    static OpenResult CheckSchema(sqlite3* db, std::string& reason);
    bool LoadValues(std::string& reason);
    void Close();
    void Put(std::string_view key, PrefValue value);
    template <typename T>
    const T* Find(std::string_view key) const;

    sqlite3* m_db = nullptr;
    std::shared_ptr<void> m_lock;  // the data directory's lock, held while the store lives
    bool m_lockedOut = false;  // another process held it at the open
    std::filesystem::path m_path;
    std::map<std::string, PrefValue, std::less<>> m_values;
    // Keys changed since the last save; a key missing from m_values is a deletion.
    std::set<std::string, std::less<>> m_dirty;
    void MarkDirty(std::string_view key);
    bool m_clearedAll = false;  // DeleteAll() since the last save
    std::string m_problem;
    bool m_saveFailureLogged = false;
    bool m_staging = false;  // OpenSnapshot: saves keep the changes
    // Writes and syncs the handed-over changes; made at the first save of a store on a file.
    std::unique_ptr<Writer> m_writer;
    std::uint64_t m_writesSeen = 0;  // the writer's results already reported by Poll()
    bool m_writeFailing = false;     // the last write failed; said once until one succeeds
    Batch TakeChanges();
    Writer& EnsureWriter();
    // The save that reaches no database: logged once per store.
    bool FailWithoutDatabase();
};

}  // namespace Engine
