/*
 * Each LateUpdate drops expired points first, then may append one at the end, which keeps the list
 * in time order.
 */
#include "Engine/TrailRenderer.h"

#include "Engine/Time.h"
#include "Engine/Transform.h"

#include <algorithm>

namespace Engine {

void TrailRenderer::Awake() {
    m_points.reserve(64);
}

void TrailRenderer::Clear() {
    m_points.clear();
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    // Points are in time order: the expired ones are a prefix.
    const auto alive = std::find_if(m_points.begin(), m_points.end(), [&](const TrailSample& p) {
        // With time 5, a point recorded at 10 still lives at 15.
        return now - p.time <= static_cast<double>(time);
    });
    m_points.erase(m_points.begin(), alive);
    if (!emitting) return;
    const glm::vec3 position = transform().position();
    // Testing empty first keeps back() from reading an empty vector.
    if (m_points.empty() || glm::distance(m_points.back().position, position) >= minVertexDistance)
        m_points.push_back({position, now});
}

}  // namespace Engine
