#pragma once
// Names of an enumeration's values, indexed by value, for data files and logs:
//
//   template <> struct Engine::EnumNames<GroundUnlockMode> {
//       static constexpr std::array names{"Free", "Currency", "Rewarded", "GateKeeper"};
//   };
//
// An enum header includes only this one; the JSON reader finds the names through it.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace Engine {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

// Returns the name of a value; empty for a value without one.
template <class E>
std::string_view EnumName(E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < EnumNames<E>::names.size() ? std::string_view(EnumNames<E>::names[i]) : "";
}

}  // namespace Engine
