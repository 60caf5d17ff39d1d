#pragma once
// A scene object: name, active flag, layer, transform, components and children.

#include "Engine/Component.h"
#include "Engine/ComponentType.h"
#include "Engine/Object.h"
#include "Engine/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Scene& scene() const { return *m_scene; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    // Active flags: its own, and in the hierarchy (itself and every parent active).
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    int layer() const { return m_layer; }
    void SetLayer(int layer);
    // Counts every change of any object's layer, so that what follows layers (the physics
    // sync) checks them only after one changed.
    static unsigned LayerChanges();

    // A template (prefab) lives outside the scene: never active, never found by scene lookups.
    bool isTemplate() const { return m_isTemplate; }
    bool isDestroyPending() const { return m_destroyPending; }

    // Hierarchy.
    GameObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    // Finds a descendant by slash path, through inactive children too.
    GameObject* FindChild(std::string_view path) const;
    // Re-parents under newParent (none: a root of the scene).
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject& ancestor) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), ComponentTypeOf<T>());
        return raw;
    }
    // Lookups read the list of types, one array, and touch only the component they return.
    template <class T>
    T* GetComponent() const {
        for (std::size_t i = 0; i < m_components.size(); ++i)
            if (auto* t = ComponentCast<T>(m_components[i].get(), m_componentTypes[i])) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (std::size_t i = 0; i < m_components.size(); ++i)
            if (auto* t = ComponentCast<T>(m_components[i].get(), m_componentTypes[i]))
                out.push_back(t);
    }
    // The object itself first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : m_children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        GetComponents(out);
        for (const auto& child : m_children)
            child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // The object itself first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->m_parent)
            if (auto* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // The lookup type of each component, in the same order (none for one attached under
    // another class's type): what a walk that picks components by type reads instead of them.
    const std::vector<const ComponentType*>& componentTypes() const { return m_componentTypes; }
    // Components here whose type has trigger hooks (kept with the list, so the physics
    // dispatch skips objects that have none without touching their components).
    int triggerListenerCount() const { return m_triggerListeners; }

    // Adds an already built component (loaders, cloning).
    Component* AttachComponent(std::unique_ptr<Component> component, const ComponentType& type);

private:
    // The two lists change together only here.
    void PushComponent(std::unique_ptr<Component> component);
    void EraseComponent(std::size_t index);
    friend class Scene;
    friend class Transform;
    friend class Component;

    Scene* m_scene;
    std::string m_name;
    Transform m_transform;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<const ComponentType*> m_componentTypes;  // beside m_components, index for index
    int m_layer = 0;
    int m_triggerListeners = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_isTemplate = false;
    bool m_isSceneRoot = false;  // a root attached to the scene (not detached, not a template)
    bool m_destroyPending = false;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

}  // namespace Engine
