#pragma once
// The special-mode timer: shown while special-mode time is left, as minutes and seconds whose
// colon blinks once a second ("02:04", then "02 03").

#include "Engine/CanvasGroup.h"
#include "Engine/Label.h"
#include "Engine/Object.h"

#include <string>

class CharactersManager;

class RewardedTimerBloc : public Engine::Component {
public:
    // Takes the characters manager, the label and the group, then hides.
    void Init();
    void Update() override;

    bool Displayed() const { return m_displayed; }
    // The text for that many seconds left: mm, ":" on even seconds or " " on odd ones, ss.
    static std::string FormatTime(float secondsLeft);

    template <class V>
    void Visit(V&) {}

private:
    void Show();
    void Hide();
    void Repaint(float secondsLeft);

    Engine::Handle<Engine::Label> m_value;
    Engine::Handle<CharactersManager> m_cm;
    Engine::Handle<Engine::CanvasGroup> m_group;
    bool m_displayed = false;
};
