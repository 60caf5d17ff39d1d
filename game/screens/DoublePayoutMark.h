#pragma once
// The "x2" badge beside the wallet: shown (its group's opacity 1) while special mode doubles
// the payouts, hidden otherwise.

#include "Engine/CanvasGroup.h"
#include "Engine/Component.h"
#include "Engine/Object.h"

class DoublePayoutMark : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    bool Shown() const { return m_shown; }

    template <class V>
    void Visit(V&) {}

private:
    void Show(bool shown);

    Engine::Handle<Engine::CanvasGroup> m_group;
    bool m_shown = true;
};
