#pragma once
// The last frame times, for the debug overlay's plot and the benchmarks' figures. A fixed
// ring: recording never allocates.

#include <cstddef>
#include <vector>

namespace Engine {

class FrameStats {
public:
    explicit FrameStats(std::size_t capacity = 240);

    // Adds a frame that took `seconds`; the oldest falls out once the ring is full.
    void Add(float seconds);
    void Clear();
    std::size_t count() const { return m_count; }
    std::size_t capacity() const { return m_ring.size(); }

    // Over the frames kept, in seconds; 0 when there are none.
    float Mean() const;
    float Max() const;
    // The time that `fraction` (0 to 1) of the frames stay at or below (nearest rank).
    float Percentile(float fraction) const;
    // The frames kept, oldest first (copied into `out`).
    void History(std::vector<float>& out) const;
    // The ring itself and where its oldest frame is, for plots that wrap (ImGui's offset).
    const float* ring() const { return m_ring.data(); }
    std::size_t oldest() const { return m_count < m_ring.size() ? 0 : m_next; }

private:
    std::vector<float> m_ring;
    mutable std::vector<float> m_sorted;  // scratch for percentiles, sized once
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};

}  // namespace Engine
