/*
 * Runs commands written as JSON objects, one per line, at given game times. Handlers are
 * registered by command name with On, and this comes before Load, which refuses commands that are
 * not handled. Load checks a whole script and sorts it by time; RunDue then walks forward through
 * it with m_next and hands each due line to Run. ParseStreamLine checks a single line by itself
 * and leaves its command to be judged by Run.
 */
#include "Engine/ScriptRunner.h"

#include "Engine/Log.h"

#include <algorithm>

namespace Engine {

void ScriptRunner::On(const std::string& command, Handler handler) {
    m_handlers[command] = std::move(handler);
}

std::string ScriptRunner::CommandOf(const nlohmann::json& line) {
    // The command is the key that is not "t" (or the options a command takes, like "for").
    static const char* kOptions[] = {"t", "for", "pos", "timeout"};
    // nlohmann::json walks object keys in sorted order, not as written, so with two candidate keys
    // the alphabetically first is the command.
    for (auto it = line.begin(); it != line.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(std::begin(kOptions), std::end(kOptions), key) == std::end(kOptions))
            return key;
    }
    return {};
}

// Reads straight from the stream buffer so that a line without end cannot grow past kMaxLineBytes
// in memory. A blank line returns true with empty text; false means the input has ended. A last
// line without a newline still counts.
bool ScriptRunner::ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (c == '\n') return true;
        // Tested after the newline, so a line of exactly kMaxLineBytes passes. Past that the rest
        // of the line stays unread, and Load stops there.
        if (line.size() == kMaxLineBytes) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

bool ScriptRunner::Load(std::istream& in, const std::string& name, std::string& error) {
    m_lines.clear();
    m_next = 0;
    std::string text;
    int number = 0;
    bool tooLong = false;
    while (ReadLine(in, text, tooLong)) {
        ++number;
        if (tooLong) {
            error = name + ":" + std::to_string(number) + ": longer than " +
                    std::to_string(kMaxLineBytes) + " bytes";
            return false;
        }
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto j = nlohmann::json::parse(text, nullptr, false);
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (j.is_discarded() || !j.is_object()) {
            error = where + "not a JSON object";
            return false;
        }
        auto t = j.find("t");
        if (t == j.end() || !t->is_number() || t->get<double>() < 0) {
            error = where + "needs \"t\", a game time in seconds, 0 or more";
            return false;
        }
        const std::string command = CommandOf(j);
        if (command.empty() || !Handles(command)) {
            error = where +
                    (command.empty() ? "has no command" : "unknown command \"" + command + "\"");
            return false;
        }
        // Braced initialisers run left to right, so the time is read through t, which points into
        // j, before j is moved away.
        m_lines.push_back({t->get<double>(), std::move(j)});
    }
    // Lines with the same t keep their file order.
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const Line& a, const Line& b) { return a.t < b.t; });
    return true;
}

void ScriptRunner::RunDue(double gameTime) {
    constexpr double kTolerance = 1e-6;  // frame times add up in floats
    // m_next moves on before the handler runs, so a line runs once, even if gameTime later goes
    // back.
    while (m_next < m_lines.size() && m_lines[m_next].t <= gameTime + kTolerance)
        Run(m_lines[m_next++].json);
}

void ScriptRunner::Run(const nlohmann::json& line) {
    const std::string command = CommandOf(line);
    auto it = m_handlers.find(command);
    if (it == m_handlers.end()) {
        Log::Warning("Script: unknown command \"" + command + "\"");
        return;
    }
    try {
        // Only JSON errors, such as a missing key or a wrong type, are caught and logged; other
        // exceptions reach the caller.
        it->second(line);
    } catch (const nlohmann::json::exception& e) {
        Log::Warning("Script: bad \"" + command + "\" line: " + e.what());
    }
}

// An empty result has two meanings: a blank line leaves error empty, a bad line fills it. This is
// why error is cleared first.
std::optional<ScriptRunner::StreamLine> ScriptRunner::ParseStreamLine(const std::string& text,
                                                                      std::string& error) {
    error.clear();
    if (text.find_first_not_of(" \t\r") == std::string::npos) return std::nullopt;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    StreamLine line;
    if (auto a = j.find("advance"); a != j.end()) {
        if (!a->is_number() || a->get<double>() < 0) {
            error = "\"advance\" takes a number of seconds, 0 or more";
            return std::nullopt;
        }
        line.advance = a->get<double>();
    }
    if (auto t = j.find("t"); t != j.end()) {
        if (!t->is_number() || t->get<double>() < 0) {
            error = "\"t\" takes a game time in seconds, 0 or more";
            return std::nullopt;
        }
        line.t = t->get<double>();
    }
    // Moved last, because the lookups above point into j.
    line.json = std::move(j);
    return line;
}

}  // namespace Engine
