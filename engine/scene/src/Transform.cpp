/*
 * Keeps an object's local position, rotation and scale, and derives its world placement from them
 * on demand. The hierarchy belongs to the owning GameObject; transforms reach parents and children
 * through it. Local setters store a value and call MarkDirty, which flags the subtree; the next
 * world query rebuilds the cached matrix and rotation, parents first. World setters convert into
 * the parent's space and end in the local setters. The free functions at the end convert between
 * directions, Euler degrees and quaternions.
 */
#include "Engine/Transform.h"

#include "Engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>

namespace Engine {

Transform* Transform::parent() const {
    return m_owner->parent() ? &m_owner->parent()->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(m_owner->children().size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = m_owner->children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[index]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* go = m_owner->FindChild(path);
    return go ? &go->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    m_owner->SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

void Transform::MarkDirty() {
    // Counted before the early return, so a further change to a transform that is still dirty also
    // shows in version().
    ++m_version;
    // A dirty transform has dirty descendants already: computing a child's world matrix
    // cleans its parents first.
    if (m_worldDirty) return;
    m_worldDirty = true;
    for (const auto& child : m_owner->children())
        child->transform().MarkDirty();
}

unsigned Transform::version() const {
    return m_version;
}

// Setting the value a transform already has is no change: the version stays, so systems that
// follow it (physics) skip objects that were set in place, as agents standing still are.
void Transform::SetLocalPosition(const glm::vec3& p) {
    if (p == m_localPosition) return;
    m_localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Compared component by component: -q is the same rotation as q but still counts as a change.
    if (q == m_localRotation) return;
    m_localRotation = q;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    if (s == m_localScale) return;
    m_localScale = s;
    MarkDirty();
}
void Transform::SetLocal(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    // One test and one MarkDirty for all three values, so the version advances by one rather than
    // up to three.
    if (p == m_localPosition && q == m_localRotation && s == m_localScale) return;
    m_localPosition = p;
    m_localRotation = q;
    m_localScale = s;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEulerDegrees(m_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerDegrees(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        // Translation * rotation * scale, put together directly: the rotation's columns scaled,
        // the position last (what the three matrices multiplied out give).
        const glm::mat3 r = glm::mat3_cast(m_localRotation);
        glm::mat4 local(glm::vec4(r[0] * m_localScale.x, 0.f),
                        glm::vec4(r[1] * m_localScale.y, 0.f),
                        glm::vec4(r[2] * m_localScale.z, 0.f), glm::vec4(m_localPosition, 1.f));
        const Transform* p = parent();
        m_world = p ? p->localToWorldMatrix() * local : local;
        // Reading the parent's cached rotation directly is valid only because the line above has
        // just brought the parent up to date.
        m_worldRotation = p ? p->m_worldRotation * m_localRotation : m_localRotation;
        m_worldDirty = false;
        m_inverseValid = false;
    }
    return m_world;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Must come before the m_inverseValid test, since a rebuild in here is what clears that flag.
    const glm::mat4& world = localToWorldMatrix();
    if (!m_inverseValid) {
        m_worldInverse = glm::inverse(world);
        m_inverseValid = true;
    }
    return m_worldInverse;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
    // Called for its side effect: it refreshes m_worldRotation when dirty.
    localToWorldMatrix();
    return m_worldRotation;
}

// Multiplies the local scales up the chain axis by axis, ignoring rotations, and caches nothing.
glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * m_localScale : m_localScale;
}

glm::vec3 Transform::eulerAngles() const {
    return ToEulerDegrees(rotation());
}

void Transform::SetPosition(const glm::vec3& p) {
    const Transform* par = parent();
    // With an unrotated parent at (10, 0, 0) scaled by 2, world (14, 0, 0) is stored as local (2,
    // 0, 0).
    SetLocalPosition(par ? glm::vec3(par->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    const Transform* par = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerDegrees(degrees));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    // Rotation only: unlike TransformPoint, scale and translation play no part, so the length of d
    // is kept.
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    // A point at the transform's own position gives no direction; the current rotation is then the
    // fallback and nothing turns.
    SetRotation(LookRotation(worldPoint - position(), worldUp, rotation()));
}

void Transform::Translate(const glm::vec3& delta) {
    SetPosition(position() + delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the transform's own axes, whereas Translate moves along
    // world axes.
    SetLocalRotation(m_localRotation * EulerDegrees(eulerDegrees));
}

namespace {
constexpr float kMinDirectionLength = 1e-6f;  // a shorter vector has no usable direction
}

glm::quat LookRotation(const glm::vec3& dir, const glm::vec3& up, const glm::quat& fallback) {
    const float len = glm::length(dir);
    if (len < kMinDirectionLength) return fallback;
    const glm::vec3 f = dir / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < kMinDirectionLength) {
        // Looking straight along up: any right axis perpendicular to f will do.
        r = glm::cross(glm::vec3(1, 0, 0), f);
        // Reached when f itself lies along x, which makes the first substitute vanish too.
        if (glm::length(r) < kMinDirectionLength) r = glm::cross(glm::vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    // Rebuilt from f and r, so the given up need not be perpendicular to dir. For dir (0, 0, 5)
    // and up (0, 1, 0), r is (1, 0, 0), u is (0, 1, 0) and the result is the identity.
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat EulerDegrees(const glm::vec3& d) {
    // qy * qx * qz. Most callers turn about one or two axes (a rig's limbs every frame): a
    // turn of 0 is the identity and is left out of the product, which spares its sine.
    const glm::vec3 r = glm::radians(d);
    glm::quat q(1.f, 0.f, 0.f, 0.f);
    bool turned = false;
    auto turn = [&](float angle, const glm::vec3& axis) {
        if (angle == 0.f) return;
        const glm::quat step = glm::angleAxis(angle, axis);
        q = turned ? q * step : step;
        turned = true;
    };
    // This order must match the decomposition in ToEulerDegrees.
    turn(r.y, glm::vec3(0, 1, 0));
    turn(r.x, glm::vec3(1, 0, 0));
    turn(r.z, glm::vec3(0, 0, 1));
    return q;
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // R = Ry * Rx * Rz; glm is column-major: R[row][col] = m[col][row].
    const float sx = -m[2][1];
    float x, y, z;
    // Below about 89.7 degrees of pitch the angles separate. asin keeps x within ±90, so a
    // rotation may read back as another triple: (100, 0, 0) returns as (80, 180, 180).
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Near straight up or down, y and z turn about the same axis and only their combination is
        // known. z is set to 0 and y takes it all: (90, 30, 10) returns as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.f);
        if (w < 0) w += 360.f;
        // Adding 360 to a tiny negative angle such as -0.00001 rounds to 360 in float; this keeps
        // the result below 360.
        if (w >= 360.f - 1e-4f) w = 0.f;
        return w;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace Engine
