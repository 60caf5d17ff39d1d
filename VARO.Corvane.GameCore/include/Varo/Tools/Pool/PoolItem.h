#pragma once
// One entry of the pool's scene list: a template and how many copies to make at start.

#include "Engine/Object.h"

namespace Varo::Tools::Pool {

class Poolable;

struct PoolItem {
    // The template object, by its Poolable component (a scene object or "template:Name").
    Engine::Handle<Poolable> m_template;
    int m_amount = 0;

    template <class V>
    void Visit(V& v) {
        v("m_template", m_template);
        v("m_amount", m_amount);
    }
};

}  // namespace Varo::Tools::Pool
