#pragma once
// What a rewarded ad grants: the service's label and an amount.

#include <string>

namespace Corvane::Advertise {

struct Reward {
    std::string Type;
    double Amount = 0.0;

    Reward(double amount, std::string type) : Type(std::move(type)), Amount(amount) {}
};

}  // namespace Corvane::Advertise
