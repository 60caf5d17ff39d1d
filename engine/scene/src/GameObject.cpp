/*
 * Maintains the object tree and each object's component list, and hands changes of the effective
 * active state to the scene. A parent owns its children; parentless objects of the scene sit in
 * its m_roots. m_activeSelf is the object's own switch, while m_activeInHierarchy also needs an
 * active parent; SetActive and SetParent compare the old and new effective state and call Activate
 * or Deactivate only when they differ.
 */
#include "Engine/GameObject.h"

#include "Engine/Scene.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

// Children first, then components: a component's destructor may still look at its object.
GameObject::~GameObject() {
    m_children.clear();
    m_components.clear();
    m_componentTypes.clear();
}

void GameObject::PushComponent(std::unique_ptr<Component> component) {
    // m_componentTypes runs parallel to m_components, index for index, so both must change
    // together.
    m_componentTypes.push_back(component->lookupType());
    m_components.push_back(std::move(component));
}

void GameObject::EraseComponent(std::size_t index) {
    m_components.erase(m_components.begin() + static_cast<std::ptrdiff_t>(index));
    m_componentTypes.erase(m_componentTypes.begin() + static_cast<std::ptrdiff_t>(index));
}

namespace {
unsigned g_layerChanges = 0;
}  // namespace

void GameObject::SetLayer(int layer) {
    if (layer == m_layer) return;
    m_layer = layer;
    ++g_layerChanges;
}

unsigned GameObject::LayerChanges() {
    return g_layerChanges;
}

// An empty path gives this object, and empty parts are skipped, so "a//b" equals "a/b". Only the
// first child with a matching name is followed; later ones of the same name are not tried.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& child : current->m_children)
            if (child->m_name == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* go = this; go; go = go->m_parent)
        if (go == &ancestor) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // Without a parent only a scene root can become active, so switching on a template's root does
    // not wake it.
    const bool parentActive = m_parent ? m_parent->m_activeInHierarchy : m_isSceneRoot;
    const bool now = parentActive && active;
    if (now == m_activeInHierarchy) return;
    if (now)
        m_scene->Activate(*this);
    else
        m_scene->Deactivate(*this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == m_parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Taken before the move, because the new parent changes what the world pose works out to.
    const glm::vec3 worldPos = m_transform.position();
    const glm::quat worldRot = m_transform.rotation();
    const glm::vec3 worldScale = m_transform.lossyScale();

    std::unique_ptr<GameObject> self = m_scene->Detach(*this);
    if (!self) return;  // a detached object or a template: nothing to move
    m_parent = newParent;
    m_isSceneRoot = newParent == nullptr;
    if (newParent)
        newParent->m_children.push_back(std::move(self));
    else
        m_scene->m_roots.push_back(std::move(self));
    m_transform.m_worldDirty = false;  // force MarkDirty to propagate
    m_transform.MarkDirty();
    if (worldPositionStays) {
        m_transform.SetPosition(worldPos);
        m_transform.SetRotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local scale 0.5.
        const glm::vec3 parentScale =
            newParent ? newParent->m_transform.lossyScale() : glm::vec3(1.f);
        m_transform.SetLocalScale(worldScale / parentScale);
    }

    const bool parentActive = newParent ? newParent->m_activeInHierarchy : true;
    const bool now = parentActive && m_activeSelf;
    if (now != m_activeInHierarchy) {
        if (now)
            m_scene->Activate(*this);
        else
            m_scene->Deactivate(*this);
    }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component,
                                       const ComponentType& type) {
    Component* c = component.get();
    // The owner and type must be set before PushComponent, which reads lookupType(), and before
    // Awake, which may use both.
    c->m_gameObject = this;
    c->BindType(type);
    PushComponent(std::move(component));
    if (type.hasTriggerHooks) ++m_triggerListeners;
    if (m_activeInHierarchy) m_scene->AwakeAndEnable(*c);
    return c;
}

}  // namespace Engine
