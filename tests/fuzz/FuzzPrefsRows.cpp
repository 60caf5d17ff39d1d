// The preferences store's rows as a hand-edited or hostile prefs.sqlite holds them, read the
// way a launch reads them: first as the snapshot the game plays on until its inputs are
// checked, then by the open that takes over. The rows are written with SQLite itself, past
// the table's own check, so any kind text, any value type (huge and negative integers,
// reals, texts with NUL bytes, blobs, NULL) and NULL or non-text keys reach the store.
// Never a crash; the snapshot and the open read the same values; every value reads back as
// its kind; and what a save writes over them reads back as it was set.
//
// An input is JSON Lines, one row a line: {"k": key, "kind": "int", "v": value}, where a
// value is a JSON number (integer or real), a string, null, or {"blob": "bytes"}; a missing
// or null "k" is a NULL key.

#include "Engine/Log.h"
#include "Engine/PrefsStore.h"
#include "FuzzInput.h"

#include <sqlite3.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The data folder of this process, memory-backed where the system has it (a launch's file work
// without the disk's), removed at the end.
struct Scratch {
    fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                   ("idle-fuzz-prefs-" + std::to_string(::getpid()));
    Scratch() { Engine::Log::RemoveAllSinks(); }  // skipped rows are said one by one
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void Bind(sqlite3_stmt* st, int index, const nlohmann::json& v) {
    if (v.is_number_integer()) {
        sqlite3_bind_int64(st, index, v.is_number_unsigned()
                                          ? static_cast<sqlite3_int64>(v.get<std::uint64_t>())
                                          : v.get<sqlite3_int64>());
    } else if (v.is_number_float()) {
        sqlite3_bind_double(st, index, v.get<double>());
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else if (v.is_object() && v.contains("blob") && v["blob"].is_string()) {
        const auto& s = v["blob"].get_ref<const std::string&>();
        sqlite3_bind_blob(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(st, index);
    }
}

// Writes the rows as SQLite takes them; false when none could be written.
bool WriteRows(const fs::path& file, const std::string& text) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db,
                 "PRAGMA ignore_check_constraints = ON; CREATE TABLE prefs (key TEXT PRIMARY "
                 "KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", -1, &insert, nullptr);
    std::istringstream lines(text);
    int written = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto row = nlohmann::json::parse(line, nullptr, false);
        if (!row.is_object()) continue;
        Bind(insert, 1, row.value("k", nlohmann::json()));
        const nlohmann::json kind = row.value("kind", nlohmann::json("int"));
        Bind(insert, 2, kind.is_null() ? nlohmann::json("") : kind);
        Bind(insert, 3, row.value("v", nlohmann::json()));
        written += sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return written > 0;
}

bool SameValue(const Engine::PrefValue& a, const Engine::PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        const float y = std::get<float>(b);
        return (std::isnan(*x) && std::isnan(y)) || std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

bool SameEntries(const std::vector<Engine::PrefEntry>& a, const std::vector<Engine::PrefEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].kind != b[i].kind || !SameValue(a[i].value, b[i].value))
            return false;
    return true;
}

// Every value reads back as its kind, and as nothing else.
void CheckReads(const Engine::PrefsStore& store) {
    for (const auto& e : store.Entries()) {
        if (!store.HasKey(e.key) || store.KindOf(e.key) != e.kind) std::abort();
        switch (e.kind) {
        case Engine::PrefKind::Int:
            if (store.GetInt(e.key) != std::get<std::int32_t>(e.value) ||
                !store.GetString(e.key).empty())
                std::abort();
            break;
        case Engine::PrefKind::Float:
            if (!SameValue(store.GetFloat(e.key), e.value) || store.GetInt(e.key) != 0)
                std::abort();
            break;
        case Engine::PrefKind::String:
            if (store.GetString(e.key) != std::get<std::string>(e.value) ||
                store.GetFloat(e.key) != 0.f)
                std::abort();
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const fs::path& dir = scratch.dir;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / Engine::PrefsStore::c_FileName;
    if (!WriteRows(file, Fuzz::Text(data, size))) return 0;

    const auto snapshot = Engine::PrefsStore::OpenSnapshot(dir);
    std::vector<Engine::PrefEntry> expected;
    {
        const auto store = Engine::PrefsStore::Open(dir);
        if (!store->IsBacked()) return 0;  // moved aside: not rows the store reads
        expected = store->Entries();
        if (!SameEntries(snapshot->Entries(), expected)) std::abort();
        CheckReads(*store);
        // A save over the rows: one value of each kind set, the first key deleted.
        store->SetInt("fuzz.int", -7);
        store->SetFloat("fuzz.float", 0.5f);
        store->SetString("fuzz.string", std::string("a\0b", 3));
        if (!expected.empty()) store->DeleteKey(expected.front().key);
        if (!store->Save()) std::abort();
        expected = store->Entries();
    }
    const auto reopened = Engine::PrefsStore::Open(dir);
    if (!SameEntries(reopened->Entries(), expected)) std::abort();
    CheckReads(*reopened);
    return 0;
}
