#pragma once
// Events: lists of listeners called synchronously in subscription order. A listener removed
// while the event is raised is skipped and compacted once the outermost raise returns; one
// added while the event is raised is first called by the next raise. Copying an event gives an
// event with no listeners (listeners belong to the instance they subscribed to).

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    // Adds a listener; the returned id removes it.
    ListenerId Subscribe(std::function<void(Args...)> fn) {
        return Add(std::move(fn), nullptr, {});
    }

    // Adds a member function of obj; Unsubscribe(obj, method) removes it again.
    template <class T>
    ListenerId Subscribe(T* obj, void (T::*method)(Args...)) {
        return Add([obj, method](Args... args) { (obj->*method)(args...); }, obj, KeyOf(method));
    }

    void Unsubscribe(ListenerId id) {
        for (auto& l : m_listeners)
            if (l->id == id && l->alive) {
                Kill(*l);
                return;
            }
    }

    // Removes the most recent subscription of that object's method, as delegates do.
    template <class T>
    void Unsubscribe(T* obj, void (T::*method)(Args...)) {
        const MethodKey key = KeyOf(method);
        for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
            if ((*it)->alive && (*it)->target == obj && (*it)->method == key) {
                Kill(**it);
                return;
            }
    }

    void Clear() {
        // Killed first, compacted once: compacting inside the loop would erase under it.
        ++m_raiseDepth;
        for (auto& l : m_listeners)
            Kill(*l);
        if (--m_raiseDepth == 0 && m_deadCount > 0) Compact();
    }

    bool HasListeners() const { return m_liveCount > 0; }
    int ListenerCount() const { return m_liveCount; }

    // Calls every live listener in subscription order.
    void Raise(Args... args) {
        if (m_liveCount == 0) return;
        ++m_raiseDepth;
        const std::size_t count = m_listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Listeners live on the heap, so one that subscribes others (growing the vector)
            // does not move the callable that is running.
            Listener& l = *m_listeners[i];
            if (l.alive) l.fn(args...);
        }
        if (--m_raiseDepth == 0 && m_deadCount > 0) Compact();
    }
    void operator()(Args... args) { Raise(args...); }

private:
    using MethodKey = std::vector<unsigned char>;

    struct Listener {
        ListenerId id;
        std::function<void(Args...)> fn;
        const void* target;
        MethodKey method;
        bool alive;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        MethodKey key(sizeof(M));
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    ListenerId Add(std::function<void(Args...)> fn, const void* target, MethodKey method) {
        const ListenerId id = ++m_nextId;
        m_listeners.push_back(std::unique_ptr<Listener>(
            new Listener{id, std::move(fn), target, std::move(method), true}));
        ++m_liveCount;
        return id;
    }

    void Kill(Listener& l) {
        if (!l.alive) return;
        l.alive = false;
        --m_liveCount;
        ++m_deadCount;
        if (m_raiseDepth == 0) Compact();
    }

    void Compact() {
        std::erase_if(m_listeners, [](const std::unique_ptr<Listener>& l) { return !l->alive; });
        m_deadCount = 0;
    }

    std::vector<std::unique_ptr<Listener>> m_listeners;
    ListenerId m_nextId = 0;
    int m_liveCount = 0;
    int m_deadCount = 0;
    int m_raiseDepth = 0;
};

}  // namespace Engine
