#include "Engine/Object.h"

#include "Engine/SlotTable.h"

namespace Engine {
namespace {

// Every live object by id; a destroyed object's id goes stale with its slot.
SlotTable<Object*, ObjectId>& Objects() {
    static SlotTable<Object*, ObjectId> table;
    return table;
}

}  // namespace

Object::Object() {
    const ObjectId id = Objects().Emplace(this);
    m_id = id;
}

Object::~Object() {
    Objects().Erase(m_id);
}

void Object::ReissueId() {
    // The slot is released (its generation moves on, so the old id goes stale) and taken
    // again at once: the table reuses the slot it just freed.
    Objects().Erase(m_id);
    const ObjectId id = Objects().Emplace(this);
    m_id = id;
}

Object* Object::Find(ObjectId id) {
    Object* const* object = Objects().Find(id);
    return object ? *object : nullptr;
}

std::size_t Object::LiveCount() {
    return Objects().LiveCount();
}

}  // namespace Engine
