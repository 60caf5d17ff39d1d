#pragma once
// The component of an object that can live in the Pool: names its pool id and offers the hooks
// run each time a copy is handed out and handed back.

#include "Engine/Component.h"
#include "Varo/Core/IdAttribute.h"

#include <string>

namespace Varo::Tools::Pool {

class Poolable : public Engine::Component {
public:
    virtual std::string GetPoolId() const { return m_poolId; }
    // Runs each time a copy is handed out, after it is activated.
    virtual void PoolInit() {}
    // Runs each time a copy is handed back, before it is deactivated.
    virtual void PoolRelease() {}

    void SetPoolId(std::string poolId) { m_poolId = std::move(poolId); }

    template <class V>
    void Visit(V& v) {
        v("m_poolId", m_poolId);
    }

protected:
    std::string m_poolId;
    static constexpr IdAttribute c_poolIdList{"PoolIds"};
};

}  // namespace Varo::Tools::Pool
