#include "Engine/Component.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"

namespace Engine {

void Component::BindType(const ComponentType& type) {
    m_type = &type;
    // Lookups learn "is a T" once per type from one object, which holds only if every object
    // under this type is of exactly that class; one attached under another class's type is
    // looked up the slow way instead.
    const bool exact = type.exactType && typeid(*this) == *type.exactType;
    m_lookupType = exact ? &type : nullptr;
    if (!exact)
        Log::Error("Component of type " + type.name + " was attached as another class's type");
}

Component::~Component() {
    // Normally torn down by the scene; this covers objects freed without it (templates).
    if (m_firstSequence != -1 && m_gameObject) m_gameObject->scene().Sequences().StopAll(this);
}

Transform& Component::transform() const {
    return m_gameObject->transform();
}
Scene& Component::scene() const {
    return m_gameObject->scene();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!m_gameObject || !m_gameObject->activeInHierarchy() || !m_awakened) return;
    if (enabled)
        scene().EnableComponent(*this);
    else
        scene().DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy();
}

void Component::StartSequence(std::string_view name, Sequence sequence) {
    if (!m_gameObject || !m_gameObject->activeInHierarchy()) {
        Log::Warning("Sequence '" + std::string(name) + "' could not start: the object '" +
                     (m_gameObject ? m_gameObject->name() : std::string()) + "' is inactive");
        return;
    }
    scene().Sequences().Start(this, name, std::move(sequence));
}

void Component::StopSequence(std::string_view name) {
    scene().Sequences().Stop(this, name);
}

void Component::StopAllSequences() {
    if (m_firstSequence != -1) scene().Sequences().StopAll(this);
}

bool Component::IsSequenceRunning(std::string_view name) const {
    return m_gameObject && m_gameObject->scene().Sequences().IsRunning(this, name);
}

}  // namespace Engine
