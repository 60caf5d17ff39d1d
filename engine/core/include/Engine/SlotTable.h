#pragma once
// A table of slots named by index + generation handles. Scene objects, tweens, sequences,
// physics colliders and crowd agents all keep their handles in one of these, so they share one
// set of rules:
//   - a slot's generation starts at 1 and goes up by one each time the slot is released;
//     0 is never a live generation, so the zeroed id names nothing;
//   - wrap rule: generations stay below 2^31, and a slot released while at the table's last
//     generation (2^31 - 1 unless told) is retired for good. It never goes back on the free
//     list, so no id is ever handed out twice;
//   - released slots are reused last in, first out (the freshest memory first); a table with
//     no free slot appends a new one;
//   - an id whose slot was released since (or never existed) is stale: Find gives none.
// Each slot carries a value of T, reset to T{} when the slot is released, so whatever it owned
// goes with it. Tables whose values need stable addresses keep them elsewhere by index and
// store nothing here (the default T).

#include "Engine/Id.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// A slot of a table that hands out no ids of a kind of its own.
using SlotId = Id<struct SlotTag>;

struct NoSlotValue {};

// IdType: the ids it hands out (Id.h), tagged by what the table holds.
template <class T = NoSlotValue, class IdType = SlotId>
class SlotTable {
public:
    static constexpr std::uint32_t kMaxGeneration = 0x7FFFFFFFu;

    // lastGeneration: the generation at which a slot retires (tests use small ones).
    explicit SlotTable(std::uint32_t lastGeneration = kMaxGeneration)
        : m_lastGeneration(lastGeneration < 1                ? 1
                           : lastGeneration > kMaxGeneration ? kMaxGeneration
                                                             : lastGeneration) {}

    // Takes a free slot (or a new one), makes its value from args and returns its id.
    template <class... Args>
    IdType Emplace(Args&&... args) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_entries.size());
            m_entries.emplace_back();
        }
        Entry& e = m_entries[index];
        // Braces for aggregates: clang 14 (the fuzz build) has no parenthesised aggregate init.
        if constexpr (std::is_constructible_v<T, Args&&...>)
            e.value = T(std::forward<Args>(args)...);
        else
            e.value = T{std::forward<Args>(args)...};
        e.stamp &= ~kFree;
        ++m_live;
        return {index, e.stamp};
    }

    // Releases the slot of a live id and resets its value; false for a stale id.
    bool Erase(IdType id) {
        Entry* e = Live(id);
        if (!e) return false;
        const bool retire = id.generation == m_lastGeneration;
        // Stale first: whatever the value's destructor does, it no longer finds this slot.
        e->stamp = retire ? (id.generation | kFree) : ((id.generation + 1) | kFree);
        --m_live;
        e->value = T{};
        if (retire)
            ++m_retired;  // its generation would wrap: never handed out again
        else
            m_free.push_back(id.index);
        return true;
    }

    T* Find(IdType id) {
        Entry* e = Live(id);
        return e ? &e->value : nullptr;
    }
    const T* Find(IdType id) const { return const_cast<SlotTable*>(this)->Find(id); }
    bool Contains(IdType id) const { return Find(id) != nullptr; }
    // Find for an id whose index this table handed out (below SlotCount()): no bounds check,
    // for the hottest loops (a scheduler's wait lists).
    T* FindHandedOut(IdType id) {
        Entry& e = m_entries[id.index];
        return e.stamp == id.generation ? &e.value : nullptr;
    }
    const T* FindHandedOut(IdType id) const {
        return const_cast<SlotTable*>(this)->FindHandedOut(id);
    }

    // By raw index, for tables that keep the index elsewhere (a physics body's user index, a
    // wait list); index must be below SlotCount().
    T& At(std::uint32_t index) { return m_entries[index].value; }
    const T& At(std::uint32_t index) const { return m_entries[index].value; }
    bool IsLiveAt(std::uint32_t index) const {
        return index < m_entries.size() && !(m_entries[index].stamp & kFree);
    }
    // The id of the slot's current (or next) occupant.
    IdType IdAt(std::uint32_t index) const { return {index, m_entries[index].stamp & ~kFree}; }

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
            if (IsLiveAt(i)) Erase(IdAt(i));
    }

    // Calls f(id, value) for each live slot, in index order. f must not add or release slots.
    template <class F>
    void ForEachLive(F&& f) {
        for (std::uint32_t i = 0; i < SlotCount(); ++i)
            if (IsLiveAt(i)) f(IdAt(i), m_entries[i].value);
    }
    template <class F>
    void ForEachLive(F&& f) const {
        for (std::uint32_t i = 0; i < SlotCount(); ++i)
            if (IsLiveAt(i)) f(IdAt(i), m_entries[i].value);
    }

private:
    // A free (or retired) slot's stamp is its next generation with this bit set, so no id
    // matches it; a live slot's stamp is its generation, so finding is one compare.
    static constexpr std::uint32_t kFree = 0x80000000u;
    struct Entry {
        std::uint32_t stamp = 1 | kFree;
        T value{};
    };

    Entry* Live(IdType id) {
        if (id.index >= m_entries.size()) return nullptr;
        Entry& e = m_entries[id.index];
        return e.stamp == id.generation ? &e : nullptr;
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_free;
    std::size_t m_live = 0;
    std::size_t m_retired = 0;
    std::uint32_t m_lastGeneration;
};

}  // namespace Engine
