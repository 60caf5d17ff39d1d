#pragma once
// A boxing machine: every animation event of the customer swings the bag
// ("BoxingBag_01/BoxingBag_01_Bag"), restarting a swing that is still running.

#include "world/machines/MachineElement.h"

class BoxingMachineElement : public MachineElement {
public:
    void InteractionEvent(const std::string& evt) override;
    void StartActivity() override {}
    void StopActivity() override {}

    Engine::GameObject* Bag() const { return m_bag.Get(); }
    const char* TypeName() const override { return "BoxingMachineElement"; }

    template <class V>
    void Visit(V& v) {
        MachineElement::Visit(v);
    }

private:
    Engine::Handle<Engine::GameObject> m_bag;
    bool m_bagLookedUp = false;
};
