#pragma once
// A resource item that can ride in a carried stack. Its pool id is its kind: stack elements
// hand out and customers ask for items by that id.

#include "Varo/Tools/Pool/Poolable.h"

class StackableItem : public Varo::Tools::Pool::Poolable {
public:
    // Height this item takes in a stack, world units.
    float StackingHeight() const { return m_stackingHeight; }

    template <class V>
    void Visit(V& v) {
        Poolable::Visit(v);
        v("m_stackingHeight", m_stackingHeight);
    }

private:
    float m_stackingHeight = 0.5f;
};
