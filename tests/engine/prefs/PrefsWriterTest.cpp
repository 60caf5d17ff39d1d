// Saves written by the store's writer thread: the order of the handed-over states, saves that
// pile up behind a busy writer, reads that never wait, and writes that fail on a full disk or a
// read-only file system while the store is open.

#include "Engine/PrefsStore.h"

#include "Engine/Log.h"
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

using Engine::LogLevel;
using Engine::PrefsStore;
using Engine::StorageFault;
using PrefsTest::Query;
using PrefsTest::TempDir;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class PrefsWriterTest : public ::testing::Test {
protected:
    ~PrefsWriterTest() override { PrefsStore::SimulateStorageFault(StorageFault::None); }
    std::unique_ptr<PrefsStore> OpenStore() { return PrefsStore::Open(m_dir.path()); }
    fs::path DbFile() const { return m_dir.path() / "prefs.sqlite"; }
    Rows FileRows() const { return Query(DbFile(), "SELECT key, value FROM prefs ORDER BY key"); }
    int ErrorLines() {
        int count = 0;
        for (const auto& line : m_log->Lines())
            if (line.level == LogLevel::Error) ++count;
        return count;
    }

    TempDir m_dir;
    Engine::ScopedLogCapture m_log;
};

// Handed-over states reach the file in order, a delete-all among them included, and the
// destructor writes what was handed over (but nothing that was not).
TEST_F(PrefsWriterTest, HandedOverStatesReachTheFileInOrder) {
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        store->SetInt("b", 1);
        store->SaveAsync();
        store->DeleteAll();
        store->SetInt("c", 2);
        store->SaveAsync();
        store->SetInt("a", 3);
        store->DeleteKey("c");
        store->SaveAsync();
        EXPECT_EQ(store->GetInt("a"), 3) << "reads see the newest value at once";
        EXPECT_FALSE(store->HasKey("b"));
        store->SetInt("unsaved", 4);
    }
    EXPECT_EQ(FileRows(), (Rows{{"a", "3"}}));
    EXPECT_EQ(ErrorLines(), 0);
}

// While another connection holds the write lock, the writer waits on its first batch; the saves
// that pile up meanwhile fold into the newest state, which one Save() then makes durable.
TEST_F(PrefsWriterTest, SavesBehindABusyWriterFoldIntoTheNewestState) {
    auto store = OpenStore();
    store->SetInt("k", 0);
    ASSERT_TRUE(store->Save());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int k = 1; k <= 20; ++k) {
        store->SetInt("k", k);
        store->SetString("s" + std::to_string(k % 3), "state " + std::to_string(k));
        if (k == 10) store->DeleteKey("s1");
        store->SaveAsync();
    }
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("k"), 20);
    // Released well inside the writer's lock wait (half a second).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(FileRows(),
              (Rows{{"k", "20"}, {"s0", "state 18"}, {"s1", "state 19"}, {"s2", "state 20"}}));
    EXPECT_EQ(ErrorLines(), 0);
}

// A storage fault while the store is open: every save fails, the log says so once (not once a
// save), the file keeps the last state written, reads go on; once the fault ends the kept
// changes reach the file with the next save.
TEST_F(PrefsWriterTest, AStorageFaultFailsSavesSaysSoOnceAndKeepsTheFile) {
    struct Case {
        StorageFault fault;
        const char* reason;
    };
    for (const Case& c : {Case{StorageFault::DiskFull, "database or disk is full"},
                          Case{StorageFault::ReadOnly, "disk I/O error"}}) {
        SCOPED_TRACE(c.reason);
        fs::remove_all(m_dir.path());
        m_log->Clear();
        auto store = OpenStore();
        store->SetInt("tiles", 1);
        store->SetString("text", std::string(20000, 'a'));
        ASSERT_TRUE(store->Save());

        PrefsStore::SimulateStorageFault(c.fault);
        store->SetInt("tiles", 2);
        store->SetString("text", std::string(20000, 'b'));
        EXPECT_FALSE(store->Save());
        for (int i = 3; i < 10; ++i) {
            store->SetInt("tiles", i);
            store->SaveAsync();
        }
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_NE(m_log->Lines().back().message.find(c.reason), std::string::npos)
            << m_log->Lines().back().message;
        EXPECT_NE(store->Problem().find(c.reason), std::string::npos) << store->Problem();
        EXPECT_TRUE(store->HasUnsavedChanges());
        EXPECT_EQ(store->GetInt("tiles"), 9);
        // What another launch would open now (read through its own connection, which the
        // simulated fault does not reach): the state saved before the fault.
        EXPECT_TRUE(FileRows() == (Rows{{"text", std::string(20000, 'a')}, {"tiles", "1"}}));

        PrefsStore::SimulateStorageFault(StorageFault::None);
        EXPECT_TRUE(store->Save());
        EXPECT_TRUE(store->Problem().empty());
        EXPECT_TRUE(m_log->Contains(LogLevel::Info,
                                    "[Prefs] Saves to " + DbFile().string() + " work again"));
        EXPECT_TRUE(FileRows() == (Rows{{"text", std::string(20000, 'b')}, {"tiles", "9"}}));
    }
}

}  // namespace
