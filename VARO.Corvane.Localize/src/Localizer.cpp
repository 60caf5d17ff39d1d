/*
 * Turns keys into text through a single shared table, filled on first use from the string file of
 * the locale in effect. The static calls go through Instance, which loads when needed, except
 * Existing, Setup without a reload, and Reset. Loads run through LoadLocale, which tries the
 * wanted file, then the fallback, and ends in SetLocaleSetting, where the choice is stored and
 * listeners are told. By then the table is already in place, so a listener can localize at once.
 */
#include "Corvane/Localize/Localizer.h"

#include "Corvane/Localize/Internal/StringCollection.h"
#include "Engine/Device.h"
#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Resources.h"

namespace Corvane::Localize {

Localizer& Localizer::Shared() {
    static Localizer instance;
    return instance;
}

Localizer& Localizer::Instance() {
    Localizer& l = Shared();
    if (!l.m_created) {
        // Set before loading, because the load can call back into Instance; with the flag still
        // false that call would start a second load.
        l.m_created = true;
        l._loadedStrings.clear();
        l.LoadLocale(l.CurrentLocale());
    }
    return l;
}

Localizer* Localizer::Existing() {
    Localizer& l = Shared();
    return l.m_created ? &l : nullptr;
}

void Localizer::Setup(const LocalizerSettings& settings, bool reload) {
    s_settings = settings;
    if (!reload) return;
    // A first use loads under the new settings already; only a live table loads again.
    Localizer& l = Shared();
    // Instance loads only when nothing is loaded yet, so calling LoadLocale after it as well would
    // load twice and raise the event twice.
    if (!l.m_created) {
        Instance();
        return;
    }
    l.LoadLocale(l.CurrentLocale());
}

std::string Localizer::Localize(std::string_view key) {
    Localizer& l = Instance();
    if (auto it = l._loadedStrings.find(key); it != l._loadedStrings.end()) return it->second;
    Engine::Log::Warning("[Localizer] String for key '" + std::string(key) +
                         "' cannot be localized for '" + l.CurrentLocale() + "' locale.");
    return std::string(key);
}

// For key "worker" and count 1 this tries "worker.one" and falls back to "worker"; 3 or -1 use
// "worker" directly. Checking Exists first avoids a missing-key warning for an optional form.
std::string Localizer::LocalizeCount(std::string_view key, long count) {
    std::string form(key);
    if (count == 0 || count == 1) {
        form += count == 0 ? ".zero" : ".one";
        if (!Exists(form)) form = key;
    }
    return std::to_string(count) + " " + Localize(form);
}

bool Localizer::Exists(std::string_view key) {
    const Localizer& l = Instance();
    return l._loadedStrings.find(key) != l._loadedStrings.end();
}

void Localizer::SelectLocale(const std::string& locale) {
    Localizer& l = Instance();
    if (locale == l.CurrentLocale()) return;
    l.LoadLocale(locale);
}

std::string Localizer::CurrentLocale() const {
    std::string locale;
    // In restore mode the preference alone decides and _currentLocale is not consulted; a missing
    // or empty choice ends at the device language either way.
    if (s_settings.RestoreSelectedLocale) {
        Engine::PrefsStore& prefs = Engine::Prefs::Current();
        if (prefs.HasKey(LocaleSettingKey)) locale = prefs.GetString(LocaleSettingKey);
    } else {
        locale = _currentLocale;
    }
    if (locale.empty()) locale = Engine::Device::systemLanguage().name;
    return locale;
}

CultureInfo Localizer::CurrentCulture() const {
    return CultureInfo::FromEnglishName(CurrentLocale());
}

void Localizer::LoadLocale(const std::string& locale) {
    std::string error;
    bool missing = false;
    if (LoadStrings(locale, error, missing)) {
        SetLocaleSetting(locale);
        return;
    }
    // A language without a file is an ordinary case; a broken file is a fault of the data.
    const std::string& fallback = s_settings.FallbackLocale;
    Engine::Log::Write(missing ? Engine::LogLevel::Warning : Engine::LogLevel::Error,
                       error + " Falling back to '" + fallback + "'.");
    // The first test skips a second attempt at the file that has just failed.
    if (fallback == locale || !LoadStrings(fallback, error, missing)) {
        if (fallback != locale) Engine::Log::Error(error);
        // Nothing to show but the keys themselves; the game still runs.
        Engine::Log::Error("[Localizer] The fallback locale '" + fallback +
                           "' has no usable strings; texts show their keys.");
        // A failed load keeps the old table, so without this the previous language's texts would
        // remain under the fallback's name.
        _loadedStrings.clear();
    }
    SetLocaleSetting(fallback);
}

bool Localizer::LoadStrings(const std::string& localeCode, std::string& error, bool& missing) {
    missing = false;
    const std::string name = s_settings.LocalizationFolder + localeCode;
    const std::optional<std::string> text =
        localeCode.empty() ? std::nullopt : Engine::Resources::LoadText(name);
    if (!text) {
        error = "[Localizer] No string file for locale '" + localeCode + "'.";
        missing = true;
        return false;
    }
    return Internal::ReadStringFile(*text, name, _loadedStrings, error);
}

void Localizer::SetLocaleSetting(const std::string& locale) {
    _currentLocale = locale;
    Engine::PrefsStore& prefs = Engine::Prefs::Current();
    prefs.SetString(LocaleSettingKey, locale);
    prefs.Save();
    Engine::Log::Debug("[Localizer] Locale '" + locale + "' loaded.");
    // Raised last, so that CurrentLocale already gives the new locale to listeners, whichever
    // source it reads.
    OnLocaleDidChange.Raise(locale);
}

// The stored preference survives, but the default settings do not read it, so the next use starts
// from the device language unless Setup changes that.
void Localizer::Reset() {
    Localizer& l = Shared();
    l._loadedStrings.clear();
    l._currentLocale.clear();
    l.OnLocaleDidChange.Clear();
    l.m_created = false;
    s_settings = LocalizerSettings{};
}

}  // namespace Corvane::Localize
