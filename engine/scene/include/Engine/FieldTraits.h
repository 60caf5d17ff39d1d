#pragma once
// Traits of stored field types shared by the walkers of a type's Visit (the JSON reader and
// the handle remapper).

#include "Engine/Object.h"

#include <type_traits>
#include <vector>

namespace Engine {

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

}  // namespace Engine
