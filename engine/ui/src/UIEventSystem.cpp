/*
 * Turns the frame's touches into pointer down, up and click calls on UI objects. A finger that
 * goes down leaves a record in m_presses with the objects that are to get its up and its click;
 * the end of the touch takes the record out and uses it. Targets come from UIHitTest, and Send
 * makes the calls.
 */
#include "Engine/UIEventSystem.h"

#include "Engine/Input.h"
#include "Engine/PointerEvents.h"
#include "Engine/Scene.h"
#include "Engine/UIHitTest.h"

#include <algorithm>

namespace Engine {

namespace {

// Calls every handler of type H on the object. A handler may deactivate or destroy things, so
// the list is taken first and each handler is checked again before its call.
template <class H, class Fn>
void Send(GameObject* target, Fn&& call) {
    if (!target) return;
    std::vector<Handle<Component>> handlers;
    for (const auto& c : target->components())
        if (ComponentCast<H>(c.get())) handlers.emplace_back(c.get());
    for (const Handle<Component>& h : handlers) {
        Component* c = h.Get();
        if (c && c->isActiveAndEnabled()) call(*ComponentCast<H>(c));
    }
}

}  // namespace

void UIEventSystem::OnPreUpdate() {
    const auto& touches = Input::touches();
    // A press whose finger is gone without an end (input reset) is dropped.
    std::erase_if(m_presses, [&](const Press& p) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == p.fingerId; });
    });
    for (const Touch& t : touches)
        HandleTouch(t);
}

void UIEventSystem::HandleTouch(const Touch& touch) {
    if (touch.phase == TouchPhase::Began) {
        // A second Began for the same finger replaces its old press, so a finger has one record at
        // most.
        std::erase_if(m_presses, [&](const Press& p) { return p.fingerId == touch.fingerId; });
        GameObject* hit = UIHitTest::Raycast(m_scene, touch.position);
        PointerEventData event{touch.fingerId, touch.position, touch.position};
        // The up and click objects are settled before the down handlers run, since those may
        // change the scene.
        m_presses.push_back({touch.fingerId, touch.position,
                             UIHitTest::FindHandlerObject<PointerUpHandler>(hit),
                             UIHitTest::FindHandlerObject<PointerClickHandler>(hit)});
        Send<PointerDownHandler>(UIHitTest::FindHandlerObject<PointerDownHandler>(hit),
                                 [&](PointerDownHandler& h) { h.OnPointerDown(event); });
        return;
    }
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) return;

    auto it = std::find_if(m_presses.begin(), m_presses.end(),
                           [&](const Press& p) { return p.fingerId == touch.fingerId; });
    if (it == m_presses.end()) return;
    // The record is copied and erased before any handler runs, so the calls below do not depend on
    // the iterator.
    const Press press = *it;
    m_presses.erase(it);

    PointerEventData event{touch.fingerId, touch.position, press.position};
    Send<PointerUpHandler>(press.up.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(event); });
    if (touch.phase == TouchPhase::Canceled || !press.click) return;
    // A click needs the finger to lift over the click object it pressed. Pressing one button and
    // lifting over another gives no click. The scene is searched as the up handlers left it.
    GameObject* hit = UIHitTest::Raycast(m_scene, touch.position);
    if (UIHitTest::FindHandlerObject<PointerClickHandler>(hit) != press.click.Get()) return;
    Send<PointerClickHandler>(press.click.Get(),
                              [&](PointerClickHandler& h) { h.OnPointerClick(event); });
}

}  // namespace Engine
