#include "Engine/Object.h"

#include "Engine/SlotTable.h"

namespace Engine {
namespace {

// Every live object by id; a destroyed object's id goes stale with its slot.
SlotTable<Object*>& Objects() {
    static SlotTable<Object*> table;
    return table;
}

}  // namespace

Object::Object() {
    const SlotId id = Objects().Emplace(this);
    m_id = {id.index, id.generation};
}

Object::~Object() {
    Objects().Erase(SlotId{m_id.index, m_id.generation});
}

void Object::ReissueId() {
    // The slot is released (its generation moves on, so the old id goes stale) and taken
    // again at once: the table reuses the slot it just freed.
    Objects().Erase(SlotId{m_id.index, m_id.generation});
    const SlotId id = Objects().Emplace(this);
    m_id = {id.index, id.generation};
}

Object* Object::Find(ObjectId id) {
    Object* const* object = Objects().Find(SlotId{id.index, id.generation});
    return object ? *object : nullptr;
}

std::size_t Object::LiveCount() {
    return Objects().LiveCount();
}

}  // namespace Engine
