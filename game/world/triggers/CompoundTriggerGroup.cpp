/*
 * Merges the contacts of several trigger pieces into group-level enter and exit events. Each piece
 * passes its callbacks to the group above it, which adds an m_inside entry for an enter and
 * removes one for an exit. The exit event waits for m_exitDelay and then depends on whether
 * entries remain.
 */
#include "world/triggers/CompoundTriggerGroup.h"

#include "Engine/Log.h"

#include <algorithm>

void CompoundTriggerGroup::OnGTriggerEnter(Engine::Collider& other, bool stay) {
    // A stay from a collider without an entry counts as an enter. A stay from a known one adds
    // nothing, or the list would grow with every repeated contact.
    if (!IsInside(other)) {
        OnGroupTriggerEnter.Raise(other);
        m_inside.emplace_back(&other);
    } else if (!stay) {
        m_inside.emplace_back(&other);  // a second piece is now touched
    }
}

void CompoundTriggerGroup::OnGTriggerExit(Engine::Collider& other) {
    auto it = std::find(m_inside.begin(), m_inside.end(), Engine::Handle<Engine::Collider>(&other));
    if (it != m_inside.end()) m_inside.erase(it);
    StartSequence("DelayTriggerExit", DelayTriggerExit(&other));
}

Engine::Sequence CompoundTriggerGroup::DelayTriggerExit(Engine::Handle<Engine::Collider> other) {
    const float delay = m_exitDelay;
    co_await Engine::WaitForSeconds{delay};
    Engine::Collider* c = other.Get();
    // Touching two pieces gives two entries, so leaving one still leaves a count of 1 and nothing
    // is raised. Coming back during the wait suppresses the exit in the same way.
    if (!c || IsInside(*c)) co_return;
    OnGroupTriggerExit.Raise(*c);
}

void CompoundTriggerGroup::RetriggerAll() {
    StopAllSequences();
    // The entries are moved out first because OnGTriggerEnter appends to m_inside, and it raises
    // an enter only for a collider that has no entry there.
    const std::vector<Engine::Handle<Engine::Collider>> copy = std::move(m_inside);
    m_inside.clear();
    std::vector<Engine::Handle<Engine::Collider>> handled;
    for (const auto& h : copy) {
        if (std::find(handled.begin(), handled.end(), h) != handled.end()) continue;
        handled.push_back(h);
        Engine::Collider* c = h.Get();
        if (!c) continue;
        OnGroupTriggerExit.Raise(*c);
        OnGTriggerEnter(*c, false);
    }
}

int CompoundTriggerGroup::InsideCount(const Engine::Collider& other) const {
    return static_cast<int>(
        std::count(m_inside.begin(), m_inside.end(),
                   Engine::Handle<Engine::Collider>(const_cast<Engine::Collider*>(&other))));
}

CompoundTriggerGroup* CompoundTrigger::Group() {
    CompoundTriggerGroup* group = m_group.Get();
    if (!group || !gameObject().IsChildOf(group->gameObject())) {
        group = gameObject().GetComponentInParent<CompoundTriggerGroup>();
        m_group = group;
    }
    return group;
}

void CompoundTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (auto* g = Group()) g->OnGTriggerEnter(other, false);
}
void CompoundTrigger::OnTriggerStay(Engine::Collider& other) {
    if (auto* g = Group()) g->OnGTriggerEnter(other, true);
}
void CompoundTrigger::OnTriggerExit(Engine::Collider& other) {
    if (auto* g = Group()) g->OnGTriggerExit(other);
}

void MouseCollider::OnMouseDown() {
    Engine::Log::Info("CLICK RESOURCES");
    OnObjectClicked.Raise();
}
