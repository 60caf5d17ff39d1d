#include "Platform/JsonLinesRecorder.h"

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"

namespace Platform {

JsonLinesRecorder::JsonLinesRecorder(std::filesystem::path file) : m_file(std::move(file)) {
    if (m_file.empty()) return;
    // The file is created with the first record, so a run that records nothing (one that ends
    // on bad input) leaves the data folder as it was.
    m_worker = std::make_unique<Engine::WorkerThread>();
}

JsonLinesRecorder::~JsonLinesRecorder() {
    m_worker.reset();  // writes what is queued, then joins
}

void JsonLinesRecorder::Record(nlohmann::ordered_json line) {
    nlohmann::ordered_json stamped;
    stamped["t"] = Engine::Time::realtimeSinceStartup();
    for (auto& [key, value] : line.items())
        stamped[key] = std::move(value);
    if (m_file.empty()) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(stamped));
        return;
    }
    if (!m_worker) return;
    if (m_failed.load()) {
        if (!m_warned) Engine::Log::Warning("Analytics stand-in: cannot write " + m_file.string());
        m_warned = true;
        return;
    }
    m_worker->Submit([this, text = stamped.dump()] {
        if (!m_out.is_open()) {
            std::error_code ec;
            std::filesystem::create_directories(m_file.parent_path(), ec);
            m_out.open(m_file, std::ios::app);
        }
        if (!m_out) {
            m_failed = true;
            return;
        }
        m_out << text << '\n';
        m_out.flush();
    });
}

std::vector<nlohmann::ordered_json> JsonLinesRecorder::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void JsonLinesRecorder::Flush() {
    if (m_worker) m_worker->WaitIdle();
}

}  // namespace Platform
