// The preferences store over SQLite.
//
// Sections (search for "// ---"):
//   SQL helpers       statements that finalize themselves, error texts
//   Files             the data directory, moving a bad database aside
//   Open              opening, checking and loading a database
//   File layer        the SQLite file layer the store opens its files through (fault drills)
//   Values            the in-memory map and its change list
//   Save              one transaction per save, written by the writer thread
//
// The database runs in WAL mode with synchronous = FULL: a commit is one append and one fsync
// of the log, and is durable when it returns; a crash at any point leaves the last committed
// state, which the next open recovers.
//
// Saves are written off the calling thread. The caller copies the changed keys' values into a
// batch and hands it to the writer thread; batches that wait for the writer fold into one (the
// later batch's values win, a delete-all drops what came before it), so each transaction
// takes the file from one state the caller handed over to a later one, never back and never
// to a mix. The in-memory map stays the caller's: reads never wait for the writer.

#include "Engine/PrefsStore.h"

#include "Engine/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace Engine {

static_assert(sizeof(int) == sizeof(std::int32_t), "ints of the store are 32-bit");

namespace fs = std::filesystem;

namespace {

constexpr const char* c_CreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
    "('int','float','string')), value)";
// How long a save or an open waits for another connection's lock, milliseconds. Only a second
// process on the same file (a sqlite3 shell, another instance) ever holds one.
constexpr int c_BusyTimeoutMs = 500;

// --- SQL helpers

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    // Binds without copying; the text must outlive the step. An empty view binds "", not NULL.
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text64(m_stmt, index, text.data() ? text.data() : "", text.size(),
                            SQLITE_STATIC, SQLITE_UTF8);
    }
    std::string_view ColumnText(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        if (!text) return {};
        return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

int PrimaryCode(int rc) {
    return rc & 0xff;
}

std::string ErrorText(sqlite3* db) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string("out of memory");
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Codes that say the file's content is not a usable database, as opposed to a lock, a full
// disk or an I/O fault, which say nothing about the file and must not get it moved aside.
bool IsContentError(int rc) {
    const int code = PrimaryCode(rc);
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

std::string DescribePath(const fs::path& path) {
    return path.empty() ? std::string("the in-memory store") : path.string();
}

// --- Files

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Creates dir and every missing parent with mode 0700; existing folders are left as they are.
bool MakeDataDir(const fs::path& dir, std::string& error) {
    fs::path current;
    for (const auto& part : dir) {
        if (part.empty()) continue;
        current /= part;
        std::error_code ec;
        const auto status = fs::status(current, ec);
        if (fs::is_directory(status)) continue;
        if (fs::exists(status)) {
            error = current.string() + " is not a directory";
            return false;
        }
        if (::mkdir(current.c_str(), 0700) != 0) {
            const int mkdirError = errno;
            if (mkdirError == EEXIST && fs::is_directory(current, ec)) continue;  // made meanwhile
            error = current.string() + ": " + ErrnoText(mkdirError);
            return false;
        }
        // mkdir's mode went through the umask; owner-only is wanted whatever the umask says.
        if (::chmod(current.c_str(), 0700) != 0) {
            error = current.string() + ": " + ErrnoText(errno);
            return false;
        }
    }
    return true;
}

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// The side files SQLite keeps next to a database; they belong to it and move with it, so that
// a fresh database never replays an old log.
constexpr const char* c_SideSuffixes[] = {"-wal", "-shm", "-journal"};

// Renames file (and its side files) to "<file>.corrupt-<UTC time>", never replacing anything.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    auto taken = [](const std::string& name) {
        if (PathExists(name)) return true;
        for (const char* suffix : c_SideSuffixes)
            if (PathExists(name + suffix)) return true;
        return false;
    };
    std::string target = base;
    for (int n = 1; taken(target); ++n)
        target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : c_SideSuffixes) {
        const fs::path side = file.string() + suffix;
        if (!PathExists(side)) continue;
        fs::rename(side, target + suffix, ec);
        if (ec) {
            error = side.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return fs::path(target);
}

// A "-shm" file that its owner cannot write (left 0444 after the database was read-only for a
// while) makes every later write fail, even once the database is writable again. It holds no
// data of its own, only an index SQLite rebuilds from the log; it is made owner-writable again
// when the process owns it and the database itself is writable.
void RepairSharedMemoryFile(const fs::path& database) {
    const std::string shm = database.string() + "-shm";
    struct stat info {};
    if (::stat(shm.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (info.st_uid != ::geteuid() || (info.st_mode & S_IWUSR)) return;
    if (::access(database.c_str(), W_OK) != 0) return;
    if (::chmod(shm.c_str(), (info.st_mode & 0777) | S_IRUSR | S_IWUSR) == 0)
        Log::Warning("[Prefs] " + shm + " was read-only; made it writable again");
}

// The data directory's lock: an exclusive flock on "prefs.lock", held while a store of this
// process is open on the directory. The kernel drops it with the descriptor, so a process that
// was killed never leaves a lock behind. The file holds the owner's process id, for the
// message a second process gives. Stores of one process on one directory share the lock
// (flock would refuse a second descriptor of the same process).
class DataDirLock {
public:
    explicit DataDirLock(int fd) : m_fd(fd) {}
    ~DataDirLock() { ::close(m_fd); }
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    int m_fd;
};

// The locks this process holds, by data directory.
std::mutex g_heldMutex;
std::map<fs::path, std::weak_ptr<DataDirLock>> g_held;

fs::path LockKey(const fs::path& dataDir) {
    std::error_code ec;
    const fs::path key = fs::weakly_canonical(fs::absolute(dataDir, ec), ec);
    return ec ? dataDir.lexically_normal() : key;
}

// The id a lock file holds; 0 when it holds none.
long LockOwner(int fd) {
    char text[32] = {};
    return ::pread(fd, text, sizeof text - 1, 0) > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// Returns the lock, or null with busy set when another process holds it (owner then holds its
// id, 0 when unknown) or with error set when the file cannot be opened.
std::shared_ptr<DataDirLock> LockDataDir(const fs::path& dataDir, bool& busy, long& owner,
                                         std::string& error) {
    busy = false;
    owner = 0;
    const fs::path key = LockKey(dataDir);
    const std::lock_guard<std::mutex> guard(g_heldMutex);
    auto& held = g_held;
    if (auto lock = held[key].lock()) return lock;
    const fs::path file = dataDir / PrefsStore::c_LockFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = file.string() + ": " + ErrnoText(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        if (lockError == EWOULDBLOCK) {
            busy = true;
            owner = LockOwner(fd);
        } else {
            error = file.string() + ": " + ErrnoText(lockError);
        }
        ::close(fd);
        return nullptr;
    }
    // The id is only for the message; the lock holds without it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    auto lock = std::make_shared<DataDirLock>(fd);
    held[key] = lock;
    return lock;
}

// Tells whether another process holds the lock, without making or changing anything.
bool LockedElsewhere(const fs::path& dataDir, long& owner) {
    owner = 0;
    {
        const std::lock_guard<std::mutex> guard(g_heldMutex);
        if (const auto it = g_held.find(LockKey(dataDir)); it != g_held.end() && !it->second.expired())
            return false;  // this process's own
    }
    const fs::path file = dataDir / PrefsStore::c_LockFileName;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (busy) owner = LockOwner(fd);
    ::close(fd);  // a shared lock taken for the test goes with the descriptor
    return busy;
}

// Takes every group and other permission off the file and its side files.
void TightenToOwner(const std::string& database) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = database + suffix;
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if ((info.st_mode & 077) == 0 || info.st_uid != ::geteuid()) continue;
        ::chmod(file.c_str(), info.st_mode & 0700);
    }
}

// --- File layer

// The store's files go through a thin layer over SQLite's default file layer. It passes every
// call through, except that a simulated storage fault (SimulateStorageFault) makes writes,
// truncations and syncs fail as a full disk or a read-only file system would make them fail.
std::atomic<int> g_storageFault{static_cast<int>(StorageFault::None)};

constexpr const char* c_VfsName = "idle-prefs";

struct LayerFile {
    sqlite3_file base;   // what SQLite sees; its methods are c_LayerMethods
    sqlite3_file* real;  // the default layer's file, allocated right after this struct
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file)->real;
}

StorageFault CurrentFault() {
    return static_cast<StorageFault>(g_storageFault.load(std::memory_order_relaxed));
}

int LayerClose(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int LayerRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
}
int LayerWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    switch (CurrentFault()) {
        case StorageFault::DiskFull:
            return SQLITE_FULL;
        case StorageFault::ReadOnly:
            return SQLITE_IOERR_WRITE;
        case StorageFault::None:
            break;
    }
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int LayerTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (CurrentFault() != StorageFault::None) return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int LayerSync(sqlite3_file* f, int flags) {
    if (CurrentFault() != StorageFault::None) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int LayerFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int LayerLock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int LayerUnlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int LayerCheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int LayerFileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int LayerSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int LayerDeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int LayerShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int LayerShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void LayerShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int LayerShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int LayerFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int LayerUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// Version 3 of the method table: the default Unix layer gives every file all of it.
const sqlite3_io_methods c_LayerMethods = {3,
                                           LayerClose,
                                           LayerRead,
                                           LayerWrite,
                                           LayerTruncate,
                                           LayerSync,
                                           LayerFileSize,
                                           LayerLock,
                                           LayerUnlock,
                                           LayerCheckReservedLock,
                                           LayerFileControl,
                                           LayerSectorSize,
                                           LayerDeviceCharacteristics,
                                           LayerShmMap,
                                           LayerShmLock,
                                           LayerShmBarrier,
                                           LayerShmUnmap,
                                           LayerFetch,
                                           LayerUnfetch};

sqlite3_vfs g_layerVfs{};

int LayerOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* layered = reinterpret_cast<LayerFile*>(file);
    layered->real = reinterpret_cast<sqlite3_file*>(layered + 1);
    layered->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, layered->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    if (layered->real->pMethods == nullptr || layered->real->pMethods->iVersion < 3) {
        // A layer below without the full table: use its file as it is.
        file->pMethods = layered->real->pMethods;
        return rc;
    }
    layered->base.pMethods = &c_LayerMethods;
    return rc;
}

// Registers the layer once, over the default one; returns its name, or null when SQLite has
// no default layer to wrap (the store then opens its files directly).
const char* LayerVfsName() {
    static const bool registered = [] {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real) return false;
        g_layerVfs = *real;
        g_layerVfs.iVersion = std::min(real->iVersion, 3);
        g_layerVfs.szOsFile = static_cast<int>(sizeof(LayerFile)) + real->szOsFile;
        g_layerVfs.pNext = nullptr;
        g_layerVfs.zName = c_VfsName;
        g_layerVfs.pAppData = real;
        g_layerVfs.xOpen = LayerOpen;
        return sqlite3_vfs_register(&g_layerVfs, 0) == SQLITE_OK;
    }();
    return registered ? c_VfsName : nullptr;
}

}  // namespace

void PrefsStore::SimulateStorageFault(StorageFault fault) {
    g_storageFault.store(static_cast<int>(fault), std::memory_order_relaxed);
}

// --- Open

std::string_view PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    return "int";
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string reason;
    if (store->OpenDatabase(":memory:", reason) != OpenResult::Ok)
        Log::Error("[Prefs] Cannot open an in-memory database (" + reason +
                   "); preferences will not be saved");
    return store;
}

namespace {

// Reads one row's value by its kind (below).
std::optional<PrefValue> ReadValue(sqlite3_stmt* row, std::string_view kind, std::string& why);

// A file name as a URI path: every byte but the unreserved ones and '/' percent-encoded.
std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string PrefsStore::InUseElsewhere(const fs::path& dataDir) {
    long owner = 0;
    if (!LockedElsewhere(dataDir, owner)) return {};
    return "another game process" +
           (owner > 0 ? " (process " + std::to_string(owner) + ")" : std::string()) +
           " is using the data directory " + dataDir.string();
}

bool PrefsStore::SnapshotMayBeBehind(const fs::path& dataDir) {
    std::error_code ec;
    const auto size = fs::file_size(dataDir / (std::string(c_FileName) + "-wal"), ec);
    return !ec && size > 0;
}

namespace {

// The store's file and its write-ahead log copied into a private folder of their own, removed
// again when the copy goes.
class PrivateCopy {
public:
    explicit PrivateCopy(const fs::path& file) {
        std::error_code ec;
        std::string folder = (fs::temp_directory_path(ec) / "idle-arcade-prefs-XXXXXX").string();
        if (ec || !mkdtemp(folder.data())) return;  // made 0700
        m_folder = folder;
        const fs::path copy = m_folder / file.filename();
        const fs::path log = file.string() + "-wal";
        if (fs::copy_file(file, copy, ec) && fs::copy_file(log, copy.string() + "-wal", ec))
            m_file = copy;
    }
    ~PrivateCopy() {
        std::error_code ec;
        if (!m_folder.empty()) fs::remove_all(m_folder, ec);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const fs::path& file() const { return m_file; }  // empty when the copy failed

private:
    fs::path m_folder, m_file;
};

// The open's integrity check of a file, on a snapshot's read-only connection: garbage and
// damage fail SQLite's quick check, which skips a table's own constraints there, so the rows
// that break them (written past them, as the shell can) are looked for as well.
bool QuickCheckPasses(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW || check.ColumnText(0) != "ok")
        return false;
    Statement broken(db,
                     "SELECT 1 FROM prefs WHERE kind IS NULL OR kind NOT IN "
                     "('int','float','string') LIMIT 1");
    return !broken || sqlite3_step(broken.get()) == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::OpenSnapshot(const fs::path& dataDir) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->m_staging = true;
    const fs::path file = dataDir / c_FileName;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return store;
    // "immutable": no locks, no journal or shared-memory file; the file is only read. A
    // write-ahead log left by a run that never closed the store (a crash, a kill) holds its
    // newest saves, and the main file alone would show an older state; reading the log means
    // recovering it, which writes, so the two are read from a private copy instead.
    std::optional<PrivateCopy> copy;
    if (SnapshotMayBeBehind(dataDir)) {
        copy.emplace(file);
        if (copy->file().empty())
            Log::Warning(
                "[Prefs] Could not copy the store aside to read its last saves; "
                "reading the file alone until the store opens");
    }
    const bool fromCopy = copy && !copy->file().empty();
    const std::string uri =
        fromCopy ? "file:" + UriPath(copy->file().string())
                 : "file:" + UriPath(fs::absolute(file, ec).string()) + "?immutable=1";
    const int flags = (fromCopy ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI;
    sqlite3* db = nullptr;
    // The values the open will load, and none where it will move the file aside: the same
    // integrity and schema checks first, and no half of a table that cannot be read through.
    std::string reason;
    if (sqlite3_open_v2(uri.c_str(), &db, flags, nullptr) == SQLITE_OK && QuickCheckPasses(db) &&
        CheckSchema(db, reason) == OpenResult::Ok) {
        Statement rows(db, "SELECT key, kind, value FROM prefs");
        int step = rows ? SQLITE_ROW : SQLITE_ERROR;
        while (rows && (step = sqlite3_step(rows.get())) == SQLITE_ROW) {
            if (sqlite3_column_type(rows.get(), 0) == SQLITE_NULL) continue;
            std::string why;
            if (auto value = ReadValue(rows.get(), rows.ColumnText(1), why))
                store->m_values.emplace(std::string(rows.ColumnText(0)), std::move(*value));
        }
        if (step != SQLITE_DONE) store->m_values.clear();
    }
    sqlite3_close_v2(db);
    return store;
}

void PrefsStore::CopyChangesTo(PrefsStore& target) const {
    if (m_clearedAll) target.DeleteAll();
    for (const std::string& key : m_dirty) {
        const auto it = m_values.find(key);
        if (it == m_values.end())
            target.DeleteKey(key);
        else
            target.Put(key, it->second);
    }
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& dataDir) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->m_path = dataDir / c_FileName;
    const std::string file = store->m_path.string();

    std::string reason;
    if (!MakeDataDir(dataDir, reason)) {
        store->m_problem =
            "cannot create the data directory " + dataDir.string() + " (" + reason + ")";
        Log::Error("[Prefs] Cannot create the data directory " + dataDir.string() + " (" + reason +
                   "); preferences will not be saved");
        return store;
    }
    bool busy = false;
    long owner = 0;
    store->m_lock = LockDataDir(dataDir, busy, owner, reason);
    if (!store->m_lock && busy) {
        // Two processes on one store would each write back their own view of it, and the last
        // to quit would undo the other's progress: the second one gets no database.
        store->m_lockedOut = true;
        store->m_problem = "another game process" +
                           (owner > 0 ? " (process " + std::to_string(owner) + ")"
                                      : std::string()) +
                           " is using the data directory " + dataDir.string();
        // The app says so to the player; the log keeps it too.
        Log::Info("[Prefs] " + store->m_problem + "; this one does not open the store");
        return store;
    }
    if (!store->m_lock)
        Log::Warning("[Prefs] Cannot lock the data directory (" + reason +
                     "); opening the store without the lock");
    RepairSharedMemoryFile(store->m_path);

    OpenResult result = store->OpenDatabase(file, reason);
    if (result == OpenResult::Invalid) {
        std::string moveError;
        const auto movedTo = MoveAside(store->m_path, moveError);
        if (!movedTo) {
            store->m_problem = file +
                               " is not a valid preferences database and could not be "
                               "moved aside (" +
                               moveError + ")";
            Log::Error("[Prefs] " + file + " is not a valid preferences database (" + reason +
                       ") and could not be moved aside (" + moveError +
                       "); preferences will not be saved");
            return store;
        }
        Log::Error("[Prefs] " + file + " is not a valid preferences database (" + reason +
                   "); moved it to " + movedTo->string() + " and started an empty store");
        result = store->OpenDatabase(file, reason);
    }
    if (result != OpenResult::Ok) {
        store->m_problem = "cannot open " + file + " (" + reason + ")";
        Log::Error("[Prefs] Cannot open " + file + " (" + reason +
                   "); preferences will not be saved");
    }
    return store;
}

PrefsStore::~PrefsStore() {
    m_writer.reset();  // writes what was handed over, then stops
    Close();
    m_lock.reset();  // the last store of the process on the directory releases its lock
}

void PrefsStore::Close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Leaves m_db open on Ok. On Failed the values that could be read stay loaded (a read-only
// file still gives its values); on Invalid nothing is kept.
PrefsStore::OpenResult PrefsStore::OpenDatabase(const std::string& target, std::string& reason) {
    const bool inMemory = target == ":memory:";
    const bool existed = !inMemory && PathExists(target);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   inMemory ? nullptr : LayerVfsName());
    m_db = db;  // closed by Close() on every failure below
    auto fail = [&](OpenResult result, std::string why) {
        reason = std::move(why);
        Close();
        if (result == OpenResult::Invalid) m_values.clear();
        return result;
    };
    if (rc != SQLITE_OK) {
        // A file that exists but cannot be opened at all (no permission, a folder) is in the
        // way of a working store just as a corrupt one is; a readable regular file that failed
        // for some other reason (out of descriptors) is left alone.
        std::error_code ec;
        const bool unusable =
            !fs::is_regular_file(target, ec) || ::access(target.c_str(), R_OK | W_OK) != 0;
        const bool inTheWay =
            existed && ((PrimaryCode(rc) == SQLITE_CANTOPEN && unusable) || IsContentError(rc));
        return fail(inTheWay ? OpenResult::Invalid : OpenResult::Failed, ErrorText(db));
    }
    sqlite3_busy_timeout(db, c_BusyTimeoutMs);
    // The database holds the player's progress: owner-only, whatever the umask says, and an
    // older file left readable by others (made by a copy, a shell, an older build) is
    // tightened too. Its side files ("-wal", "-shm") are created later with its mode.
    if (!inMemory && !existed) ::chmod(target.c_str(), 0600);
    if (!inMemory && existed) TightenToOwner(target);

    {
        // The first read of the file: garbage fails here with "file is not a database".
        Statement check(db, "PRAGMA quick_check");
        const int step = check ? sqlite3_step(check.get()) : sqlite3_errcode(db);
        if (step != SQLITE_ROW) {
            return fail(IsContentError(step) ? OpenResult::Invalid : OpenResult::Failed,
                        ErrorText(db));
        }
        if (check.ColumnText(0) != "ok")
            return fail(OpenResult::Invalid,
                        "integrity check: " + std::string(check.ColumnText(0)));
    }

    if (const OpenResult schema = CheckSchema(db, reason); schema != OpenResult::Ok)
        return fail(schema, reason);
    if (!LoadValues(reason)) {
        m_values.clear();  // half a store is worse than none
        const bool invalid = IsContentError(sqlite3_errcode(db));
        return fail(invalid ? OpenResult::Invalid : OpenResult::Failed, reason);
    }
    if (sqlite3_db_readonly(db, "main") == 1)
        return fail(OpenResult::Failed, "the file is read-only");

    if (!inMemory) {
        Statement mode(db, "PRAGMA journal_mode = WAL");
        if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW)
            return fail(OpenResult::Failed, "journal mode: " + ErrorText(db));
        if (mode.ColumnText(0) != "wal")
            Log::Warning("[Prefs] " + target + ": WAL is not available, using the " +
                         std::string(mode.ColumnText(0)) + " journal");
    }
    if (!Exec(db, "PRAGMA synchronous = FULL"))
        return fail(OpenResult::Failed, "synchronous: " + ErrorText(db));
    return OpenResult::Ok;
}

// Checks that the database holds the prefs table and nothing else; creates the table in an
// empty database.
PrefsStore::OpenResult PrefsStore::CheckSchema(sqlite3* db, std::string& reason) {
    using Result = OpenResult;
    auto sqlFailure = [&] {
        reason = ErrorText(db);
        return IsContentError(sqlite3_errcode(db)) ? Result::Invalid : Result::Failed;
    };

    bool hasTable = false;
    {
        Statement objects(db, "SELECT type, name FROM sqlite_master");
        if (!objects) return sqlFailure();
        int step;
        while ((step = sqlite3_step(objects.get())) == SQLITE_ROW) {
            const std::string_view type = objects.ColumnText(0);
            const std::string_view name = objects.ColumnText(1);
            if (type == "table" && name == "prefs") {
                hasTable = true;
            } else if (!(type == "index" && name == "sqlite_autoindex_prefs_1")) {
                reason = "unexpected " + std::string(type) + " \"" + std::string(name) + "\"";
                return Result::Invalid;
            }
        }
        if (step != SQLITE_DONE) return sqlFailure();
    }
    if (!hasTable) {
        // Only the absence of everything means a new database; the loop above rejected the rest.
        if (!Exec(db, c_CreateTable)) {
            reason = "cannot create the table: " + ErrorText(db);
            return Result::Failed;
        }
        return Result::Ok;
    }

    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int primaryKey;
    };
    constexpr Column c_Columns[] = {
        {"key", "TEXT", 0, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 0, 0}};
    Statement info(db, "PRAGMA table_info(prefs)");
    if (!info) return sqlFailure();
    std::size_t count = 0;
    int step;
    while ((step = sqlite3_step(info.get())) == SQLITE_ROW) {
        const bool matches =
            count < std::size(c_Columns) && info.ColumnText(1) == c_Columns[count].name &&
            sqlite3_stricmp(std::string(info.ColumnText(2)).c_str(), c_Columns[count].type) == 0 &&
            sqlite3_column_int(info.get(), 3) == c_Columns[count].notNull &&
            sqlite3_column_int(info.get(), 5) == c_Columns[count].primaryKey;
        if (!matches) {
            reason = "the prefs table has other columns";
            return Result::Invalid;
        }
        ++count;
    }
    if (step != SQLITE_DONE) return sqlFailure();
    if (count != std::size(c_Columns)) {
        reason = "the prefs table has other columns";
        return Result::Invalid;
    }
    return Result::Ok;
}

namespace {

// Reads one row's value by its kind; none when the row does not hold a value of that kind.
std::optional<PrefValue> ReadValue(sqlite3_stmt* row, std::string_view kind, std::string& why) {
    const int type = sqlite3_column_type(row, 2);
    if (kind == "int") {
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (type != SQLITE_INTEGER || value < INT32_MIN || value > INT32_MAX) {
            why = "not a 32-bit integer";
            return std::nullopt;
        }
        return PrefValue(std::in_place_index<0>, static_cast<std::int32_t>(value));
    }
    if (kind == "float") {
        // SQLite keeps a NaN as NULL, so a NULL float is the NaN that was saved.
        if (type == SQLITE_NULL)
            return PrefValue(std::in_place_index<1>, std::numeric_limits<float>::quiet_NaN());
        const double value = sqlite3_column_double(row, 2);
        if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) ||
            (std::isfinite(value) && std::fabs(value) > FLT_MAX)) {
            why = "not a 32-bit float";
            return std::nullopt;
        }
        return PrefValue(std::in_place_index<1>, static_cast<float>(value));
    }
    if (kind == "string") {
        if (type != SQLITE_TEXT) {
            why = "not a string";
            return std::nullopt;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        return PrefValue(std::in_place_index<2>,
                         std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
    }
    why = "unknown kind \"" + std::string(kind) + "\"";
    return std::nullopt;
}

}  // namespace

// Loads every row. A row whose value does not fit its kind (an edit by hand) is skipped with a
// warning; it stays in the file until its key is set or deleted.
bool PrefsStore::LoadValues(std::string& reason) {
    m_values.clear();
    Statement rows(m_db, "SELECT key, kind, value FROM prefs");
    if (!rows) {
        reason = ErrorText(m_db);
        return false;
    }
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::string key(rows.ColumnText(0));
        std::string why;
        if (sqlite3_column_type(rows.get(), 0) == SQLITE_NULL) {
            Log::Warning("[Prefs] " + DescribePath(m_path) + ": skipped a row with no key");
            continue;
        }
        if (auto value = ReadValue(rows.get(), rows.ColumnText(1), why)) {
            m_values.emplace(key, std::move(*value));
        } else {
            Log::Warning("[Prefs] " + DescribePath(m_path) + ": skipped key \"" + key + "\" (" +
                         why + ")");
        }
    }
    if (step != SQLITE_DONE) {
        reason = ErrorText(m_db);
        return false;
    }
    return true;
}

// --- Values

template <typename T>
const T* PrefsStore::Find(std::string_view key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
}

int PrefsStore::GetInt(std::string_view key) const {
    const auto* value = Find<std::int32_t>(key);
    return value ? *value : 0;
}

float PrefsStore::GetFloat(std::string_view key) const {
    const auto* value = Find<float>(key);
    return value ? *value : 0.0f;
}

std::string PrefsStore::GetString(std::string_view key) const {
    const auto* value = Find<std::string>(key);
    return value ? *value : std::string();
}

void PrefsStore::Put(std::string_view key, PrefValue value) {
    if (auto it = m_values.find(key); it != m_values.end()) {
        it->second = std::move(value);
    } else {
        m_values.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

void PrefsStore::MarkDirty(std::string_view key) {
    // Looked up first: emplace would build a node (and its string) only to throw it away.
    if (m_dirty.find(key) == m_dirty.end()) m_dirty.emplace(key);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Put(key, PrefValue(std::in_place_index<0>, value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Put(key, PrefValue(std::in_place_index<1>, value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, PrefValue(std::in_place_index<2>, std::string(value)));
}

bool PrefsStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

std::optional<PrefKind> PrefsStore::KindOf(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return static_cast<PrefKind>(it->second.index());
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
    // Marked even when missing here: the file may hold a row that was skipped at load.
    MarkDirty(key);
}

void PrefsStore::DeleteAll() {
    m_values.clear();
    m_dirty.clear();
    m_clearedAll = true;
}

std::vector<PrefEntry> PrefsStore::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(m_values.size());
    for (const auto& [key, value] : m_values)
        entries.push_back({key, static_cast<PrefKind>(value.index()), value});
    return entries;
}

// --- Save

// The changes of one or more saves, as the writer receives them.
struct PrefsStore::Batch {
    bool clearAll = false;  // the file's rows are deleted before the changes are written
    // Each changed key with its new value; none for a deleted key.
    std::map<std::string, std::optional<PrefValue>, std::less<>> changes;

    bool Empty() const { return !clearAll && changes.empty(); }
    // Folds a later batch in: its values win, and its delete-all drops everything before it.
    void Append(Batch&& later) {
        if (later.clearAll) {
            *this = std::move(later);
            return;
        }
        while (!later.changes.empty()) {
            auto node = later.changes.extract(later.changes.begin());
            auto result = changes.insert(std::move(node));
            if (!result.inserted) result.position->second = std::move(result.node.mapped());
        }
    }
};

// The thread that writes and syncs the batches, one transaction each, in the order they were
// handed over. Batches that arrive while it writes fold into the one waiting. A batch whose
// write failed goes back in front of whatever arrived meanwhile and waits for the next save.
// A store without a file (in memory) writes on the caller's thread instead: there is nothing
// to wait for; so does every store of a build without threads (IDLE_NO_THREADS, the browser).
class PrefsStore::Writer {
public:
    Writer(sqlite3* db, bool threaded) : m_db(db) {
#if !IDLE_NO_THREADS
        if (threaded) m_thread = std::thread([this] { Run(); });
#else
        (void)threaded;
#endif
    }
    ~Writer() {
        if (!m_thread.joinable()) return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Hands a batch over (an empty one asks for a new try of a batch that failed).
    void Submit(Batch&& batch) {
        if (!m_thread.joinable()) {
            m_pending.Append(std::move(batch));
            WriteWaiting();
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_pending.Append(std::move(batch));
            m_requested = true;
        }
        m_wake.notify_one();
    }

    // Waits until nothing handed over waits or is being written; true when all of it is on
    // disk, false when a write failed and its batch waits for the next try.
    bool WaitUntilIdle() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return !m_requested && !m_writing; });
        return m_pending.Empty();
    }

    bool HasUnwritten() const {
        std::lock_guard lock(m_mutex);
        return m_writing || !m_pending.Empty();
    }

    // How many writes have ended; read without the lock, so that polling every frame is cheap.
    std::uint64_t WritesEnded() const { return m_writesEnded.load(std::memory_order_acquire); }
    // Whether the last write succeeded, and why not.
    std::pair<bool, std::string> LastResult() const {
        std::lock_guard lock(m_mutex);
        return {m_lastOk, m_lastError};
    }

private:
    // Writes one batch in one transaction; on failure rolls back, says why and changes nothing.
    static bool WriteBatch(sqlite3* db, const Batch& batch, std::string& error);

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_requested || m_stop; });
            if (!m_requested) return;  // stopped with nothing asked for
            WriteWaiting(lock);
        }
    }

    // Takes the waiting batch, writes it with the lock released, and records the result.
    void WriteWaiting(std::unique_lock<std::mutex>& lock) {
        Batch batch = std::move(m_pending);
        m_pending = Batch();
        m_requested = false;
        m_writing = true;
        lock.unlock();
        std::string error;
        const bool ok = batch.Empty() || WriteBatch(m_db, batch, error);
        lock.lock();
        m_writing = false;
        Record(ok, std::move(error), std::move(batch));
        m_idle.notify_all();
    }
    void WriteWaiting() {
        Batch batch = std::move(m_pending);
        m_pending = Batch();
        std::string error;
        const bool ok = batch.Empty() || WriteBatch(m_db, batch, error);
        Record(ok, std::move(error), std::move(batch));
    }
    void Record(bool ok, std::string error, Batch&& written) {
        if (!ok) {
            // Older than anything handed over meanwhile: it goes first.
            written.Append(std::move(m_pending));
            m_pending = std::move(written);
        }
        m_lastOk = ok;
        m_lastError = std::move(error);
        m_writesEnded.fetch_add(1, std::memory_order_release);
    }

    sqlite3* m_db;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // something was handed over, or stop
    std::condition_variable m_idle;  // a write ended
    Batch m_pending;                 // what waits for the writer
    bool m_requested = false;        // m_pending is to be written (a failed batch waits unasked)
    bool m_writing = false;
    bool m_stop = false;
    bool m_lastOk = true;
    std::string m_lastError;
    std::atomic<std::uint64_t> m_writesEnded{0};
    std::thread m_thread;  // last: starts once everything above is made
};

bool PrefsStore::Writer::WriteBatch(sqlite3* db, const Batch& batch, std::string& error) {
    auto failed = [&](const std::string& what) {
        error = what + ": " + ErrorText(db);
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        return false;
    };

    if (!Exec(db, "BEGIN IMMEDIATE")) return failed("begin");
    if (batch.clearAll && !Exec(db, "DELETE FROM prefs")) return failed("delete all");
    {
        Statement upsert(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
        Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
        if (!upsert || !remove) return failed("prepare");
        for (const auto& [key, change] : batch.changes) {
            Statement& statement = change ? upsert : remove;
            sqlite3_stmt* stmt = statement.get();
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            statement.BindText(1, key);
            if (change) {
                const PrefValue& value = *change;
                statement.BindText(2, PrefKindName(static_cast<PrefKind>(value.index())));
                if (const auto* i = std::get_if<std::int32_t>(&value)) {
                    sqlite3_bind_int(stmt, 3, *i);
                } else if (const auto* f = std::get_if<float>(&value)) {
                    // Every float is exactly a double, so REAL reads back bit for bit.
                    if (std::isnan(*f)) {
                        sqlite3_bind_null(stmt, 3);
                    } else {
                        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
                    }
                } else {
                    statement.BindText(3, std::get<std::string>(value));
                }
            }
            if (sqlite3_step(stmt) != SQLITE_DONE) return failed("write \"" + key + "\"");
        }
    }
    if (!Exec(db, "COMMIT")) return failed("commit");
    return true;
}

// Copies the changed keys' values (the map stays as it is) and clears the change list.
PrefsStore::Batch PrefsStore::TakeChanges() {
    Batch batch;
    batch.clearAll = m_clearedAll;
    for (const std::string& key : m_dirty) {
        const auto it = m_values.find(key);
        if (it == m_values.end()) {
            batch.changes.emplace(key, std::nullopt);
        } else {
            batch.changes.emplace(key, it->second);
        }
    }
    m_dirty.clear();
    m_clearedAll = false;
    return batch;
}

PrefsStore::Writer& PrefsStore::EnsureWriter() {
    if (!m_writer) m_writer = std::make_unique<Writer>(m_db, !m_path.empty());
    return *m_writer;
}

bool PrefsStore::HasUnsavedChanges() const {
    return m_clearedAll || !m_dirty.empty() || (m_writer && m_writer->HasUnwritten());
}

bool PrefsStore::FailWithoutDatabase() {
    // Said once: the app has told the player already, and every save of the run would
    // repeat it.
    const std::string line = "[Prefs] Save failed: no database is open for " + DescribePath(m_path);
    if (m_saveFailureLogged) {
        Log::Debug(line);
    } else {
        Log::Error(line);
        m_saveFailureLogged = true;
    }
    return false;
}

std::uint64_t PrefsStore::WritesEnded() const {
    return m_writer ? m_writer->WritesEnded() : 0;
}

void PrefsStore::Poll() {
    if (!m_writer || m_writer->WritesEnded() == m_writesSeen) return;
    m_writesSeen = m_writer->WritesEnded();
    const auto [ok, error] = m_writer->LastResult();
    if (!ok) {
        // Said once per spell of failures: a full disk fails every save until it has room.
        const std::string line = "[Prefs] Save to " + DescribePath(m_path) + " failed (" + error +
                                 "); the changes are kept for the next save";
        if (m_writeFailing) {
            Log::Debug(line);
        } else {
            Log::Error(line);
            m_writeFailing = true;
            m_problem = "saving to " + DescribePath(m_path) + " fails (" + error + ")";
        }
    } else if (m_writeFailing) {
        m_writeFailing = false;
        m_problem.clear();
        Log::Info("[Prefs] Saves to " + DescribePath(m_path) + " work again");
    }
}

void PrefsStore::SaveAsync() {
    if (m_staging) return;  // the changes wait for CopyChangesTo
    if (!m_db) {
        FailWithoutDatabase();
        return;
    }
    Poll();
    if (!HasUnsavedChanges()) return;
    // Also without new changes: a batch that failed before gets its next try.
    EnsureWriter().Submit(TakeChanges());
}

bool PrefsStore::Save() {
    if (m_staging) return true;  // the changes wait for CopyChangesTo
    if (!m_db) return FailWithoutDatabase();
    Poll();
    if (!HasUnsavedChanges()) return true;
    Writer& writer = EnsureWriter();
    writer.Submit(TakeChanges());
    const bool ok = writer.WaitUntilIdle();
    Poll();
    return ok;
}

}  // namespace Engine
