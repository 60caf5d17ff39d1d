#pragma once
// What the scene's UI draws this frame, in draw order, laid out in screen pixels (origin
// bottom-left) without touching the GPU. DrawUI builds one and hands it to the screen batch;
// tests read it.
//
// Order: world-space canvases first, far to near, each placed at its object's world position
// through the camera; then the screen-space root canvases by sortingOrder (equal orders in
// hierarchy order). Inside a canvas, hierarchy order: an element before its children, a later
// sibling over an earlier one. Inactive objects, disabled canvases, images and labels, and
// whatever a group makes fully transparent are left out.
//
// A world-space canvas is drawn facing the screen: its plane is mapped to the screen as the
// camera sees it at the canvas's origin, and rectangles keep to the screen's axes. It is left
// out behind the camera or on a layer the camera does not draw.
//
// UI particle systems (UIParticleRenderer): each live particle a square of its size with the
// renderer's sprite, at its place in the element's particle space, over the element's images.
//
// Labels: rich-text runs on lines broken at line breaks (no wrapping), aligned in the
// element's rectangle; an inline sprite is a square about the text's height.
//
// Hidden parts: a plain opaque rectangle (no sprite, no partial fill, full alpha) hides what was
// drawn before it. Build finds, for every plain rectangle under later opaque ones, the parts
// that still show, and Submit draws only those (an item wholly hidden is not drawn at all): the
// picture is the same, and the software rasteriser does not fill a full-screen veil under a
// panel. `items()` keeps every item whole. A translucent plain rectangle over the whole screen
// goes to the batch as a veil, which the renderer may fold into the colours under it.
//
// Batching: Submit hands the items to the batch grouped by what they are drawn with (plain
// colour and circles, each sprite texture, each font), moving an item ahead of earlier ones
// only where they do not overlap, so that the picture is the same with far fewer runs (each
// change of texture or program between draws costs the software rasteriser about as much as
// filling a large panel). A veil is never crossed.
//
// Rule: a frame like the last allocates nothing in the list itself (the labels' own rich-text
// parse still does).

#include "Engine/Color.h"
#include "Engine/Rect.h"
#include "Engine/RichText.h"
#include "Engine/ScreenBatch.h"
#include "Engine/UIFrame.h"
#include "Engine/UISprites.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Camera;
class Canvas;
class GameObject;
class Image;
class Label;
class UIParticleRenderer;
class Scene;
struct GroupState;

struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr;  // the element drawn
    Rect rect;                           // screen pixels; for text, its box
    Color color;                         // the groups' alpha applied
    // Image: the sprite (none: a plain rectangle), how much of it shows.
    const UISprite* sprite = nullptr;
    ImageFill fill;
    // Text: a slice of the list's text, its pixel height and weight.
    std::uint32_t textOffset = 0, textLength = 0;
    float fontSize = 0.f;
    FontWeight weight = FontWeight::Regular;
    bool italic = false;
    // Drawn as the list's pieces [firstPiece, firstPiece + pieceCount) instead of whole: the
    // parts no later opaque rectangle hides (none: wholly hidden).
    bool cut = false;
    std::uint32_t firstPiece = 0, pieceCount = 0;
    // A translucent plain rectangle over the whole screen (a view's dimming veil): handed to the
    // batch as a veil (ScreenBatch::FillVeil).
    bool veil = false;

    // A plain rectangle of full alpha: it hides what is under it.
    bool Opaque() const {
        return kind == Kind::Image && !sprite && fill.method == ImageFill::Method::Whole &&
               color.a >= 1.f;
    }
};

class UIDrawList {
public:
    // Side of an inline sprite, in text heights.
    static constexpr float kInlineSpriteScale = 0.85f;

    // How a label's text is laid out in a box (both in the same units, `size` the size it asks
    // for), measured with the batch's fonts: the size it is drawn at (smaller when it would run
    // over the box and the label shrinks to fit), the runs with the line breaks of a label that
    // wraps (empty when it is not wrapped), and the extent of the text so laid out.
    struct LabelFit {
        float size = 0.f;
        std::vector<TextRun> wrapped;
        glm::vec2 extent{0.f};
    };
    static LabelFit FitLabel(const Label& label, glm::vec2 box, float size,
                             const ScreenBatch& metrics);
    // The width and height of runs at `size`, their lines and inline sprites included.
    static glm::vec2 MeasureRuns(const std::vector<TextRun>& runs, float size,
                                 const ScreenBatch& metrics);

    // Lays out the scene's UI. World-space canvases need the camera (none: they are left out);
    // text is measured with the batch's fonts (without fonts text has no width).
    void Build(const Scene& scene, const Camera* camera, const ScreenBatch& metrics);
    // Adds the items to a batch; `texture` resolves a sprite's texture name.
    template <class TextureLookup>
    void Submit(ScreenBatch& batch, TextureLookup&& texture);

    std::span<const UIDrawItem> items() const { return m_items; }
    // The parts of cut items that show.
    std::span<const Rect> pieces() const { return m_pieces; }
    std::string_view Text(const UIDrawItem& item) const {
        return std::string_view(m_text).substr(item.textOffset, item.textLength);
    }
    void Clear();

private:
    // Canvas units of one root canvas to screen pixels: origin + x * axisX + y * axisY.
    struct CanvasMap {
        glm::vec2 origin{0.f}, axisX{1.f, 0.f}, axisY{0.f, 1.f};
        Rect Map(const Rect& r) const;
        float FontScale() const { return glm::length(axisY); }
    };
    struct RootCanvas {
        const Canvas* canvas = nullptr;
        CanvasMap map;
        float depth = 0.f;  // world canvases: distance in front of the camera
    };

    void CollectCanvases(const Scene& scene, const Camera* camera);
    void DrawCanvas(const RootCanvas& root);
    void Visit(const GameObject& go, const UIFrame& frame, const GroupState& state,
               const RootCanvas& root);
    void AddImage(const Image& image, const Rect& rect, float alpha, const GameObject& go);
    void AddLabel(const Label& label, const Rect& rect, float scale, float alpha,
                  const GameObject& go);
    void AddParticles(const UIParticleRenderer& renderer, const UIFrame& frame, float alpha,
                      const RootCanvas& root, const GameObject& go);
    void CutHiddenParts();
    // The order Submit draws in (m_order), from each item's run key (m_keys).
    void GroupByRun();

    std::vector<UIDrawItem> m_items;
    std::string m_text;
    std::vector<RootCanvas> m_world, m_screen;
    std::vector<const GameObject*> m_stack;
    std::vector<Rect> m_pieces, m_scratch;
    std::vector<std::uint32_t> m_opaque;  // indices of the opaque items, in order
    std::vector<std::uint32_t> m_keys, m_order, m_pending;
    std::vector<Rect> m_bounds;  // what each item may touch
    const ScreenBatch* m_metrics = nullptr;
};

template <class TextureLookup>
void UIDrawList::Submit(ScreenBatch& batch, TextureLookup&& texture) {
    // Run keys: 0 plain colour and whole circles (no texture), 1 and 2 the fonts, then a
    // texture (and whether partly filled) of its own.
    m_keys.resize(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const UIDrawItem& item = m_items[i];
        std::uint32_t key = 0;
        if (item.kind == UIDrawItem::Kind::Text) {
            key = item.weight == FontWeight::Bold ? 2u : 1u;
        } else if (item.sprite || item.fill.method != ImageFill::Method::Whole) {
            const TextureId id = item.sprite ? texture(*item.sprite) : TextureId{};
            const bool filled = item.fill.method != ImageFill::Method::Whole;
            key = batch.DrawsUntextured(id, filled) ? 0u : 3u + 2u * id.index + (filled ? 1u : 0u);
        }
        m_keys[i] = key;
    }
    GroupByRun();
    for (const std::uint32_t index : m_order) {
        const UIDrawItem& item = m_items[index];
        if (item.veil) {
            if (!item.cut)
                batch.FillVeil(item.rect.min(), item.rect.size(), item.color);
            else if (item.pieceCount > 0)
                batch.FillVeil(item.rect.min(), item.rect.size(), item.color,
                               pieces().subspan(item.firstPiece, item.pieceCount));
            continue;
        }
        if (item.cut) {
            for (std::uint32_t i = 0; i < item.pieceCount; ++i) {
                const Rect& piece = m_pieces[item.firstPiece + i];
                batch.FillRect(piece.min(), piece.size(), item.color);
            }
            continue;
        }
        if (item.kind == UIDrawItem::Kind::Text) {
            TextStyle style;
            style.weight = item.weight;
            style.italic = item.italic;
            batch.DrawText(item.rect.min(), Text(item), item.fontSize, item.color, style);
        } else if (item.sprite || item.fill.method != ImageFill::Method::Whole) {
            const TextureId id = item.sprite ? texture(*item.sprite) : TextureId{};
            const glm::vec4 uv = item.sprite ? item.sprite->uvRect : glm::vec4(0, 0, 1, 1);
            batch.DrawImage(item.rect.min(), item.rect.size(), id, item.color, item.fill, uv);
        } else {
            batch.FillRect(item.rect.min(), item.rect.size(), item.color);
        }
    }
}

}  // namespace Engine
