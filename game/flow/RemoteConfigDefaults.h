#pragma once
// Boot step: installs the in-app defaults of the remote configuration, at once.
//   "ad_inter_capping" 240.0 (float, seconds), "idle_seconds_for_resource" 60.0 (float,
//   seconds), "review_min_tiles" 5 (int).

#include "flow/Operation.h"
#include "flow/RemoteConfigManager.h"

class RemoteConfigDefaults : public Operation {
public:
    void Execute() override;

    // The table this step installs.
    static RemoteConfigDefaultsTable Table();
};
