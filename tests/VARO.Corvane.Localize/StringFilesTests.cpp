// The string files the game ships: both parse, hold the same keys, and hold every key the code
// looks up and every key a label in the scenes and templates names.

#include "Corvane/Localize/Internal/StringCollection.h"
#include "Engine/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads one shipped string file and returns its keys, checking on the way that they are unique and
// that no text is empty. An unreadable file fails the test and gives an empty set.
std::set<std::string> KeysOf(const char* locale) {
    const auto text =
        Engine::Resources::ReadFile(fs::path(IDLE_ASSETS_DIR) / "Resources" / "Localizations" /
                                    (std::string(locale) + ".json"));
    EXPECT_TRUE(text) << locale;
    // EXPECT_TRUE records the failure but carries on, and ASSERT_TRUE cannot be used in a function
    // that returns a value, so this return keeps *text from being read when there is none.
    if (!text) return {};
    Corvane::Localize::Internal::StringCollection strings;
    std::string error;
    EXPECT_TRUE(Corvane::Localize::Internal::StringCollection::FromJson(
        nlohmann::json::parse(*text), strings, error))
        << locale << ": " << error;
    std::set<std::string> keys;
    for (const auto& s : strings.strings) {
        // insert returns false in second when the key is already in the set, which is how a repeat
        // shows up.
        EXPECT_TRUE(keys.insert(s.key).second) << locale << " has " << s.key << " twice";
        EXPECT_FALSE(s.value.empty()) << locale << ": " << s.key;
    }
    return keys;
}

// Every "stringKey" of a TextStaticLocalizer below a JSON value.
void CollectLabelKeys(const nlohmann::json& j, const std::string& file,
                      std::set<std::pair<std::string, std::string>>& out) {
    // value() with a default works on objects only and throws on other kinds of JSON, so the kind
    // is checked first.
    if (j.is_object()) {
        if (j.value("type", "") == "TextStaticLocalizer" && j.contains("stringKey"))
            out.insert({j["stringKey"].get<std::string>(), file});
        // Goes on into the members even after a match, so nested children and components are
        // reached at any depth.
        for (const auto& [k, v] : j.items())
            CollectLabelKeys(v, file, out);
    } else if (j.is_array()) {
        for (const auto& v : j)
            CollectLabelKeys(v, file, out);
    }
}

// Compares in both directions, as a key added to one file alone would go unnoticed in the other.
// Each missing key is reported by name.
TEST(StringFilesTest, EnglishAndFrenchHoldTheSameKeys) {
    const auto english = KeysOf("English");
    const auto french = KeysOf("French");
    for (const auto& k : english)
        EXPECT_TRUE(french.count(k)) << "French lacks " << k;
    for (const auto& k : french)
        EXPECT_TRUE(english.count(k)) << "English lacks " << k;
}

// Checking English is enough here, since the test above holds French to the same keys.
TEST(StringFilesTest, EveryKeyInUseIsInTheFallbackFile) {
    const auto english = KeysOf("English");
    // Looked up by the code itself.
    for (const char* key : {"screen.loading", "game.grange.full", "popup.msg.advertising.error"})
        EXPECT_TRUE(english.count(key)) << key;
    // Pairs each key with its file: a key used twice in one file is checked once, while one used
    // in two files is reported for both.
    std::set<std::pair<std::string, std::string>> used;
    for (const char* folder : {"scenes", "templates"}) {
        const fs::path dir = fs::path(IDLE_ASSETS_DIR) / folder;
        // A folder that is absent is skipped, because the directory iterator would throw on it.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            const auto text = Engine::Resources::ReadFile(entry.path());
            ASSERT_TRUE(text) << entry.path();
            CollectLabelKeys(nlohmann::json::parse(*text), entry.path().filename().string(), used);
        }
    }
    for (const auto& [key, file] : used)
        EXPECT_TRUE(english.count(key))
            << file << " names the key '" << key << "', which English.json lacks";
}

}  // namespace
