#include "Platform/UrlOpener.h"

#include "Engine/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <cstring>
#include <thread>

#if !defined(__EMSCRIPTEN__)
extern char** environ;
#endif

namespace Platform::UrlOpener {

namespace {

constexpr std::size_t kMaxLength = 2048;  // longer addresses are not links a person follows

// The address as a log line may show it: control characters become '?', so a refused address
// cannot forge lines of its own.
std::string Printable(std::string_view text) {
    // At most 200 bytes are kept, which bounds the log line.
    std::string out(text.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// In the browser the page is the desktop: the address (the last argument, already checked as an
// http or https address) opens in a new tab, with no way back to the game's page.
EM_JS(void, OpenInNewTab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});

bool SpawnDetached(const std::vector<std::string>& args) {
    if (args.size() < 2) return false;
    OpenInNewTab(args.back().c_str());
    return true;
}
#else
bool SpawnDetached(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Engine::Log::Warning("UrlOpener: cannot start " + args[0] + ": " + std::strerror(rc));
        return false;
    }
#if !IDLE_NO_THREADS
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
#endif
    return true;
}
#endif

namespace {

SpawnFunction& Spawn() {
    static SpawnFunction spawn = SpawnDetached;
    return spawn;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebAddress(std::string_view url, std::string* reason) {
    auto refuse = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (url.empty()) return refuse("the address is empty");
    if (url.size() > kMaxLength) return refuse("the address is too long");
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return refuse("the address holds a control character");
        if (c == ' ') return refuse("the address holds a blank");
    }
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return refuse("only http and https addresses are opened");
    // The host: up to the first '/', '?' or '#', and not empty.
    const std::string_view host = url.substr(rest, url.find_first_of("/?#", rest) - rest);
    if (host.empty() || host.front() == ':') return refuse("the address has no host");
    return true;
}

bool OpenURL(std::string_view url) {
    std::string reason;
    if (!IsWebAddress(url, &reason)) {
        Engine::Log::Warning("UrlOpener: not opening \"" + Printable(url) + "\": " + reason);
        return false;
    }
    Engine::Log::Info("UrlOpener: opening " + std::string(url));
    return Spawn()({std::string(kOpener), std::string(url)});
}

void SetSpawn(SpawnFunction spawn) {
    // An empty function restores the real spawn, so OpenURL has a target to call.
    Spawn() = spawn ? std::move(spawn) : SpawnFunction(SpawnDetached);
}

void ResetSpawn() {
    Spawn() = SpawnDetached;
}

}  // namespace Platform::UrlOpener
