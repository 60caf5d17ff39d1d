#include "Corvane/Localize/CultureInfo.h"

namespace Corvane::Localize {

namespace {

struct Entry {
    std::string_view englishName;
    std::string_view specific;
    char decimal;
    char group;
};

// The specific culture each language name stands for, as the platform's culture tables give
// them (a language spoken in several countries takes its main one: English is en-US).
constexpr Entry kCultures[] = {
    {"English", "en-US", '.', ','},   {"French", "fr-FR", ',', ' '},
    {"German", "de-DE", ',', '.'},    {"Spanish", "es-ES", ',', '.'},
    {"Italian", "it-IT", ',', '.'},   {"Portuguese", "pt-BR", ',', '.'},
    {"Dutch", "nl-NL", ',', '.'},     {"Russian", "ru-RU", ',', ' '},
    {"Polish", "pl-PL", ',', ' '},    {"Turkish", "tr-TR", ',', '.'},
    {"Swedish", "sv-SE", ',', ' '},   {"Norwegian", "nb-NO", ',', ' '},
    {"Danish", "da-DK", ',', '.'},    {"Finnish", "fi-FI", ',', ' '},
    {"Czech", "cs-CZ", ',', ' '},     {"Greek", "el-GR", ',', '.'},
    {"Hungarian", "hu-HU", ',', ' '}, {"Romanian", "ro-RO", ',', '.'},
    {"Ukrainian", "uk-UA", ',', ' '}, {"Japanese", "ja-JP", '.', ','},
    {"Korean", "ko-KR", '.', ','},    {"Chinese", "zh-CN", '.', ','},
    {"Arabic", "ar-SA", '.', ','},    {"Hebrew", "he-IL", '.', ','},
    {"Hindi", "hi-IN", '.', ','},     {"Indonesian", "id-ID", ',', '.'},
    {"Thai", "th-TH", '.', ','},      {"Vietnamese", "vi-VN", ',', '.'},
};

}  // namespace

CultureInfo CultureInfo::FromEnglishName(std::string_view englishName) {
    for (const Entry& e : kCultures)
        if (e.englishName == englishName)
            return {std::string(e.specific), std::string(e.englishName), e.decimal, e.group};
    return {};
}

}  // namespace Corvane::Localize
