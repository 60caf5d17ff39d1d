/*
 * Turns rectangles, images and text into one growing vertex array plus a list of commands, each
 * covering a contiguous run of it. Rectangles are drawn as untextured images, and both images and
 * glyphs end in Quad, which extends the last command or opens a new one when the texture, veil
 * flag or fill flag changes. Per-vertex params and fill data carry the shape settings, so they
 * need no command of their own. Fonts must be set before text is measured or drawn.
 */
#include "Engine/ScreenBatch.h"

#include "Engine/FontAtlas.h"
#include "Engine/Log.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float kItalicShear = 0.2f;  // x shift per unit of height above the baseline

// Fill kinds as the 2D shader reads them.
constexpr float kFillWhole = 0.f, kFillLinear = 1.f, kFillRadial = 2.f;

}  // namespace

// Fonts and their atlas textures stay set, so they need not be given again after a clear.
void ScreenBatch::Clear() {
    m_vertices.clear();
    m_commands.clear();
    m_veil.reset();
}

// Keeps only the pointer, so the font must outlive its use here.
void ScreenBatch::SetFont(FontWeight weight, const FontAtlas* font, TextureId atlas) {
    const int i = weight == FontWeight::Bold ? 1 : 0;
    m_fonts[i] = font;
    m_fontTextures[i] = atlas;
}

// Bold falls back to the regular slot, but regular never falls back to bold. Loading is checked on
// every call, so a font may finish loading after it was set.
const FontAtlas* ScreenBatch::font(FontWeight weight) const {
    const int i = weight == FontWeight::Bold ? 1 : 0;
    return m_fonts[i] && m_fonts[i]->loaded()
               ? m_fonts[i]
               : (m_fonts[0] && m_fonts[0]->loaded() ? m_fonts[0] : nullptr);
}

// Only the last command can be extended, which keeps the draw order: textures A, B, A make three
// commands. Corners must go around the quad, because both triangles share the diagonal from 0 to
// 2.
void ScreenBatch::Quad(const glm::vec2 corners[4], const glm::vec2 uvs[4],
                       const glm::vec2 locals[4], TextureId texture, const Color& color,
                       const glm::vec4& params, const glm::vec4& fill, const Color& outline) {
    const bool filled = params.y != kFillWhole;
    if (m_commands.empty() || !(m_commands.back().texture == texture) ||
        m_commands.back().veil != m_drawingVeil || m_commands.back().filled != filled) {
        Command c;
        c.texture = texture;
        c.filled = filled;
        c.veil = m_drawingVeil;
        c.firstVertex = static_cast<std::uint32_t>(m_vertices.size());
        m_commands.push_back(c);
    }
    Vertex v;
    color.ToBytes(v.color);
    outline.ToBytes(v.outline);
    v.params = params;
    v.fill = fill;
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder) {
        v.position = corners[k];
        v.uv = uvs[k];
        v.local = locals[k];
        m_vertices.push_back(v);
    }
    m_commands.back().vertexCount += 6;
}

void ScreenBatch::FillRect(const glm::vec2& min, const glm::vec2& size, const Color& color) {
    DrawImage(min, size, TextureId{}, color);
}

void ScreenBatch::FillVeil(const glm::vec2& min, const glm::vec2& size, const Color& color,
                           std::span<const Rect> visible) {
    if (size.x <= 0.f || size.y <= 0.f || color.a <= 0.f) return;
    // A command of its own, even right after another veil.
    Command c;
    c.veil = true;
    c.firstVertex = static_cast<std::uint32_t>(m_vertices.size());
    m_commands.push_back(c);
    m_drawingVeil = true;
    // An empty list means the whole rectangle is drawn, not nothing.
    if (visible.empty()) {
        FillRect(min, size, color);
    } else {
        for (const Rect& piece : visible)
            FillRect(piece.min(), piece.size(), color);
    }
    // Left set, the flag would mark later quads as part of the veil.
    m_drawingVeil = false;
    // Keeps the full rectangle even when only pieces were drawn. A later veil replaces this
    // record.
    m_veil = Veil{static_cast<std::uint32_t>(m_commands.size() - 1), min, min + size, color};
}

void ScreenBatch::DrawImage(const glm::vec2& min, const glm::vec2& size, TextureId texture,
                            const Color& tint, const ImageFill& fill, const glm::vec4& uvRect) {
    if (size.x <= 0.f || size.y <= 0.f || tint.a <= 0.f) return;
    // NaN would pass through clamp, so it counts as 0 and a partial fill then draws nothing.
    const float amount = std::isnan(fill.amount) ? 0.f : std::clamp(fill.amount, 0.f, 1.f);
    glm::vec4 params(0.f, kFillWhole, 0.f, 0.f);
    glm::vec4 fillData(0.f);
    // A full amount stays a whole fill, so a finished bar can share a command with plain quads.
    if (fill.method != ImageFill::Method::Whole && amount < 1.f) {
        if (amount <= 0.f) return;
        const int origin = fill.origin;
        using M = ImageFill::Method;
        if (fill.method == M::Horizontal || fill.method == M::Vertical) {
            const bool far = origin == 1;
            const glm::vec2 axis = fill.method == M::Horizontal ? glm::vec2(1, 0) : glm::vec2(0, 1);
            const glm::vec2 start = far ? axis : glm::vec2(0.f);
            // Start point and direction in the quad's 0 to 1 space. Horizontal with origin 1 gives
            // start (1, 0) and direction (-1, 0), so local x 0.75 lies 0.25 along the fill.
            fillData = {start.x, start.y, far ? -axis.x : axis.x, far ? -axis.y : axis.y};
            params = {0.f, kFillLinear, 0.f, amount};
        } else {
            const int o = std::clamp(origin, 0, 3);
            constexpr float kDeg = glm::pi<float>() / 180.f;
            // Start angles of a counter-clockwise sweep for each origin; a clockwise sweep starts
            // at the other end of the span.
            static constexpr float kEdgeStart[4] = {0.f, -90.f, 180.f, 90.f};
            static constexpr float kCenterStart[4] = {-90.f, 180.f, 90.f, 0.f};
            static const glm::vec2 kCornerPivot[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const glm::vec2 kEdgePivot[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            glm::vec2 pivot(0.5f);
            float span = glm::two_pi<float>();
            float start = kCenterStart[o] * kDeg;
            if (fill.method == M::Radial90) {
                pivot = kCornerPivot[o];
                span = glm::half_pi<float>();
                // For Radial90 with origin 1, a counter-clockwise sweep starts at -90 degrees; a
                // clockwise one starts at -90 + 90 = 0 and covers the same quarter backwards.
                start = kEdgeStart[o] * kDeg + (fill.clockwise ? span : 0.f);
            } else if (fill.method == M::Radial180) {
                pivot = kEdgePivot[o];
                span = glm::pi<float>();
                start = kEdgeStart[o] * kDeg + (fill.clockwise ? span : 0.f);
            }
            fillData = {pivot.x, pivot.y, start, amount * span};
            // The last component is the sweep direction here, but the amount in a linear fill.
            params = {0.f, kFillRadial, 0.f, fill.clockwise ? -1.f : 1.f};
        }
    }
    const glm::vec2 corners[4] = {
        min, {min.x + size.x, min.y}, min + size, {min.x, min.y + size.y}};
    const glm::vec2 uvs[4] = {
        {uvRect.x, uvRect.y}, {uvRect.z, uvRect.y}, {uvRect.z, uvRect.w}, {uvRect.x, uvRect.w}};
    const glm::vec2 locals[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (texture == m_circle && params.y == kFillWhole) {
        // The disc is computed from the uvs: no texture, the plain quads' run.
        params.z = 1.f;
        texture = TextureId{};
    }
    Quad(corners, uvs, locals, texture, tint, params, fillData);
}

glm::vec2 ScreenBatch::MeasureText(std::string_view text, float size, FontWeight weight) const {
    const FontAtlas* f = font(weight);
    return f ? f->Measure(text, size) : glm::vec2(0.f);
}

glm::vec2 ScreenBatch::DrawText(const glm::vec2& position, std::string_view text, float size,
                                const Color& color, const TextStyle& style) {
    const FontAtlas* f = font(style.weight);
    if (!f) {
        if (!m_warnedNoFont) Log::Warning("ScreenBatch: no font loaded; text is not drawn");
        m_warnedNoFont = true;
        return glm::vec2(0.f);
    }
    if (text.empty() || size <= 0.f) return glm::vec2(0.f);
    // Compares the font actually chosen, not the requested weight, since bold may have fallen back
    // to regular.
    const TextureId atlas = f == m_fonts[1] ? m_fontTextures[1] : m_fontTextures[0];
    const glm::vec2 box = f->Measure(text, size);
    // The pivot is a fraction of the box: pivot 0.5 with a 100 by 20 box at (200, 50) puts its
    // minimum at (150, 40).
    const glm::vec2 boxMin = position - style.pivot * box;
    const glm::vec2 origin(boxMin.x, boxMin.y + box.y - f->Ascent(size));
    // The outline's edge in distance units: 0.5 is the glyph's own outline.
    const float outlineBake = std::max(0.f, style.outlineWidth) * f->bakeSize() / size;
    // With bake size 48, size 24, spread 8 and width 2, the outline is 4 bake units and the edge
    // 0.5 - 0.25 = 0.25. The 0.05 floor stops wider outlines from growing further.
    const float outlineEdge = std::clamp(0.5f - 0.5f * outlineBake / f->spread(), 0.05f, 0.5f);
    const glm::vec4 params(1.f, kFillWhole, style.outlineColor.a > 0.f ? outlineEdge : 0.5f, 0.f);
    const float shear = style.italic ? kItalicShear : 0.f;
    const glm::vec2 locals[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A glyph's quad holds the distance field's margin around the glyph (the spread, for
    // outlines). Without an outline only the edge's smoothing (about a pixel) reaches into it, so
    // the quad is trimmed to the glyph's box and a little more: the same pixels, fewer to fill.
    const float keep = 2.f * f->bakeSize() / size;  // two pixels, in bake units
    // With bake size 48 and spread 8, size 24 trims (8 - 4) * 24 / 48 = 2 per side, while size 12
    // trims nothing.
    const float trim =
        style.outlineColor.a > 0.f ? 0.f : std::max(0.f, f->spread() - keep) * size / f->bakeSize();
    f->Layout(text, size, [&](const FontGlyph& g, glm::vec2 qmin, glm::vec2 qmax, glm::vec2 pen) {
        glm::vec2 uvMin = g.uvMin, uvMax = g.uvMax;
        if (trim > 0.f) {
            const glm::vec2 extent = qmax - qmin;
            // A quad too small to lose both margins stays whole, or it would collapse or turn
            // inside out.
            if (extent.x > 2.f * trim && extent.y > 2.f * trim) {
                // uv y runs from the top (uvMin) down while quad y runs up.
                const glm::vec2 t = glm::vec2(trim) / extent;
                const glm::vec2 uvSpan = g.uvMax - g.uvMin;
                // Uvs shrink by the same fraction as the quad, so the glyph is not stretched.
                uvMin = g.uvMin + uvSpan * t;
                uvMax = g.uvMax - uvSpan * t;
                qmin += glm::vec2(trim);
                qmax -= glm::vec2(trim);
            }
        }
        // Shifts are measured from the pen's height, so the baseline stays put: 10 above it moves
        // right by 2, 5 below moves left by 1. The returned box ignores this slant.
        const float lowShift = (qmin.y - pen.y) * shear, highShift = (qmax.y - pen.y) * shear;
        const glm::vec2 corners[4] = {origin + glm::vec2(qmin.x + lowShift, qmin.y),
                                      origin + glm::vec2(qmax.x + lowShift, qmin.y),
                                      origin + glm::vec2(qmax.x + highShift, qmax.y),
                                      origin + glm::vec2(qmin.x + highShift, qmax.y)};
        const glm::vec2 uvs[4] = {
            {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
        Quad(corners, uvs, locals, atlas, color, params, glm::vec4(0.f), style.outlineColor);
    });
    return box;
}

}  // namespace Engine
