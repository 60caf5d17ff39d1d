#pragma once
// Every scene object and component is an Object with an id: a slot index and a generation.
// Handles keep ids, never pointers, so a handle of a destroyed object reads as none.

#include "Engine/Id.h"
#include "Engine/ObjectMemory.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace Engine {

using ObjectId = Id<struct ObjectTag>;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects and components live in the engine's object memory (ObjectMemory.h): made one
    // after the other, they lie side by side. Over-aligned types use the global allocator.
    static void* operator new(std::size_t size) { return ObjectMemory::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { ObjectMemory::Free(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p,
                          align);  // the sized form is not declared where sized deallocation is off
    }

    ObjectId Id() const { return m_id; }
    // Gives the object a fresh id: every handle to the old one reads as none from now on, as
    // if the object had been destroyed. Pools use it to hand an object out again as a new one.
    void ReissueId();

    // Returns the live object with that id, or none.
    static Object* Find(ObjectId id);
    // Number of live objects (tests, leak checks).
    static std::size_t LiveCount();

private:
    ObjectId m_id;
};

// A typed, non-owning reference to an object. Get() returns none once the object is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Through Object, so that a type with an Id of its own (a view's string id) still works.
    Handle(T* obj) : m_id(obj ? static_cast<const Object*>(obj)->Id() : ObjectId{}) {}

    T* Get() const { return static_cast<T*>(Object::Find(m_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return m_id == other.m_id; }
    bool operator==(const T* other) const { return Get() == other; }

    ObjectId Id() const { return m_id; }
    void SetId(ObjectId id) { m_id = id; }
    void Reset() { m_id = {}; }

private:
    ObjectId m_id;
};

}  // namespace Engine
