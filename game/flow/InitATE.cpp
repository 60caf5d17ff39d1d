#include "flow/InitATE.h"

#include "flow/AdManager.h"

InitATE::~InitATE() = default;

void InitATE::Execute() {
    (void)AdManager::Instance();  // no tracking permission is asked for on this platform
    NotifyComplete();
}
