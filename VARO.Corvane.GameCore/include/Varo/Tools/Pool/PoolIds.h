#pragma once
// The pool ids of poolable objects ("PoolIds" in the resources). A new list is empty.

#include "Varo/Core/IdList.h"

namespace Varo::Tools::Pool {

class PoolIds : public Core::IdList {
public:
    PoolIds() = default;  // no entries
};

}  // namespace Varo::Tools::Pool
