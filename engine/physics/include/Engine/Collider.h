#pragma once
// Collider components: a box, sphere or capsule on a scene object, trigger or solid. A
// collider is in the physics world while it is enabled on an active object; with a Rigidbody
// on the same object it moves by physics (or kinematically), otherwise it is static and
// follows its object's transform. Trigger contacts reach every component of both objects.

#include "Engine/ColliderDef.h"
#include "Engine/GameObject.h"

#include <cstddef>

namespace Engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    bool m_isTrigger = false;
    glm::vec3 m_center{0.f};  // in the object's frame

    bool isTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger);
    // Layers (bit i = layer i) whose colliders this one has no trigger events with, whichever
    // is the trigger (a pick-up zone that only looks for coins leaves the characters out, and
    // the physics step spends nothing on them). Pairs it has with them end at the next step.
    void SetTriggerExcludeLayers(unsigned layers);
    unsigned triggerExcludeLayers() const { return m_triggerExcludeLayers; }
    // The world's handle while the collider is in the world.
    ColliderId id() const { return m_id; }
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("isTrigger", m_isTrigger);
        v("center", m_center);
    }

protected:
    // The shape in world units (the object's scale applied).
    virtual void FillShape(ColliderDef& def, const glm::vec3& scale) const = 0;
    // Leaves the world and enters it again with the current shape.
    void Recreate();

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    friend class SphereCollider;

    ColliderId m_id;
    PhysicsSystem* m_system = nullptr;
    // The body found when the collider entered the world; cleared if that Rigidbody goes.
    Rigidbody* m_rigidbody = nullptr;
    // Places in the system's lists, for removal in constant time (the body list holds only
    // dynamic bodies; kNoBody when not in it).
    static constexpr std::size_t kNoBody = ~std::size_t{0};
    std::size_t m_listIndex = 0;
    std::size_t m_bodyIndex = kNoBody;
    bool m_isTriggerInWorld = false;
    unsigned m_triggerExcludeLayers = 0;
    glm::vec3 m_syncedScale{1.f};
};

class BoxCollider : public Collider {
public:
    glm::vec3 m_size{1.f};
    template <class V>
    void Visit(V& v) {
        Collider::Visit(v);
        v("size", m_size);
    }

protected:
    void FillShape(ColliderDef& def, const glm::vec3& scale) const override;
};

class SphereCollider : public Collider {
public:
    float m_radius = 0.5f;
    void SetRadius(float radius);
    template <class V>
    void Visit(V& v) {
        Collider::Visit(v);
        v("radius", m_radius);
    }

protected:
    void FillShape(ColliderDef& def, const glm::vec3& scale) const override;
};

// Upright along the object's Y axis; height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    float m_radius = 0.5f;
    float m_height = 2.f;
    template <class V>
    void Visit(V& v) {
        Collider::Visit(v);
        v("radius", m_radius);
        v("height", m_height);
    }

protected:
    void FillShape(ColliderDef& def, const glm::vec3& scale) const override;
};

// Makes the colliders of its object dynamic (or kinematic) bodies.
class Rigidbody : public Component {
public:
    float m_mass = 1.f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    // Drags are decay rates per second: with no other force a speed falls to e^-drag of itself
    // in a second (1.5: to 22 %). Any value of zero and above works; a negative one is zero.
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    float m_friction = 0.5f;
    float m_bounciness = 0.f;

    bool isKinematic() const { return m_isKinematic; }
    void SetKinematic(bool kinematic);
    void SetUseGravity(bool useGravity);
    // An instant change of velocity (metres per second), as a velocity-change force.
    void AddVelocityChange(const glm::vec3& delta);
    void AddAngularVelocityChange(const glm::vec3& delta);
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& v);
    bool IsSleeping() const;

    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("mass", m_mass);
        v("isKinematic", m_isKinematic);
        v("useGravity", m_useGravity);
        v("drag", m_drag);
        v("angularDrag", m_angularDrag);
        v("friction", m_friction);
        v("bounciness", m_bounciness);
    }

private:
    Collider* body() const;
};

}  // namespace Engine
