#pragma once
// The kinds of character action. World pieces name them when they ask a character to start or
// stop acting; None as a stop argument means every action.

#include "Engine/EnumNames.h"

#include <array>
#include <cstdint>
#include <string>

enum class ActionList : std::int32_t {
    None = 0,
    Terraform = 1,   // pay coins into a locked ground tile
    Stack = 2,       // take items from a stack element onto the carried stack
    UseMachine = 3,  // a customer works on a machine
    CarryStuff = 4,  // the carrying pose: an animation request, never an action component
};

template <>
struct Engine::EnumNames<ActionList> {
    static constexpr std::array names{"None", "Terraform", "Stack", "UseMachine", "CarryStuff"};
};

// The value's name as log lines print it ("Terraform"); a number outside the list prints as
// that number.
std::string ActionName(ActionList action);
