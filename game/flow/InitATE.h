#pragma once
// Boot step: the tracking-permission step. It only looks the advertising policy up; no
// permission is requested on this platform. At once.

#include "flow/Operation.h"

class InitATE : public Operation {
public:
    ~InitATE() override;
    void Execute() override;
};
