/*
 * Keeps customers in order of arrival and sends each to the slot of its index. AddCustomer appends
 * at the back, NextClient takes from the front and lets MoveLine walk the others to their new
 * slots.
 */
#include "demand/WaitingLine.h"

#include "Engine/GameObject.h"
#include "demand/AICustomer.h"

#include <algorithm>

namespace {
constexpr const char* c_moveSequence = "MoveLine";
}

void WaitingLine::Init() {
    m_customers.clear();
    // A negative size from the scene reserves nothing.
    m_customers.reserve(static_cast<std::size_t>(std::max(m_size, 0)));
}

void WaitingLine::ForgetGoneCustomers() {
    // A customer destroyed while queued (scene teardown, a test) leaves its slot.
    std::erase_if(m_customers, [](const Engine::Handle<AICustomer>& c) { return !c.Get(); });
}

AICustomer* WaitingLine::CustomerAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_customers[static_cast<std::size_t>(index)].Get();
}

glm::vec3 WaitingLine::GetSlotPosition(int index) const {
    // With the line at x = 4 and a spacing of 1.5, index 2 stands at x = 7.
    return transform().position() + glm::vec3(m_spacing * static_cast<float>(index), 0.f, 0.f);
}

void WaitingLine::AddCustomer(AICustomer* customer) {
    if (!customer) return;
    // Done before the full check, so places of destroyed customers can be taken again.
    ForgetGoneCustomers();
    if (IsFull()) return;
    m_customers.emplace_back(customer);
    customer->MoveTo(GetSlotPosition(Count() - 1));
}

void WaitingLine::NextClient(MachineElement* machine) {
    ForgetGoneCustomers();
    if (m_customers.empty()) return;
    // Not null, since empty handles were just removed.
    AICustomer* first = m_customers.front().Get();
    m_customers.erase(m_customers.begin());
    first->SetMachine(machine);
    // A second call during a move restarts it from the front with the new indices.
    StopSequence(c_moveSequence);
    StartSequence(c_moveSequence, MoveLine());
}

Engine::Sequence WaitingLine::MoveLine() {
    co_await Engine::NextFrame{};
    // Count is read again after each wait, as the line may change meanwhile. The third customer
    // sets off about 0.3 seconds after the first.
    for (int i = 0; i < Count(); ++i) {
        if (AICustomer* customer = CustomerAt(i)) customer->MoveTo(GetSlotPosition(i));
        co_await Engine::WaitForSeconds{c_stepDelay};
    }
}
