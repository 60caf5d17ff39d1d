/*
 * Turns time away into coins and keeps them in the preferences store until they are collected.
 * Prepare reads the waiting grant, measures the recorded return through Compute and Units, and
 * writes the sum back. Collect reads the same keys, pays the wallet and zeroes them. The functions
 * share no state but the store, so a grant prepared in one run can be collected in a later one.
 */
#include "flow/IdleGrant.h"

#include "Engine/Log.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "flow/ConstantKeys.h"
#include "flow/FloatText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kMostInt = std::numeric_limits<int>::max();

// Compares before adding, because signed overflow is undefined. b must not be negative, or the
// subtraction itself would overflow; Prepare passes only amounts above zero.
int SaturatedAdd(int a, int b) {
    return a > kMostInt - b ? kMostInt : a + b;
}
}  // namespace

int IdleGrant::Units(float idleSeconds, float secondsPerUnit) {
    // The negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
    if (!(secondsPerUnit > 0.f) || !(idleSeconds > 0.f)) return -1;
    const double units = std::floor(static_cast<double>(idleSeconds) / secondsPerUnit);
    // The limit is tested while the value is still a double, since converting an out-of-range
    // double to int is undefined.
    return units >= kMostInt ? kMostInt : static_cast<int>(units);
}

IdleGrant::Amount IdleGrant::Compute(float idleSeconds, float secondsPerUnit, int coinsPerUnit) {
    Amount amount;
    if (!(idleSeconds > 0.f)) return amount;
    amount.capped = idleSeconds > c_maxCountedSeconds;
    amount.countedSeconds = std::min(idleSeconds, c_maxCountedSeconds);
    // Units answers -1 for a rate that is not above zero; here that becomes 0. Example: 90000 s
    // away is held to 28800, which at 60 s per unit gives 480 units, and at 3 coins per unit 1440
    // coins.
    amount.units = std::max(0, Units(amount.countedSeconds, secondsPerUnit));
    if (coinsPerUnit <= 0) return amount;
    const double coins = static_cast<double>(amount.units) * coinsPerUnit;
    amount.coins = coins >= kMostInt ? kMostInt : static_cast<int>(coins);
    return amount;
}

IdleGrant::Pending IdleGrant::ReadPending(Varo::Core::SaveManager& save) {
    Pending pending;
    if (save.HasKey(ConstantKeys::PP_IdleGrantCoins))
        pending.coins = std::max(0, save.GetInt(ConstantKeys::PP_IdleGrantCoins, 0));
    // Seconds and the capped mark count only while coins wait; otherwise they keep their defaults.
    if (pending.coins > 0 && save.HasKey(ConstantKeys::PP_IdleGrantSeconds)) {
        const float seconds = save.GetFloat(ConstantKeys::PP_IdleGrantSeconds, 0.f);
        pending.seconds = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    }
    if (pending.coins > 0 && save.HasKey(ConstantKeys::PP_IdleGrantCapped))
        pending.capped = save.GetBool(ConstantKeys::PP_IdleGrantCapped, false);
    return pending;
}

IdleGrant::Pending IdleGrant::Prepare(Varo::Core::SaveManager& save, float idleSeconds,
                                      float secondsPerUnit, int coinsPerUnit) {
    Pending pending = ReadPending(save);
    if (!save.HasKey(ConstantKeys::PP_LastSession)) return pending;
    const std::string record = save.GetString(ConstantKeys::PP_LastSession, "");
    // Nothing measured (no session end, or a clock set back): the return stays unmarked, so a
    // later start with the clock put right still counts the real time away.
    if (record.empty() || !(idleSeconds > 0.f)) return pending;
    if (save.HasKey(ConstantKeys::PP_IdleGrantFor) &&
        save.GetString(ConstantKeys::PP_IdleGrantFor, "") == record)
        return pending;

    const Amount amount = Compute(idleSeconds, secondsPerUnit, coinsPerUnit);
    Engine::Log::Info("Idle grant: " + std::to_string(amount.coins) + " coins for " +
                      FloatToText(amount.countedSeconds) + "s away" +
                      (amount.capped ? " (capped)" : ""));
    // The mark is written even when no coins came out, so 30 s away at 60 s per unit is not
    // measured again.
    save.SetString(ConstantKeys::PP_IdleGrantFor, record);
    if (amount.coins > 0) {
        pending.coins = SaturatedAdd(pending.coins, amount.coins);
        // The cap keeps the sum finite; ReadPending would read an infinite value back as 0.
        pending.seconds =
            std::min(pending.seconds + amount.countedSeconds, std::numeric_limits<float>::max());
        save.SetInt(ConstantKeys::PP_IdleGrantCoins, pending.coins);
        save.SetFloat(ConstantKeys::PP_IdleGrantSeconds, pending.seconds);
        pending.capped = pending.capped || amount.capped;
        save.SetBool(ConstantKeys::PP_IdleGrantCapped, pending.capped);
    }
    save.ForceSave();
    return pending;
}

int IdleGrant::Collect(Varo::Core::SaveManager& save, Varo::Inventory::InventoryManager& inventory,
                       int multiplier) {
    const Pending pending = ReadPending(save);
    if (pending.coins <= 0) return 0;
    // Dividing first avoids overflow: 1500000000 coins doubled exceed the limit, as 2147483647 / 2
    // is 1073741823, so kMostInt is paid. A multiplier below 1 counts as 1.
    const int coins = multiplier > 1 && pending.coins > kMostInt / multiplier
                          ? kMostInt
                          : pending.coins * std::max(1, multiplier);
    // The wallet and the cleared grant change in the same frame and reach the disk in one save.
    inventory.AddCurrency(c_currencyId, coins);
    save.SetInt(ConstantKeys::PP_IdleGrantCoins, 0);
    save.SetFloat(ConstantKeys::PP_IdleGrantSeconds, 0.f);
    save.SetBool(ConstantKeys::PP_IdleGrantCapped, false);
    save.ForceSave();
    Engine::Log::Info("Idle grant collected: " + std::to_string(coins) + " coins");
    return coins;
}
