#pragma once
// A table of slots named by index + generation handles. Scene objects, tweens, sequences,
// physics colliders and crowd agents all keep their handles in one of these, so they share one
// set of rules:
//   - a slot's generation starts at 1 and goes up by one each time the slot is released;
//     0 is never a live generation, so the zeroed id names nothing;
//   - wrap rule: a slot released while at the table's last generation is retired for good. It
//     never goes back on the free list, so no id is ever handed out twice;
//   - released slots are reused last in, first out (the freshest memory first); a table with
//     no free slot appends a new one;
//   - an id whose slot was released since (or never existed) is stale: Find gives none.
// Each slot carries a value of T, reset to T{} when the slot is released, so whatever it owned
// goes with it. Tables whose values need stable addresses keep them elsewhere by index and
// store nothing here (the default T).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no slot
    explicit operator bool() const { return generation != 0; }
    bool operator==(const SlotId&) const = default;
};

struct NoSlotValue {};

template <class T = NoSlotValue>
class SlotTable {
public:
    static constexpr std::uint32_t kMaxGeneration = 0xFFFFFFFFu;

    // lastGeneration: the generation at which a slot retires (tests use small ones).
    explicit SlotTable(std::uint32_t lastGeneration = kMaxGeneration)
        : m_lastGeneration(lastGeneration < 1 ? 1 : lastGeneration) {}

    // Takes a free slot (or a new one), makes its value from args and returns its id.
    template <class... Args>
    SlotId Emplace(Args&&... args) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_entries.size());
            m_entries.emplace_back();
        }
        Entry& e = m_entries[index];
        e.value = T(std::forward<Args>(args)...);
        e.live = true;
        ++m_live;
        return {index, e.generation};
    }

    // Releases the slot of a live id and resets its value; false for a stale id.
    bool Erase(SlotId id) {
        Entry* e = Live(id);
        if (!e) return false;
        e->live = false;
        e->value = T{};
        --m_live;
        if (e->generation == m_lastGeneration) {
            ++m_retired;  // retired: its generation would wrap, so it is never handed out again
        } else {
            ++e->generation;
            m_free.push_back(id.index);
        }
        return true;
    }

    T* Find(SlotId id) {
        Entry* e = Live(id);
        return e ? &e->value : nullptr;
    }
    const T* Find(SlotId id) const { return const_cast<SlotTable*>(this)->Find(id); }
    bool Contains(SlotId id) const { return Find(id) != nullptr; }

    // By raw index, for tables that keep the index elsewhere (a physics body's user index, a
    // wait list); index must be below SlotCount().
    T& At(std::uint32_t index) { return m_entries[index].value; }
    const T& At(std::uint32_t index) const { return m_entries[index].value; }
    bool IsLiveAt(std::uint32_t index) const {
        return index < m_entries.size() && m_entries[index].live;
    }
    // The id of the slot's current (or next) occupant.
    SlotId IdAt(std::uint32_t index) const { return {index, m_entries[index].generation}; }

    // Number of slots ever made: every index handed out is below it.
    std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    std::size_t LiveCount() const { return m_live; }
    std::size_t RetiredCount() const { return m_retired; }

    // Room for count slots without allocating, the free list included.
    void Reserve(std::size_t count) {
        m_entries.reserve(count);
        m_free.reserve(count);
    }

    // Releases every live slot; their ids go stale like any other release.
    void Clear() {
        for (std::uint32_t i = 0; i < SlotCount(); ++i)
            if (m_entries[i].live) Erase(IdAt(i));
    }

    // Calls f(id, value) for each live slot, in index order. f must not add or release slots.
    template <class F>
    void ForEachLive(F&& f) {
        for (std::uint32_t i = 0; i < SlotCount(); ++i)
            if (m_entries[i].live) f(IdAt(i), m_entries[i].value);
    }
    template <class F>
    void ForEachLive(F&& f) const {
        for (std::uint32_t i = 0; i < SlotCount(); ++i)
            if (m_entries[i].live) f(IdAt(i), m_entries[i].value);
    }

private:
    struct Entry {
        T value{};
        std::uint32_t generation = 1;
        bool live = false;
    };

    Entry* Live(SlotId id) {
        if (id.index >= m_entries.size()) return nullptr;
        Entry& e = m_entries[id.index];
        return e.live && e.generation == id.generation ? &e : nullptr;
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_free;
    std::size_t m_live = 0;
    std::size_t m_retired = 0;
    std::uint32_t m_lastGeneration;
};

}  // namespace Engine
