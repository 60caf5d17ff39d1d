/*
 * Keeps the latest frame times in a fixed ring and answers mean, maximum, percentile and history
 * from them. Add overwrites the oldest sample once the ring is full, and m_count says how many
 * slots hold data. With no samples the figures are 0 and the history is empty.
 */
#include "Engine/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Engine {

FrameStats::FrameStats(std::size_t capacity) : m_ring(std::max<std::size_t>(1, capacity), 0.f) {
    m_sorted.reserve(m_ring.size());
}

void FrameStats::Add(float seconds) {
    m_ring[m_next] = seconds;
    m_next = (m_next + 1) % m_ring.size();
    m_count = std::min(m_count + 1, m_ring.size());
}

void FrameStats::Clear() {
    m_next = 0;
    m_count = 0;
}

float FrameStats::Mean() const {
    if (m_count == 0) return 0.f;
    double sum = 0.0;
    for (std::size_t i = 0; i < m_count; ++i)
        sum += m_ring[i];
    return static_cast<float>(sum / static_cast<double>(m_count));
}

float FrameStats::Max() const {
    if (m_count == 0) return 0.f;
    // Slots fill from index 0, so the first m_count hold the data; their order doesn't matter
    // here.
    return *std::max_element(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(m_count));
}

float FrameStats::Percentile(float fraction) const {
    if (m_count == 0) return 0.f;
    m_sorted.assign(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(m_count));
    std::sort(m_sorted.begin(), m_sorted.end());
    const float f = std::clamp(std::isnan(fraction) ? 0.f : fraction, 0.f, 1.f);
    // Nearest rank: 0.5 of 10 samples gives rank 5, the fifth smallest, at index 4.
    const auto rank = static_cast<std::size_t>(std::ceil(f * static_cast<float>(m_count)));
    return m_sorted[rank == 0 ? 0 : rank - 1];
}

void FrameStats::History(std::vector<float>& out) const {
    out.clear();
    const std::size_t start = oldest();
    for (std::size_t i = 0; i < m_count; ++i)
        out.push_back(m_ring[(start + i) % m_ring.size()]);
}

}  // namespace Engine
