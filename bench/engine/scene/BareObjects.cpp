/*
 * Makes padded counting objects for the baseline, which callers own and reach only through the
 * Updatable interface.
 */
#include "BareObjects.h"

namespace BenchBare {
namespace {

struct Counter final : Updatable {
    long long n = 0;
    char pad[64] = {};
    void Update() override { ++n; }
    long long Count() const override { return n; }
};

}  // namespace

std::unique_ptr<Updatable> MakeCounter() {
    return std::make_unique<Counter>();
}

}  // namespace BenchBare
