// A writer process saves a run of states and is killed at random moments; after every kill the
// file must open cleanly and hold exactly one whole state, no older than the last save that
// returned. The writer saves either each state with Save(), or hands each one to the store's
// writer thread (SaveAsync) and waits with Save() only every fourth, as the game does.

#include "Engine/PrefsStore.h"

#include "Engine/Log.h"
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

using Engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

constexpr int c_Kills = 60;
constexpr int c_NumberedKeys = 24;

// prefix followed by n ("n7", "state 12"). Built by appending: GCC 12 warns falsely (-Wrestrict)
// on a literal + std::to_string().
std::string Numbered(std::string prefix, long long n) {
    return prefix.append(std::to_string(n));
}

// State k: "k" = k, "n0".."n23" = k, "f" = k + 0.5, "s" = "state k", "odd" = k only when k is
// odd. Every fifth state starts with a delete-all, so that it is saved as one as well.
void WriteState(PrefsStore& store, int k) {
    if (k % 5 == 0) store.DeleteAll();
    store.SetInt("k", k);
    for (int i = 0; i < c_NumberedKeys; ++i)
        store.SetInt(Numbered("n", i), k);
    store.SetFloat("f", static_cast<float>(k) + 0.5f);
    store.SetString("s", Numbered("state ", k));
    if (k % 2 == 1) {
        store.SetInt("odd", k);
    } else {
        store.DeleteKey("odd");
    }
}

// Describes what is wrong with the store as state k; empty when it is exactly that state.
// State 0 is the empty store (nothing saved yet).
std::string Mismatch(const PrefsStore& store, int k) {
    std::set<std::string> expected;
    if (k > 0) {
        expected = {"k", "f", "s"};
        for (int i = 0; i < c_NumberedKeys; ++i)
            expected.insert(Numbered("n", i));
        if (k % 2 == 1) expected.insert("odd");
    }
    std::set<std::string> keys;
    for (const auto& entry : store.Entries())
        keys.insert(entry.key);
    if (keys != expected) return Numbered("the keys are not those of state ", k);
    if (k == 0) return {};
    for (int i = 0; i < c_NumberedKeys; ++i)
        if (store.GetInt(Numbered("n", i)) != k) return Numbered("n", i) + " differs";
    if (store.GetFloat("f") != static_cast<float>(k) + 0.5f) return "f differs";
    if (store.GetString("s") != Numbered("state ", k)) return "s differs";
    if (k % 2 == 1 && store.GetInt("odd") != k) return "odd differs";
    return {};
}

// The writer: continues from the saved state and reports each state number once a save that
// waits for the disk has returned. Never returns; a stray writer gives up after a while.
[[noreturn]] void RunWriter(const fs::path& dir, int reportFd, bool inBackground) {
    auto store = PrefsStore::Open(dir);
    int k = store->GetInt("k");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        WriteState(*store, ++k);
        if (inBackground && k % 4 != 0) {
            store->SaveAsync();
            continue;
        }
        if (!store->Save()) _exit(3);
        if (write(reportFd, &k, sizeof k) != sizeof k) _exit(4);
    }
    _exit(5);
}

// Reads whole ints from fd until the writer's end is closed; returns the last one, or fallback.
int LastReported(int fd, int fallback) {
    int value = 0;
    while (read(fd, &value, sizeof value) == sizeof value)
        fallback = value;
    return fallback;
}

// Kills and reaps the writer however the test leaves the loop.
struct WriterProcess {
    pid_t pid = -1;
    ~WriterProcess() {
        if (pid > 0) KillAndReap();
    }
    // Returns the wait status.
    int KillAndReap() {
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

class PrefsCrashTest : public ::testing::TestWithParam<bool> {};

TEST_P(PrefsCrashTest, KilledWriterLeavesOneWholeSavedState) {
    const bool inBackground = GetParam();
    PrefsTest::TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(Numbered("seed ", seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 4000);

    int saved = 0;  // the state on file after the previous kill
    for (int kill = 0; kill < c_Kills; ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        WriterProcess writer;
        writer.pid = fork();
        ASSERT_GE(writer.pid, 0);
        if (writer.pid == 0) {
            close(fds[0]);
            RunWriter(dir.path(), fds[1], inBackground);
        }
        close(fds[1]);

        // Most kills come after the writer's first save, at a random moment of the saves that
        // follow; every fourth one may land while it is still opening and recovering the file.
        int reported = saved;
        if (kill % 4 != 0) {
            pollfd ready{fds[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 10000), 1) << "kill " << kill << ": the writer saved nothing";
            ASSERT_EQ(read(fds[0], &reported, sizeof reported), sizeof reported);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        const int status = writer.KillAndReap();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        reported = LastReported(fds[0], reported);
        close(fds[0]);

        Engine::ScopedLogCapture log;
        auto store = PrefsStore::Open(dir.path());
        for (const auto& line : log->Lines())
            ASSERT_NE(line.level, Engine::LogLevel::Error)
                << "kill " << kill << ": " << line.message;
        const int k = store->GetInt("k");
        // The file may be one state ahead of the reports: killed after the commit, before the
        // report was written; states handed to the writer thread may have reached it too.
        ASSERT_TRUE(k == reported || k == reported + 1 || (inBackground && k > reported))
            << "kill " << kill << ": state " << k << " on file, last save returned " << reported;
        ASSERT_GE(k, saved) << "kill " << kill << ": a returned save was lost";
        const std::string mismatch = Mismatch(*store, k);
        ASSERT_TRUE(mismatch.empty()) << "kill " << kill << ": " << mismatch;
        saved = k;
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, PrefsCrashTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InBackground" : "Waited"; });

}  // namespace
