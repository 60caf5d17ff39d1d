#pragma once
// The customers' waiting line: slots along the world x axis from the line's position, the
// first customer at slot 0. A free machine goes to the first customer, and the rest step up
// one after another from the front.

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Engine/Sequence.h"

#include <glm/vec3.hpp>

#include <vector>

class AICustomer;
class MachineElement;

class WaitingLine : public Engine::Component {
public:
    static constexpr float c_stepDelay = 0.15f;  // seconds between two customers stepping up

    // Starts with an empty line.
    void Init();
    // Appends the customer and sends it to its slot; a full line takes nobody.
    void AddCustomer(AICustomer* customer);
    // Hands the machine to the first customer and moves the line up; an empty line does
    // nothing.
    void NextClient(MachineElement* machine);

    bool IsFull() const { return Count() >= m_size; }
    int Count() const { return static_cast<int>(m_customers.size()); }
    // The customer at that place in line (0 first), or none.
    AICustomer* CustomerAt(int index) const;
    // Where the slot of that index is: the line's position plus (spacing * index, 0, 0).
    glm::vec3 GetSlotPosition(int index) const;

    template <class V>
    void Visit(V& v) {
        v("m_spacing", m_spacing);
        v("m_size", m_size);
    }

private:
    Engine::Sequence MoveLine();
    void ForgetGoneCustomers();

    float m_spacing = 1.f;  // world units between two slots
    int m_size = 10;        // number of slots
    std::vector<Engine::Handle<AICustomer>> m_customers;
};
