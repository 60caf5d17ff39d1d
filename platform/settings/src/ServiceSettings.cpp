/*
 * Turns a JSON settings file into a checked ServiceSettings and back, and holds the pointer to the
 * settings the process uses. Loading ends in one of three ways: values read from the file, fresh
 * random placeholders (written at once or left to the caller), or an error with no settings. While
 * reading, Reader keeps the first error it meets and the load tests it once at the end, so a
 * half-filled struct does not get out. Saving only creates a new file and fails when one is
 * already there. The key names in ToJson and the pointers in LoadServiceSettings must be changed
 * together.
 */
#include "Platform/ServiceSettings.h"

#include "Engine/Resources.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <random>

namespace Platform {

namespace {

constexpr const char* kFileName = "services.json";
constexpr std::size_t kSdkKeyLength = 86;
constexpr std::size_t kAdUnitLength = 16;
constexpr std::size_t kAttributionKeyLength = 32;
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;  // the file is under a kilobyte

// A fresh value of each form, from the system's entropy source: no value is built in.
std::string RandomFrom(std::string_view alphabet, std::size_t length) {
    std::random_device device;
    // Both bounds are inclusive, hence size() - 1: 16 characters give indices 0 to 15. The
    // alphabet must therefore not be empty.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out(length, ' ');
    for (char& c : out)
        c = alphabet[pick(device)];
    return out;
}

std::string RandomGuid() {
    const std::string hex = RandomFrom("0123456789ABCDEF", 32);
    // The 32 digits are cut at 0, 8, 12, 16 and 20, and the last piece takes the remaining 12.
    // With four hyphens that makes the 36 characters IsDeviceIdForm asks for.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

// Accepts one letter case only: with upper set, 'A' passes and 'a' does not.
bool IsHex(char c, bool upper) {
    if (c >= '0' && c <= '9') return true;
    return upper ? (c >= 'A' && c <= 'F') : (c >= 'a' && c <= 'f');
}

// The simulation knobs are not written, so a file saved from here reads back with their defaults.
nlohmann::json ToJson(const ServiceSettings& s) {
    return {
        {"ads",
         {{"sdk_key", s.sdkKey},
          {"banner_ad_unit", s.bannerAdUnit},
          {"interstitial_ad_unit", s.interstitialAdUnit},
          {"rewarded_ad_unit", s.rewardedAdUnit},
          {"test_device_id", s.testDeviceId}}},
        {"attribution", {{"api_key", s.attributionApiKey}, {"secret", s.attributionSecret}}},
        {"consent", s.consent},
    };
}

// Writes the file so that it is never readable by others, not even for a moment.
bool WriteOwnerOnly(const std::filesystem::path& path, const std::string& text) {
    // O_EXCL makes the open fail when the path exists, even as a symbolic link, so a file already
    // in place is not overwritten. The mode is given at creation, which leaves no moment with
    // wider rights before a chmod.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    const char* data = text.data();
    std::size_t left = text.size();
    // A write may take fewer bytes than asked. If 400 of 600 go out, the pointer moves on by 400
    // and the next round writes the other 200.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 && ::close(fd) == 0;
}

// Reads typed fields by JSON pointer. Once an error is set, the reading methods leave their
// targets alone, so callers can list the fields without testing after each one. The root is held
// by reference and must outlive the reader.
class Reader {
public:
    Reader(const nlohmann::json& root, std::string file) : m_root(root), m_file(std::move(file)) {}
    std::string error;

    // A string field; its value is never quoted in an error.
    void String(const char* pointer, std::string& out, bool (*form)(const std::string&),
                const char* formText) {
        const nlohmann::json* v = At(pointer);
        if (!v || !error.empty()) return;
        if (!v->is_string()) return Fail(pointer, "expected a string");
        out = v->get<std::string>();
        // The target is already assigned when the form is tested, so a refused value stays in it;
        // the caller has to drop the struct once an error is set.
        if (form && !form(out)) Fail(pointer, std::string("not ") + formText);
    }
    void OptionalString(const char* pointer, std::string& out) {
        // An absent field leaves the target as it was, which is how the struct's defaults survive.
        // A field that is present with the wrong type, null included, is an error.
        const nlohmann::json* v = At(pointer, false);
        if (!v || !error.empty()) return;
        if (!v->is_string()) return Fail(pointer, "expected a string");
        out = v->get<std::string>();
    }
    void Number(const char* pointer, double& out, double min, double max) {
        const nlohmann::json* v = At(pointer, false);
        if (!v || !error.empty()) return;
        if (!v->is_number()) return Fail(pointer, "expected a number");
        const double d = v->get<double>();
        // Both bounds are allowed, so a fill rate of exactly 0 or 1 passes. The negated form also
        // refuses NaN, for which both comparisons are false.
        if (!(d >= min && d <= max)) return Fail(pointer, "out of range");
        out = d;
    }
    void Bool(const char* pointer, bool& out) {
        const nlohmann::json* v = At(pointer, false);
        if (!v || !error.empty()) return;
        if (!v->is_boolean()) return Fail(pointer, "expected true or false");
        out = v->get<bool>();
    }
    void Fail(const std::string& pointer, const std::string& what) {
        // The first error wins: a later failure, even one caused by the first, does not replace
        // it.
        if (error.empty()) error = m_file + ": " + pointer + ": " + what;
    }

private:
    const nlohmann::json* At(const char* pointer, bool required = true) {
        // A pointer whose parent object is absent counts as not contained, so a file without
        // "simulation" simply keeps the defaults of its fields. The result points into the root
        // document and is not a copy.
        const nlohmann::json::json_pointer p(pointer);
        if (!m_root.contains(p)) {
            if (required) Fail(pointer, "missing");
            return nullptr;
        }
        return &m_root.at(p);
    }
    const nlohmann::json& m_root;
    std::string m_file;
};

}  // namespace

bool IsLowerHexForm(const std::string& value, std::size_t length) {
    return value.size() == length &&
           std::all_of(value.begin(), value.end(), [](char c) { return IsHex(c, false); });
}

bool IsSdkKeyForm(const std::string& value) {
    return value.size() == kSdkKeyLength && std::all_of(value.begin(), value.end(), [](char c) {
               // isalnum is undefined for negative values, which a plain char can hold for bytes
               // above 127; hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
           });
}

bool IsAdUnitForm(const std::string& value) {
    return IsLowerHexForm(value, kAdUnitLength);
}

bool IsDeviceIdForm(const std::string& value) {
    if (value.size() != 36) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Groups of 8, 4, 4 and 4 put the hyphens at 8, 13, 18 and 23, which leaves 24 to 35 for
        // the last twelve digits.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? value[i] != '-' : !IsHex(value[i], true)) return false;
    }
    return true;
}

std::vector<std::string> ServiceSettings::Secrets() const {
    // These are copies. The two attribution values can be empty strings, because loading puts no
    // form on them.
    return {sdkKey,       bannerAdUnit,      interstitialAdUnit, rewardedAdUnit,
            testDeviceId, attributionApiKey, attributionSecret};
}

namespace {
// Not owned; SetCurrent stores the caller's pointer.
const ServiceSettings* g_current = nullptr;
}

const ServiceSettings& ServiceSettings::Current() {
    // Made on the first call, even when settings are installed by then, and unchanged afterwards,
    // so callers without installed settings see the same values throughout the process.
    static const ServiceSettings fallback = PlaceholderServiceSettings();
    return g_current ? *g_current : fallback;
}

void ServiceSettings::SetCurrent(const ServiceSettings* settings) {
    // The object must stay alive while it is installed. Passing null brings back the placeholders.
    g_current = settings;
}

ServiceSettings PlaceholderServiceSettings() {
    ServiceSettings s;
    // 26 + 26 + 10 letters and digits plus the hyphen: the set IsSdkKeyForm accepts.
    const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";
    s.sdkKey = RandomFrom(alnum, kSdkKeyLength);
    s.bannerAdUnit = RandomFrom("0123456789abcdef", kAdUnitLength);
    s.interstitialAdUnit = RandomFrom("0123456789abcdef", kAdUnitLength);
    s.rewardedAdUnit = RandomFrom("0123456789abcdef", kAdUnitLength);
    s.testDeviceId = RandomGuid();
    s.attributionApiKey = RandomFrom("0123456789abcdef", kAttributionKeyLength);
    s.attributionSecret = RandomFrom("0123456789abcdef", kAttributionKeyLength);
    return s;
}

bool SaveServiceSettings(const std::filesystem::path& dataDir, const ServiceSettings& settings,
                         std::string& error) {
    const std::filesystem::path path = dataDir / kFileName;
    std::error_code ec;
    // The error code is not looked at: if the directory cannot be made, opening the file in it
    // fails and that is reported below.
    std::filesystem::create_directories(dataDir, ec);
    if (!WriteOwnerOnly(path, ToJson(settings).dump(2) + "\n")) {
        error = path.string() + ": /: cannot be written";
        return false;
    }
    return true;
}

ServiceSettingsResult LoadServiceSettings(const std::filesystem::path& dataDir, bool create) {
    ServiceSettingsResult result;
    const std::filesystem::path path = dataDir / kFileName;
    const std::string file = path.string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        const ServiceSettings fresh = PlaceholderServiceSettings();
        // Nothing on disk is touched here. The caller has to save these very settings, since
        // another load would draw new values.
        if (!create) {
            result.settings = fresh;
            result.missing = true;
            return result;
        }
        if (!SaveServiceSettings(dataDir, fresh, result.error)) return result;
        result.settings = fresh;
        result.created = true;
        return result;
    }
    // The file holds secrets: others may not read it.
    struct stat info {};
    // Tests the group and other bits only: 0640 leaves 0040 and is tightened, 0600 leaves 0 and is
    // not touched.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);

    // A regular file of a settings file's size: a FIFO in its place would hold the launch for
    // good, a device or a huge file would fill the memory.
    std::string why;
    const auto text = Engine::Resources::ReadFile(path, &why, kMaxFileBytes);
    if (!text) {
        result.error = file + ": /: " + why;
        return result;
    }
    // With exceptions off, malformed text yields a discarded value instead of a throw. The message
    // then names the file only and quotes none of its content.
    const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.error = file + ": /: not a JSON object";
        return result;
    }
    ServiceSettings s;
    Reader r(root, file);
    r.String("/ads/sdk_key", s.sdkKey, IsSdkKeyForm, "an SDK key of 86 letters, digits, hyphens");
    r.String("/ads/banner_ad_unit", s.bannerAdUnit, IsAdUnitForm, "16 lower-case hex digits");
    r.String("/ads/interstitial_ad_unit", s.interstitialAdUnit, IsAdUnitForm,
             "16 lower-case hex digits");
    r.String("/ads/rewarded_ad_unit", s.rewardedAdUnit, IsAdUnitForm, "16 lower-case hex digits");
    r.String("/ads/test_device_id", s.testDeviceId, IsDeviceIdForm, "an upper-case GUID");
    // No form is passed, so the field must be present but may hold any string.
    r.String("/attribution/api_key", s.attributionApiKey, nullptr, "");
    r.String("/attribution/secret", s.attributionSecret, nullptr, "");
    r.OptionalString("/consent", s.consent);
    // Absent and empty both mean not answered and pass. If the field had the wrong type, consent
    // is still empty here and the earlier error stands.
    if (!s.consent.empty() && s.consent != "agree" && s.consent != "disagree")
        r.Fail("/consent", "expected \"agree\", \"disagree\" or \"\"");

    // Read into a local because the struct keeps only a flag. The default "ok" passes the check
    // when the field is absent.
    std::string init = "ok";
    r.OptionalString("/simulation/ads/init", init);
    if (init != "ok" && init != "never") r.Fail("/simulation/ads/init", "expected ok or never");
    s.ads.neverInitializes = init == "never";
    r.Number("/simulation/ads/init_latency", s.ads.initLatency, 0, 1e6);
    r.Number("/simulation/ads/load_latency", s.ads.loadLatency, 0, 1e6);
    r.Number("/simulation/ads/fill_rate", s.ads.fillRate, 0, 1);
    r.Number("/simulation/ads/ad_seconds", s.ads.adSeconds, 0, 1e6);
    r.Bool("/simulation/ads/offline", s.ads.offline);
    r.Bool("/simulation/ads/display_fails", s.ads.displayFails);

    // Any string is accepted here, unlike the facebook field below, which must be one of three
    // words.
    r.OptionalString("/simulation/analytics/firebase", s.analytics.firebaseDependencies);
    r.OptionalString("/simulation/analytics/facebook", s.analytics.facebook);
    if (s.analytics.facebook != "ok" && s.analytics.facebook != "fail" &&
        s.analytics.facebook != "never")
        r.Fail("/simulation/analytics/facebook", "expected ok, fail or never");
    r.Number("/simulation/analytics/latency", s.analytics.latency, 0, 1e6);

    r.OptionalString("/simulation/remote_config/dependencies", s.remoteConfig.dependencies);
    r.OptionalString("/simulation/remote_config/fetch", s.remoteConfig.fetch);
    const std::string& fetch = s.remoteConfig.fetch;
    if (fetch != "success" && fetch != "failure" && fetch != "throttled" && fetch != "pending" &&
        fetch != "never")
        r.Fail("/simulation/remote_config/fetch",
               "expected success, failure, throttled, pending or never");
    r.OptionalString("/simulation/remote_config/task", s.remoteConfig.task);
    const std::string& task = s.remoteConfig.task;
    if (task != "completed" && task != "canceled" && task != "faulted")
        r.Fail("/simulation/remote_config/task", "expected completed, canceled or faulted");
    r.Number("/simulation/remote_config/latency", s.remoteConfig.latency, 0, 1e6);
    r.Number("/simulation/remote_config/throttle_seconds", s.remoteConfig.throttleSeconds, 0, 1e9);
    // One test covers all the fields above; on an error the partly filled struct is dropped and
    // settings stays empty.
    if (!r.error.empty()) {
        result.error = r.error;
        return result;
    }
    result.settings = std::move(s);
    return result;
}

}  // namespace Platform
