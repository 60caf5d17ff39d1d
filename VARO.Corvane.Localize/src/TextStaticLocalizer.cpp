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
    Refresh();
}

void TextStaticLocalizer::OnEnable() {
    Unsubscribe();
    m_listener = Localizer::Instance().OnLocaleDidChange.Subscribe(
        [this](const std::string& locale) { OnLocaleDidChange(locale); });
    if (syncOnEnable) Refresh();
}

void TextStaticLocalizer::OnDisable() {
    Unsubscribe();
}

void TextStaticLocalizer::OnDestroy() {
    Unsubscribe();
}

void TextStaticLocalizer::Unsubscribe() {
    // An id the event no longer knows (after Localizer::Reset) is simply not found; a torn-down
    // localizer is not brought back just to forget a listener.
    if (m_listener != 0)
        if (Localizer* l = Localizer::Existing()) l->OnLocaleDidChange.Unsubscribe(m_listener);
    m_listener = 0;
}

void TextStaticLocalizer::OnLocaleDidChange(const std::string& /*locale*/) {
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
