/*
 * Checks how Localizer picks a locale, loads its string file and falls back to English when that
 * file is missing or broken. The localizer is one shared instance that chooses its locale on first
 * use, so tests set the device language, the files or the stored choice before the first lookup,
 * or call Reset to start over. Results are read from the returned texts, the stored locale name,
 * the change event and the log. A last test covers the culture lookup alone.
 */
#include "Corvane/Localize/LocalizeExtensions.h"
#include "Corvane/Localize/Localizer.h"
#include "Engine/Log.h"
#include "LocalizeTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using Corvane::Localize::Localizer;
using Corvane::Localize::LocalizerSettings;

namespace {

// The key in the store under which the localizer keeps the name of the locale in use.
constexpr const char* kKey = "localizer.locale.selected";

// Adds a recorder for locale changes to the shared fixture, whose device speaks German and whose
// files are English and French only.
class LocalizerTest : public LocalizeTest::LocalizerFixture {
protected:
    // Every locale the event names, from now on.
    std::vector<std::string>& RecordChanges() {
        // Each call attaches one more listener to the present instance and does not clear the
        // list, so a second call without a Reset in between would record each change twice.
        connections += Localizer::Instance().OnLocaleDidChange.Connect(
            [this](const std::string& l) { changes.push_back(l); });
        return changes;
    }
    std::vector<std::string> changes;
    Engine::Connections connections;  // the test's listeners
};

// No locale is selected here: the first Localize call triggers the choice. The device asks for
// German, no such file exists, and the name stored is that of the fallback, not of the language
// asked for.
TEST_F(LocalizerTest, ADeviceLanguageWithoutAFileShowsTheFallbackAndStoresIt) {
    Engine::ScopedLogCapture log;
    EXPECT_EQ(Localizer::Localize("screen.loading"), "Loading");
    EXPECT_EQ(Localizer::Instance().CurrentLocale(), "English");
    EXPECT_EQ(store->GetString(kKey), "English");
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "[Localizer] No string file for locale 'German'. Falling back to "
                              "'English'."));
}

// The language is set before the localizer is first used, because that is when it is read. The
// culture follows the locale name, "French" giving "fr-FR".
TEST_F(LocalizerTest, TheDeviceLanguageIsUsedWhenItHasAFile) {
    Engine::Device::SetSystemLanguage({"French", "fr"});
    EXPECT_EQ(Localizer::Localize("screen.loading"), "Chargement");
    EXPECT_EQ(Localizer::Instance().CurrentLocale(), "French");
    EXPECT_EQ(Localizer::Instance().CurrentCulture().Name, "fr-FR");
}

// A missing key comes back as its own text and logs a line each time. The two locales differ in
// "menu.title", so the French text shows which table answered.
TEST_F(LocalizerTest, LookupsAndMissingKeys) {
    Localizer::SelectLocale("French");
    EXPECT_TRUE(Localizer::Exists("menu.title"));
    EXPECT_FALSE(Localizer::Exists("menu.missing"));
    EXPECT_EQ(Corvane::Localize::LocalizeExtensions::Localize("menu.title"), "Idle Arcade FR");
    // Starts after the Exists calls, so only the two lookups below are counted.
    Engine::ScopedLogCapture log;
    EXPECT_EQ(Localizer::Localize("menu.missing"), "menu.missing");
    EXPECT_EQ(Localizer::Localize("menu.missing"), "menu.missing");
    EXPECT_EQ(log->Count("[Localizer] String for key 'menu.missing' cannot be localized for "
                         "'French' locale."),
              2);  // at every lookup
}

// Selecting the locale already in use is a no-op. The file is emptied between the two selections,
// so after a reload the lookup would return the key instead of "Chargement".
TEST_F(LocalizerTest, SelectingTheCurrentLocaleReloadsNothing) {
    Localizer::SelectLocale("French");
    auto& seen = RecordChanges();
    // The file changes on disk; a reload would pick that up.
    resources.Write("Localizations/French", R"({"strings": []})");
    Localizer::SelectLocale("French");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Localizer::Localize("screen.loading"), "Chargement");
    // A real change is recorded, which shows that the empty list above was not due to a deaf
    // listener.
    Localizer::SelectLocale("English");
    EXPECT_EQ(seen, (std::vector<std::string>{"English"}));
}

// Each way a string file can fail ends in the same state: English current, English stored, one
// event naming English. Only the log line differs, a warning for a missing file and an error with
// the path of the faulty value for a broken one.
TEST_F(LocalizerTest, ABrokenFileFallsBackToEnglishWithAClearLine) {
    struct Case {
        const char* what;
        const char* file;  // none: no file at all
        const char* line;
        Engine::LogLevel level;
    } cases[] = {
        {"missing", nullptr,
         "[Localizer] No string file for locale 'French'. Falling back to 'English'.",
         Engine::LogLevel::Warning},
        {"not JSON", R"({"strings": [)",
         "[Localizer] String file Localizations/French is not valid JSON. Falling back to "
         "'English'.",
         Engine::LogLevel::Error},
        {"no array", R"({"strings": {}})",
         "[Localizer] String file Localizations/French, /strings: expected an array. Falling "
         "back to 'English'.",
         Engine::LogLevel::Error},
        {"a number for a text", R"({"strings": [{"key": "a", "value": 3}]})",
         "[Localizer] String file Localizations/French, /strings/0/value: expected a string. "
         "Falling back to 'English'.",
         Engine::LogLevel::Error},
        {"a key twice",
         R"({"strings": [{"key": "a", "value": "1"}, {"key": "b", "value": "2"},
                         {"key": "a", "value": "3"}]})",
         "[Localizer] String file Localizations/French, /strings/2/key: the key 'a' is there "
         "twice. Falling back to 'English'.",
         Engine::LogLevel::Error},
    };
    for (const Case& c : cases) {
        // Drops the instance along with its listeners, so RecordChanges below adds the only one
        // and each pass sees a single event.
        Localizer::Reset();
        store->DeleteAll();
        if (c.file)
            resources.Write("Localizations/French", c.file);
        else
            resources.Remove("Localizations/French");
        // Puts English in place before recording starts, so the list holds only what the attempt
        // to select French raises.
        Localizer::SelectLocale("English");
        changes.clear();
        RecordChanges();
        Engine::ScopedLogCapture log;
        Localizer::SelectLocale("French");
        EXPECT_TRUE(log->Contains(c.level, c.line)) << c.what;
        EXPECT_EQ(Localizer::Instance().CurrentLocale(), "English") << c.what;
        EXPECT_EQ(store->GetString(kKey), "English") << c.what;
        // The event is raised for the fallback even though English was already the current locale.
        EXPECT_EQ(changes, (std::vector<std::string>{"English"})) << c.what;
        EXPECT_EQ(Localizer::Localize("screen.loading"), "Loading") << c.what;
        // Entries read before the fault must not remain. In the duplicate case "a" and "b" come
        // before the repeated key at index 2, and neither may join the two English strings.
        EXPECT_EQ(Localizer::Instance().Count(), 2u) << c.what;  // only English's strings
    }
}

// The French file is still there but is not tried: the device's German leads to English, and
// English is the end of the chain. The locale still reports "English" although its table is empty.
TEST_F(LocalizerTest, WithoutAnyUsableFileTextsShowTheirKeys) {
    resources.Remove("Localizations/English");
    Engine::ScopedLogCapture log;
    EXPECT_EQ(Localizer::Localize("screen.loading"), "screen.loading");
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error,
                              "[Localizer] The fallback locale 'English' has no usable strings; "
                              "texts show their keys."));
    EXPECT_EQ(Localizer::Instance().CurrentLocale(), "English");
}

// Uses a store on disk instead of the fixture's in-memory one, and opens it a second time to show
// that the choice reached the file.
TEST_F(LocalizerTest, TheChosenLocaleIsStoredAndWrittenToDisk) {
    // The database beside the scratch resources, which go with the fixture.
    const auto dir = resources.root() / "data";
    {
        auto disk = Engine::PrefsStore::Open(dir);
        Engine::Prefs::SetCurrent(disk.get());
        Localizer::SelectLocale("French");
        EXPECT_FALSE(disk->HasUnsavedChanges());  // flushed by the localizer itself
        // The disk store is destroyed at the end of this block, so the current store is switched
        // back first.
        Engine::Prefs::SetCurrent(store.get());
    }
    auto reopened = Engine::PrefsStore::Open(dir);
    EXPECT_EQ(reopened->GetString(kKey), "French");
}

// The third setting makes the localizer start from the stored choice. With it off, the German
// device leads to English even though French is stored.
TEST_F(LocalizerTest, RestoringTheSelectedLocaleStartsFromTheStoredChoice) {
    store->SetString(kKey, "French");
    // By default a launch starts from the device's language, not from the stored choice.
    EXPECT_EQ(Localizer::Instance().CurrentLocale(), "English");
    Localizer::Reset();
    // With false as the second argument nothing is loaded yet, so the choice stored on the next
    // line still counts at the first lookup.
    Localizer::Setup(LocalizerSettings("English", "Localizations/", true), false);
    // Stored again because the start above replaced it with "English".
    store->SetString(kKey, "French");
    EXPECT_EQ(Localizer::Localize("screen.loading"), "Chargement");
}

// With true, Setup loads at once and keeps the current locale. Only Other/French holds "Autre", so
// the text proves both that the folder changed and that French stayed selected.
TEST_F(LocalizerTest, SetupWithReloadReadsTheFilesAgainUnderTheNewSettings) {
    resources.Write("Other/French",
                    R"({"strings": [{"key": "screen.loading", "value": "Autre"}]})");
    Localizer::SelectLocale("French");
    Localizer::Setup(LocalizerSettings("English", "Other/", false), true);
    EXPECT_EQ(Localizer::Localize("screen.loading"), "Autre");
    EXPECT_EQ(Localizer::Settings().LocalizationFolder, "Other/");
}

// Needs no fixture, since the lookup uses neither files nor store. An unknown language name gives
// the invariant culture.
TEST(CultureInfoTest, SpecificCulturesByEnglishName) {
    using Corvane::Localize::CultureInfo;
    EXPECT_EQ(CultureInfo::FromEnglishName("English").Name, "en-US");
    EXPECT_EQ(CultureInfo::FromEnglishName("French").NumberDecimalSeparator, ',');
    EXPECT_TRUE(CultureInfo::FromEnglishName("Klingon").IsInvariant());
}

}  // namespace
