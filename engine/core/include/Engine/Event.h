#pragma once
// Events: lists of listeners called synchronously in subscription order. A listener removed
// while the event is raised is skipped and compacted once the outermost raise returns; one
// added while the event is raised is first called by the next raise. Copying an event gives an
// event with no listeners (listeners belong to the instance they subscribed to).
//
// Connect returns a Connection, which removes its listener when it goes (or on Disconnect):
// a subscriber that holds its connections as members cannot be called after it is destroyed,
// and a connection that outlives its event does nothing when it goes. Connecting is the only
// way in: every listener is held by its subscriber.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using ListenerId = std::uint64_t;

// One listener's subscription; move-only. Destroying it (or Disconnect) removes the listener.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<void> owner, void (*remove)(void*, ListenerId), ListenerId id)
        : m_owner(std::move(owner)), m_remove(remove), m_id(id) {}
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            m_owner = std::move(other.m_owner);
            m_remove = other.m_remove;
            m_id = other.m_id;
            other.m_owner.reset();
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto owner = m_owner.lock()) m_remove(owner.get(), m_id);
        m_owner.reset();
    }
    // Whether the listener is still subscribed (its event alive and not disconnected).
    bool Connected() const { return !m_owner.expired(); }

private:
    std::weak_ptr<void> m_owner;  // the event's listener list
    void (*m_remove)(void*, ListenerId) = nullptr;
    ListenerId m_id = 0;
};

// A subscriber's connections, all removed with it: `m_connections += event.Connect(...)`.
class Connections {
public:
    Connections() = default;
    // A copy (a cloned component's) starts without connections: they belong to the original.
    Connections(const Connections&) {}
    Connections& operator=(const Connections&) {
        Clear();
        return *this;
    }
    Connections(Connections&&) noexcept = default;
    Connections& operator=(Connections&&) noexcept = default;

    Connections& operator+=(Connection c) {
        m_connections.push_back(std::move(c));
        return *this;
    }
    void Clear() { m_connections.clear(); }
    std::size_t size() const { return m_connections.size(); }
    bool empty() const { return m_connections.empty(); }

private:
    std::vector<Connection> m_connections;
};

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    // The listeners stay with the instance: a moved-from event keeps them, the new one starts
    // empty (an event is often a member of an object that moves).
    Event(Event&&) noexcept {}
    Event& operator=(Event&&) noexcept { return *this; }
    // Listeners of a raise under way that the event's end interrupts are not called.
    ~Event() { Clear(); }

    // Adds a listener; the connection removes it when it goes.
    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) {
        return ConnectionOf(Add(std::move(fn)));
    }
    // A member function of obj; obj holds the connection.
    template <class T>
    [[nodiscard]] Connection Connect(T* obj, void (T::*method)(Args...)) {
        return ConnectionOf(Add([obj, method](Args... args) { (obj->*method)(args...); }));
    }

    void Clear() {
        if (!m_state) return;
        // Every listener is marked first: removing one at a time would compact the list
        // under the loop.
        State& state = *m_state;
        ++state.raiseDepth;
        for (auto& l : state.listeners)
            Kill(state, *l);
        if (--state.raiseDepth == 0) state.Compact();
    }

    bool HasListeners() const { return m_state && m_state->liveCount > 0; }
    int ListenerCount() const { return m_state ? m_state->liveCount : 0; }

    // Calls every live listener in subscription order.
    void Raise(Args... args) {
        // The list is held for the raise: a listener may destroy the object that owns the
        // event, and the listeners after it are then still skipped safely.
        if (!m_state || m_state->liveCount == 0) return;
        const std::shared_ptr<State> state = m_state;
        ++state->raiseDepth;
        const std::size_t count = state->listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Listeners live on the heap, so one that subscribes others (growing the vector)
            // does not move the callable that is running.
            Listener& l = *state->listeners[i];
            if (l.alive) l.fn(args...);
        }
        if (--state->raiseDepth == 0 && state->deadCount > 0) state->Compact();
    }
    void operator()(Args... args) { Raise(args...); }

private:
    struct Listener {
        ListenerId id;
        std::function<void(Args...)> fn;
        bool alive;
    };

    // The listeners, shared with the event's connections (weakly) and with a raise under way.
    struct State {
        std::vector<std::unique_ptr<Listener>> listeners;
        ListenerId nextId = 0;
        int liveCount = 0;
        int deadCount = 0;
        int raiseDepth = 0;

        void Compact() {
            std::erase_if(listeners, [](const std::unique_ptr<Listener>& l) { return !l->alive; });
            deadCount = 0;
        }
    };

    ListenerId Add(std::function<void(Args...)> fn) {
        if (!m_state) m_state = std::make_shared<State>();  // made by the first listener
        const ListenerId id = ++m_state->nextId;
        m_state->listeners.push_back(
            std::unique_ptr<Listener>(new Listener{id, std::move(fn), true}));
        ++m_state->liveCount;
        return id;
    }

    static void Remove(State& state, ListenerId id) {
        for (auto& l : state.listeners)
            if (l->id == id && l->alive) {
                Kill(state, *l);
                return;
            }
    }
    static void Kill(State& state, Listener& l) {
        if (!l.alive) return;
        l.alive = false;
        --state.liveCount;
        ++state.deadCount;
        if (state.raiseDepth == 0) state.Compact();
    }

    Connection ConnectionOf(ListenerId id) {
        return Connection(
            std::weak_ptr<void>(std::static_pointer_cast<void>(m_state)),
            [](void* state, ListenerId listener) { Remove(*static_cast<State*>(state), listener); },
            id);
    }

    std::shared_ptr<State> m_state;
};

}  // namespace Engine
