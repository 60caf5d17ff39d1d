#include "Engine/Camera.h"

#include "Engine/EnabledList.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

namespace Engine {

namespace {

constexpr float kMinNearPlane = 1e-4f;  // metres: a nearer plane leaves no depth precision
constexpr float kMinAspect = 1e-4f;     // width over height of a window shrunk to nothing

// Depth first, an object before its children, so the first enabled camera in hierarchy order wins.
// An inactive object ends the search of its whole subtree; a disabled camera does not.
Camera* FindEnabledCamera(const GameObject& go) {
    if (!go.activeInHierarchy()) return nullptr;
    for (const auto& c : go.components())
        if (auto* cam = ComponentCast<Camera>(c.get()); cam && cam->enabled()) return cam;
    for (const auto& child : go.children())
        if (auto* cam = FindEnabledCamera(*child)) return cam;
    return nullptr;
}

}  // namespace

void Camera::OnEnable() {
    EnabledList<Camera>::Join(this);
}

void Camera::OnDisable() {
    EnabledList<Camera>::Leave(this);
}

Camera::~Camera() {
    EnabledList<Camera>::Leave(this);
}

Camera* Camera::main() {
    Scene* scene = Scene::Current();
    return scene ? FindMain(*scene) : nullptr;
}

Camera* Camera::FindMain(const Scene& scene) {
    // One enabled camera in the scene is the first one; with none or several the scene is
    // walked. (A camera whose object is being switched on, inside that activation before its
    // own OnEnable, is not listed yet; a lookup from a component woken earlier in the same
    // activation then sees the camera that was already on.)
    Camera* only = nullptr;
    int count = 0;
    for (Camera* camera : EnabledList<Camera>::Items())
        if (&camera->gameObject().scene() == &scene) {
            only = camera;
            ++count;
        }
    if (count == 1 && only->enabled() && only->gameObject().activeInHierarchy()) return only;
    for (const auto& root : scene.roots())
        if (auto* cam = FindEnabledCamera(*root)) return cam;
    return nullptr;
}

void Camera::SetPixelSize(glm::ivec2 size) {
    // At least one pixel a side, since the aspect and the ray divide by it.
    m_pixelSize = glm::max(size, glm::ivec2(1));
}

float Camera::aspect() const {
    return static_cast<float>(m_pixelSize.x) / static_cast<float>(std::max(1, m_pixelSize.y));
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::mat4 world =
        glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // The scene's convention is forward +z with +x to the right, OpenGL's view space looks
    // down -z: mirror z. The mirror turns screen winding around; the renderer's front faces
    // are clockwise for that reason.
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(aspect());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float fov = glm::radians(std::clamp(m_fov, 1.f, 179.f));
    const float nearPlane = std::max(kMinNearPlane, m_near);
    // Keeps the far plane beyond the near one, or the depth range would divide by zero: near 1 and
    // far 0.5 give 1.001.
    const float farPlane = std::max(nearPlane * 1.001f, m_far);
    return glm::perspective(fov, std::max(kMinAspect, aspect), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // View space looks down -z, so depth is positive in front and negative behind, where x and y
    // come out mirrored; callers must check it.
    const float depth = -view.z;
    // In the camera's own plane w is 0 and the point has no place on the screen.
    if (std::abs(clip.w) < 1e-8f) return {0.f, 0.f, depth};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 size(m_pixelSize);
    return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, depth};
}

Camera::Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const glm::vec2 ndc = screen / glm::vec2(m_pixelSize) * 2.f - 1.f;
    // Depth -1 is the near plane and 1 the far one, so the ray starts on the near plane, not at
    // the camera.
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.f, 1.f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.f, 1.f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

}  // namespace Engine
