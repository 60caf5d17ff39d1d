/*
 * Keeps reusable objects in one list per pool id, with the template at index 0 and idle copies
 * behind it. Awake fills the lists through RegisterObject, which makes copies and parks them with
 * PoolObject, the same path used for later returns. GetObject takes from the front of the idle
 * part and falls back to MakeCopy, and PoolObject appends at the back. Code that walks idle copies
 * must therefore start at index 1.
 */
#include "Varo/Tools/Pool/Pool.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"

#include <string>

namespace Varo::Tools::Pool {

namespace {

void LogNotRegistered(std::string_view id) {
    Engine::Log::Info(std::string(id) + " type is not registered in pool");
}

}  // namespace

void Pool::Awake() {
    SingletonMB::Awake();
    if (IsDuplicate()) return;
    if (!m_ids.Load("PoolIds")) {
        Engine::Log::Error("PoolIds file not found in Resources");
        return;
    }
    // Earlier lists are dropped before the scene's items are registered, so a repeated Awake does
    // not add to them.
    m_indexClones = 0;
    m_pooledObjects.clear();
    for (const PoolItem& item : m_pooledItems)
        RegisterObject(item.m_template.Get(), item.m_amount);
}

Poolable* Pool::MakeCopy(const Poolable& objectTemplate) {
    // The copy's counterpart of the template component: the same rank among the object's
    // poolables (an object may carry more than one).
    const Engine::GameObject& original = objectTemplate.gameObject();
    std::vector<Poolable*> originals;
    original.GetComponents(originals);
    std::size_t rank = 0;
    while (rank < originals.size() && originals[rank] != &objectTemplate)
        ++rank;

    Engine::GameObject* copy = scene().Instantiate(original);
    std::vector<Poolable*> copies;
    copy->GetComponents(copies);
    // Without a matching poolable the copy could never be handed out or parked, so it is removed
    // at once.
    if (rank >= copies.size()) {
        Engine::Log::Error("Pool could not copy the poolable of '" + original.name() + "'");
        scene().DestroyImmediate(copy);
        return nullptr;
    }
    return copies[rank];
}

void Pool::RegisterObject(Poolable* objectTemplate, int amount) {
    if (!objectTemplate) {
        Engine::Log::Warning("Pool item without a template is skipped");
        return;
    }
    // Creates an empty list for a new id, which is how the first template is recognised below.
    List& list = m_pooledObjects[objectTemplate->GetPoolId()];
    if (list.empty())
        list.push_back(objectTemplate);
    else if (!list[0])
        list[0] = objectTemplate;  // the first template is gone: this one takes its place
    if (amount <= 0) return;
    list.reserve(list.size() + static_cast<std::size_t>(amount));
    const std::string baseName = objectTemplate->gameObject().name();
    for (int i = 0; i < amount; ++i) {
        Poolable* copy = MakeCopy(*objectTemplate);
        if (!copy) return;
        copy->gameObject().SetName(baseName + " " + std::to_string(i));
        // Parking runs PoolRelease on the new copy too, before any PoolInit.
        PoolObject(copy);
    }
}

bool Pool::IsRegistered(std::string_view poolId) const {
    return m_pooledObjects.find(poolId) != m_pooledObjects.end();
}

Poolable* Pool::GetObject(std::string_view id, bool onlyPooled) {
    auto it = m_pooledObjects.find(id);
    if (it == m_pooledObjects.end()) {
        LogNotRegistered(id);
        return nullptr;
    }
    List& list = it->second;
    Poolable* result = nullptr;
    // Stops at the first usable copy. With [template, destroyed, B], the destroyed entry is erased
    // and B is handed out, leaving [template].
    while (!result && list.size() > 1) {
        Poolable* candidate = list[1].Get();
        list.erase(list.begin() + 1);
        // Skip copies destroyed, or about to be, by someone else while they were idle.
        if (candidate && !candidate->gameObject().isDestroyPending()) result = candidate;
    }
    if (!result) {
        if (onlyPooled) return nullptr;
        Poolable* objectTemplate = list.empty() ? nullptr : list[0].Get();
        if (!objectTemplate) {
            Engine::Log::Error("Pool template of " + std::string(id) + " is gone");
            return nullptr;
        }
        result = MakeCopy(*objectTemplate);
        if (!result) return nullptr;
        Engine::GameObject& go = result->gameObject();
        // The first copy made on demand gets " 0" after its name, the next " 1", whatever their
        // ids.
        go.SetName(go.name() + " " + std::to_string(m_indexClones));
        ++m_indexClones;
    }
    Engine::GameObject& go = result->gameObject();
    go.SetParent(nullptr, true);
    // Activation comes before PoolInit, so the hook works on an active object.
    go.SetActive(true);
    result->PoolInit();
    return result;
}

void Pool::PoolObject(Poolable* obj) {
    if (!obj) return;
    Engine::GameObject& go = obj->gameObject();
    auto it = m_pooledObjects.find(obj->GetPoolId());
    if (it == m_pooledObjects.end()) {
        scene().Destroy(&go);
        go.SetActive(false);
        return;
    }
    List& list = it->second;
    // The scan includes index 0, so handing back the template itself is ignored as well.
    for (const auto& parked : list)
        if (parked.Id() == obj->Id()) return;
    // Listed before PoolRelease runs, so a hook that hands the same object back again stops at the
    // check above.
    list.push_back(obj);
    obj->PoolRelease();
    go.SetActive(false);
    go.SetParent(&gameObject(), false);
}

Poolable* Pool::GetTemplate(std::string_view id) {
    auto it = m_pooledObjects.find(id);
    if (it == m_pooledObjects.end()) {
        LogNotRegistered(id);
        return nullptr;
    }
    // A registered id whose template was destroyed gives null without the information line.
    return it->second.empty() ? nullptr : it->second[0].Get();
}

void Pool::DestroyPool(std::string_view poolId) {
    auto it = m_pooledObjects.find(poolId);
    if (it == m_pooledObjects.end()) return;
    List& list = it->second;
    // Counts down and stops before the template: with three entries i takes 2, then 1. The
    // template object itself is not destroyed, only its entry.
    for (std::size_t i = list.size(); i-- > 1;)
        if (Poolable* copy = list[i].Get()) scene().DestroyImmediate(&copy->gameObject());
    m_pooledObjects.erase(it);
}

int Pool::IdleCount(std::string_view id) const {
    auto it = m_pooledObjects.find(id);
    if (it == m_pooledObjects.end()) return 0;
    int count = 0;
    // Copies destroyed while idle stay listed until GetObject reaches them, so handles are tested
    // instead of using the list size: [template, A, destroyed] counts 1.
    for (std::size_t i = 1; i < it->second.size(); ++i)
        if (it->second[i]) ++count;
    return count;
}

}  // namespace Varo::Tools::Pool
