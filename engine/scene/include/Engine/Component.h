#pragma once
// The base of every behaviour attached to a scene object, with the lifecycle of mainstream
// engines: Awake when the object is first active in the hierarchy, OnEnable / OnDisable,
// Start before the first Update, Update and LateUpdate per frame, OnDestroy, and the
// application notices. Sequences (coroutines) are owned by a component.

#include "Engine/Object.h"
#include "Engine/Sequence.h"

#include <string_view>

namespace Engine {

class GameObject;
class Transform;
class Scene;
struct ComponentType;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    const ComponentType& type() const { return *m_type; }
    // The type lookups ask (ComponentCast): its type once attached, when that is the class it
    // was made as; none before, or when it was attached under another class's type.
    const ComponentType* lookupType() const { return m_lookupType; }

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics trigger contacts, once per fixed step, for both objects of a pair.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // A pointer press on a collider of this object.
    virtual void OnMouseDown() {}

    // Starts a sequence under a name; it runs at once up to its first wait. A component whose
    // object is inactive cannot start one (a warning is logged).
    void StartSequence(std::string_view name, Sequence sequence);
    // Starts an unnamed sequence.
    void StartSequence(Sequence sequence) { StartSequence({}, std::move(sequence)); }
    // Stops every running sequence started under that name.
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Scene;
    friend class SequenceScheduler;
    void BindType(const ComponentType& type);
    template <class T>
    friend const ComponentType& ComponentTypeOf();

    GameObject* m_gameObject = nullptr;
    const ComponentType* m_type = nullptr;
    const ComponentType* m_lookupType = nullptr;
    bool m_enabled = true;
    bool m_awakened = false;
    bool m_started = false;
    bool m_startQueued = false;  // in the scene's pending-start list (once, however often enabled)
    bool m_live = false;         // OnEnable ran and OnDisable has not
    bool m_destroyPending = false;
    int m_updateSlot = -1;
    int m_lateUpdateSlot = -1;
    int m_firstSequence = -1;  // head of this component's sequence records
};

}  // namespace Engine
