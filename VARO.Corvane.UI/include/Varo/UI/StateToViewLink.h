#pragma once
// One link from a game state to the exclusive view the manager opens when that state is
// entered. Set in the scene, in the manager's m_autolinkedViews.

#include <string>

namespace Varo::UI {

struct StateToViewLink {
    std::string State;  // a game state id ("menu")
    std::string View;   // a view id ("menu")

    template <class V>
    void Visit(V& v) {
        v("State", State);
        v("View", View);
    }
};

}  // namespace Varo::UI
