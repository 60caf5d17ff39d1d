// The outside services seen from outside: the boot log, the remote configuration's time-out,
// ads that never start, the analytics records of a scripted play, refused consent, the review
// prompt moved by a published value, and no secret in a log line, a dump or a record.
// Headless runs play on a fixed frame time, real time included, so the 20 s and 10 s limits
// pass in a second or two of wall time.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using E2E::RunGame;
using E2E::TempDir;
using json = nlohmann::json;

namespace {

// Used by the scripted play and the tutorial test, which walk to tiles at known places; the other
// tests here run on the level the game ships with.
const std::string kSandbox = std::string(IDLE_E2E_DATA_DIR) + "/LevelSandbox.json";

// The install's settings file, created by a first run, with the simulation changed.
json CreateSettings(const TempDir& data, const json& simulation = json::object()) {
    // A run of one frame makes the game write the file itself, so the tests start from settings it
    // accepts and know the placeholder keys of this install. Later runs must use the same data
    // folder to see them.
    auto r = RunGame({"--headless", "--frames", "1", "--data-dir", data.str()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string path = (data.path() / "services.json").string();
    json settings = json::parse(E2E::ReadAll(path));
    // With no simulation given, the file stays exactly as the game wrote it, which the test of its
    // permissions relies on.
    if (!simulation.empty()) {
        // The section is replaced as a whole, not merged: a test states everything it wants
        // changed in one object.
        settings["simulation"] = simulation;
        std::ofstream(path) << settings.dump(2);
    }
    return settings;
}

// Reads the records of one service, a JSON object per line, from analytics/<service>.jsonl in the
// data folder. They keep the order of the file, and the tests that compare records by index depend
// on that.
std::vector<json> Records(const TempDir& data, const std::string& service) {
    return E2E::JsonLines(
        E2E::ReadAll((data.path() / "analytics" / (service + ".jsonl")).string()));
}

// The newline is dropped from each line, so lines can be compared with plain strings; a last line
// without a newline is kept.
std::vector<std::string> LogLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The state at each of the given moments of a headless run (seconds of game time).
std::vector<json> StatesAt(const TempDir& data, const std::vector<double>& moments,
                           const std::string& log = "") {
    std::ostringstream script;
    double at = 0;
    for (double m : moments) {
        // The moments are absolute but "advance" is relative, so each step is the difference from
        // the one before: {19.5, 20.5} becomes advances of 19.5 and 1. The moments must therefore
        // be in ascending order.
        script << "{\"advance\": " << (m - at) << "}\n{\"dump\": \"-\"}\n";
        at = m;
    }
    std::vector<std::string> args{"--headless", "--data-dir", data.str(), "--script", "-"};
    if (!log.empty()) args.insert(args.end(), {"--log", log});
    auto r = RunGame(args, script.str());
    EXPECT_EQ(r.status, 0) << r.err;
    // One state for each moment, in the same order. Callers assert the count before they index,
    // because a run that ended early gives fewer.
    return E2E::JsonLines(r.out);
}

}  // namespace

TEST(ServicesE2E, TheBootLogShowsEveryStepInOrderThenTheMenu) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    auto r = RunGame({"--headless", "--seconds", "1", "--data-dir", data.str(), "--log", log});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> boot;
    // Only step starts, step ends, the end of the stack and state changes are kept, so other log
    // lines may come and go without breaking the test.
    for (const std::string& line : LogLines(E2E::ReadAll(log)))
        if (line.find("Starting : ") != std::string::npos ||
            line.find("Operation Complete : ") != std::string::npos ||
            line.find("Operation Stack Complete") != std::string::npos ||
            line.find("[GameManager] state ") != std::string::npos)
            boot.push_back(line);
    std::vector<std::string> expected{"INFO [GameManager] state loading"};
    // Each step must be complete before the next one starts: two steps that overlap would put two
    // "Starting" lines together and fail the comparison. A step added to the boot or moved within
    // it has to be changed here as well.
    for (const char* step :
         {"RemoteConfigDefaults", "InitAds", "ResolveConsentState", "InitSingular", "InitAnalytics",
          "InitATE", "InitRemoteConfig", "InitWorld", "LoadFirstAds", "WaitSeconds"}) {
        expected.push_back(std::string("INFO Starting : ") + step);
        expected.push_back(std::string("INFO Operation Complete : ") + step);
    }
    expected.push_back("INFO Operation Stack Complete");
    expected.push_back("INFO [GameManager] state menu");
    EXPECT_EQ(boot, expected);
    // Looked for separately, since the filter above leaves this line out.
    EXPECT_EQ(E2E::CountLines(E2E::ReadAll(log), "INFO remote config ready"), 1);
}

TEST(ServicesE2E, AFetchThatNeverAnswersHoldsTheLoadingViewForTwentySeconds) {
    TempDir data;
    // The simulated fetch never answers, so only the time limit can end the wait.
    CreateSettings(data, {{"remote_config", {{"fetch", "never"}}}});
    const std::string log = (data.path() / "game.log").string();
    // The two moments lie on either side of the 20 s limit: at 19.5 s the game must still wait, at
    // 20.5 s it must have gone on to the menu.
    const auto states = StatesAt(data, {19.5, 20.5}, log);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["state"], "loading");
    EXPECT_EQ(states[0]["view"]["current"], "loading") << "the loading view shows meanwhile";
    EXPECT_EQ(states[1]["state"], "menu");
    EXPECT_EQ(states[1]["services"]["remote_config"]["fetched"], false);
    // Without a fetched value the default of 5 stays in force.
    EXPECT_EQ(states[1]["services"]["remote_config"]["review_min_tiles"], 5);
    EXPECT_EQ(E2E::CountLines(E2E::ReadAll(log), "ERROR Firebase fetch timeout"), 1);
}

TEST(ServicesE2E, AdsThatNeverStartAreGivenUpAfterTenSeconds) {
    TempDir data;
    CreateSettings(data, {{"ads", {{"init", "never"}}}});
    const std::string log = (data.path() / "game.log").string();
    // The moments bracket the 10 s limit. The later one leaves half a second because the rest of
    // the boot, from the consent step to the final wait, still has to run after the ads are given
    // up.
    const auto states = StatesAt(data, {9.8, 10.5}, log);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["state"], "loading");
    EXPECT_EQ(states[1]["state"], "menu");
    // The menu is reached although the ads never started: a failed ad service must not stop the
    // game.
    EXPECT_EQ(states[1]["services"]["ads"]["initialized"], false);
    EXPECT_EQ(E2E::CountLines(E2E::ReadAll(log),
                              "WARNING InitAds: the ad mediation service (AppLovin MAX) did not "
                              "report its start within 10 s; going on without ads"),
              1);
}

TEST(ServicesE2E, BadSettingsFilesExitWithTwoAndNameTheFieldNotTheValue) {
    TempDir data;
    // The valid settings are the base for the cases below, which change one field of a copy each,
    // so the message can only be about that field.
    const json settings = CreateSettings(data);
    const std::string path = (data.path() / "services.json").string();
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"{ nope", "services.json: /: not a JSON object"},
        {[&] {
             json s = settings;
             // The bad value carries this install's real sdk_key. An error message that quoted the
             // value would then print the key, and the last check in the loop would find it.
             s["ads"]["banner_ad_unit"] =
                 "NOT-HEX-" + settings["ads"]["sdk_key"].get<std::string>();
             return s.dump();
         }(),
         "services.json: /ads/banner_ad_unit: not 16 lower-case hex digits"},
        {[&] {
             json s = settings;
             // A fill rate of 3 has the right type and the wrong size, so this reaches the range
             // check and not the check of the type.
             s["simulation"] = {{"ads", {{"fill_rate", 3}}}};
             return s.dump();
         }(),
         "services.json: /simulation/ads/fill_rate: out of range"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the whole file, so nothing of the case before is left in it.
        std::ofstream(path) << c.text;
        auto r = RunGame({"--headless", "--frames", "1", "--data-dir", data.str()});
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The key must not appear in the error output in any case, not only in the one that plants
        // it in another field.
        EXPECT_EQ(r.err.find(settings["ads"]["sdk_key"].get<std::string>()), std::string::npos);
    }
}

TEST(ServicesE2E, TheSettingsFileIsCreatedOwnerOnlyWithPlaceholdersOfTheRightForm) {
    TempDir data;
    const json settings = CreateSettings(data);
    struct stat info {};
    ASSERT_EQ(::stat((data.path() / "services.json").c_str(), &info), 0);
    // The mask drops the file-type bits and keeps the permissions; 0600 lets the owner read and
    // write and gives others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(settings["ads"]["sdk_key"].get<std::string>().size(), 86u);
    // The 16 characters agree with the form that the settings check asks of an ad unit, as its
    // message for banner_ad_unit says.
    EXPECT_EQ(settings["ads"]["rewarded_ad_unit"].get<std::string>().size(), 16u);
    EXPECT_EQ(settings["ads"]["test_device_id"].get<std::string>().size(), 36u);
    // Every install gets its own placeholders: nothing is built into the binary.
    TempDir other;
    // A second data folder stands for a second install; equal keys would mean a constant.
    EXPECT_NE(CreateSettings(other)["ads"]["sdk_key"], settings["ads"]["sdk_key"]);
    // A file that others could read is tightened at the next start.
    ::chmod((data.path() / "services.json").c_str(), 0644);
    // The run is only there to start the game on the loosened file; the permissions are read again
    // afterwards.
    RunGame({"--headless", "--frames", "1", "--data-dir", data.str()});
    ASSERT_EQ(::stat((data.path() / "services.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A scripted play: a level start, two tiles bought on foot, a worker hired, a rewarded ad for
// special time; what each service received, translated; and no secret anywhere.
TEST(ServicesE2E, AScriptedPlayIsRecordedTranslatedAndLeaksNoSecret) {
    TempDir data;
    // The ad lasts 2 s, which sets the script's timing: the dump 0.1 s after the click finds it on
    // screen and the one 3 s later finds it closed.
    const json settings =
        CreateSettings(data, {{"ads", {{"load_latency", 0.2}, {"ad_seconds", 2}}}});
    const std::string log = (data.path() / "game.log").string();
    const std::string script =
        "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 100}}\n"
        "{\"stick\": [1, 0], \"for\": 1.9}\n{\"advance\": 3}\n"
        "{\"stick\": [1, 0], \"for\": 1.0}\n{\"advance\": 5}\n"
        "{\"click\": \"game/SafeArea/RewardedButton\"}\n{\"advance\": 0.1}\n{\"dump\": \"-\"}\n"
        "{\"advance\": 3}\n{\"dump\": \"-\"}\n{\"quit\": true}\n";
    // The script buys its tiles on foot: the stick moves the player for a set time and the pause
    // after it lets the coins flow in. A change to walking speed, tile places or prices can
    // therefore break the timing and not just the numbers.
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--scene", kSandbox, "--log", log,
                      "--script", "-"},
                     script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    // The dumps are indexed below, so a missing one has to stop the test here.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["services"]["ads"]["showing"], "rewarded");
    EXPECT_EQ(dumps[0]["time_scale"], 0.0) << "the game pauses under a full-screen ad";
    EXPECT_EQ(dumps[1]["services"]["ads"]["showing"], "none");
    EXPECT_EQ(dumps[1]["time_scale"], 1.0);
    EXPECT_EQ(dumps[1]["currencies"]["bloc"], 2) << "one per tile the player bought";
    // No special time yet while the ad is still showing: the reward comes at its end and not with
    // the click.
    EXPECT_EQ(dumps[0]["services"]["special_time_left"], 0.0);
    EXPECT_GT(dumps[1]["services"]["special_time_left"].get<double>(), 0.0)
        << "the rewarded ad's reward adds special time";

    // GameAnalytics: a progression start, one design event per "bloc" change.
    std::vector<std::string> ga;
    // Turns each progression and design record into one text and skips the other calls, so the
    // list below holds only what the play caused, in order.
    for (const json& line : Records(data, "gameanalytics"))
        if (line["call"] == "progression")
            ga.push_back("progression " + line["status"].get<std::string>() + " " +
                         line["progression"].get<std::string>());
        else if (line["call"] == "design")
            ga.push_back(line["name"].get<std::string>() + " " + line["value"].dump());
    // The first tile shows a boxing machine with a tracking name: its first showing is sent,
    // ahead of the count that the bought tile's currency raises (the decor of the second tile
    // has no tracking name).
    ASSERT_EQ(ga.size(), 4u);
    EXPECT_EQ(ga[0], "progression start 1");
    // rfind with position 0 asks whether the text starts with this prefix; the value after it is
    // left unchecked.
    EXPECT_EQ(ga[1].rfind("boxing1_unlocked ", 0), 0u) << ga[1];
    // GameAnalytics gets the count as a decimal number, hence "1.0"; the Facebook records below
    // carry the same count as the integer 1.
    EXPECT_EQ(ga[2], "tile_unlocked 1.0");
    EXPECT_EQ(ga[3], "tile_unlocked 2.0");
    // Facebook: its own level event, the counts as integers.
    std::vector<std::string> fb;
    // The same play as seen by another service: the start is an event with a parameter here and a
    // progression call in GameAnalytics.
    for (const json& line : Records(data, "facebook"))
        if (line["call"] == "event")
            fb.push_back(line["name"].get<std::string>() + " " + line["params"].dump());
    ASSERT_EQ(fb.size(), 4u);
    EXPECT_EQ(fb[0], "level_start {\"fb_level\":1}");
    // The parameters begin with the play time, whose value is left open for the same reason as
    // above.
    EXPECT_EQ(fb[1].rfind("boxing1_unlocked {\"playtime\":", 0), 0u) << fb[1];
    EXPECT_EQ(fb[2], "tile_unlocked {\"count\":1}");
    EXPECT_EQ(fb[3], "tile_unlocked {\"count\":2}");
    // Firebase: the predefined level event with the level as text.
    std::vector<std::string> fire;
    for (const json& line : Records(data, "firebase"))
        if (line["call"] == "event")
            fire.push_back(line["name"].get<std::string>() + " " + line["params"].dump());
    // At least three and not exactly three: further Firebase events are allowed, and only the
    // first and the third are compared.
    ASSERT_GE(fire.size(), 3u);
    EXPECT_EQ(fire[0], "level_start {\"level_name\":\"1\"}");
    EXPECT_EQ(fire[2], "tile_unlocked {\"count\":1}");

    // A restore of the bought tiles counts nothing more.
    auto again =
        RunGame({"--headless", "--data-dir", data.str(), "--scene", kSandbox, "--script", "-"},
                "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(again.status, 0) << again.err;
    // Opening the stored tiles again must not count as buying them, or every launch would add to
    // the currency and send the events anew.
    EXPECT_EQ(E2E::LastJsonLine(again.out)["currencies"]["bloc"], 2);

    // No key, ad-unit id or device id in the log, the dumps or any record.
    std::string everything = E2E::ReadAll(log) + r.out + r.err;
    // The search covers every file of the analytics folder, so a service added later is included
    // without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(data.path() / "analytics"))
        everything += E2E::ReadAll(entry.path().string());
    // Guards the searches below: in a text that is nearly empty they would find nothing and pass
    // without proving anything.
    ASSERT_GT(everything.size(), 1000u);
    // The keys searched for are those of this install, read from its own settings file, so a leak
    // is found whatever they are.
    for (const std::string field : {"sdk_key", "banner_ad_unit", "interstitial_ad_unit",
                                    "rewarded_ad_unit", "test_device_id"})
        EXPECT_EQ(everything.find(settings["ads"][field].get<std::string>()), std::string::npos)
            << field;
    for (const std::string field : {"api_key", "secret"})
        EXPECT_EQ(everything.find(settings["attribution"][field].get<std::string>()),
                  std::string::npos)
            << field;
}

TEST(ServicesE2E, AWorkerBoughtIsReportedWithItsResourceLevelAndPlayTime) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 5000}}\n"
                     "{\"upgrade_worker\": \"waterboy\"}\n{\"advance\": 0.1}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    int firebase = 0, facebook = 0, gameAnalytics = 0;
    // Not every record has a name, so value() with a default is used; a plain lookup of a missing
    // key on a const object is not allowed.
    for (const json& line : Records(data, "firebase"))
        if (line.value("name", "") == "worker_update") {
            ++firebase;
            EXPECT_EQ(line["params"]["resource"], "waterboy") << "the worker's id";
            EXPECT_EQ(line["params"]["level"], 1);
            // The play time must be a decimal number in the record and not an integer or text.
            EXPECT_TRUE(line["params"]["playtime"].is_number_float());
        }
    // The comparison gives true or false, which adds 1 or 0 to the count.
    for (const json& line : Records(data, "facebook"))
        facebook += line.value("name", "") == "worker_update";
    for (const json& line : Records(data, "gameanalytics"))
        gameAnalytics += line.value("name", "") == "worker_update";
    // Exactly one for one purchase: an event sent twice would distort the figures as much as a
    // lost one.
    EXPECT_EQ(firebase, 1);
    EXPECT_EQ(facebook, 1);
    EXPECT_EQ(gameAnalytics, 0) << "table events do not reach GameAnalytics";
}

TEST(ServicesE2E, RefusedConsentReachesNoEventToTheServiceThatNeedsIt) {
    TempDir data;
    // Giving "bloc" changes the count that raises tile_unlocked events in the scripted play, so
    // with consent there would be something to send.
    auto r =
        RunGame({"--headless", "--data-dir", data.str(), "--consent", "disagree", "--script", "-"},
                "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"bloc\": 1}}\n"
                "{\"advance\": 0.1}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(E2E::LastJsonLine(r.out)["services"]["consent"], "disagree");
    const auto facebook = Records(data, "facebook");
    // Without this the loop below would pass on an empty file. Facebook still gets calls of other
    // kinds; it is only events that must be held back.
    ASSERT_FALSE(facebook.empty());
    for (const json& line : facebook)
        EXPECT_NE(line["call"], "event") << line.dump();
    // One matching record among all of Firebase's is enough, so the flag gathers over the loop.
    bool collectionOff = false;
    for (const json& line : Records(data, "firebase"))
        collectionOff |= line["call"] == "collection" && line["enabled"] == false;
    EXPECT_TRUE(collectionOff);
    const auto singular = Records(data, "singular");
    // A single record, so no later call can have lifted the limit that the next line checks.
    ASSERT_EQ(singular.size(), 1u);
    EXPECT_EQ(singular[0]["limit_data_sharing"], true);

    auto bad = RunGame({"--headless", "--frames", "1", "--consent", "maybe"});
    // A consent value other than the two known ones ends the run and is not taken for either of
    // them.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--consent takes agree or disagree"), std::string::npos);
}

// The shipped level carries the views the game looks up and opens by id: with "rain" showing,
// passing the review threshold offers no prompt (and a later change still can, once it has
// gone); "reward-seal" opens with the seal's id and closes by its button.
TEST(ServicesE2E, TheRainAndRewardSealViewsAreInTheLevel) {
    TempDir data;
    // 6 "bloc" lie above the default review minimum of 5, so the open "rain" view is all that
    // holds the prompt back in the first dump. The second dump follows the opening of the seal and
    // the third the click on its button; the advances of 1 s let the views finish.
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"open_view\": \"rain\"}\n{\"advance\": 1}\n"
                     "{\"give\": {\"bloc\": 6}}\n{\"advance\": 0.1}\n{\"dump\": \"-\"}\n"
                     "{\"open_view\": \"reward-seal\", \"text\": \"golden\"}\n"
                     "{\"advance\": 1}\n{\"dump\": \"-\"}\n"
                     "{\"click\": \"reward-seal/Popup/CloseButton\"}\n{\"advance\": 1}\n"
                     "{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 3u) << r.out;
    // Views shown on top of the current one are listed under view/additive; this looks for one by
    // its id.
    const auto open = [](const json& d, const std::string& id) {
        for (const json& v : d["view"]["additive"])
            if (v["id"] == id) return true;
        return false;
    };
    EXPECT_TRUE(open(dumps[0], "rain")) << dumps[0]["view"].dump();
    EXPECT_FALSE(open(dumps[0], "rating")) << "no prompt while it rains";
    // Passes when the key is missing and when it holds anything but 1. contains() has to come
    // first, because a lookup of a missing key on a const object is not allowed.
    EXPECT_FALSE(dumps[0]["prefs"].contains("rewiew_asked") &&
                 dumps[0]["prefs"]["rewiew_asked"] == 1);
    EXPECT_TRUE(open(dumps[1], "reward-seal")) << dumps[1]["view"].dump();
    EXPECT_FALSE(open(dumps[2], "reward-seal")) << dumps[2]["view"].dump();
    EXPECT_EQ(r.err.find("is not in ViewIds"), std::string::npos) << r.err;
}

TEST(ServicesE2E, APublishedReviewMinimumMovesTheReviewPromptAndItIsAskedOnce) {
    TempDir data;
    // This file takes the place of the configuration fetched from outside and moves the minimum
    // from the default 5 to 8.
    const std::string published = data.Write("published.json", "{\"review_min_tiles\": 8}");
    // The gifts bring the total to 8, then 9, then 10, with a dump after each: at the minimum,
    // just above it, and once more after the prompt has been asked for.
    auto r = RunGame(
        {"--headless", "--data-dir", data.str(), "--remote-config", published, "--script", "-"},
        "{\"advance\": 0.5}\n{\"give\": {\"bloc\": 8}}\n{\"advance\": 0.1}\n"
        "{\"dump\": \"-\"}\n{\"give\": {\"bloc\": 1}}\n{\"advance\": 0.1}\n"
        "{\"dump\": \"-\"}\n{\"give\": {\"bloc\": 1}}\n{\"advance\": 0.1}\n"
        "{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 3u);
    auto ratingOpen = [](const json& d) {
        for (const json& v : d["view"]["additive"])
            if (v["id"] == "rating") return true;
        return false;
    };
    EXPECT_EQ(dumps[0]["services"]["remote_config"]["review_min_tiles"], 8);
    // The comparison is strict, so reaching the minimum is not enough; the ninth opens the prompt.
    EXPECT_FALSE(ratingOpen(dumps[0])) << "8 is not above the published 8";
    EXPECT_FALSE(dumps[0]["prefs"].contains("rewiew_asked") &&
                 dumps[0]["prefs"]["rewiew_asked"] == 1);
    EXPECT_TRUE(ratingOpen(dumps[1]));
    // The mark is stored together with the prompt, which is what keeps it from being asked for
    // again.
    EXPECT_EQ(dumps[1]["prefs"]["rewiew_asked"], 1);
    EXPECT_EQ(dumps[2]["prefs"]["rewiew_asked"], 1);
}

TEST(ServicesE2E, TheTutorialPointsTheArrowAtTheFirstTileUntilItIsBought) {
    TempDir data;
    // From the spawn (6, 0) left onto the tile (0, 0), the tutorial's first target.
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--scene", kSandbox, "--script", "-"},
                     "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n{\"state\": \"game\"}\n"
                     "{\"advance\": 0.1}\n{\"dump\": \"-\"}\n{\"give\": {\"coin\": 100}}\n"
                     "{\"stick\": [-1, 0], \"for\": 1.5}\n{\"advance\": 4}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 3u);
    // The first dump is taken in the menu, before the script switches to the game state, so the
    // arrow must not have a target yet.
    EXPECT_EQ(dumps[0]["services"]["tutorial"]["arrow_target"], "") << "resumed on game only";
    EXPECT_EQ(dumps[1]["services"]["tutorial"]["step"], 1);
    // By the second dump the game state is on and step 1 points at the tile the player has not
    // bought yet.
    EXPECT_EQ(dumps[1]["services"]["tutorial"]["arrow_target"], "Tile [0,0]");
    EXPECT_EQ(dumps[1]["services"]["tutorial"]["arrow_active"], true);
    EXPECT_EQ(dumps[1]["prefs"]["tuto_step"], 1);
    // One tile bought gives one "bloc", which shows that the step moved on because of the
    // purchase.
    EXPECT_EQ(dumps[2]["currencies"]["bloc"], 1);
    EXPECT_EQ(dumps[2]["services"]["tutorial"]["step"], 2);
    EXPECT_EQ(dumps[2]["services"]["tutorial"]["arrow_active"], false);
    // The step is in the store as well, and the second launch below starts from it.
    EXPECT_EQ(dumps[2]["prefs"]["tuto_step"], 2);

    // The next launch resumes past the first step: the arrow stays hidden.
    auto again =
        RunGame({"--headless", "--data-dir", data.str(), "--scene", kSandbox, "--script", "-"},
                "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"advance\": 0.1}\n"
                "{\"dump\": \"-\"}\n");
    ASSERT_EQ(again.status, 0) << again.err;
    const json last = E2E::LastJsonLine(again.out);
    // The step comes from the store this time; a tutorial that began again would show step 1 and
    // the arrow.
    EXPECT_EQ(last["services"]["tutorial"]["step"], 2);
    EXPECT_EQ(last["services"]["tutorial"]["arrow_active"], false);
}

TEST(ServicesE2E, ARewardedAdAskedForWhenNoneIsReadyShowsTheMessage) {
    TempDir data;
    // With a fill rate of 0 no ad request is ever filled, so none is ready however long the script
    // waits before the click.
    CreateSettings(data, {{"ads", {{"fill_rate", 0}}}});
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"advance\": 5}\n"
                     "{\"click\": \"game/SafeArea/RewardedButton\"}\n{\"advance\": 0.2}\n"
                     "{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = E2E::LastJsonLine(r.out);
    bool message = false;
    // The message is a view on top of the game, so it is looked for in the additive list and not
    // as the current view.
    for (const json& v : dump["view"]["additive"])
        message |= v["id"] == "message";
    EXPECT_TRUE(message) << dump["view"].dump();
    EXPECT_EQ(dump["services"]["ads"]["showing"], "none");
    // A player who saw no ad gets no reward.
    EXPECT_EQ(dump["services"]["special_time_left"], 0.0);
}

// A second "no video" inside the message's 3 s starts its time again: 4 s after the first, 2 s
// after the second, it still shows; 3.5 s after the second it has gone.
TEST(ServicesE2E, ASecondNoVideoMessageStartsTheMessagesTimeAgain) {
    TempDir data;
    CreateSettings(data, {{"ads", {{"fill_rate", 0}}}});
    const std::string click = "{\"click\": \"game/SafeArea/RewardedButton\"}\n";
    // The clicks fall at 5.5 s and 7.5 s and the dumps at 9.5 s and 11 s. With 3 s from the first
    // click alone the message would end at 8.5 s and be missing from the first dump; started again
    // by the second click it ends at 10.5 s, between the two.
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"advance\": 5}\n" + click +
                         "{\"advance\": 2}\n" + click + "{\"advance\": 2}\n{\"dump\": \"-\"}\n" +
                         "{\"advance\": 1.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    // Both dumps are needed: the first shows that the time was started again, the second that the
    // message still goes away.
    ASSERT_EQ(dumps.size(), 2u) << r.out;
    const auto showsMessage = [](const json& dump) {
        for (const json& v : dump["view"]["additive"])
            if (v["id"] == "message") return true;
        return false;
    };
    EXPECT_TRUE(showsMessage(dumps[0])) << dumps[0]["view"].dump();
    EXPECT_FALSE(showsMessage(dumps[1])) << dumps[1]["view"].dump();
}
