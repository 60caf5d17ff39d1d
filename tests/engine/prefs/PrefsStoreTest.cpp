/*
 * Exercises PrefsStore from outside, in three ways: through its own getters, through SQL run
 * directly on the database file with Query, and through the log lines it writes. Tests that use
 * files share one pattern: a store in an inner block writes and is destroyed at the closing brace,
 * then a new store or a query looks at what was left behind, so a value that lived only in memory
 * cannot pass. The fixture ties these together, with one temporary folder holding the database and
 * one log capture covering the whole test. Bad input is prepared in that folder before the store
 * opens, because opening is the moment at which a file is accepted, repaired or moved aside.
 */
#include "Engine/PrefsStore.h"

#include "Engine/Log.h"
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

using Engine::LogLevel;
using Engine::PrefKind;
using Engine::PrefsStore;
using PrefsTest::Query;
using PrefsTest::ReadBytes;
using PrefsTest::TempDir;
using PrefsTest::WriteBytes;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture object for each test, so folder and captured log start fresh
// every time. Stores are locals of the test bodies and are therefore destroyed before the folder
// and the capture.
class PrefsStoreTest : public ::testing::Test {
protected:
    // Repeated calls open the same folder, which is how a test reopens its file. A call whose
    // result is dropped opens and closes the store within one statement, leaving just the file
    // behind.
    std::unique_ptr<PrefsStore> OpenStore() { return PrefsStore::Open(m_dir.path()); }
    fs::path DbFile() const { return m_dir.path() / "prefs.sqlite"; }
    // Files in the data folder whose name starts with "prefs.sqlite.corrupt-".
    std::vector<fs::path> MovedAside() const {
        // The directory iterator gives no defined order, so a caller expecting more than one copy
        // has to sort or search instead of relying on positions.
        std::vector<fs::path> moved;
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-"))
                moved.push_back(entry.path());
        return moved;
    }
    // Looks at everything captured since the test began or since the last Clear(). To pin an error
    // on one step, clear the log just before that step.
    bool HasErrorLine() {
        for (const auto& line : m_log->Lines())
            if (line.level == LogLevel::Error) return true;
        return false;
    }

    TempDir m_dir;
    Engine::ScopedLogCapture m_log;
};

// --- Values and their round trip through the file

TEST_F(PrefsStoreTest, EveryKindReadsBackAfterReopen) {
    const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
    // Picked for the edges of the format: both zeros, the largest values, the smallest normal and
    // subnormal, and the infinities. 16777217 is 2^24 + 1, which a float cannot hold, so the
    // literal is already 16777216 here and that is the value expected back.
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       3.14159274f,
                                       16777217.0f,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       FLT_MIN,
                                       FLT_TRUE_MIN,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The string with a NUL in it needs its length of 10 spelled out (3 + 1 + 6 characters); built
    // from the bare literal it would end after "nul".
    const std::vector<std::string> strings = {
        "",          "plain", "it's", "\"quoted\"", "line\nbreak", std::string("nul\0inside", 10),
        "日本語 ✓ 🎮"};
    {
        auto store = OpenStore();
        for (size_t i = 0; i < ints.size(); ++i)
            store->SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            store->SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i)
            store->SetString("s" + std::to_string(i), strings[i]);
        // Kept out of the list above because a NaN has many bit patterns and SQLite turns a bound
        // NaN into NULL. The test asks just for some NaN back, not for the same bits.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store->Save());
    }
    // The block above has destroyed the first store, so whatever is read from here on came from
    // the file.
    auto store = OpenStore();
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store->GetInt("i" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
        // Bit for bit, so that -0.0 and the smallest subnormal count too.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float " << floats[i];
    }
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store->GetString("s" + std::to_string(i)), strings[i]);
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_FALSE(HasErrorLine());
}

// Keys with quotes, SQL text and NUL bytes must arrive as plain data. The DROP TABLE key would do
// harm only if keys were pasted into the statement text.
TEST_F(PrefsStoreTest, KeysAreArbitraryStrings) {
    // "a\0b" with length 3 and "a" are two different keys. Code that passed keys on as C strings
    // would cut the first to "a" and merge the two.
    const std::vector<std::string> keys = {
        "",     "it's",  "\"double\"",           "'); DROP TABLE prefs; --",
        "ключ", "🎮 key", std::string("a\0b", 3), "a"};
    {
        auto store = OpenStore();
        // Values start at 1 because a missing key reads as 0; with i alone, the loss of the first
        // key would go unnoticed.
        for (size_t i = 0; i < keys.size(); ++i)
            store->SetInt(keys[i], static_cast<int>(i) + 1);
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenStore();
    EXPECT_EQ(store->Entries().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1);
    // Counts the rows in the file itself, so two keys merged while saving would show here as 7
    // instead of 8.
    EXPECT_EQ(Query(DbFile(), "SELECT count(*) FROM prefs")[0][0], std::to_string(keys.size()));
}

// Getters do not convert between kinds: a key of another kind reads like a missing one, and
// neither sort of read changes the store.
TEST_F(PrefsStoreTest, MissingKeysAndOtherKindsReadNeutral) {
    auto store = PrefsStore::OpenInMemory();
    store->SetInt("int", 7);
    store->SetFloat("float", 2.5f);
    store->SetString("string", "text");

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_FALSE(store->HasKey("missing")) << "a read must not create the key";

    // Int 7 read as a float gives 0, not 7.0. The caller can tell this from a missing key only
    // with HasKey or Entries.
    EXPECT_EQ(store->GetFloat("int"), 0.0f);
    EXPECT_EQ(store->GetString("int"), "");
    EXPECT_EQ(store->GetInt("float"), 0);
    EXPECT_EQ(store->GetString("float"), "");
    EXPECT_EQ(store->GetInt("string"), 0);
    EXPECT_EQ(store->GetFloat("string"), 0.0f);
    EXPECT_TRUE(store->HasKey("int") && store->HasKey("float") && store->HasKey("string"));
}

// A key has one kind at a time. The save in the middle puts an int row into the file first, so the
// second save has to change both kind and value of an existing row.
TEST_F(PrefsStoreTest, SettingAnotherKindReplacesTheValue) {
    {
        auto store = OpenStore();
        store->SetInt("k", 5);
        ASSERT_TRUE(store->Save());
        store->SetString("k", "five");
        EXPECT_EQ(store->GetString("k"), "five");
        EXPECT_EQ(store->GetInt("k"), 0);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(Query(DbFile(), "SELECT kind, value FROM prefs WHERE key = 'k'"),
              (std::vector<std::vector<std::string>>{{"string", "five"}}));
}

// The order is by byte value, not alphabetical without regard to case: "C" (0x43) comes before "a"
// (0x61).
TEST_F(PrefsStoreTest, EntriesListEveryKeySortedWithItsKind) {
    auto store = PrefsStore::OpenInMemory();
    store->SetString("b", "x");
    store->SetInt("a", 1);
    store->SetFloat("C", 0.5f);
    // Set and deleted again with no save between, so no trace of the key may remain in the list.
    store->SetInt("gone", 2);
    store->DeleteKey("gone");

    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(entries[0].kind, PrefKind::Float);
    // std::get throws if the variant holds another type, so these lines also check that the stored
    // alternative agrees with the reported kind.
    EXPECT_EQ(std::get<float>(entries[0].value), 0.5f);
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].kind, PrefKind::Int);
    EXPECT_EQ(std::get<std::int32_t>(entries[1].value), 1);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(entries[2].kind, PrefKind::String);
    EXPECT_EQ(std::get<std::string>(entries[2].value), "x");
    EXPECT_EQ(Engine::PrefKindName(PrefKind::Float), "float");
}

// --- What reaches the file, and when

TEST_F(PrefsStoreTest, NothingReachesTheFileWithoutSave) {
    {
        auto store = OpenStore();
        store->SetInt("kept", 1);
        ASSERT_TRUE(store->Save());
        store->SetInt("unsaved", 2);
        // Leaves two kinds of pending change, a new key and a delete-all. Dropping the store has
        // to discard both, so "kept" must still be in the file.
        store->DeleteAll();
        EXPECT_TRUE(store->HasUnsavedChanges());
    }  // destroyed without a save
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_FALSE(store->HasUnsavedChanges());
}

// Covers deleting one key, deleting a key that does not exist, and a delete-all followed by a new
// value in the same save.
TEST_F(PrefsStoreTest, DeletionsAreSaved) {
    {
        auto store = OpenStore();
        for (int i = 0; i < 10; ++i)
            store->SetInt("old" + std::to_string(i), i);
        store->SetString("single", "x");
        ASSERT_TRUE(store->Save());
        store->DeleteKey("single");
        store->DeleteKey("never-there");
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = OpenStore();
        EXPECT_FALSE(store->HasKey("single"));
        EXPECT_EQ(store->GetInt("old9"), 9);
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("old9"));
        // Set after the delete-all but saved together with it. The save has to remove the ten old
        // rows without taking this one along, which leaves exactly one entry.
        store->SetString("v", "1.0");
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenStore();
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetString("v"), "1.0");
}

// Other programs can read this table, so its definition is compared as text: even a change of
// spacing in the CREATE statement fails the test.
TEST_F(PrefsStoreTest, TableHasTheDocumentedSchema) {
    // The temporary store is destroyed at the end of the statement; opening alone must create the
    // table, without a Save().
    OpenStore();
    EXPECT_EQ(Query(DbFile(), "SELECT type, name FROM sqlite_master WHERE type = 'table'"),
              (std::vector<std::vector<std::string>>{{"table", "prefs"}}));
    EXPECT_EQ(Query(DbFile(), "SELECT sql FROM sqlite_master WHERE name = 'prefs'")[0][0],
              "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
              "('int','float','string')), value)");
    // WAL mode is recorded in the database file, so a connection other than the store's sees it
    // too.
    EXPECT_EQ(Query(DbFile(), "PRAGMA journal_mode")[0][0], "wal");
    // The CHECK on kind admits three names only, so the insert of 'bool' fails and Query throws.
    EXPECT_THROW(Query(DbFile(), "INSERT INTO prefs VALUES ('k', 'bool', 1)"), std::runtime_error);
}

// The value column has no declared type, so SQLite keeps whatever type was bound; typeof shows
// that a float went in as a real and not as text.
TEST_F(PrefsStoreTest, FloatsAreStoredAsReal) {
    {
        auto store = OpenStore();
        store->SetFloat("f", 0.1f);
        ASSERT_TRUE(store->Save());
    }
    // 0.1f widened to double is about 0.1000000015, while CAST(0.1 AS REAL) is the double nearest
    // to 0.1. The comparison therefore gives 0, which shows that the float was not passed through
    // a short decimal form.
    EXPECT_EQ(Query(DbFile(), "SELECT typeof(value), value = CAST(0.1 AS REAL) FROM prefs"),
              (std::vector<std::vector<std::string>>{{"real", "0"}}))
        << "the float's own double, not the decimal 0.1";
}

// A second connection holding the write lock makes the save fail; the changes wait for the
// next save and the file keeps the old state meanwhile.
TEST_F(PrefsStoreTest, FailedSaveReportsAndKeepsChanges) {
    auto store = OpenStore();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    store->SetInt("a", 2);
    store->SetInt("b", 2);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. In WAL mode readers
    // carry on, but there can be only one writer, so the store's save cannot begin its own.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(HasErrorLine());
    EXPECT_TRUE(store->HasUnsavedChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Neither the new value of "a" nor the new key "b" got through: the failed save left no part
    // of itself in the file.
    EXPECT_EQ(Query(DbFile(), "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"a", "1"}}));

    // Nothing is set again before this call. Both values can come only from the changes kept after
    // the failure.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Query(DbFile(), "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"a", "2"}, {"b", "2"}}));
}

// --- Bad files and folders

struct BadFile {
    const char* name;
    std::string (*make)(const fs::path& file);  // writes the bad file, returns its bytes
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of BadFile. Without it, failure messages would show the parameter as raw bytes.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

// Reads the file back after the SQL has run, giving the exact bytes that the test later expects in
// the moved copy.
std::string MakeFromSql(const fs::path& file, const char* sql) {
    Query(file, sql);
    return ReadBytes(file);
}

// Each entry has to produce a file that the open refuses, and return precisely what is on disk,
// since the test compares the moved copy byte by byte.
const BadFile c_BadFiles[] = {
    {"garbage",
     [](const fs::path& file) {
         // The bytes run 11, 48, 85 and so on, wrapping at 256. They do not begin with SQLite's
         // header text, so this is no database at all.
         std::string bytes;
         for (int i = 0; i < 3000; ++i)
             bytes += static_cast<char>(i * 37 + 11);
         WriteBytes(file, bytes);
         return bytes;
     }},
    {"another table",
     [](const fs::path& file) {
         // A healthy SQLite database, but with someone else's table. Being readable is not enough;
         // the store must not add its own table to it.
         return MakeFromSql(file, "CREATE TABLE scores (v); INSERT INTO scores VALUES (1)");
     }},
    {"prefs with other columns",
     [](const fs::path& file) {
         // The table has the right name but lacks the kind column, so the name alone must not be
         // accepted either.
         return MakeFromSql(
             file,
             "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('a', 1)");
     }},
    {"prefs and another table",
     [](const fs::path& file) {
         return MakeFromSql(file,
                            "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT NOT NULL, value); "
                            "CREATE TABLE extra (x)");
     }},
    {"damaged page",
     [](const fs::path& file) {
         // 400 rows of 200 characters take up well over 80,000 bytes, so the range overwritten
         // below lies inside the file.
         Query(file,
               "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
               "INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.200c', 'x') FROM n");
         std::string bytes = ReadBytes(file);
         // Overwrites bytes 12288 to 20479, which are pages 4 and 5 when pages are 4096 bytes. The
         // header on page 1 stays intact, so the file still looks like a database at first sight.
         for (size_t i = 4096 * 3; i < 4096 * 5 && i < bytes.size(); ++i)
             bytes[i] = '\xA5';
         WriteBytes(file, bytes);
         return bytes;
     }},
};

// Takes WithParamInterface rather than TestWithParam, because the latter would bring in a second
// ::testing::Test base next to the one from PrefsStoreTest.
class PrefsBadFileTest : public PrefsStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsBadFileTest, IsMovedAsideAndAFreshStoreWorks) {
    // Must run before the first open, or the store would find no file and simply create a new one.
    const std::string original = GetParam().make(DbFile());
    {
        auto store = OpenStore();
        // Backed means that saves reach a file again: a new database has already taken the place
        // of the one moved aside.
        EXPECT_TRUE(store->IsBacked());
        EXPECT_TRUE(store->Entries().empty());
        store->SetString("after", "ok");
        EXPECT_TRUE(store->Save());
    }
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), original) << "the old bytes are kept as they were";
    ASSERT_FALSE(m_log->Lines().empty());
    // The error has to be the very first line logged, ahead of anything the new store may write.
    const auto& line = m_log->Lines().front();
    EXPECT_EQ(line.level, LogLevel::Error);
    // Only the two ends of the message are fixed; the reason in the parentheses differs from one
    // bad file to the next.
    EXPECT_TRUE(line.message.starts_with("[Prefs] " + DbFile().string() +
                                         " is not a valid preferences database (") &&
                line.message.ends_with("); moved it to " + moved[0].string() +
                                       " and started an empty store"))
        << line.message;

    // The second open must accept the replacement file, so the number of moved copies stays at
    // one.
    auto store = OpenStore();
    EXPECT_EQ(store->GetString("after"), "ok");
    EXPECT_EQ(MovedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsBadFileTest, ::testing::ValuesIn(c_BadFiles),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "damaged page" becomes "damaged_page". Names in the table must
                             // still differ after this replacement.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(PrefsStoreTest, MovingAsideNeverReplacesAnEarlierCopy) {
    // Round 1 overwrites the database that the open in round 0 put in place, so a second bad file
    // has to be moved while the first copy is still there.
    for (int round = 0; round < 2; ++round) {
        WriteBytes(DbFile(),
                   "not a database, round " + std::to_string(round) + std::string(600, '#'));
        OpenStore();
    }
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(moved[0]), ReadBytes(moved[1])};
    // Sorting by content puts round 0 first, whatever order the folder listing had.
    std::sort(contents.begin(), contents.end());
    EXPECT_TRUE(contents[0].starts_with("not a database, round 0"));
    EXPECT_TRUE(contents[1].starts_with("not a database, round 1"));
}

// Rows edited by hand that do not fit their kind are left out of the store but stay in the file.
TEST_F(PrefsStoreTest, RowsThatDoNotFitTheirKindAreSkippedAndKept) {
    // Creates the table, so that the rows below go into the store's own schema. Its CHECK looks at
    // kind alone and lets values of the wrong type in.
    OpenStore();
    Query(DbFile(),
          "INSERT INTO prefs VALUES ('wide', 'int', 4294967296), ('text int', 'int', 'abc'), "
          "('number string', 'string', 5), ('huge', 'float', 1e300), ('real int', 'int', 1.5), "
          "('whole float', 'float', 3), ('good', 'int', 4)");
    {
        auto store = OpenStore();
        EXPECT_EQ(store->GetInt("good"), 4);
        // A whole number under kind float is accepted, since 3 converts exactly; 4294967296 (2^32)
        // under int and 1e300 under float are out of range and are not.
        EXPECT_EQ(store->GetFloat("whole float"), 3.0f);
        const std::pair<const char*, const char*> skipped[] = {{"wide", "not a 32-bit integer"},
                                                               {"text int", "not a 32-bit integer"},
                                                               {"real int", "not a 32-bit integer"},
                                                               {"number string", "not a string"},
                                                               {"huge", "not a 32-bit float"}};
        for (const auto& [key, why] : skipped) {
            EXPECT_FALSE(store->HasKey(key)) << key;
            EXPECT_TRUE(m_log->Contains(
                LogLevel::Warning,
                "[Prefs] " + DbFile().string() + ": skipped key \"" + key + "\" (" + why + ")"))
                << key;
        }
        // Saving one changed key must leave the skipped rows alone. All 7 inserted rows remain; a
        // save that rewrote the table from memory would keep just the 2 that were loaded.
        store->SetInt("good", 5);
        ASSERT_TRUE(store->Save());
    }
    // A row that does not fit is a warning about that key. It neither counts as an error nor
    // condemns the whole file.
    EXPECT_FALSE(HasErrorLine());
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(Query(DbFile(), "SELECT count(*) FROM prefs")[0][0], "7");
}

TEST_F(PrefsStoreTest, DataDirIsCreatedOwnerOnly) {
    // The umask belongs to the whole process, so it is put back right after the open, before an
    // assertion can leave the test.
    const mode_t saved = umask(0);  // a permissive umask must not widen the folders
    const fs::path dir = m_dir.path() / "a" / "b" / "c";
    auto store = PrefsStore::Open(dir);
    umask(saved);
    ASSERT_TRUE(store->IsBacked());
    // All three folders were missing, and each one created on the way must be 0700, not just the
    // last.
    for (const fs::path& folder : {m_dir.path() / "a", m_dir.path() / "a" / "b", dir}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    }
    EXPECT_EQ(store->DatabasePath(), dir / "prefs.sqlite");
}

// A data folder that cannot exist (a file stands in its path) leaves a store that works in
// memory and refuses to claim a save.
TEST_F(PrefsStoreTest, UnusableDataDirFailsSavesWithoutCrashing) {
    WriteBytes(m_dir.path() / "file", "x");
    auto store = PrefsStore::Open(m_dir.path() / "file" / "data");
    EXPECT_FALSE(store->IsBacked());
    EXPECT_TRUE(HasErrorLine());
    store->SetInt("a", 3);
    EXPECT_EQ(store->GetInt("a"), 3);
    // Drops the error logged by the open, so the one checked below must come from Save().
    m_log->Clear();
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(HasErrorLine());
}

// Without write permission nothing may be moved or replaced: the store says so and runs in
// memory. (Root ignores permissions, so this only runs as a normal user.)
TEST_F(PrefsStoreTest, DataDirWithoutWritePermissionFailsSaves) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Save());
    }
    const std::string before = ReadBytes(DbFile());
    // 0500 still allows listing the folder and reading its files, but not creating, renaming or
    // deleting entries in it.
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0500), 0);
    {
        auto store = OpenStore();
        EXPECT_FALSE(store->IsBacked());
        EXPECT_TRUE(HasErrorLine());
        store->SetInt("a", 2);
        EXPECT_FALSE(store->Save());
    }
    // Write permission has to return before the fixture ends, because entries cannot be removed
    // from a folder without it.
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0700), 0);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(ReadBytes(DbFile()), before);
}

// The staging store reads the values and touches nothing; its changes reach the real store
// only through CopyChangesTo.
TEST_F(PrefsStoreTest, ASnapshotReadsWithoutTouchingAndHandsItsChangesOver) {
    {
        auto store = OpenStore();
        store->SetInt("kept", 1);
        store->SetInt("gone", 2);
        ASSERT_TRUE(store->Save());
    }
    // Taken after the store has closed, so the file is at rest and any difference later would be
    // the snapshot's doing.
    const std::string before = ReadBytes(DbFile());
    auto snapshot = PrefsStore::OpenSnapshot(m_dir.path());
    EXPECT_EQ(snapshot->GetInt("kept"), 1);
    snapshot->SetString("new", "x");
    snapshot->DeleteKey("gone");
    // Succeeds without writing to the file. It also does not use up the changes: CopyChangesTo
    // still hands them over further down.
    EXPECT_TRUE(snapshot->Save());
    EXPECT_EQ(ReadBytes(DbFile()), before);
    // An ordinary connection to a WAL database creates these two files just by reading, so their
    // absence shows that the snapshot does not open the file in that way.
    EXPECT_FALSE(fs::exists(DbFile().string() + "-wal"));
    EXPECT_FALSE(fs::exists(DbFile().string() + "-shm"));
    EXPECT_TRUE(PrefsStore::OpenSnapshot(m_dir.path() / "none")->Entries().empty());
    EXPECT_FALSE(fs::exists(m_dir.path() / "none"));

    auto store = OpenStore();
    // Carries deletions as well as values: the store has loaded "gone" from the file and must lose
    // it here, while "kept", which the snapshot did not change, stays.
    snapshot->CopyChangesTo(*store);
    EXPECT_EQ(store->GetString("new"), "x");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_TRUE(store->Save());
}

// A file the open will move aside gives the snapshot nothing either: the game's first frames
// play on the snapshot, and must not show values the store then drops. A row written past
// the table's own check (the shell can) fails the open's integrity check, which SQLite's
// quick check skips on the snapshot's read-only connection.
TEST_F(PrefsStoreTest, ASnapshotOfAFileTheOpenMovesAsideIsEmpty) {
    {
        auto store = OpenStore();
        store->SetInt("coins", 40);
        ASSERT_TRUE(store->Save());
    }
    Query(DbFile(), "PRAGMA ignore_check_constraints = ON; "
                    "INSERT INTO prefs VALUES ('odd', 'bogus', 1)");
    // The snapshot has to come before the open, which moves the file away and would leave nothing
    // to be tested.
    EXPECT_TRUE(PrefsStore::OpenSnapshot(m_dir.path())->Entries().empty());
    auto store = OpenStore();
    EXPECT_FALSE(MovedAside().empty());
    // The valid "coins" row goes too: a broken CHECK condemns the whole file, unlike a value that
    // merely does not fit its kind.
    EXPECT_TRUE(store->Entries().empty());
}

// A store left open (the run was killed) holds its newest saves only in the write-ahead log;
// the snapshot reads them without touching the data folder.
TEST_F(PrefsStoreTest, ASnapshotReadsTheSavesOfAStoreThatWasNeverClosed) {
    EXPECT_FALSE(PrefsStore::SnapshotMayBeBehind(m_dir.path()));  // no store yet
    auto store = OpenStore();
    store->SetInt("coins", 10);
    ASSERT_TRUE(store->Save());
    store->SetInt("coins", 26);
    ASSERT_TRUE(store->Save());
    ASSERT_TRUE(PrefsStore::SnapshotMayBeBehind(m_dir.path()));
    // Both files are read while the store is still open, since closing it would fold the log into
    // the database and change them.
    const std::string file = ReadBytes(DbFile()), log = ReadBytes(DbFile().string() + "-wal");
    EXPECT_EQ(PrefsStore::OpenSnapshot(m_dir.path())->GetInt("coins"), 26);
    EXPECT_EQ(ReadBytes(DbFile()), file);
    EXPECT_EQ(ReadBytes(DbFile().string() + "-wal"), log);
    store.reset();  // a clean close folds the log into the file
    EXPECT_FALSE(PrefsStore::SnapshotMayBeBehind(m_dir.path()));
    EXPECT_EQ(PrefsStore::OpenSnapshot(m_dir.path())->GetInt("coins"), 26);
}

TEST_F(PrefsStoreTest, TheStoresFilesAreOwnerOnly) {
    // With this umask new files would normally come out as 0644, so 0600 below has to be the work
    // of the store.
    const mode_t old = umask(022);
    auto store = OpenStore();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    umask(old);
    // The "-wal" and "-shm" files exist while a connection is open, so the store has to live until
    // this loop is done.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info {};
        const std::string file = DbFile().string() + suffix;
        ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

// A store made readable by others (a copy, a shell) is owner-only again once the game opens it.
TEST_F(PrefsStoreTest, AnOlderStoreReadableByOthersIsMadeOwnerOnly) {
    // The temporary store closes at the end of the statement, so the mode is changed on a file
    // that nobody holds open.
    OpenStore()->Save();
    ASSERT_EQ(chmod(DbFile().c_str(), 0644), 0);
    auto store = OpenStore();
    struct stat info {};
    ASSERT_EQ(stat(DbFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// One process at a time opens a data directory's store; stores of one process share its lock,
// and the lock goes with the last of them.
TEST_F(PrefsStoreTest, TheDataDirectoryIsLockedWhileAStoreIsOpen) {
    const std::string lock = (m_dir.path() / PrefsStore::c_LockFileName).string();
    const auto lockedByAnother = [&] {
        // A child process tries the lock as a second game would.
        const std::string command = "flock -n " + lock + " true";
        return std::system(command.c_str()) != 0;
    };
    {
        auto store = OpenStore();
        auto second = OpenStore();
        EXPECT_FALSE(second->LockedOut());
        EXPECT_TRUE(second->IsBacked());
        EXPECT_TRUE(lockedByAnother());
        EXPECT_EQ(PrefsStore::InUseElsewhere(m_dir.path()), "") << "this process's own lock";
    }
    // Both stores ended with the block, the second one first, and the lock must be gone after the
    // last.
    EXPECT_FALSE(lockedByAnother());
}

// A data directory that is a file: the store runs in memory, says why, and a failing save is
// an error line once, not at every save.
TEST_F(PrefsStoreTest, AnUnusableStoreSaysWhyAndLogsItsFailingSavesOnce) {
    WriteBytes(m_dir.path() / "data", "not a folder");
    auto store = PrefsStore::Open(m_dir.path() / "data");
    EXPECT_FALSE(store->IsBacked());
    EXPECT_NE(store->Problem().find("is not a directory"), std::string::npos) << store->Problem();
    // Clears away what the open logged, so the count below covers the two failing saves alone.
    m_log->Clear();
    store->SetInt("a", 1);
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    int errors = 0;
    for (const auto& line : m_log->Lines())
        errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadBytes(m_dir.path() / "data"), "not a folder");
    // The folder itself is usable, so a store opened there reports no problem; the trouble was
    // tied to the path "data".
    EXPECT_TRUE(OpenStore()->Problem().empty());
}

// A "-shm" file left 0444 (the database was read-only for a while) would make every save fail
// once the database is writable again: it is made writable at open.
TEST_F(PrefsStoreTest, AReadOnlySharedMemoryFileIsMadeWritableAgain) {
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Save());
    }
    const std::string shm = DbFile().string() + "-shm";
    WriteBytes(shm, "");
    ASSERT_EQ(chmod(shm.c_str(), 0444), 0);
    auto store = OpenStore();
    struct stat info {};
    ASSERT_EQ(stat(shm.c_str(), &info), 0);
    // Tests the owner's write bit alone and leaves the other permission bits open.
    EXPECT_EQ(info.st_mode & 0200, 0200u);
    store->SetInt("a", 2);
    EXPECT_TRUE(store->Save());
    // Opened while the first store still exists, so the second one has to see a save made by a
    // connection that has not closed.
    EXPECT_EQ(OpenStore()->GetInt("a"), 2);
}

// A file without read permission cannot be opened, so it is moved aside; its bytes stay.
TEST_F(PrefsStoreTest, UnreadableFileIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    WriteBytes(DbFile(), "");
    // Renaming needs write permission on the folder, not on the file, so a file with mode 0 can
    // still be moved.
    ASSERT_EQ(chmod(DbFile().c_str(), 0), 0);
    auto store = OpenStore();
    EXPECT_TRUE(store->IsBacked());
    EXPECT_EQ(MovedAside().size(), 1u);
}

// A folder where the database should be cannot be opened; it is moved aside like a bad file.
TEST_F(PrefsStoreTest, FolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directory(DbFile());
    WriteBytes(DbFile() / "inside", "kept");
    auto store = OpenStore();
    EXPECT_TRUE(store->IsBacked());
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    // The folder is moved as a whole, with its contents, just as a bad file keeps its bytes.
    EXPECT_EQ(ReadBytes(moved[0] / "inside"), "kept");
}

// A store meant to be in memory counts as backed and its saves succeed, unlike one that fell back
// to memory because its folder was unusable.
TEST_F(PrefsStoreTest, InMemoryStoreSavesWithoutAFile) {
    auto store = PrefsStore::OpenInMemory();
    EXPECT_TRUE(store->IsBacked());
    EXPECT_TRUE(store->DatabasePath().empty());
    store->SetInt("a", 1);
    store->DeleteAll();
    store->SetInt("b", 2);
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_FALSE(HasErrorLine());
}

}  // namespace
