/*
 * Turns tween requests into a TweenDef and hands it to the TweenSystem of the target's scene. The
 * transform functions build theirs here with the game object as target, while custom tweens arrive
 * at Start with a getter and setter already filled in. Nothing is read from the target at this
 * point: the start value is taken at the tween's first step, after any delay. Kill and IsTweening
 * look tweens up by that same target id.
 */
#include "Engine/Tweens.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"

namespace Engine::Tweens {

namespace {

Scene* SceneOf(const Object& target) {
    if (auto* go = dynamic_cast<const GameObject*>(&target)) return &go->scene();
    if (auto* c = dynamic_cast<const Component*>(&target)) return &c->scene();
    return nullptr;
}

// The target must be the game object's id, not the transform's: the system casts the object it
// finds to GameObject before it touches the transform.
Tween TransformTween(Transform& transform, TweenProperty property, TweenValueKind kind,
                     const glm::vec4& end, float duration) {
    TweenDef def;
    def.target = transform.gameObject().Id();
    def.property = property;
    def.kind = kind;
    def.end = end;
    def.duration = duration;
    return TweenSystem::Of(transform.gameObject().scene()).Start(std::move(def));
}

}  // namespace

Tween Start(const Object& target, TweenDef def) {
    Scene* scene = SceneOf(target);
    if (!scene) {
        Log::Error("A tween needs a game object or a component as its target");
        return {};
    }
    // Overwrites whatever id the definition carried, so the target always matches the scene chosen
    // above.
    def.target = target.Id();
    return TweenSystem::Of(*scene).Start(std::move(def));
}

Tween MoveTo(Transform& transform, const glm::vec3& position, float duration) {
    return TransformTween(transform, TweenProperty::Position, TweenValueKind::Vec3,
                          Value<glm::vec3>::Pack(position), duration);
}

Tween LocalMoveTo(Transform& transform, const glm::vec3& localPosition, float duration) {
    return TransformTween(transform, TweenProperty::LocalPosition, TweenValueKind::Vec3,
                          Value<glm::vec3>::Pack(localPosition), duration);
}

Tween ScaleTo(Transform& transform, const glm::vec3& localScale, float duration) {
    return TransformTween(transform, TweenProperty::LocalScale, TweenValueKind::Vec3,
                          Value<glm::vec3>::Pack(localScale), duration);
}

Tween ScaleTo(Transform& transform, float localScale, float duration) {
    return ScaleTo(transform, glm::vec3(localScale), duration);
}

// Normalised because slerp expects unit quaternions.
Tween RotateTo(Transform& transform, const glm::quat& rotation, float duration) {
    return TransformTween(transform, TweenProperty::Rotation, TweenValueKind::Quat,
                          Value<glm::quat>::Pack(glm::normalize(rotation)), duration);
}

Tween LocalRotateTo(Transform& transform, const glm::quat& localRotation, float duration) {
    return TransformTween(transform, TweenProperty::LocalRotation, TweenValueKind::Quat,
                          Value<glm::quat>::Pack(glm::normalize(localRotation)), duration);
}

// Only the final orientation survives the conversion: from no rotation, 270 degrees about one axis
// turns 90 degrees the other way.
Tween LocalRotateTo(Transform& transform, const glm::vec3& localEulerDegrees, float duration) {
    return LocalRotateTo(transform, EulerDegrees(localEulerDegrees), duration);
}

Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                 float elasticity) {
    TweenDef def;
    def.target = transform.gameObject().Id();
    def.property = TweenProperty::LocalScale;
    def.kind = TweenValueKind::Vec3;
    def.mode = TweenMode::Punch;
    // In punch mode the end holds an offset from the starting scale, not a destination. With
    // vibrato 2 and elasticity 1, a punch of 0.2 swings to +0.2, then -0.1, then back to 0.
    def.end = Value<glm::vec3>::Pack(punch);
    def.duration = duration;
    def.vibrato = vibrato;
    def.elasticity = elasticity;
    return TweenSystem::Of(transform.gameObject().scene()).Start(std::move(def));
}

// Uses GetSystem rather than Of, so asking to kill in a scene without tweens creates no system.
// Ids match exactly: killing a game object leaves tweens started on one of its components running.
int Kill(const Object& target, bool complete) {
    Scene* scene = SceneOf(target);
    TweenSystem* system = scene ? scene->GetSystem<TweenSystem>() : nullptr;
    return system ? system->Kill(target.Id(), complete) : 0;
}

int Kill(const Transform& target, bool complete) {
    return Kill(target.gameObject(), complete);
}

bool IsTweening(const Object& target) {
    Scene* scene = SceneOf(target);
    TweenSystem* system = scene ? scene->GetSystem<TweenSystem>() : nullptr;
    return system && system->IsTweening(target.Id());
}

bool IsTweening(const Transform& target) {
    return IsTweening(target.gameObject());
}

}  // namespace Engine::Tweens
