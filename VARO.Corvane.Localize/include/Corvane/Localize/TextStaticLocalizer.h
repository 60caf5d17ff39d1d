#pragma once
// Keeps the text of the label on its object in the current locale: the label shows
// Localize(stringKey), refreshed whenever the object becomes active (syncOnEnable) and when the
// locale changes (autosync). A label inactive during a change catches up when it is activated.
// The engine's one text component, Label, serves both screen and world-space canvases.

#include "Engine/Component.h"
#include "Engine/Event.h"

#include <string>

namespace Corvane::Localize {

class TextStaticLocalizer : public Engine::Component {
public:
    std::string stringKey;     // the key whose text the label shows
    bool autosync = true;      // refresh when the locale changes
    bool syncOnEnable = true;  // refresh whenever the object becomes active

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Sets the label's text to the key's text in the current locale.
    void Refresh();

    template <class V>
    void Visit(V& v) {
        v("stringKey", stringKey);
        v("autosync", autosync);
        v("syncOnEnable", syncOnEnable);
    }

private:
    void OnLocaleDidChange(const std::string& locale);

    Engine::Connection m_listener;  // to the locale changes, while enabled
};

}  // namespace Corvane::Localize
