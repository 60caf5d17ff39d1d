#pragma once
// A pooled object that can be thrown out into the world (the base of collectibles).

#include "Varo/Tools/Pool/Poolable.h"

class Dropable : public Varo::Tools::Pool::Poolable {
public:
    template <class V>
    void Visit(V& v) {
        Poolable::Visit(v);
    }
};
