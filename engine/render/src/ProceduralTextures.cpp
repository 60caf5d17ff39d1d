/*
 * Computes small images in code, pixel by pixel, so they need no image files. Sizes below a
 * minimum are raised rather than refused. The two discs are white throughout and carry their shape
 * in alpha alone, so the colour does not darken towards the rim.
 */
#include "Engine/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace Engine::ProceduralTextures {

Bitmap Stripes(int size, const Color& base, const Color& stripe, int count) {
    size = std::max(4, size);
    // A whole number of periods lets the last row meet the first when the image repeats.
    count = std::max(1, count);
    Bitmap out(size, size);
    for (int y = 0; y < size; ++y) {
        // A cosine across each period: seamless at the wrap, soft but clear edges.
        const float phase =
            static_cast<float>(y) / static_cast<float>(size) * static_cast<float>(count);
        const float wave = 0.5f + 0.5f * std::cos(phase * 6.2831853f);
        // Stretches the middle of the wave into the soft edge: up to 0.35 is pure base, from 0.65
        // pure stripe. With size 64 and count 4, row 0 is stripe and row 8 is base.
        const float t = std::clamp((wave - 0.35f) / 0.3f, 0.f, 1.f);
        const Color c = Color::Lerp(base, stripe, t);
        for (int x = 0; x < size; ++x)
            out.SetPixel(x, y,
                         {Color::ComponentByte(c.r), Color::ComponentByte(c.g),
                          Color::ComponentByte(c.b), Color::ComponentByte(c.a)});
    }
    return out;
}

Bitmap SoftDisc(int size) {
    size = std::max(2, size);
    Bitmap out(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Half a pixel is added to measure from pixel centres, which keeps the disc symmetric;
            // the result is in units of the radius.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.f - r, 0.f, 1.f);
            // The smoothstep curve levels off at the centre and the rim: a = 0.25 becomes about
            // 0.16, while 0.5 stays 0.5.
            out.SetPixel(x, y, {255, 255, 255, Color::ComponentByte(a * a * (3.f - 2.f * a))});
        }
    }
    return out;
}

Bitmap Circle(int size) {
    size = std::max(2, size);
    Bitmap out(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances stay in pixels here, so the rim's width does not grow with the image: at
            // size 128 alpha is 1 up to 63 pixels out and 0 from 64.
            const float dx = static_cast<float>(x) + 0.5f - half;
            const float dy = static_cast<float>(y) + 0.5f - half;
            // Coverage of the pixel by the disc, over about one pixel of rim.
            const float a = std::clamp(half - 0.5f - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
            out.SetPixel(x, y, {255, 255, 255, Color::ComponentByte(a)});
        }
    }
    return out;
}

Bitmap White() {
    return Bitmap(1, 1, {255, 255, 255, 255});
}

}  // namespace Engine::ProceduralTextures
