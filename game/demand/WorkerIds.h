#pragma once
// The worker kinds of the game. A new list is empty.

#include "Varo/Core/IdList.h"

class WorkerIds : public Varo::Core::IdList {
public:
    WorkerIds() = default;  // no entries
};
