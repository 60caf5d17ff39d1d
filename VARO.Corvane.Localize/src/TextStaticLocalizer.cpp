/*
 * Ties a label to one key: Start and, if enabled by their flags, activation and locale changes all
 * lead to Refresh, which writes the localized text. The subscription lasts from OnEnable to
 * OnDisable or OnDestroy.
 */
#include "Corvane/Localize/TextStaticLocalizer.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/GameObject.h"
#include "Engine/Label.h"
#include "Engine/Log.h"

namespace Corvane::Localize {

void TextStaticLocalizer::Start() {
    if (stringKey.empty())
        Engine::Log::Warning("[TextStaticLocalizer] Label '" + gameObject().name() +
                             "' has no localization key.");
    // Runs whatever the two flags say, so the label gets its text at least once.
    Refresh();
}

void TextStaticLocalizer::OnEnable() {
    // Instance may load the locale here, before the connection exists, so that first load does not
    // reach this handler.
    m_listener = Localizer::Instance().OnLocaleDidChange.Connect(
        [this](const std::string& locale) { OnLocaleDidChange(locale); });
    if (syncOnEnable) Refresh();
}

// A connection to a localizer torn down since (Localizer::Reset) does nothing when it goes.
void TextStaticLocalizer::OnDisable() {
    m_listener.Disconnect();
}

void TextStaticLocalizer::OnDestroy() {
    m_listener.Disconnect();
}

void TextStaticLocalizer::OnLocaleDidChange(const std::string& /*locale*/) {
    // Read at each change, so switching autosync takes effect without reconnecting.
    if (autosync) Refresh();
}

void TextStaticLocalizer::Refresh() {
    Engine::Label* label = GetComponent<Engine::Label>();
    if (!label) {
        Engine::Log::Warning("[TextStaticLocalizer] No supported text component to localize.");
        return;
    }
    label->SetText(Localizer::Localize(stringKey));
}

}  // namespace Corvane::Localize
