#pragma once
// What an analytics stand-in received, one JSON object a line, so a designer reads exactly what
// the game reports (<data-dir>/analytics/<service>.jsonl). Lines are written on a worker
// thread, in the order they were recorded; each carries "t", the real seconds since start at
// which the client received the call. A recorder without a file keeps its lines in memory.

#include "Engine/WorkerThread.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

class JsonLinesRecorder {
public:
    // Appends to `file` (its folder is created); none keeps the lines in memory only.
    explicit JsonLinesRecorder(std::filesystem::path file = {});
    ~JsonLinesRecorder();

    // Records one line (main thread). `line` keeps the order of its members.
    void Record(nlohmann::ordered_json line);
    // Lines recorded so far (memory recorders; a file recorder keeps none).
    std::vector<nlohmann::ordered_json> Lines() const;
    // Waits until every recorded line is on disk.
    void Flush();
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::ofstream m_out;                // used by the worker only; opened with the first record
    std::atomic<bool> m_failed{false};  // the worker could not open the file
    bool m_warned = false;
    mutable std::mutex m_mutex;
    std::vector<nlohmann::ordered_json> m_lines;
    std::unique_ptr<Engine::WorkerThread> m_worker;
};

}  // namespace Platform
