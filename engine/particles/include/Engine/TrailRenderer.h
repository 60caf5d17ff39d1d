#pragma once
// A trail behind a moving object: world points recorded after each frame's movement, each
// living `time` seconds of game time. The renderer draws the points oldest first and then on
// to the object's current position.
//
// A point is added when the object has moved at least `minVertexDistance` from the newest
// one, and only while `emitting`; points age out whether it emits or not. A disabled trail
// records nothing; points it holds are aged by their recording time when it is enabled again.

#include "Engine/Color.h"
#include "Engine/Component.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace Engine {

// A recorded point (the renderer's ribbon points are TrailPoint).
struct TrailSample {
    glm::vec3 position{0.f};  // world units
    double time = 0.0;        // game time when it was recorded
};

class TrailRenderer : public Component {
public:
    // Stored fields.
    float time = 5.f;                // seconds a point lives
    float minVertexDistance = 0.1f;  // world units between recorded points
    bool emitting = true;
    float startWidth = 1.f;  // width at the object, for the renderer
    float endWidth = 0.f;    // width at the oldest point
    Color startColor = Color::White();
    Color endColor = Color::Clear();

    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("minVertexDistance", minVertexDistance);
        v("emitting", emitting);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
    }

    void Awake() override;
    void LateUpdate() override;

    // Removes every point (a pooled object starting afresh elsewhere).
    void Clear();
    // The recorded points, oldest first.
    std::span<const TrailSample> points() const { return m_points; }
    int positionCount() const { return static_cast<int>(m_points.size()); }

private:
    std::vector<TrailSample> m_points;
};

}  // namespace Engine
