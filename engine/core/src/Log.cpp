/*
 * Hands each log line to the sinks in one process-wide list, in the order they were added.
 * Log::Write filters nothing itself; the spdlog-backed sinks drop lines below their own minimum
 * level, while a CaptureSink keeps each line in memory to be searched later. A ScopedLogCapture
 * puts such a sink on the list when it is built and takes it off again when it is destroyed.
 */
#include "Engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>

namespace Engine {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "INFO";
}

void CaptureSink::Write(LogLevel level, std::string_view message) {
    // Copies the text, because the view need not outlive this call.
    m_lines.push_back({level, std::string(message)});
}

bool CaptureSink::Contains(std::string_view message) const {
    return Count(message) > 0;
}

bool CaptureSink::Contains(LogLevel level, std::string_view message) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        return line.level == level && line.message == message;
    });
}

int CaptureSink::Count(std::string_view message) const {
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        // The whole message must match; a part of a line does not count.
        return line.message == message;
    }));
}

namespace {

std::vector<std::shared_ptr<LogSink>>& Sinks() {
    // Built on first use, so code that logs during static initialisation finds a constructed list.
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Console and file sinks share the spdlog back end; the line text is formatted here so that
// every sink writes the same "LEVEL message" form.
class SpdlogSink : public LogSink {
public:
    SpdlogSink(std::shared_ptr<spdlog::logger> logger, LogLevel minLevel)
        : m_logger(std::move(logger)), m_minLevel(minLevel) {
        // Write puts the level into the text itself, so the pattern prints the bare message. The
        // logger's own level is opened fully to leave m_minLevel as the one filter, and each line
        // is flushed at once.
        m_logger->set_pattern("%v");
        m_logger->set_level(spdlog::level::trace);
        m_logger->flush_on(spdlog::level::trace);
    }
    void Write(LogLevel level, std::string_view message) override {
        // Relies on LogLevel's values rising with severity.
        if (level < m_minLevel) return;
        // The message is an argument, not the format string, so braces in it are printed as they
        // stand.
        m_logger->log(ToSpd(level), "{} {}", LogLevelName(level), message);
    }

private:
    std::shared_ptr<spdlog::logger> m_logger;
    LogLevel m_minLevel;
};

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
    // Walks the live list: a sink must not add or remove sinks from its Write, as that would
    // invalidate the loop.
    for (const auto& sink : Sinks())
        sink->Write(level, message);
}

void AddSink(std::shared_ptr<LogSink> sink) {
    if (sink) Sinks().push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = Sinks();
    // Compares pointers, so a sink added twice loses both entries and an unknown one changes
    // nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void RemoveAllSinks() {
    Sinks().clear();
}

std::shared_ptr<LogSink> MakeConsoleSink(LogLevel minLevel) {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("console", sink);
    return std::make_shared<SpdlogSink>(std::move(logger), minLevel);
}

std::shared_ptr<LogSink> MakeFileSink(const std::string& path) {
    // The sink's constructor opens the file, emptying an existing one, and throws when it can't.
    // The null returned then can go straight to AddSink, which ignores it.
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        auto logger = std::make_shared<spdlog::logger>("file", sink);
        return std::make_shared<SpdlogSink>(std::move(logger), LogLevel::Debug);
    } catch (const spdlog::spdlog_ex&) {
        return nullptr;
    }
}

}  // namespace Log

ScopedLogCapture::ScopedLogCapture() : m_sink(std::make_shared<CaptureSink>()) {
    Log::AddSink(m_sink);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(m_sink);
}

}  // namespace Engine
