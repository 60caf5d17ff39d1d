/*
 * Keeps one process-wide record of the device's model, vibration support and system language,
 * which the setters overwrite and Reset returns to its defaults. The language is resolved lazily:
 * the first read takes the locale from the environment, cuts it down to its language code and
 * looks that up in a fixed table, with English as the fallback. A language set before that read
 * keeps the environment from being consulted.
 */
#include "Engine/Device.h"

#include <cstdlib>
#include <optional>

namespace Engine::Device {

namespace {

struct State {
    std::string model = "Desktop";
    bool supportsVibration = false;
    std::optional<Language> language;  // read on first use
};

// Built on the first call, so static initialisers elsewhere can use it whatever their order.
State& S() {
    static State state;
    return state;
}

struct Entry {
    std::string_view code;
    std::string_view name;
};

// ISO 639 codes of the languages a game is commonly translated into, with their English names.
constexpr Entry kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"bn", "Bengali"},   {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},    {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},
    {"et", "Estonian"},  {"eu", "Basque"},     {"fa", "Persian"},    {"fi", "Finnish"},
    {"fil", "Filipino"}, {"fo", "Faroese"},    {"fr", "French"},     {"ga", "Irish"},
    {"gl", "Galician"},  {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"}, {"hy", "Armenian"},   {"id", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},   {"ja", "Japanese"},   {"ka", "Georgian"},   {"kk", "Kazakh"},
    {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"mk", "Macedonian"},
    {"ms", "Malay"},     {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},   {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sq", "Albanian"},
    {"sr", "Serbian"},   {"sv", "Swedish"},    {"sw", "Swahili"},    {"ta", "Tamil"},
    {"th", "Thai"},      {"tl", "Filipino"},   {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"ur", "Urdu"},      {"uz", "Uzbek"},      {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

Language English() {
    return {"English", "en"};
}

}  // namespace

const std::string& model() {
    return S().model;
}
void SetModel(std::string model) {
    S().model = std::move(model);
}

bool supportsVibration() {
    return S().supportsVibration;
}
void SetSupportsVibration(bool supported) {
    S().supportsVibration = supported;
}

// The reference points into the shared state: a later SetSystemLanguage changes what it shows, and
// Reset destroys the value behind it.
const Language& systemLanguage() {
    auto& lang = S().language;
    if (!lang) lang = LanguageFromLocale(LocaleFromEnvironment());
    return *lang;
}

void SetSystemLanguage(Language language) {
    S().language = std::move(language);
}

std::string LocaleFromEnvironment() {
    // The POSIX order for message texts: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty string counts as unset, so the next one is tried.
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

namespace {

// The language of a POSIX locale's language part; "C" and "POSIX" are English.
std::optional<Language> FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; some systems write "pt-BR".
    const std::size_t end = locale.find_first_of("_-.@");
    // "pt_BR.UTF-8" is cut at index 2 and gives "pt"; without a separator the whole text is the
    // code.
    std::string code(locale.substr(0, end));
    // Tested before lower-casing, so only the exact spellings count; "C.UTF-8" arrives here as "C"
    // too.
    if (code == "C" || code == "POSIX") return English();
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c < 'a' || c > 'z') {
            return std::nullopt;  // digits and the like name no language
        }
    }
    for (const Entry& e : kLanguages)
        if (e.code == code) return Language{std::string(e.name), std::string(e.code)};
    return std::nullopt;
}

}  // namespace

Language LanguageFromLocale(std::string_view locale) {
    return FromLocale(locale).value_or(English());
}

// Names match case-sensitively and are tried before codes. Where several codes share a name the
// first row wins: "Norwegian" gives "nb". Unlike LanguageFromLocale, an unknown text yields none
// instead of English.
std::optional<Language> FindLanguage(std::string_view nameOrLocale) {
    for (const Entry& e : kLanguages)
        if (e.name == nameOrLocale) return Language{std::string(e.name), std::string(e.code)};
    return FromLocale(nameOrLocale);
}

void Reset() {
    // This also empties the language, so the next systemLanguage call reads the environment again.
    S() = State{};
}

}  // namespace Engine::Device
