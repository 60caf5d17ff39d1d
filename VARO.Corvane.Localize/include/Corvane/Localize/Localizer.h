#pragma once
// The localizer: every text the player reads comes from the string file of the current locale
// ("Localizations/French" in the resources, see Internal/StringCollection.h for the format).
//
// The locale in effect is the one last loaded (or, with RestoreSelectedLocale, the stored
// choice); when there is none, the device's language. Loading a locale whose file is missing,
// unreadable, malformed or has a key twice loads the fallback locale instead. Every load,
// fallen back or not, stores the locale under "localizer.locale.selected", flushes the
// preferences store and raises OnLocaleDidChange with the locale.
//
//   label.SetText(Localizer::Localize("screen.loading"));
//   Localizer::SelectLocale("French");
//
// One shared instance, created (and its locale loaded) on first use; main thread only.

#include "Corvane/Localize/CultureInfo.h"
#include "Corvane/Localize/Internal/StringCollection.h"
#include "Corvane/Localize/LocalizerSettings.h"
#include "Engine/Event.h"

#include <map>
#include <string>
#include <string_view>

namespace Corvane::Localize {

class Localizer {
public:
    // Preference key of the chosen locale.
    static constexpr std::string_view LocaleSettingKey = "localizer.locale.selected";

    // Returns the shared instance; creates it and loads its locale on first use.
    static Localizer& Instance();
    // Replaces the settings; with `reload`, loads the current locale again under them.
    static void Setup(const LocalizerSettings& settings, bool reload);
    // Returns the shared instance when it has been created, else none (it creates nothing).
    static Localizer* Existing();
    // Returns the settings every load uses.
    static const LocalizerSettings& Settings() { return s_settings; }
    // Returns the text for a key; a missing key logs a warning and returns the key itself.
    static std::string Localize(std::string_view key);
    // The count followed by the text for it: the key's ".zero" form for 0 and its ".one" form for
    // 1 when the table has them (each language says which counts take the singular), else the
    // key itself: "1 worker hired", "3 workers hired", "0 employé embauché".
    static std::string LocalizeCount(std::string_view key, long count);
    // Tells whether the loaded table has the key.
    static bool Exists(std::string_view key);
    // Switches to a locale; nothing happens when it is already the current one.
    static void SelectLocale(const std::string& locale);

    // Returns the locale in effect.
    std::string CurrentLocale() const;
    // Returns the number and date culture of the current locale.
    CultureInfo CurrentCulture() const;
    // Raised after every load with the locale loaded (the fallback when it fell back).
    Engine::Event<const std::string&> OnLocaleDidChange;

    // Number of keys loaded (tests, the debug overlay).
    std::size_t Count() const { return _loadedStrings.size(); }

    // Forgets the loaded table, the current locale and every listener, and puts the default
    // settings back; the next use loads again (a new run, tests).
    static void Reset();

private:
    Localizer() = default;
    void LoadLocale(const std::string& locale);
    // Loads a locale's table; false with the reason when the file cannot be used (`missing`:
    // there is no file at all). A failed load keeps the table as it was.
    bool LoadStrings(const std::string& localeCode, std::string& error, bool& missing);
    void SetLocaleSetting(const std::string& locale);

    static Localizer& Shared();
    static inline LocalizerSettings s_settings;

    std::string _currentLocale;
    Internal::StringTable _loadedStrings;
    bool m_created = false;
};

}  // namespace Corvane::Localize
