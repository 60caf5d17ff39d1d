#pragma once
// What the engine knows of a component type: how to create, copy and read it, which
// per-frame hooks it overrides (so only components with an Update sit in the update list), and
// which other types it is (so GetComponent<Base> finds a Derived without dynamic_cast).

#include "Engine/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class JsonReader;
class HandleRemapper;

struct ComponentType {
    std::string name;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    void (*read)(Component&, JsonReader&) = nullptr;
    void (*remap)(Component&, HandleRemapper&) = nullptr;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    // Overrides OnTriggerEnter, OnTriggerStay or OnTriggerExit: trigger events are delivered
    // only to objects that hold such a component.
    bool hasTriggerHooks = false;
    const std::type_info* exactType = nullptr;  // the class this describes

    // Whether a component of this type (its exact type: every attached component's type is
    // the one it was made as) is also a Q, by Q's lookup id. The first question per Q asks the
    // language through test (a dynamic_cast of component); the answer is kept here, so every
    // later lookup compares one byte.
    bool IsA(int query, const Component& component, bool (*test)(const Component&)) const {
        if (static_cast<std::size_t>(query) < m_isA.size() && m_isA[query] != kUnknown)
            return m_isA[query] == kYes;
        return LearnIsA(query, component, test);
    }

private:
    static constexpr std::uint8_t kUnknown = 0, kYes = 1, kNo = 2;
    bool LearnIsA(int query, const Component& component, bool (*test)(const Component&)) const;
    mutable std::vector<std::uint8_t> m_isA;  // by lookup id
};

namespace detail {
int NextComponentLookupId();

// A dense id per type that components are looked up by, handed out on first use.
template <class Q>
int ComponentLookupId() {
    static const int id = NextComponentLookupId();
    return id;
}

template <class Q>
bool IsInstanceOf(const Component& c) {
    if constexpr (std::is_base_of_v<Q, Component>)
        return true;  // Component itself, or one of its bases
    else
        return dynamic_cast<const Q*>(&c) != nullptr;
}
}  // namespace detail

// The component as a T (an object of T or of a type derived from T), else none; type is the
// component's lookupType(), passed by a caller that keeps it beside the pointer (an object's
// list of components), so that a miss does not read the component at all.
template <class T>
T* ComponentCast(Component* c, const ComponentType* type) {
    using Q = std::remove_cv_t<T>;
    if (!c) return nullptr;
    if (!type) return dynamic_cast<T*>(c);  // not attached, or under another class's type
    if (!type->IsA(detail::ComponentLookupId<Q>(), *c, &detail::IsInstanceOf<Q>)) return nullptr;
    if constexpr (std::is_base_of_v<Component, Q>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);  // an interface beside Component: the pointer moves
}
// The component as a T, else none.
template <class T>
T* ComponentCast(Component* c) {
    return c ? ComponentCast<T>(c, c->lookupType()) : nullptr;
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

// A component type lists its stored fields with a member template:
//   template <class V> void Visit(V& v) { Base::Visit(v); v("m_amount", m_amount); }
template <class T, class V>
concept Visitable = requires(T& t, V& v) {
    t.Visit(v);
};

// Copies the visited fields of one object onto another of the same type: the source's field
// addresses are collected in visit order, then assigned in the same order. Only stored fields
// travel, as in mainstream engines; runtime state starts afresh in the copy.
class FieldCollector {
public:
    explicit FieldCollector(std::vector<const void*>& out) : m_out(out) {}
    template <class F>
    void operator()(std::string_view, const F& field) {
        m_out.push_back(&field);
    }

private:
    std::vector<const void*>& m_out;
};

class FieldCopier {
public:
    explicit FieldCopier(const std::vector<const void*>& from) : m_from(from) {}
    template <class F>
    void operator()(std::string_view, F& field) {
        field = *static_cast<const F*>(m_from[m_next++]);
    }

private:
    const std::vector<const void*>& m_from;
    std::size_t m_next = 0;
};

namespace detail {
std::vector<const void*>& FieldScratch();

// Non-const access for the registry, which adds the name and the field functions.
template <class T>
ComponentType& MutableTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = "<unregistered>";
        if constexpr (std::is_default_constructible_v<T>)
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        if constexpr (std::is_default_constructible_v<T>)
            t.clone = [](const Component& c) -> std::unique_ptr<Component> {
                auto copy = std::make_unique<T>();
                if constexpr (Visitable<T, FieldCollector>) {
                    auto& scratch = FieldScratch();
                    scratch.clear();
                    FieldCollector collect(scratch);
                    const_cast<T&>(static_cast<const T&>(c)).Visit(collect);
                    FieldCopier copier(scratch);
                    copy->Visit(copier);
                }
                return copy;
            };
        // A type overrides a hook when naming it through T does not give the base's member.
        t.exactType = &typeid(T);
        t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        using TriggerHook = void (Component::*)(Collider&);
        t.hasTriggerHooks = !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                            !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                            !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>;
        return t;
    }();
    return type;
}
}  // namespace detail

template <class T>
const ComponentType& ComponentTypeOf() {
    return detail::MutableTypeOf<T>();
}

}  // namespace Engine
