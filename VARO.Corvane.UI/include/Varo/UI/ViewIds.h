#pragma once
// The views of the UI ("ViewIds" in the resources).

#include "Varo/Core/IdList.h"

namespace Varo::UI {

class ViewIds : public Core::IdList {
public:
    ViewIds() : IdList({"menu", "game", "success", "failed", "message", "settings"}) {}
};

}  // namespace Varo::UI
