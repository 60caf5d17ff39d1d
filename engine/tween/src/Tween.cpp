/*
 * Tween handles hold no tween state: each call finds the owning system by serial, then the live
 * slot by index and generation. When either lookup fails the call does nothing, so a handle may
 * outlive its tween or its scene. The setters return the handle in both cases, which keeps chains
 * working.
 */
#include "Engine/Tween.h"

#include "Engine/TweenSystem.h"

namespace Engine {

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = TweenSystem::FindBySerial(m_system))
        if (auto* slot = s->Resolve(*this)) slot->ease = ease;
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (auto* s = TweenSystem::FindBySerial(m_system))
        if (auto* slot = s->Resolve(*this)) slot->realTime = realTime;
    return *this;
}

// Overwrites the remaining wait; a negative or NaN delay becomes 0.
Tween& Tween::SetDelay(float seconds) {
    if (auto* s = TweenSystem::FindBySerial(m_system))
        if (auto* slot = s->Resolve(*this)) slot->delay = seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* s = TweenSystem::FindBySerial(m_system))
        if (auto* slot = s->Resolve(*this)) slot->onComplete = std::move(fn);
    return *this;
}

bool Tween::IsActive() const {
    auto* s = TweenSystem::FindBySerial(m_system);
    return s && s->Resolve(*this);
}

// The slot is only marked dead here and recycled by the next step.
void Tween::Kill(bool complete) {
    if (auto* s = TweenSystem::FindBySerial(m_system))
        if (auto* slot = s->Resolve(*this)) s->KillSlot(*slot, complete);
}

ObjectId Tween::target() const {
    if (auto* s = TweenSystem::FindBySerial(m_system))
        if (auto* slot = s->Resolve(*this)) return slot->target;
    return {};
}

}  // namespace Engine
