#pragma once
// Screen-space drawing for the UI: filled rectangles, images (whole or partly filled) and
// text, gathered in call order into one vertex list and drawn over the world by the renderer
// at the end of the frame. Coordinates are drawable pixels, origin at the bottom-left, y up.
// Building the list needs no GPU; an idle frame reuses its buffers and allocates nothing.

#include "Engine/Color.h"
#include "Engine/Rect.h"
#include "Engine/TextureId.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

class FontAtlas;

// How much of an image shows: `amount` (0 to 1) of it, cut from `origin`:
//   Horizontal: 0 left, 1 right;   Vertical: 0 bottom, 1 top;
//   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the pivot corner);
//   Radial180 and Radial360: 0 bottom, 1 left, 2 top, 3 right.
struct ImageFill {
    enum class Method { Whole, Horizontal, Vertical, Radial90, Radial180, Radial360 };
    Method method = Method::Whole;
    float amount = 1.f;
    int origin = 0;
    bool clockwise = true;
};

enum class FontWeight { Regular, Bold };

struct TextStyle {
    FontWeight weight = FontWeight::Regular;
    bool italic = false;
    // The point of the text's box placed at the given position: (0, 0) bottom-left, (0.5,
    // 0.5) centre, (1, 1) top-right. The box runs from the last line's descent to the first
    // line's ascent.
    glm::vec2 pivot{0.f};
    Color outlineColor = Color::Clear();
    float outlineWidth = 0.f;  // pixels; up to about a tenth of the size
};

class ScreenBatch {
public:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec2 local;  // 0 to 1 across the quad, for fills
        std::uint8_t color[4];
        std::uint8_t outline[4];
        glm::vec4 params;  // x: 1 for distance-field text; y: fill kind; z: text: outline
                           // edge, image: 1 for the circle's disc; w: fill direction
        glm::vec4 fill;    // linear fill: origin, axis; radial: pivot, start angle, sweep
    };
    struct Command {
        TextureId texture;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;  // six a quad
        bool veil = false;              // a FillVeil of its own
        bool filled = false;            // partly filled images: a program of their own
    };
    // The last veil gathered: its command, its whole rectangle and colour.
    struct Veil {
        std::uint32_t command = 0;
        glm::vec2 min{0.f}, max{0.f};
        Color color;
    };

    // Fills a rectangle with a colour.
    void FillRect(const glm::vec2& min, const glm::vec2& size, const Color& color);
    // A translucent colour over a rectangle (a view's dimming veil), drawn as `visible`: the parts
    // of it that show, the rest being hidden under opaque quads drawn later (empty: the whole
    // rectangle). Kept as a command of its own, so that when it covers the whole window the
    // renderer can fold it into the scene's composite and into the colours drawn before it
    // instead of blending it over every pixel; the picture is the same.
    void FillVeil(const glm::vec2& min, const glm::vec2& size, const Color& color,
                  std::span<const Rect> visible = {});
    // Draws a texture (or the part uvRect = u0, v0, u1, v1 of it, v0 at the image's bottom)
    // tinted by a colour.
    void DrawImage(const glm::vec2& min, const glm::vec2& size, TextureId texture,
                   const Color& tint = Color::White(), const ImageFill& fill = {},
                   const glm::vec4& uvRect = {0.f, 0.f, 1.f, 1.f});
    // Draws text with its pivot at `position`; `size` is the pixel height. Returns the text's
    // box size. Nothing is drawn without the font (a warning is logged once).
    glm::vec2 DrawText(const glm::vec2& position, std::string_view text, float size,
                       const Color& color, const TextStyle& style = {});
    // The box DrawText would fill.
    glm::vec2 MeasureText(std::string_view text, float size,
                          FontWeight weight = FontWeight::Regular) const;

    // The fonts and their atlas textures (the renderer sets them).
    void SetFont(FontWeight weight, const FontAtlas* font, TextureId atlas);
    // The renderer's circle image (a white disc, the renderer sets it): a whole image of it is
    // gathered as a plain quad flagged to be cut to the disc by the shader, so that circles and
    // plain rectangles share one run (the software rasteriser pays dearly for every change of
    // texture or program between draws).
    void SetCircleTexture(TextureId circle) { m_circle = circle; }
    // Whether an image of that texture (partly filled or not) joins the plain quads' run.
    bool DrawsUntextured(TextureId texture, bool filled) const {
        return !filled && (texture == TextureId{} || texture == m_circle);
    }
    const FontAtlas* font(FontWeight weight) const;

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<Command>& commands() const { return m_commands; }
    const std::optional<Veil>& lastVeil() const { return m_veil; }
    bool empty() const { return m_vertices.empty(); }
    // Forgets what was gathered; the renderer calls it after drawing.
    void Clear();

private:
    void Quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const glm::vec2 locals[4],
              TextureId texture, const Color& color, const glm::vec4& params, const glm::vec4& fill,
              const Color& outline = Color::Clear());

    std::vector<Vertex> m_vertices;
    std::vector<Command> m_commands;
    const FontAtlas* m_fonts[2] = {nullptr, nullptr};
    TextureId m_fontTextures[2];
    bool m_warnedNoFont = false;
    bool m_drawingVeil = false;
    TextureId m_circle{~0u};
    std::optional<Veil> m_veil;
};

}  // namespace Engine
