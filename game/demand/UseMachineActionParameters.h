#pragma once
// Parameters of the use-machine action, "ActionParameters/UseMachineParameters":
//   { "type": "UseMachineActionParameters", "Action": "UseMachine", "RequestDelay": 0.5 }

#include "characters/ActionParameters.h"

class UseMachineActionParameters : public ActionParameters {
public:
    float RequestDelay = 0.5f;  // seconds between settling on the machine and the request

    template <class V>
    void Visit(V& v) {
        ActionParameters::Visit(v);
        v("RequestDelay", RequestDelay);
    }
};
