#pragma once
// The view the renderer draws: a perspective camera at its object's transform, looking along
// the object's forward (+z) with +x to the right of the screen and +y up. Screen points are
// pixels with the origin at the bottom-left.

#include "Engine/Color.h"
#include "Engine/Component.h"

#include <glm/glm.hpp>

namespace Engine {

class Camera : public Component {
public:
    struct Ray {
        glm::vec3 origin{0.f};
        glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
    };

    // The first enabled camera on an active object of the current scene; none when there is
    // no scene or no camera. With one such camera in the scene (a game's usual case, and a
    // lookup the game makes every frame) it is found without walking the scene.
    static Camera* main();
    // The same in a given scene.
    static Camera* FindMain(const Scene& scene);

    float fieldOfView() const { return m_fov; }  // vertical, degrees
    void SetFieldOfView(float degrees) { m_fov = degrees; }
    float nearClipPlane() const { return m_near; }
    void SetNearClipPlane(float d) { m_near = d; }
    float farClipPlane() const { return m_far; }
    void SetFarClipPlane(float d) { m_far = d; }
    const Color& backgroundColor() const { return m_background; }
    void SetBackgroundColor(const Color& c) { m_background = c; }
    // Bit n set: objects on layer n are drawn.
    unsigned cullingMask() const { return m_cullingMask; }
    void SetCullingMask(unsigned mask) { m_cullingMask = mask; }

    // The pixel size of what the camera draws to; the renderer sets it every frame (1280 x
    // 720 until then, as headless runs see it).
    glm::ivec2 pixelSize() const { return m_pixelSize; }
    void SetPixelSize(glm::ivec2 size);
    float aspect() const;

    // World to view space (OpenGL's convention: the camera looks down -z there).
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // x, y: screen pixels; z: distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The ray from the near plane through a screen point, into the scene.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    template <class V>
    void Visit(V& v) {
        v("fov", m_fov);
        v("near", m_near);
        v("far", m_far);
        v("background", m_background);
        v("cullingMask", m_cullingMask);
    }

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    float m_fov = 50.f;
    float m_near = 0.3f;
    float m_far = 500.f;
    Color m_background{0.62f, 0.84f, 0.95f, 1.f};
    unsigned m_cullingMask = ~0u;
    glm::ivec2 m_pixelSize{1280, 720};
};

}  // namespace Engine
