// The install's services.json as a hand-edited or hostile file holds it, read by the launch's
// own start of the service stand-ins; a file they accept then drives them as a boot does (the
// dependency check, the analytics start, the ad SDK's start, loads and shows, the remote
// configuration's fetch and activation) over a minute of frames, and they are taken down in
// order. Never a crash; a refused file is named with the field at fault; an accepted one keeps
// its secrets through a save and a second read.

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"
#include "FuzzInput.h"
#include "Platform/AdMediationClient.h"
#include "Platform/FacebookClient.h"
#include "Platform/FirebaseApp.h"
#include "Platform/RemoteConfigService.h"
#include "Platform/ServiceSettings.h"
#include "app/ServiceStandIns.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The data folders of this process, memory-backed where the system has them, removed at the
// end: the one the stand-ins start on, and the one a save of their settings goes to.
struct Scratch {
    fs::path base = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                    ("idle-fuzz-services-" + std::to_string(::getpid()));
    fs::path dir = base / "data", again = base / "again";
    Scratch() { Engine::Log::RemoveAllSinks(); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

// The boot's calls into the stand-ins, then a minute of frames at 10 a second.
void Drive(const Platform::ServiceSettings& s) {
    Platform::FirebaseApp::Current().CheckAndFixDependenciesAsync([](auto) {});
    Platform::FacebookClient::Current().Init([] {});
    auto& ads = Platform::AdMediationClient::Current();
    ads.SetSdkKey(s.sdkKey);
    ads.SetTestDeviceAdvertisingIdentifiers({s.testDeviceId});
    ads.InitializeSdk();
    ads.CreateBanner(s.bannerAdUnit, 0);
    ads.ShowBanner(s.bannerAdUnit);
    ads.LoadInterstitial(s.interstitialAdUnit);
    ads.LoadRewardedAd(s.rewardedAdUnit);
    auto& remote = Platform::RemoteConfigService::Current();
    remote.FetchAsync(0.0, [&remote](auto) { remote.ActivateAsync([](bool) {}); });
    for (int frame = 0; frame < 600; ++frame) {
        Engine::Time::BeginFrame(0.1f);
        Engine::MainThread::Drain();
        if (frame == 300) {
            ads.ShowInterstitial(s.interstitialAdUnit);
            ads.ShowRewardedAd(s.rewardedAdUnit);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const fs::path &dir = scratch.dir, &again = scratch.again;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(again, ec);
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "services.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Engine::Time::Reset();
    Engine::MainThread::Clear();
    ServiceStandIns services;
    ServiceStandIns::Options options;
    options.dataDir = dir;
    std::string error;
    if (!services.Start(options, error)) {
        // The file's name, then the field.
        if (error.rfind((dir / "services.json").string() + ": /", 0) != 0) std::abort();
        return 0;
    }
    const Platform::ServiceSettings settings = services.settings();
    Drive(settings);
    services.Stop();
    Engine::MainThread::Clear();

    std::string saveError;
    if (!Platform::SaveServiceSettings(again, settings, saveError)) std::abort();
    const auto back = Platform::LoadServiceSettings(again, /*create=*/false);
    if (!back.settings || back.settings->Secrets() != settings.Secrets() ||
        back.settings->consent != settings.consent)
        std::abort();
    return 0;
}
