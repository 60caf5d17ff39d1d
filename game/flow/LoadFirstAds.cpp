/*
 * Forwards one request to the ad manager, if there is one.
 */
#include "flow/LoadFirstAds.h"

#include "flow/AdManager.h"

LoadFirstAds::~LoadFirstAds() = default;

void LoadFirstAds::Execute() {
    if (AdManager* ads = AdManager::Instance()) ads->LoadFirstAds();
    NotifyComplete();
}
