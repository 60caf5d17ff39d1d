#pragma once
// Runs the game binary as a child process for end-to-end tests.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace E2E {

struct RunResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the game with these arguments and standard input; waits for it to end.
RunResult RunGame(const std::vector<std::string>& args, const std::string& input = "");
// Runs another program (found on PATH) the same way.
RunResult RunCommand(const std::vector<std::string>& argv, const std::string& input = "");

// A fresh, empty folder under the temporary directory, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    // Writes a file inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

// Number of lines of text exactly equal to `line` (log files).
int CountLines(const std::string& text, const std::string& line);
// A whole file as text; empty when it cannot be read.
std::string ReadAll(const std::string& path);

// The last line of text that parses as a JSON object (the dump printed with "-").
nlohmann::json LastJsonLine(const std::string& text);
// Every line that parses as a JSON object, in order.
std::vector<nlohmann::json> JsonLines(const std::string& text);
// Script lines that advance `seconds` (a JSON number, as written) and dump the state, `times`
// times over: a dump every step of a stretch of play.
std::string AdvanceAndDump(int times, std::string_view seconds);

}  // namespace E2E
