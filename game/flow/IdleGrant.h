#pragma once
// What the hired workers earned while the game was closed, granted once per return.
//
// The rule: the time away counted is the recorded idle time (GameManager::GetIdleTime), held to
// c_maxCountedSeconds (8 hours); units = floor(counted / seconds per unit), as the world counts
// them ("idle_seconds_for_resource", 60 by default); coins = units x coins per unit, where the
// coins per unit are the sum of the hired worker kinds' levels (one coin a unit for each
// level). No worker hired, a clock set back (idle time not above zero), no recorded session
// end, or less than one unit: no coins.
//
// The bookkeeping, in the preferences store:
//   "idle_grant_for"     the "last_session" text of the return last measured, so one return is
//                        measured once however often the game starts before the next recorded
//                        session end;
//   "idle_grant_coins"   the coins granted and not collected yet (int);
//   "idle_grant_seconds" the time away those coins were counted for (float);
//   "idle_grant_capped"  1 when a return in it had more time away than is counted.
// Prepare writes them together and flushes the store; Collect adds the coins to the wallet,
// clears the pending grant and flushes, in the same frame. A kill between the two therefore shows
// the same grant on the next start, never a second one.

#include <string>

namespace Varo::Core {
class SaveManager;
}
namespace Varo::Inventory {
class InventoryManager;
}

class IdleGrant {
public:
    static constexpr float c_maxCountedSeconds = 8.f * 3600.f;
    static constexpr const char* c_currencyId = "coin";
    // The share of an hour of the workers' play earnings granted for an hour away.
    static constexpr float c_awayShare = 0.25f;

    // One return's share by the rule above.
    struct Amount {
        float countedSeconds = 0.f;  // the time away counted, 0..c_maxCountedSeconds
        int units = 0;
        int coins = 0;
        bool capped = false;  // more time away than is counted
    };
    static Amount Compute(float idleSeconds, float secondsPerUnit, int coinsPerUnit);
    // floor(idleSeconds / secondsPerUnit), held to the int range; -1 when either value is not
    // above zero (nothing is produced).
    static int Units(float idleSeconds, float secondsPerUnit);

    // The grant waiting to be collected.
    struct Pending {
        int coins = 0;
        float seconds = 0.f;
        bool capped = false;
    };
    static Pending ReadPending(Varo::Core::SaveManager& save);

    // Measures the return recorded under "last_session" unless it has been measured already:
    // when the idle time is above zero the return is marked as measured, its coins are added to
    // the pending grant (a grant left uncollected by an earlier return is kept, not replaced)
    // and the store is flushed. Returns the pending grant.
    static Pending Prepare(Varo::Core::SaveManager& save, float idleSeconds, float secondsPerUnit,
                           int coinsPerUnit);

    // Adds the pending coins (times multiplier: 2 after the rewarded ad) to the wallet, clears
    // the pending grant and flushes the store; returns the coins added (0 when nothing was
    // pending).
    static int Collect(Varo::Core::SaveManager& save, Varo::Inventory::InventoryManager& inventory,
                       int multiplier = 1);
};
