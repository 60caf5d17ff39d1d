#pragma once
// Tweens of transforms and of any value reached through a getter and a setter.
//
//   Tweens::MoveTo(transform(), dest, 0.15f).SetEase(Ease::InQuad);
//   Tweens::PunchScale(label.transform(), glm::vec3(1.1f), 0.15f, 10, 1.f);
//   Tweens::Kill(transform());
//
// A tween belongs to a target object: a transform's tweens to its game object, a custom tween
// to the object passed in. Killing by target kills exactly that object's tweens; destroying the
// target ends them without their completion call. Defaults: OutQuad easing (Linear for
// punches), game time, no delay.
//
// Custom tweens (the UI wraps its groups and images this way):
//
//   Tween FadeTo(CanvasGroup& g, float alpha, float seconds) {
//       return Tweens::FadeTo(g, [&g] { return g.alpha; }, [&g](float a) { g.alpha = a; },
//                             alpha, seconds);
//   }
//
// The setter only runs while the target lives, so capturing it by reference is safe. Getters
// and setters that capture at most two pointers are stored without allocating.

#include "Engine/Color.h"
#include "Engine/Object.h"
#include "Engine/Transform.h"
#include "Engine/Tween.h"
#include "Engine/TweenSystem.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <utility>

namespace Engine::Tweens {

// How a value type travels in a tween.
template <class T>
struct Value;
template <>
struct Value<float> {
    static constexpr TweenValueKind kind = TweenValueKind::Float;
    static glm::vec4 Pack(float v) { return {v, 0.f, 0.f, 0.f}; }
    static float Unpack(const glm::vec4& v) { return v.x; }
};
template <>
struct Value<glm::vec2> {
    static constexpr TweenValueKind kind = TweenValueKind::Vec2;
    static glm::vec4 Pack(const glm::vec2& v) { return {v.x, v.y, 0.f, 0.f}; }
    static glm::vec2 Unpack(const glm::vec4& v) { return {v.x, v.y}; }
};
template <>
struct Value<glm::vec3> {
    static constexpr TweenValueKind kind = TweenValueKind::Vec3;
    static glm::vec4 Pack(const glm::vec3& v) { return {v.x, v.y, v.z, 0.f}; }
    static glm::vec3 Unpack(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};
template <>
struct Value<glm::quat> {
    static constexpr TweenValueKind kind = TweenValueKind::Quat;
    static glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
    static glm::quat Unpack(const glm::vec4& v) {
        return glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
    }
};
template <>
struct Value<Color> {
    static constexpr TweenValueKind kind = TweenValueKind::Color;
    static glm::vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static Color Unpack(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

// Starts a filled-in definition in the target's scene; an empty handle (and an error in the log)
// when the target is neither a game object nor a component.
Tween Start(const Object& target, TweenDef def);

// --- Transforms ------------------------------------------------------------------------------
// Moves to a world position.
Tween MoveTo(Transform& transform, const glm::vec3& position, float duration);
// Moves to a position local to the parent.
Tween LocalMoveTo(Transform& transform, const glm::vec3& localPosition, float duration);
// Scales the local scale to a value (or to the same value on every axis).
Tween ScaleTo(Transform& transform, const glm::vec3& localScale, float duration);
Tween ScaleTo(Transform& transform, float localScale, float duration);
// Turns to a world rotation along the shortest arc.
Tween RotateTo(Transform& transform, const glm::quat& rotation, float duration);
// Turns to a local rotation, given as a quaternion or as Euler degrees.
Tween LocalRotateTo(Transform& transform, const glm::quat& localRotation, float duration);
Tween LocalRotateTo(Transform& transform, const glm::vec3& localEulerDegrees, float duration);
// Punches the local scale by `punch` and settles back exactly on the scale it started from:
// `vibrato` swings of falling strength; `elasticity` (0 to 1) scales the swings back.
Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.f);

// --- Any value -------------------------------------------------------------------------------
// Tweens a float, vec2, vec3, quaternion or colour from get() to end through set().
template <class T, class Get, class Set>
Tween To(const Object& target, Get get, Set set, const T& end, float duration) {
    TweenDef def;
    def.target = target.Id();
    def.kind = Value<T>::kind;
    def.end = Value<T>::Pack(end);
    def.duration = duration;
    def.get = [get = std::move(get)]() -> glm::vec4 { return Value<T>::Pack(get()); };
    def.set = [set = std::move(set)](const glm::vec4& v) { set(Value<T>::Unpack(v)); };
    return Start(target, std::move(def));
}
// Fades an opacity (a group's alpha, a colour's a).
template <class Get, class Set>
Tween FadeTo(const Object& target, Get get, Set set, float endAlpha, float duration) {
    return To<float>(target, std::move(get), std::move(set), endAlpha, duration);
}
// Tweens a colour (an image's tint).
template <class Get, class Set>
Tween ColorTo(const Object& target, Get get, Set set, const Color& end, float duration) {
    return To<Color>(target, std::move(get), std::move(set), end, duration);
}
// Punches a vec3 as PunchScale does (a UI element's scale, an offset).
template <class Get, class Set>
Tween Punch(const Object& target, Get get, Set set, const glm::vec3& punch, float duration,
            int vibrato = 10, float elasticity = 1.f) {
    TweenDef def;
    def.target = target.Id();
    def.kind = TweenValueKind::Vec3;
    def.mode = TweenMode::Punch;
    def.end = Value<glm::vec3>::Pack(punch);
    def.duration = duration;
    def.vibrato = vibrato;
    def.elasticity = elasticity;
    def.get = [get = std::move(get)]() -> glm::vec4 { return Value<glm::vec3>::Pack(get()); };
    def.set = [set = std::move(set)](const glm::vec4& v) { set(Value<glm::vec3>::Unpack(v)); };
    return Start(target, std::move(def));
}

// --- By target -------------------------------------------------------------------------------
// Kills the tweens of a target (a transform stands for its game object); with complete, each
// jumps to its end and makes its completion call. Returns how many were killed.
int Kill(const Object& target, bool complete = false);
int Kill(const Transform& target, bool complete = false);
// True while some tween of the target is waiting or running.
bool IsTweening(const Object& target);
bool IsTweening(const Transform& target);

}  // namespace Engine::Tweens
