/*
 * Builds the table of in-app defaults and hands it to the remote config manager; without a manager
 * it warns, and the step completes either way.
 */
#include "flow/RemoteConfigDefaults.h"

#include "Engine/Log.h"
#include "flow/ConstantKeys.h"

RemoteConfigDefaultsTable RemoteConfigDefaults::Table() {
    RemoteConfigDefaultsTable table;
    table.emplace(ConstantKeys::RC_AdCapping, 240.f);
    table.emplace(ConstantKeys::RC_IdleSecondsForResource, 60.f);
    // The literal picks the kind the variant holds: 5 is stored as an int, 240.f as a float.
    table.emplace(ConstantKeys::RC_ReviewMinTiles, 5);
    return table;
}

void RemoteConfigDefaults::Execute() {
    if (RemoteConfigManager* remote = RemoteConfigManager::Instance())
        remote->SetDefaultValue(Table());
    else
        Engine::Log::Warning("RemoteConfigDefaults: no RemoteConfigManager in the scene");
    NotifyComplete();
}
