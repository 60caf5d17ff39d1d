#pragma once
// The object pool: for each pool id one template and a list of idle copies, so that objects
// used many times a minute (dropped coins, carried items) are reused instead of created.
//
// Rules it keeps:
// - Idle copies are inactive children of the pool's object; handed-out copies are roots,
//   active, and not in any list.
// - Copies are handed out oldest first (first in, first out) and are never parked twice.
// - Copies made at start are named "<template name> <i>"; those made on demand get " " and a
//   running number (shared by all ids, never reset) after the name the engine gave them.
// - Once the pre-made copies suffice, handing out and back creates nothing; the lists keep
//   their capacity.
// - A copy destroyed by someone else while idle is skipped.

#include "Engine/Object.h"
#include "Varo/Core/SingletonMB.h"
#include "Varo/Tools/Pool/PoolIds.h"
#include "Varo/Tools/Pool/PoolItem.h"
#include "Varo/Tools/Pool/Poolable.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Varo::Tools::Pool {

class Pool : public Core::SingletonMB<Pool> {
public:
    // Loads "PoolIds" (missing: logged, nothing is registered) and registers m_pooledItems in
    // order.
    void Awake() override;

    // Adds a template under its pool id and parks `amount` new copies of it. A second template
    // for an id already registered only adds its copies; the first template stays.
    void RegisterObject(Poolable* objectTemplate, int amount);
    bool IsRegistered(std::string_view poolId) const;

    // Hands out the copy idle longest, or a new one unless onlyPooled; none (with an
    // information line) for an id that is not registered.
    Poolable* GetObject(std::string_view id, bool onlyPooled = false);
    // The same, as the component T of the copy's object (none when it has none).
    template <class T>
    T* GetObject(std::string_view id, bool onlyPooled = false) {
        Poolable* p = GetObject(id, onlyPooled);
        return p ? p->GetComponent<T>() : nullptr;
    }
    // Hands a copy back. An object of an unregistered id is switched off at once and destroyed
    // at the end of the frame (its own code may be the caller); one already idle is ignored.
    void PoolObject(Poolable* obj);

    // The template of id, or none (with the information line).
    Poolable* GetTemplate(std::string_view id);
    // Destroys the idle copies of poolId at once and forgets the id. Copies handed out are left
    // alone; handing one back later destroys it.
    void DestroyPool(std::string_view poolId);

    // Idle copies of id (tests, debug overlay).
    int IdleCount(std::string_view id) const;
    // Copies made on demand since the start, all ids together (a soak's growth check: it
    // stops rising once the pools hold what the game uses at its busiest).
    int MadeOnDemandCount() const { return m_indexClones; }
    const PoolIds& Ids() const { return m_ids; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_pooledItems", m_pooledItems);
    }

private:
    using List = std::vector<Engine::Handle<Poolable>>;  // [0] the template, then idle copies
    Poolable* MakeCopy(const Poolable& objectTemplate);

    std::vector<PoolItem> m_pooledItems;
    std::map<std::string, List, std::less<>> m_pooledObjects;
    int m_indexClones = 0;
    PoolIds m_ids;
};

}  // namespace Varo::Tools::Pool
