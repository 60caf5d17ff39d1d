/*
 * Integer rectangle arithmetic: overlap, growing or shrinking, and cutting holes out of an area.
 * SubtractRects clips the holes with Intersect, slices the bounds into horizontal bands, and emits
 * the uncovered runs of each band. The rectangles it appends do not overlap one another. Bands
 * with equal runs are merged to keep the list short.
 */
#include "Engine/PixelRect.h"

#include <algorithm>
#include <array>

namespace Engine {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                      std::min(a.y1, b.y1)};
    // Rectangles that miss each other give inverted corners, which are replaced by the default
    // rectangle.
    return r.empty() ? PixelRect{} : r;
}

// A negative margin shrinks: -3 turns 0..10 into 3..7, and 0..6 into nothing.
PixelRect Inflate(const PixelRect& r, int margin) {
    const PixelRect out{r.x0 - margin, r.y0 - margin, r.x1 + margin, r.y1 + margin};
    return out.empty() ? PixelRect{} : out;
}

void SubtractRects(const PixelRect& bounds, std::span<const PixelRect> holes,
                   std::vector<PixelRect>& out) {
    if (bounds.empty()) return;
    std::array<PixelRect, kMaxHoles> clipped{};
    std::size_t count = 0;
    for (const PixelRect& hole : holes) {
        // Holes past the array's capacity are ignored, so their area stays in the output.
        if (count == clipped.size()) break;
        const PixelRect c = Intersect(hole, bounds);
        if (!c.empty()) clipped[count++] = c;
    }
    if (count == 0) {
        out.push_back(bounds);
        return;
    }

    // The rows where some hole starts or ends cut the bounds into bands; within a band each
    // hole either spans it whole or misses it.
    std::array<int, 2 * kMaxHoles + 2> rows{};
    std::size_t rowCount = 0;
    rows[rowCount++] = bounds.y0;
    rows[rowCount++] = bounds.y1;
    for (std::size_t h = 0; h < count; ++h) {
        rows[rowCount++] = clipped[h].y0;
        rows[rowCount++] = clipped[h].y1;
    }
    std::sort(rows.begin(), rows.begin() + rowCount);
    rowCount =
        static_cast<std::size_t>(std::unique(rows.begin(), rows.begin() + rowCount) - rows.begin());

    // Tracks the rectangles of the last band that was kept. A fully covered band stores a count of
    // zero, so nothing merges across it.
    std::size_t previousFirst = out.size(), previousCount = 0;
    for (std::size_t b = 0; b + 1 < rowCount; ++b) {
        const int y0 = rows[b], y1 = rows[b + 1];
        // The holes across this band, by their left edge.
        std::array<PixelRect, kMaxHoles> across{};
        std::size_t acrossCount = 0;
        for (std::size_t h = 0; h < count; ++h)
            if (clipped[h].y0 <= y0 && clipped[h].y1 >= y1) across[acrossCount++] = clipped[h];
        for (std::size_t i = 1; i < acrossCount; ++i)  // a few at most: insertion
            for (std::size_t j = i; j > 0 && across[j].x0 < across[j - 1].x0; --j)
                std::swap(across[j], across[j - 1]);

        const std::size_t first = out.size();
        // Sweeps left to right. Bounds 0..10 square with a hole 4..6 in both axes give rows 0, 4,
        // 6, 10, and the middle band yields x runs 0..4 and 6..10.
        int x = bounds.x0;
        for (std::size_t h = 0; h < acrossCount; ++h) {
            if (across[h].x0 > x) out.push_back({x, y0, across[h].x0, y1});
            // The maximum matters when holes overlap: a short hole inside a longer one must not
            // move x back.
            x = std::max(x, across[h].x1);
        }
        if (x < bounds.x1) out.push_back({x, y0, bounds.x1, y1});
        const std::size_t made = out.size() - first;

        // Same runs as the band below: that band's rectangles grow instead.
        bool same = made == previousCount && made > 0;
        for (std::size_t i = 0; same && i < made; ++i)
            same = out[first + i].x0 == out[previousFirst + i].x0 &&
                   out[first + i].x1 == out[previousFirst + i].x1 &&
                   out[previousFirst + i].y1 == y0;
        if (same) {
            for (std::size_t i = 0; i < made; ++i)
                out[previousFirst + i].y1 = y1;
            // Drops this band's own rectangles, whose rows now belong to the earlier ones.
            out.resize(first);
        } else {
            previousFirst = first;
            previousCount = made;
        }
    }
}

}  // namespace Engine
