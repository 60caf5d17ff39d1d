/*
 * Runs one scene: it owns the tree of objects, wakes and puts to sleep their components, and
 * drives them through each frame. Objects are built or cloned detached, then attached and
 * activated, which calls Awake and OnEnable and queues each live component that has not started
 * for its Start. Frame runs those Starts, then Update and LateUpdate from lists whose slots are
 * stored in the components. Destroy only queues an id; the end of the frame tears the object down
 * and then closes the holes left in the lists. Queues hold ids rather than pointers, so an entry
 * whose object has died in the meantime is simply skipped.
 */
#include "Engine/Scene.h"

#include "Engine/HandleRemapper.h"
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"

#include <algorithm>

namespace Engine {

namespace {
// The first scene constructed while this is null takes it; a later one becomes current only
// through SetCurrent.
Scene* g_current = nullptr;
}  // namespace

Scene* Scene::Current() {
    return g_current;
}
void Scene::SetCurrent(Scene* scene) {
    g_current = scene;
}

Scene::Scene() {
    if (!g_current) g_current = this;
}

Scene::~Scene() {
    m_tearingDown = true;
    // Objects go first, while the systems their components talk to are still alive.
    for (auto& root : m_roots)
        if (root->m_activeInHierarchy) Deactivate(*root);
    // A second pass, so every root has had its OnDisable calls before the first OnDestroy runs.
    for (auto& root : m_roots)
        TearDown(*root);
    m_roots.clear();
    m_templates.clear();
    // After the objects, because a component's destructor may still ask the scheduler to stop its
    // sequences.
    m_sequences.Clear();
    // The phase lists hold plain pointers, so they are emptied before the systems themselves go.
    for (auto& list : m_phaseSystems)
        list.clear();
    m_systemsByType.clear();
    m_systems.clear();
    if (g_current == this) g_current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation and cloning

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
    return AttachRoot(NewDetachedObject(std::move(name)), parent);
}

std::unique_ptr<GameObject> Scene::NewDetachedObject(std::string name) {
    return std::make_unique<GameObject>(*this, std::move(name));
}

// Takes ownership of a detached tree, puts it last among its new siblings and wakes it if nothing
// above it or on it is switched off. The returned pointer is a plain view; the parent or the scene
// owns the object.
GameObject* Scene::AttachRoot(std::unique_ptr<GameObject> root, GameObject* parent) {
    GameObject* go = root.get();
    go->m_parent = parent;
    go->m_isTemplate = false;
    go->m_isSceneRoot = parent == nullptr;
    if (parent)
        parent->m_children.push_back(std::move(root));
    else
        m_roots.push_back(std::move(root));
    // The world placement now depends on the new parent. Clearing the flag first makes MarkDirty
    // start from a clean transform, even if the object was changed while detached.
    go->m_transform.m_worldDirty = false;
    go->m_transform.MarkDirty();
    const bool parentActive = parent ? parent->m_activeInHierarchy : true;
    if (parentActive && go->m_activeSelf) Activate(*go);
    return go;
}

// Keeps the tree outside m_roots and never activates it, so its components get no Awake here.
// Adding a second template under the same name frees the first, and pointers to that one go stale.
GameObject* Scene::AddTemplate(const std::string& name, std::unique_ptr<GameObject> root) {
    GameObject* go = root.get();
    go->m_isTemplate = true;
    go->m_isSceneRoot = false;
    go->m_parent = nullptr;
    m_templates[name] = std::move(root);
    return go;
}

GameObject* Scene::FindTemplate(std::string_view name) const {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : it->second.get();
}

// Copies the subtree depth first without waking anything, and records an (original id, copy id)
// pair for each object and each copied component. References inside the copies are left for
// CloneDetached to redirect.
std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& original,
                                             std::vector<std::pair<ObjectId, ObjectId>>& map) {
    auto copy = NewDetachedObject(original.m_name);
    copy->m_activeSelf = original.m_activeSelf;
    copy->m_layer = original.m_layer;
    copy->m_transform.SetLocal(original.m_transform.localPosition(),
                               original.m_transform.localRotation(),
                               original.m_transform.localScale());
    map.emplace_back(original.Id(), copy->Id());
    for (const auto& c : original.m_components) {
        const ComponentType& type = c->type();
        // A component without a clone function is left out and logged; the rest of the object is
        // still copied.
        if (!type.clone) {
            Log::Error("Component of type " + type.name + " on '" + original.m_name +
                       "' cannot be copied");
            continue;
        }
        auto cc = type.clone(*c);
        cc->m_enabled = c->m_enabled;
        cc->m_gameObject = copy.get();
        cc->BindType(type);
        map.emplace_back(c->Id(), cc->Id());
        copy->PushComponent(std::move(cc));
        // DestroyImmediate for a component lowers this count under the same condition, so the two
        // must stay in step.
        if (type.hasTriggerHooks) ++copy->m_triggerListeners;
    }
    for (const auto& child : original.m_children) {
        auto childCopy = CloneTree(*child, map);
        childCopy->m_parent = copy.get();
        copy->m_children.push_back(std::move(childCopy));
    }
    return copy;
}

// Works in two passes, since a component may refer to an object later in the tree that has no copy
// yet. Only when the map is complete are the references remapped.
std::unique_ptr<GameObject> Scene::CloneDetached(const GameObject& original) {
    std::vector<std::pair<ObjectId, ObjectId>> map;
    auto copy = CloneTree(original, map);
    // The originals are all alive, so no two of them share a slot index and the order has no ties.
    std::sort(map.begin(), map.end(),
              [](const auto& a, const auto& b) { return a.first.index < b.first.index; });
    HandleRemapper remapper(map);
    std::vector<GameObject*> stack{copy.get()};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        for (const auto& c : go->m_components)
            if (c->type().remap) c->type().remap(*c, remapper);
        for (const auto& child : go->m_children)
            stack.push_back(child.get());
    }
    return copy;
}

// References are remapped before AttachRoot wakes the copy, so Awake already sees them redirected.
// The suffix is added each time: cloning "Crate(Clone)" gives "Crate(Clone)(Clone)".
GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    auto copy = CloneDetached(original);
    copy->m_name += "(Clone)";
    return AttachRoot(std::move(copy), parent);
}

GameObject* Scene::Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, GameObject* parent) {
    // Place the copy before it wakes, so Awake and OnEnable see their final placement.
    const bool wasActive = original.m_activeSelf;
    // CloneTree copies this flag, so switching it off for a moment makes AttachRoot leave the copy
    // asleep. The original gets its own value back as soon as the copy exists.
    const_cast<GameObject&>(original).m_activeSelf = false;
    GameObject* go = Instantiate(original, parent);
    const_cast<GameObject&>(original).m_activeSelf = wasActive;
    // These are world values, so they are set after the copy has its parent. SetActive then wakes
    // it if the original was active.
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    go->SetActive(wasActive);
    return go;
}

// ---------------------------------------------------------------------------------------------
// Activation

std::vector<GameObject*>& Scene::Scratch() {
    // The lists form a stack indexed by depth, because an Awake may activate another tree while
    // the outer list is still being walked: the outer call uses list 0, the nested one list 1.
    // Callers keep their reference across such calls, so growing m_scratch must not move its
    // elements.
    if (m_scratchDepth == static_cast<int>(m_scratch.size())) m_scratch.emplace_back();
    auto& v = m_scratch[m_scratchDepth++];
    v.clear();
    return v;
}

void Scene::ReleaseScratch() {
    // Pairs with one Scratch call, last taken first released. The list keeps its capacity for the
    // next use.
    --m_scratchDepth;
}

void Scene::Activate(GameObject& root) {
    // Flag the whole subtree first, then wake it object by object in depth-first order.
    auto& objects = Scratch();
    objects.push_back(&root);
    // The list grows while it is walked, level by level: a root A with children B and C, where B
    // has a child D, gives A, B, C, D. A child switched off by its own flag is left out together
    // with everything below it.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i];
        go->m_activeInHierarchy = true;
        for (const auto& child : go->m_children)
            if (child->m_activeSelf) objects.push_back(child.get());
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i];
        if (!go->m_activeInHierarchy) continue;  // switched off by an earlier Awake
        // Index loop: Awake may add components to its own object.
        for (std::size_t k = 0; k < go->m_components.size(); ++k) {
            AwakeAndEnable(*go->m_components[k]);
            // A callback switched the object off; its remaining components are taken up when it is
            // next activated.
            if (!go->m_activeInHierarchy) break;
        }
    }
    ReleaseScratch();
}

void Scene::Deactivate(GameObject& root) {
    auto& objects = Scratch();
    objects.push_back(&root);
    // All flags of the subtree go off before the first OnDisable, so a handler sees the whole
    // subtree as inactive.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i];
        go->m_activeInHierarchy = false;
        for (const auto& child : go->m_children)
            if (child->m_activeInHierarchy) objects.push_back(child.get());
    }
    for (GameObject* go : objects)
        for (std::size_t k = 0; k < go->m_components.size(); ++k) {
            Component& c = *go->m_components[k];
            if (c.m_live) DisableComponent(c);
            // Done for components that are not live too: StartSequence asks only that the object
            // be active, so a disabled component can have sequences running.
            c.StopAllSequences();
        }
    ReleaseScratch();
}

void Scene::AwakeAndEnable(Component& c) {
    if (c.m_destroyPending) return;
    // Awake runs once, even for a disabled component. The flag is set first so that a nested
    // activation from inside Awake does not call it again.
    if (!c.m_awakened) {
        c.m_awakened = true;
        c.Awake();
    }
    // Checked after Awake, which may have disabled the component, enabled it already or switched
    // its object off.
    if (c.m_enabled && !c.m_live && c.m_gameObject->m_activeInHierarchy) EnableComponent(c);
}

void Scene::EnableComponent(Component& c) {
    if (c.m_live) return;
    // Set before OnEnable, so enabling it again from there returns at once, and disabling it there
    // is seen on the next line.
    c.m_live = true;
    c.OnEnable();
    if (!c.m_live) return;  // disabled again inside OnEnable
    if (c.m_started)
        AddToUpdateLists(c);
    else if (!c.m_startQueued) {
        // Switched off and on again before its Start: it stays queued once.
        c.m_startQueued = true;
        // Queued by id, since the component may be destroyed before its Start is due.
        m_pendingStart.push_back(c.Id());
    }
}

void Scene::DisableComponent(Component& c) {
    if (!c.m_live) return;
    // The component is already off and unlisted when OnDisable runs, so a nested disable does
    // nothing.
    c.m_live = false;
    RemoveFromUpdateLists(c);
    c.OnDisable();
}

// A slot is the component's index in the list, or -1 when it is not listed; the check keeps it
// from being listed twice.
void Scene::AddToUpdateLists(Component& c) {
    if (c.m_type->hasUpdate && c.m_updateSlot < 0) {
        c.m_updateSlot = static_cast<int>(m_updaters.size());
        m_updaters.push_back(&c);
    }
    if (c.m_type->hasLateUpdate && c.m_lateUpdateSlot < 0) {
        c.m_lateUpdateSlot = static_cast<int>(m_lateUpdaters.size());
        m_lateUpdaters.push_back(&c);
    }
}

void Scene::RemoveFromUpdateLists(Component& c) {
    if (c.m_updateSlot >= 0) {
        // Leaves a hole instead of erasing, because Frame may be walking this list and the slots
        // of later components must stay right. Removing B from A, B, C leaves A, null, C until the
        // lists are compacted.
        m_updaters[c.m_updateSlot] = nullptr;
        c.m_updateSlot = -1;
        ++m_updateHoles;
    }
    if (c.m_lateUpdateSlot >= 0) {
        m_lateUpdaters[c.m_lateUpdateSlot] = nullptr;
        c.m_lateUpdateSlot = -1;
        ++m_lateUpdateHoles;
    }
}

// Closes the holes in place and keeps the order: A, null, C becomes A, C, and C's slot goes from 2
// to 1. Must not run while a list is being walked.
void Scene::CompactUpdateLists() {
    auto compact = [](std::vector<Component*>& list, std::size_t& holes, int Component::*slot) {
        if (holes == 0) return;
        std::size_t out = 0;
        for (Component* c : list)
            if (c) {
                c->*slot = static_cast<int>(out);
                list[out++] = c;
            }
        list.resize(out);
        holes = 0;
    };
    compact(m_updaters, m_updateHoles, &Component::m_updateSlot);
    compact(m_lateUpdaters, m_lateUpdateHoles, &Component::m_lateUpdateSlot);
}

void Scene::RunPendingStarts() {
    // Components enabled by a Start wait for the next pass.
    m_startScratch.swap(m_pendingStart);
    for (ObjectId id : m_startScratch) {
        // Only component ids enter this queue, so the static cast is enough.
        auto* c = static_cast<Component*>(Object::Find(id));
        if (!c) continue;
        // Cleared before the checks, so a component dropped here because it is off can be queued
        // again by its next enable.
        c->m_startQueued = false;
        if (c->m_started || !c->m_live) continue;
        c->m_started = true;
        c->Start();
        // Start may have disabled its own component, which then stays out of the lists until it is
        // enabled again.
        if (c->m_live) AddToUpdateLists(*c);
    }
    m_startScratch.clear();
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Scene::Destroy(GameObject* object) {
    if (!object || object->m_destroyPending) return;
    // The flag keeps a second Destroy from queuing the object twice. Until the queue is flushed
    // the object stays in the tree and goes on updating.
    object->m_destroyPending = true;
    m_destroyQueue.push_back(object->Id());
}

void Scene::Destroy(Component* component) {
    if (!component || component->m_destroyPending) return;
    component->m_destroyPending = true;
    m_destroyQueue.push_back(component->Id());
}

void Scene::TearDownComponent(Component& c) {
    if (c.m_live) DisableComponent(c);
    c.StopAllSequences();
    // OnDestroy goes only to components that had their Awake. Clearing the flag first means a
    // repeated teardown does not call it again.
    if (c.m_awakened) {
        c.m_awakened = false;
        c.OnDestroy();
    }
    c.StopAllSequences();  // OnDestroy may not start any, but be sure
}

void Scene::TearDown(GameObject& object) {
    // Children go before their parent, so a parent's OnDestroy runs after those of its whole
    // subtree. Nothing is freed here.
    for (const auto& child : object.m_children)
        TearDown(*child);
    for (std::size_t k = 0; k < object.m_components.size(); ++k)
        TearDownComponent(*object.m_components[k]);
}

std::vector<std::unique_ptr<GameObject>>& Scene::SiblingsOf(GameObject& object) {
    return object.m_parent ? object.m_parent->m_children : m_roots;
}

std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto& siblings = SiblingsOf(object);
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& p) { return p.get() == &object; });
    // A template's root is in no sibling list and ends here with null. Otherwise ownership passes
    // to the caller.
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    object.m_parent = nullptr;
    object.m_isSceneRoot = false;
    return owned;
}

void Scene::DestroyImmediate(GameObject* object) {
    if (!object) return;
    // A template's root is owned by m_templates, so erasing its entry frees it. It was never
    // activated there, so the disable and teardown steps are passed over.
    if (object->m_isTemplate && !object->m_parent) {
        for (auto it = m_templates.begin(); it != m_templates.end(); ++it)
            if (it->second.get() == object) {
                m_templates.erase(it);
                return;
            }
    }
    if (object->m_activeInHierarchy) Deactivate(*object);
    TearDown(*object);
    // The object leaves its sibling list before it is freed, so its destructors run with the tree
    // no longer holding it.
    auto owned = Detach(*object);
    owned.reset();
}

void Scene::DestroyImmediate(Component* component) {
    if (!component) return;
    TearDownComponent(*component);
    GameObject& owner = *component->m_gameObject;
    const auto& list = owner.m_components;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it == list.end()) return;
    if (component->type().hasTriggerHooks) --owner.m_triggerListeners;
    owner.EraseComponent(static_cast<std::size_t>(it - list.begin()));
}

void Scene::FlushDestroyQueue() {
    // Destroying may queue more (OnDestroy of one object destroying another): loop until dry.
    while (!m_destroyQueue.empty()) {
        // After the swap, ids queued by a callback land in the other vector and wait for the next
        // turn of the loop, so the vector being walked never grows.
        m_destroyScratch.swap(m_destroyQueue);
        for (ObjectId id : m_destroyScratch) {
            Object* obj = Object::Find(id);
            if (!obj) continue;  // already gone with its parent
            if (auto* go = dynamic_cast<GameObject*>(obj))
                DestroyImmediate(go);
            else if (auto* c = dynamic_cast<Component*>(obj))
                DestroyImmediate(c);
        }
        m_destroyScratch.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Lookups

GameObject* Scene::Find(std::string_view path) const {
    // Leading slashes are optional: "/World/Room1" and "World/Room1" both look for the root
    // "World" and then its descendant "Room1".
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : m_roots)
        if (root->m_name == rootName) {
            if (slash == std::string_view::npos) return root.get();
            // Roots may share a name, so a failed search below one goes on to the next of that
            // name.
            if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
        }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Scene::DeliverCompletions(bool frameStart) {
    // Without prompt delivery, completions run once per frame, at its start, and the call at the
    // frame's end does nothing.
    if (!m_promptCompletions) {
        if (frameStart) MainThread::Drain();
        return;
    }
    // A round runs what was due when it began; what those callbacks post waits for the next
    // round. The cap keeps a callback that posts itself again from holding the frame.
    for (int round = 0; round < c_promptRounds && MainThread::Drain() > 0; ++round) {
    }
}

void Scene::ListUnder(FramePhase phase, SceneSystem& system) {
    auto& list = m_phaseSystems[static_cast<std::size_t>(phase)];
    // After every system of its slot or an earlier one: a slot keeps the order of addition.
    const auto at = std::find_if(list.begin(), list.end(), [&](const SceneSystem* s) {
        return s->Placement() > system.Placement();
    });
    // With Input and WorldPointer listed, UIPointer goes between them, and so would a second Input
    // system. When no later slot is listed, the system goes to the end.
    list.insert(at, &system);
}

// The phases and the systems' slots are named in SceneSystem.h.
void Scene::Frame(float realSeconds) {
    Time::BeginFrame(realSeconds);
    // Completions of outside services reach the game here, before anything of the frame runs.
    DeliverCompletions(true);
    // A NextFrame wait begun after this point, in an Update for instance, becomes ready only in
    // the next frame.
    m_sequences.BeginFrame();
    const auto& clock = Time::State();

    // Whole fixed steps of the frame's game time; a stall beyond the accumulator's cap is
    // dropped there.
    m_fixedSteps.SetStepSeconds(clock.fixedDeltaTime);
    for (int due = m_fixedSteps.Advance(clock.deltaTime); due > 0; --due) {
        const float step = m_fixedSteps.StepSeconds();
        for (SceneSystem* s : SystemsOf(FramePhase::FixedStep))
            s->OnFixedStep(step);
    }

    for (SceneSystem* s : SystemsOf(FramePhase::PreUpdate))
        s->OnPreUpdate();

    // Just before the updates, so a component enabled earlier in the frame gets its Start and its
    // first Update in the same frame.
    RunPendingStarts();
    {
        // The size is fixed up front, so components listed during the loop get their first Update
        // next frame. Access is by index because such additions may reallocate the vector, and
        // null entries are those removed since the last compaction.
        const std::size_t n = m_updaters.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = m_updaters[i]) c->Update();
    }

    m_sequences.ResumeFrameWaits();
    for (SceneSystem* s : SystemsOf(FramePhase::PostUpdate))
        s->OnPostUpdate();

    {
        // Read only now, so a started component enabled again during Update still gets this
        // frame's LateUpdate.
        const std::size_t n = m_lateUpdaters.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = m_lateUpdaters[i]) c->LateUpdate();
    }

    m_sequences.ResumeEndOfFrame();
    for (SceneSystem* s : SystemsOf(FramePhase::EndOfFrame))
        s->OnEndOfFrame();
    // With prompt delivery, what the frame's own calls started and was answered at once.
    DeliverCompletions(false);

    // Last of the game's work, so an object destroyed through the queue stays valid for the rest
    // of its frame. Compaction follows because teardown makes new holes and no list is being
    // walked any more.
    FlushDestroyQueue();
    CompactUpdateLists();
}

// Not a phase of Frame: the components are told at once, whenever this is called.
void Scene::SendApplicationPause(bool paused) {
    for (Component* c : FindObjectsOfType<Component>())
        c->OnApplicationPause(paused);
}

void Scene::SendApplicationQuit() {
    for (Component* c : FindObjectsOfType<Component>())
        c->OnApplicationQuit();
}

}  // namespace Engine
