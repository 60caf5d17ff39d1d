#pragma once
// Position, rotation and scale of a scene object, local to its parent; world values derived.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}

    GameObject& gameObject() const { return *m_owner; }
    Transform* parent() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    // Finds a descendant by slash path ("SafeArea/Wallet"), through inactive children too.
    Transform* Find(std::string_view path) const;
    // Re-parents; keeps the world placement when worldPositionStays is true.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    // Local values.
    const glm::vec3& localPosition() const { return m_localPosition; }
    const glm::quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    // Directions of the local axes in the world (+Z forward, +Y up, +X right).
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    // Turns the forward axis towards a world point; a zero direction leaves the rotation alone.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    void Translate(const glm::vec3& delta);      // world space
    void Rotate(const glm::vec3& eulerDegrees);  // local axes

    // Sets local position, rotation and scale at once (templates, loading).
    void SetLocal(const glm::vec3& p, const glm::quat& q, const glm::vec3& s);
    // Bumped on every change of this transform or of a parent; lets systems skip syncing.
    unsigned version() const;

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();

    // What every change reads and writes (the local values, the dirty flag, the version) comes
    // first and together, so that setting a value touches one cache line; the derived world
    // matrix follows.
    GameObject* m_owner;
    glm::vec3 m_localPosition{0.f};
    glm::quat m_localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 m_localScale{1.f};
    mutable bool m_worldDirty = true;
    mutable bool m_inverseValid = false;  // m_worldInverse is the inverse of m_world
    unsigned m_version = 0;
    mutable glm::mat4 m_world{1.f};
    // Derived with m_world, so that reading them walks no parents: the world rotation, and the
    // inverse of m_world, the latter made on first use.
    mutable glm::quat m_worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable glm::mat4 m_worldInverse{1.f};
};

// "Look rotation": a rotation whose forward is dir; identity-safe for a zero direction
// (returns `fallback`).
glm::quat LookRotation(const glm::vec3& dir, const glm::vec3& up, const glm::quat& fallback);
// Euler angles in degrees, applied Z, then X, then Y (the common game-engine order).
glm::quat EulerDegrees(const glm::vec3& degrees);
glm::vec3 ToEulerDegrees(const glm::quat& q);

}  // namespace Engine
