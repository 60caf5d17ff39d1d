#pragma once
// Input scripts: JSON Lines, each with "t" (game seconds at which it runs; lines with the same
// t run in file order) and one command, dispatched by its key to a handler the game installs:
//   {"t": 1.5, "key": "S"}    ->  handler of "key" gets the line.
// From a stream (standard input), a line without "t" runs at the current game time and
// {"advance": S} lets S seconds of game time pass before the next line is read.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class ScriptRunner {
public:
    using Handler = std::function<void(const nlohmann::json& line)>;

    // Installs the handler of a command key ("touch", "give", ...).
    void On(const std::string& command, Handler handler);
    bool Handles(const std::string& command) const { return m_handlers.count(command) > 0; }

    // Longest line of a script, bytes: a command is a short object, and the bound keeps a
    // stream without line ends (a device) from filling memory.
    static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 10;
    // Reads one line of at most kMaxLineBytes (its end taken off) into line; false at the end
    // of the input. A longer line sets tooLong and is read no further.
    static bool ReadLine(std::istream& in, std::string& line, bool& tooLong);

    // Reads a whole script; false with a message naming the line on a bad line.
    bool Load(std::istream& in, const std::string& name, std::string& error);

    // File mode: runs every line due at this game time, in order.
    void RunDue(double gameTime);
    // File mode: every line has run.
    bool Finished() const { return m_next >= m_lines.size(); }
    double LastTime() const { return m_lines.empty() ? 0.0 : m_lines.back().t; }

    // Stream mode: one parsed line.
    struct StreamLine {
        std::optional<double> t;
        std::optional<double> advance;
        nlohmann::json json;
    };
    // Parses one line of a stream; none with a message for a bad line (blank lines are none
    // with an empty message).
    static std::optional<StreamLine> ParseStreamLine(const std::string& text, std::string& error);
    // Runs one command line at once (stream mode).
    void Run(const nlohmann::json& line);

private:
    struct Line {
        double t;
        nlohmann::json json;
    };
    static std::string CommandOf(const nlohmann::json& line);
    std::map<std::string, Handler> m_handlers;
    std::vector<Line> m_lines;
    std::size_t m_next = 0;
};

}  // namespace Engine
