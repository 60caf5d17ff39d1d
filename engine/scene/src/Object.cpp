#include "Engine/Object.h"

namespace Engine {
namespace {

// The slot table: one entry per index, with the generation of the object living there.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{1};  // index 0 is never used
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& Objects() {
    static Table table;
    return table;
}

}  // namespace

Object::Object() {
    auto& t = Objects();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    m_id = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    auto& t = Objects();
    Slot& slot = t.slots[m_id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    t.free.push_back(m_id.index);
    --t.live;
}

Object* Object::Find(ObjectId id) {
    if (!id) return nullptr;
    auto& t = Objects();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() {
    return Objects().live;
}

}  // namespace Engine
