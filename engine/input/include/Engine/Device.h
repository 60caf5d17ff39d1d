#pragma once
// What the game may ask about the device: its model name, whether it can vibrate, and the
// system language. The window layer sets what it knows (a rumble gamepad makes vibration
// possible); headless runs keep the defaults: model "Desktop", no vibration.

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Device {

struct Language {
    std::string name;  // in English, as locale files are named: "French"
    std::string code;  // ISO 639 code: "fr"
    bool operator==(const Language&) const = default;
};

// Returns the device's model name.
const std::string& model();
void SetModel(std::string model);

// Returns whether the device can vibrate.
bool supportsVibration();
void SetSupportsVibration(bool supported);

// Returns the system language, read from the locale environment on first use.
const Language& systemLanguage();
// Replaces the system language (the window layer, tests).
void SetSystemLanguage(Language language);

// Returns the first non-empty of LC_ALL, LC_MESSAGES and LANG, or "" when none is set.
std::string LocaleFromEnvironment();
// Maps a POSIX locale ("fr_FR.UTF-8", "pt_BR", "de") to its language. "C", "POSIX", empty and
// unknown languages give English / "en".
Language LanguageFromLocale(std::string_view locale);

// Finds a language by its English name ("French") or by a POSIX locale or ISO code
// ("fr_FR.UTF-8", "fr"); "C" and "POSIX" name English. None when it names no known language.
std::optional<Language> FindLanguage(std::string_view nameOrLocale);

// Back to the defaults; the language is read from the environment again on next use.
void Reset();

}  // namespace Engine::Device
