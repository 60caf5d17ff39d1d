#pragma once
// Parameters of the stack action, "ActionParameters/StackParameters".

#include "characters/ActionParameters.h"

class StackActionParameters : public ActionParameters {
public:
    float StartDelay = 0.5f;      // seconds before the gauge starts filling
    float Interval = 1.f;         // seconds for the gauge to fill once, that is per item
    float PauseAfterItem = 0.3f;  // seconds with the gauge hidden after each item

    template <class V>
    void Visit(V& v) {
        ActionParameters::Visit(v);
        v("StartDelay", StartDelay);
        v("Interval", Interval);
        v("PauseAfterItem", PauseAfterItem);
    }
};
