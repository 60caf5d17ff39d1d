#pragma once
// Whole-pixel rectangles of a framebuffer, and the cover of a rectangle less some holes: the
// renderer uses it to leave out the parts of its full-screen passes that opaque interface
// panels hide.

#include <span>
#include <vector>

namespace Engine {

// Pixels x0 <= x < x1, y0 <= y < y1 (framebuffer pixels, any origin).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const {
        return empty() ? 0 : static_cast<long long>(x1 - x0) * static_cast<long long>(y1 - y0);
    }
    bool contains(const PixelRect& o) const {
        return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1;
    }
    bool operator==(const PixelRect&) const = default;
};

// The intersection (empty when they do not meet).
PixelRect Intersect(const PixelRect& a, const PixelRect& b);
// The same rectangle grown (or, negative, shrunk) by `margin` on every side.
PixelRect Inflate(const PixelRect& r, int margin);

// Appends to `out` rectangles that cover every pixel of `bounds` outside all of `holes`,
// none overlapping another: bands between the holes' rows, each band's free runs, a band
// merged into the one below when their runs are the same. At most kMaxHoles holes are
// considered (the rest are treated as absent: more is drawn, never less). Allocates only
// when `out` must grow.
inline constexpr int kMaxHoles = 8;
void SubtractRects(const PixelRect& bounds, std::span<const PixelRect> holes,
                   std::vector<PixelRect>& out);

}  // namespace Engine
