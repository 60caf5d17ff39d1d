#include "Engine/TweenSystem.h"

#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Engine {

// ---------------------------------------------------------------------------------------------
// Live systems by serial, so that handles outliving their scene are recognised as stale.

namespace {

struct Registry {
    std::uint32_t nextSerial = 0;
    std::vector<std::pair<std::uint32_t, TweenSystem*>> live;
};

Registry& Systems() {
    static Registry registry;
    return registry;
}

glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec4 FromVec3(const glm::vec3& v) {
    return {v.x, v.y, v.z, 0.f};
}

}  // namespace

TweenSystem::TweenSystem() : m_serial(++Systems().nextSerial) {
    Systems().live.emplace_back(m_serial, this);
}

TweenSystem::~TweenSystem() {
    auto& live = Systems().live;
    std::erase_if(live, [this](const auto& e) { return e.second == this; });
}

TweenSystem* TweenSystem::FindBySerial(std::uint32_t serial) {
    if (serial == 0) return nullptr;
    for (const auto& [s, system] : Systems().live)
        if (s == serial) return system;
    return nullptr;
}

TweenSystem& TweenSystem::Of(Scene& scene) {
    if (auto* system = scene.GetSystem<TweenSystem>()) return *system;
    return scene.AddSystem<TweenSystem>();
}

TweenSystem::Slot* TweenSystem::Resolve(const Tween& handle) const {
    if (!m_ids.Contains(SlotId{handle.m_index, handle.m_generation})) return nullptr;
    Slot& slot = SlotAt(handle.m_index);
    return slot.state == SlotState::Live ? &slot : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The pool

void TweenSystem::Reserve(int count) {
    const auto wanted = static_cast<std::uint32_t>(std::max(count, 0));
    while (m_slotCount < wanted) {
        m_chunks.push_back(std::make_unique<Slot[]>(kChunkSize));
        m_slotCount += kChunkSize;
    }
    m_ids.Reserve(m_slotCount);
    m_active.reserve(m_slotCount);
}

std::uint32_t TweenSystem::Acquire() {
    // New indices come in order, so a fresh pool's active list walks memory in order.
    const std::uint32_t index = m_ids.Emplace().index;
    if (index >= m_slotCount) Reserve(static_cast<int>(std::max(m_slotCount * 2, index + 1)));
    return index;
}

void TweenSystem::Release(std::uint32_t index) {
    Slot& slot = SlotAt(index);
    if (slot.state == SlotState::Live) --m_liveCount;
    slot.state = SlotState::Free;
    slot.get = nullptr;
    slot.set = nullptr;
    slot.onComplete = nullptr;
    m_ids.Erase(m_ids.IdAt(index));
}

Tween TweenSystem::Start(TweenDef def) {
    const std::uint32_t index = Acquire();
    Slot& slot = SlotAt(index);
    slot.state = SlotState::Live;
    slot.property = def.property;
    slot.kind = def.kind;
    slot.mode = def.mode;
    slot.ease = def.mode == TweenMode::Punch ? Ease::Linear : Ease::OutQuad;
    slot.realTime = false;
    slot.started = false;
    slot.target = def.target;
    slot.bornFrame = Time::frameCount();
    slot.duration = std::max(def.duration, 0.f);
    slot.delay = 0.f;
    slot.elapsed = 0.f;
    slot.vibrato = std::max(def.vibrato, 1);
    slot.elasticity = std::clamp(def.elasticity, 0.f, 1.f);
    slot.start = glm::vec4(0.f);
    slot.end = def.end;
    slot.get = std::move(def.get);
    slot.set = std::move(def.set);
    m_active.push_back(index);
    ++m_liveCount;
    return Tween(m_serial, index, m_ids.IdAt(index).generation);
}

// ---------------------------------------------------------------------------------------------
// Kill and queries

void TweenSystem::KillSlot(Slot& slot, bool complete) {
    if (slot.state != SlotState::Live) return;
    // Dead first: a completion call that kills the same target again finds nothing to do.
    slot.state = SlotState::Dead;
    --m_liveCount;
    if (!complete) return;
    Object* target = Object::Find(slot.target);
    if (!target) return;
    if (!slot.started) Begin(slot, *target);
    Write(slot, *target, ValueAt(slot, 1.f));
    // The slot is only recycled by the next step, so the moved-out call may start tweens.
    auto done = std::move(slot.onComplete);
    if (done) done();
}

int TweenSystem::Kill(ObjectId target, bool complete) {
    int killed = 0;
    // Index loop: completion calls may start tweens, which append to the list.
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        Slot& slot = SlotAt(m_active[i]);
        if (slot.state != SlotState::Live || slot.target != target) continue;
        KillSlot(slot, complete);
        ++killed;
    }
    return killed;
}

bool TweenSystem::IsTweening(ObjectId target) const {
    for (std::uint32_t index : m_active) {
        const Slot& slot = SlotAt(index);
        if (slot.state == SlotState::Live && slot.target == target) return true;
    }
    return false;
}

int TweenSystem::ActiveCount() const {
    return m_liveCount;
}

// ---------------------------------------------------------------------------------------------
// Values

glm::vec4 TweenSystem::Read(Slot& slot, Object& target) {
    if (slot.property == TweenProperty::Custom) return slot.get ? slot.get() : slot.end;
    const Transform& t = static_cast<GameObject&>(target).transform();
    switch (slot.property) {
        case TweenProperty::Position:
            return FromVec3(t.position());
        case TweenProperty::LocalPosition:
            return FromVec3(t.localPosition());
        case TweenProperty::LocalScale:
            return FromVec3(t.localScale());
        case TweenProperty::Rotation:
            return FromQuat(t.rotation());
        case TweenProperty::LocalRotation:
            return FromQuat(t.localRotation());
        case TweenProperty::Custom:
            break;
    }
    return slot.end;
}

void TweenSystem::Write(Slot& slot, Object& target, const glm::vec4& v) {
    if (slot.property == TweenProperty::Custom) {
        if (slot.set) slot.set(v);
        return;
    }
    // A live id always names the object the tween was made for, a GameObject here.
    Transform& t = static_cast<GameObject&>(target).transform();
    switch (slot.property) {
        case TweenProperty::Position:
            t.SetPosition(glm::vec3(v));
            break;
        case TweenProperty::LocalPosition:
            t.SetLocalPosition(glm::vec3(v));
            break;
        case TweenProperty::LocalScale:
            t.SetLocalScale(glm::vec3(v));
            break;
        case TweenProperty::Rotation:
            t.SetRotation(glm::normalize(ToQuat(v)));
            break;
        case TweenProperty::LocalRotation:
            t.SetLocalRotation(glm::normalize(ToQuat(v)));
            break;
        case TweenProperty::Custom:
            break;
    }
}

void TweenSystem::Begin(Slot& slot, Object& target) {
    slot.started = true;
    slot.start = Read(slot, target);
}

// The punch: vibrato + 1 equal segments through peaks whose strength falls linearly from the
// full punch to nothing; every other peak swings back past the start, scaled by elasticity.
// Each segment eases in and out, so the value turns smoothly at the peaks.
static glm::vec4 PunchOffset(const glm::vec4& punch, int vibrato, float elasticity, float u) {
    const int segments = vibrato + 1;
    auto peak = [&](int k) -> glm::vec4 {
        if (k <= 0 || k >= segments) return glm::vec4(0.f);
        const float strength = static_cast<float>(segments - k) / static_cast<float>(vibrato);
        const float side = (k % 2 == 1) ? 1.f : -elasticity;
        return punch * (strength * side);
    };
    const float x = std::clamp(u, 0.f, 1.f) * static_cast<float>(segments);
    const int k = std::min(static_cast<int>(x), segments - 1);
    const float f = x - static_cast<float>(k);
    const float s = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * f);
    const glm::vec4 a = peak(k), b = peak(k + 1);
    return a + (b - a) * s;
}

glm::vec4 TweenSystem::ValueAt(const Slot& slot, float progress) const {
    if (slot.mode == TweenMode::Punch) {
        // The end is the start itself, exactly.
        if (progress >= 1.f) return slot.start;
        return slot.start +
               PunchOffset(slot.end, slot.vibrato, slot.elasticity, EaseValue(slot.ease, progress));
    }
    if (progress >= 1.f) return slot.end;
    const float e = EaseValue(slot.ease, progress);
    if (slot.kind == TweenValueKind::Quat)
        return FromQuat(glm::slerp(ToQuat(slot.start), ToQuat(slot.end), e));
    // Unclamped, so the back curves overshoot.
    return slot.start + (slot.end - slot.start) * e;
}

// ---------------------------------------------------------------------------------------------
// The step

void TweenSystem::OnPostUpdate() {
    Step(Time::deltaTime(), Time::unscaledDeltaTime(), Time::frameCount());
}

void TweenSystem::Step(float gameSeconds, float realSeconds, long long frame) {
    // Order-keeping compaction: survivors are written back at w. Tweens started by user code
    // during the step are appended and met later in this loop (and kept, as they are new).
    std::size_t w = 0;
    for (std::size_t r = 0; r < m_active.size(); ++r) {
        const std::uint32_t index = m_active[r];
        Slot& slot = SlotAt(index);
        if (slot.state != SlotState::Live) {
            Release(index);
            continue;
        }
        if (slot.bornFrame == frame) {
            m_active[w++] = index;
            continue;
        }
        Object* target = Object::Find(slot.target);
        if (!target) {
            Release(index);  // the target is gone: the tween dies with it, silently
            continue;
        }
        float dt = slot.realTime ? realSeconds : gameSeconds;
        if (slot.delay > 0.f) {
            slot.delay -= dt;
            if (slot.delay > 0.f) {
                m_active[w++] = index;
                continue;
            }
            dt = -slot.delay;
            slot.delay = 0.f;
        }
        // A setter may kill this tween; its index is only released by this loop.
        auto stillOurs = [&] { return slot.state == SlotState::Live; };
        if (!slot.started) {
            Begin(slot, *target);
            if (!stillOurs()) {
                Release(index);
                continue;
            }
        }
        slot.elapsed += dt;
        const bool finished = slot.elapsed >= slot.duration;
        const float progress = finished ? 1.f : slot.elapsed / slot.duration;
        Write(slot, *target, ValueAt(slot, progress));
        if (!stillOurs()) {
            Release(index);  // killed by its own setter
            continue;
        }
        if (!finished) {
            m_active[w++] = index;
            continue;
        }
        auto done = std::move(slot.onComplete);
        Release(index);
        if (done) done();
    }
    m_active.resize(w);
}

}  // namespace Engine
