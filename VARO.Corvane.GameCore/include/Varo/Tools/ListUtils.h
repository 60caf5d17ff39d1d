#pragma once
// Random pick and in-place shuffle of a list, drawing from the shared generator. Any container
// with size() and operator[] will do (std::vector, std::array, std::deque).

#include "Engine/Random.h"

#include <cstddef>
#include <utility>

struct ListUtils {
    // The element at a uniform random index. An empty list gives a value-initialised element
    // (none, 0, "") without drawing.
    template <class List>
    static typename List::value_type Random(const List& ts) {
        if (ts.size() == 0) return typename List::value_type{};
        return ts[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(ts.size())))];
    }

    // Forward Fisher-Yates: for k from 0 to n - 2, swap k with a uniform j in [k, n). Every
    // permutation is equally likely; lists of 0 or 1 element draw nothing.
    template <class List>
    static void Shuffle(List& ts) {
        const int n = static_cast<int>(ts.size());
        for (int k = 0; k + 1 < n; ++k) {
            const int j = Engine::Random::Range(k, n);
            using std::swap;
            swap(ts[static_cast<std::size_t>(k)], ts[static_cast<std::size_t>(j)]);
        }
    }
};
