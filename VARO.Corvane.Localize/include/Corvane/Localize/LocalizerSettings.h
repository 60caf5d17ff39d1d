#pragma once
// The localizer's settings: the locale used when the wanted one cannot be loaded, the resource
// folder of the string files, and whether a launch starts from the stored choice.

#include <string>

namespace Corvane::Localize {

struct LocalizerSettings {
    std::string FallbackLocale = "English";
    std::string LocalizationFolder = "Localizations/";  // a locale's file: folder + locale name
    bool RestoreSelectedLocale = false;  // start from "localizer.locale.selected", not the device

    LocalizerSettings() = default;
    LocalizerSettings(std::string locale, std::string folder, bool restore)
        : FallbackLocale(std::move(locale)),
          LocalizationFolder(std::move(folder)),
          RestoreSelectedLocale(restore) {}
};

}  // namespace Corvane::Localize
