/*
 * Runs a program as a child process with all three standard streams on pipes, and turns what it
 * printed into values a test can check. A script goes in as one string; a single poll loop feeds
 * it and collects both outputs until the child closes them, and only then is the exit status read.
 * The text helpers work on the captured output or on a log file afterwards, and the script builder
 * produces the input side.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace E2E {

RunResult RunGame(const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> argv{IDLE_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, input);
}

RunResult RunCommand(const std::vector<std::string>& command, const std::string& input) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // The child's own copy of the input's write end must go too, or it would never see end of
        // input.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        std::vector<std::string> copy = command;
        std::vector<char*> argv;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held these write ends, reads would never report end of file and the loop
    // would not end.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult result;
    std::size_t written = 0;
    int inFd = inPipe[1];
    // A blocking write of a long script could stall while the child itself waits for its full
    // output pipe to be drained.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
        if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        // The 60 s limit applies to each wait, not to the whole run.
        if (poll(fds, n, 60000) <= 0) break;
        for (int i = 0; i < n; ++i) {
            if (fds[i].fd == inFd && (fds[i].revents & (POLLOUT | POLLERR | POLLHUP))) {
                const ssize_t w = write(inFd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                if (w < 0 || written >= input.size()) {
                    close(inFd);
                    inFd = -1;
                }
            } else if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                // A hangup can arrive with bytes still buffered, so reading goes on until read
                // returns 0.
                const ssize_t r = read(fds[i].fd, buf, sizeof buf);
                std::string& target = fds[i].fd == outPipe[0] ? result.out : result.err;
                if (r > 0)
                    target.append(buf, static_cast<std::size_t>(r));
                else
                    (fds[i].fd == outPipe[0] ? outOpen : errOpen) = false;
            }
        }
    }
    if (inFd >= 0) close(inFd);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The counter separates folders within one process, the pid and random number those of
    // different runs.
    m_path = std::filesystem::temp_directory_path() /
             ("idle-e2e-" + std::to_string(getpid()) + "-" + std::to_string(rd()) + "-" +
              std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
    const auto p = m_path / name;
    std::ofstream(p) << text;
    return p.string();
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a line that is not JSON comes back discarded, so ordinary output
        // between dumps is skipped.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object()) out.push_back(std::move(j));
    }
    return out;
}

std::string AdvanceAndDump(int times, std::string_view seconds) {
    // Two script lines a step: 12 times "1.5" gives 12 dumps over 18 s.
    const std::string step = "{\"advance\": " + std::string(seconds) + "}\n{\"dump\": \"-\"}\n";
    std::string lines;
    for (int i = 0; i < times; ++i)
        lines += step;
    return lines;
}

int CountLines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);)
        if (l == line) ++n;
    return n;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json LastJsonLine(const std::string& text) {
    auto lines = JsonLines(text);
    return lines.empty() ? nlohmann::json() : lines.back();
}

}  // namespace E2E
