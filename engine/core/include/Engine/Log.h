#pragma once
// The engine's log facade. Game and framework code log through these four calls only;
// where the lines go (console, file, a test capture) is decided by the sinks installed here.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

// Returns the upper-case name written before a message: "DEBUG", "INFO", "WARNING", "ERROR".
std::string_view LogLevelName(LogLevel level);

// A destination for log lines. Sinks are called synchronously on the logging thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// One captured line, for tests.
struct LogLine {
    LogLevel level;
    std::string message;
};

// Keeps every line in memory so tests can inspect and clear them.
class CaptureSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
    const std::vector<LogLine>& Lines() const { return m_lines; }
    // True when some captured line has exactly this message (and level, when given).
    bool Contains(std::string_view message) const;
    bool Contains(LogLevel level, std::string_view message) const;
    // Number of captured lines with exactly this message.
    int Count(std::string_view message) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<LogLine> m_lines;
};

namespace Log {
// Writes one message at the given level to every installed sink.
void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view message) {
    Write(LogLevel::Debug, message);
}
inline void Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
inline void Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
inline void Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

// Adds a sink; the facade keeps it alive until it is removed.
void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
void RemoveAllSinks();

// Makes a console sink (standard error, through spdlog) that drops lines below minLevel.
std::shared_ptr<LogSink> MakeConsoleSink(LogLevel minLevel = LogLevel::Info);
// Makes a sink writing "LEVEL message" lines to a file; returns none when it cannot be opened.
std::shared_ptr<LogSink> MakeFileSink(const std::string& path);
}  // namespace Log

// Installs a capture sink for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& operator*() { return *m_sink; }
    CaptureSink* operator->() { return m_sink.get(); }

private:
    std::shared_ptr<CaptureSink> m_sink;
};

}  // namespace Engine
