#pragma once
// One zone made of several trigger pieces (CompoundTrigger below it): one enter when a
// collider first touches any piece, one exit once it has left every piece for m_exitDelay.

#include "Engine/Collider.h"
#include "Engine/Event.h"
#include "Engine/Object.h"

#include <vector>

class CompoundTriggerGroup : public Engine::Component {
public:
    Engine::Event<Engine::Collider&> OnGroupTriggerEnter;
    Engine::Event<Engine::Collider&> OnGroupTriggerExit;
    float m_exitDelay = 0.5f;  // seconds

    // A piece reports a contact: an enter (stay false) or a stay (stay true).
    void OnGTriggerEnter(Engine::Collider& other, bool stay);
    void OnGTriggerExit(Engine::Collider& other);
    // Reports every collider inside again: exit then enter, each once.
    void RetriggerAll();
    // How many piece contacts of this collider are counted inside (tests, tools).
    int InsideCount(const Engine::Collider& other) const;

    template <class V>
    void Visit(V& v) {
        v("m_exitDelay", m_exitDelay);
    }

private:
    bool IsInside(const Engine::Collider& other) const { return InsideCount(other) > 0; }
    Engine::Sequence DelayTriggerExit(Engine::Handle<Engine::Collider> other);

    // A multiset: one entry per piece contact reported as an enter.
    std::vector<Engine::Handle<Engine::Collider>> m_inside;
};

// A piece of a compound zone: forwards its contacts to the nearest group on itself or above.
class CompoundTrigger : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    // The group above, found once rather than on every contact; looked up again when it is
    // gone or no longer above this piece.
    CompoundTriggerGroup* Group();
    Engine::Handle<CompoundTriggerGroup> m_group;
};

// Reports a pointer press on its object's collider.
class MouseCollider : public Engine::Component {
public:
    Engine::Event<> OnObjectClicked;
    void OnMouseDown() override;
};
