// Published remote-configuration values as the service hands them to the game: the input is
// the service's published file, fetched and activated through the remote configuration's own
// start-up (the in-app defaults installed, Init, the dispatcher drained as frames do), then
// every key read with each kind the game asks for. Never a crash; a file the service accepts
// switches the reads to its values (texts as published, integers within the 32-bit range as
// they are and beyond it the nearest 32-bit value, keys it does not publish from the in-app
// defaults), and one it refuses leaves the defaults in force.

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "FuzzInput.h"
#include "Platform/RemoteConfigService.h"
#include "flow/RemoteConfigDefaults.h"
#include "flow/RemoteConfigManager.h"

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The published file of this process and the one service that reads it, as in the game. One
// service for every input: a service per input would start a worker thread per input, which
// costs the fuzzer far more than the parsing (and a leak check each time).
struct PublishedFile {
    fs::path path = fs::temp_directory_path() /
                    ("idle-fuzz-remote-config-" + std::to_string(getpid()) + ".json");
    Platform::RemoteConfigService service{path};
    PublishedFile() {
        Engine::Log::RemoveAllSinks();
        Platform::RemoteConfigService::SetCurrent(&service);
    }
    ~PublishedFile() {
        Platform::RemoteConfigService::SetCurrent(nullptr);
        std::error_code ec;
        fs::remove(path, ec);
    }
};

// What the service publishes for a value: its text, and the integer it stands for, if any.
struct Expected {
    std::string text;
    std::optional<long long> integer;  // clamped to the 64-bit range
};

// The published values as the service reads them, or none when it refuses the file.
std::optional<std::map<std::string, Expected>> Published(const std::string& text) {
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    std::map<std::string, Expected> values;
    for (const auto& [key, value] : root.items()) {
        Expected e;
        if (value.is_string()) {
            e.text = value.get<std::string>();
        } else if (value.is_boolean()) {
            e.text = value.get<bool>() ? "true" : "false";
        } else if (value.is_number()) {
            e.text = value.dump();
            if (value.is_number_unsigned())
                e.integer = value.get<std::uint64_t>() > static_cast<std::uint64_t>(
                                                             std::numeric_limits<long long>::max())
                                ? std::numeric_limits<long long>::max()
                                : static_cast<long long>(value.get<std::uint64_t>());
            else if (value.is_number_integer())
                e.integer = value.get<long long>();
        } else {
            return std::nullopt;
        }
        values[key] = std::move(e);
    }
    return values;
}

int Clamp(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PublishedFile file;
    const std::string text = Fuzz::Text(data, size);
    std::ofstream(file.path, std::ios::binary | std::ios::trunc) << text;

    // Each input is a later launch, past the cache expiration of the fetch before, so the
    // fetch reads the file again; what the inputs before published is replaced or, when
    // this file is refused, not used.
    Engine::Time::State().realTime += 2 * RemoteConfigManager::c_cacheExpiration;
    Engine::MainThread::Clear();
    Engine::Scene scene;
    Engine::Scene::SetCurrent(&scene);
    RemoteConfigManager* remote =
        scene.CreateGameObject("Remote")->AddComponent<RemoteConfigManager>();
    const RemoteConfigDefaultsTable defaults = RemoteConfigDefaults::Table();
    remote->SetDefaultValue(defaults);
    bool ready = false;
    const Engine::Connection readyListener =
        remote->OnRemoteConfigReady.Connect([&] { ready = true; });
    remote->Init();
    // Dependencies, then defaults and the fetch, then the activation: one drain each.
    for (int frame = 0; frame < 4; ++frame)
        Engine::MainThread::Drain();
    Check(ready);

    const auto published = Published(text);
    Check(remote->IsFetchedFromRemote() == published.has_value());
    if (published) {
        for (const auto& [key, e] : *published) {
            Check(remote->GetStringValue(key) == e.text);
            (void)remote->GetBoolValue(key);
            const int whole = remote->GetIntValue(key);
            if (e.integer) Check(whole == Clamp(*e.integer));
            (void)remote->GetFloatValue(key);
        }
    }
    // Keys the file leaves out read their in-app defaults, as do all of them after a refusal.
    const auto left = [&](const char* key) { return !published || !published->count(key); };
    if (left("ad_inter_capping")) Check(remote->GetFloatValue("ad_inter_capping") == 240.f);
    if (left("idle_seconds_for_resource"))
        Check(remote->GetStringValue("idle_seconds_for_resource") == "60");
    if (left("review_min_tiles")) Check(remote->GetIntValue("review_min_tiles") == 5);
    if (left("")) Check(remote->GetStringValue("").empty() && remote->GetIntValue("") == 0);

    Engine::MainThread::Clear();  // the start-up's time-out, still waiting
    Engine::Scene::SetCurrent(nullptr);
    return 0;
}
