#pragma once
// The game states ("StateIds" in the resources). A new list holds the four play states.

#include "Varo/Core/IdList.h"

namespace Varo::Core {

class StateIds : public IdList {
public:
    StateIds() : IdList({"menu", "game", "success", "failed"}) {}
};

}  // namespace Varo::Core
