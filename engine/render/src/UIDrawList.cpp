#include "Engine/UIDrawList.h"

#include "Engine/Camera.h"
#include "Engine/Canvas.h"
#include "Engine/CanvasGroup.h"
#include "Engine/FontAtlas.h"
#include "Engine/GameObject.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Log.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/Transform.h"
#include "Engine/UIParticleRenderer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

Color Tinted(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

ImageFill::Method FillOf(FillMethod method) {
    switch (method) {
        case FillMethod::Horizontal:
            return ImageFill::Method::Horizontal;
        case FillMethod::Vertical:
            return ImageFill::Method::Vertical;
        case FillMethod::Radial90:
            return ImageFill::Method::Radial90;
        case FillMethod::Radial180:
            return ImageFill::Method::Radial180;
        case FillMethod::Radial360:
            return ImageFill::Method::Radial360;
    }
    return ImageFill::Method::Whole;
}

// Horizontal and vertical placement of an alignment: 0 left / bottom, 0.5 centre, 1 right / top.
glm::vec2 AlignmentPoint(TextAlignment a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

// Sprites the scene names but nobody registered: said once each, drawn plain. A sprite is known
// by its name (or its set and index) and its object; the message is only put together the
// first time, so that a sprite missing every frame costs no allocation.
template <class Describe>
void WarnMissingSprite(std::string_view sprite, int index, const GameObject& go,
                       Describe describe) {
    struct Seen {
        std::string sprite;
        int index;
        std::string object;
    };
    static std::vector<Seen> warned;
    for (const Seen& w : warned)
        if (w.index == index && w.sprite == sprite && w.object == go.name()) return;
    warned.push_back({std::string(sprite), index, go.name()});
    Log::Warning("UI: no sprite " + describe() + "; drawn as a plain shape");
}

// Sorts in place, keeping equal elements in their order, without allocating.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i)
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j)
            std::swap(v[j], v[j - 1]);
}

}  // namespace

Rect UIDrawList::CanvasMap::Map(const Rect& r) const {
    const glm::vec2 a = origin + axisX * r.x + axisY * r.y;
    const glm::vec2 dx = axisX * r.width, dy = axisY * r.height;
    const glm::vec2 lo = glm::min(glm::min(a, a + dx), glm::min(a + dy, a + dx + dy));
    const glm::vec2 hi = glm::max(glm::max(a, a + dx), glm::max(a + dy, a + dx + dy));
    return Rect::MinMax(lo, hi);
}

void UIDrawList::Clear() {
    m_items.clear();
    m_text.clear();
    m_pieces.clear();
}

namespace {
bool Contains(const Rect& outer, const Rect& inner);
}

void UIDrawList::Build(const Scene& scene, const Camera* camera, const ScreenBatch& metrics) {
    Clear();
    m_metrics = &metrics;
    CollectCanvases(scene, camera);
    for (const RootCanvas& root : m_world)
        DrawCanvas(root);
    for (const RootCanvas& root : m_screen)
        DrawCanvas(root);
    m_metrics = nullptr;
    CutHiddenParts();
    const Rect screen{0.f, 0.f, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    for (UIDrawItem& item : m_items)
        item.veil = item.kind == UIDrawItem::Kind::Image && !item.sprite &&
                    item.fill.method == ImageFill::Method::Whole && item.color.a < 1.f &&
                    screen.width > 0.f && Contains(item.rect, screen);
}

namespace {

constexpr std::size_t kMaxPieces = 16;  // past that an item is drawn as cut so far

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
}
bool Contains(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && inner.max().x <= outer.max().x &&
           inner.max().y <= outer.max().y;
}

// Where a piece beside a hole stops: the rasteriser fills the pixels whose centres lie inside a
// rectangle, so the cut edges sit on whole pixels chosen to take every pixel the hole leaves,
// and, where the hole's edge lies on a pixel's centre (whichever way the rasteriser decides it),
// that pixel too: it is then drawn twice, and the opaque hole drawn later covers it.
constexpr float kEdgeMargin = 1.f / 64;
float EndBefore(float holeMin) {  // a piece below or left of the hole ends here
    return std::floor(holeMin + 0.5f + kEdgeMargin);
}
float StartAfter(float holeMax) {  // a piece above or right of the hole starts here
    return std::ceil(holeMax - 0.5f - kEdgeMargin);
}

// Adds to `out` the parts of `r` the hole leaves (up to four bands: below, above, then left and
// right between them); false, adding nothing, when the hole is too thin to cut on whole pixels.
bool Subtract(const Rect& r, const Rect& hole, std::vector<Rect>& out) {
    const glm::vec2 lo = r.min(), hi = r.max();
    const float y0 = hole.y > lo.y ? std::clamp(EndBefore(hole.y), lo.y, hi.y) : lo.y;
    const float y1 = hole.max().y < hi.y ? std::clamp(StartAfter(hole.max().y), lo.y, hi.y) : hi.y;
    const float x0 = hole.x > lo.x ? std::clamp(EndBefore(hole.x), lo.x, hi.x) : lo.x;
    const float x1 = hole.max().x < hi.x ? std::clamp(StartAfter(hole.max().x), lo.x, hi.x) : hi.x;
    if (y1 <= y0 || x1 <= x0) return false;
    if (y0 > lo.y) out.push_back(Rect::MinMax(lo, {hi.x, y0}));
    if (y1 < hi.y) out.push_back(Rect::MinMax({lo.x, y1}, hi));
    if (x0 > lo.x) out.push_back(Rect::MinMax({lo.x, y0}, {x0, y1}));
    if (x1 < hi.x) out.push_back(Rect::MinMax({x1, y0}, {hi.x, y1}));
    return true;
}

}  // namespace

void UIDrawList::CutHiddenParts() {
    m_opaque.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Opaque()) m_opaque.push_back(static_cast<std::uint32_t>(i));
    if (m_opaque.empty()) return;
    std::size_t nextOpaque = 0;  // the first opaque item after the current one
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        while (nextOpaque < m_opaque.size() && m_opaque[nextOpaque] <= i)
            ++nextOpaque;
        if (nextOpaque == m_opaque.size()) break;
        UIDrawItem& item = m_items[i];
        const bool image = item.kind == UIDrawItem::Kind::Image;
        const bool plain = image && !item.sprite && item.fill.method == ImageFill::Method::Whole;
        const std::size_t firstPiece = m_pieces.size();
        bool touched = false;
        for (std::size_t k = nextOpaque; k < m_opaque.size(); ++k) {
            const Rect& hole = m_items[m_opaque[k]].rect;
            if (!plain) {
                // A sprite or a partial fill is only left out when wholly hidden; text, whose
                // glyphs reach out of its box, is always drawn.
                if (image && Contains(hole, item.rect)) {
                    item.cut = true;
                    item.pieceCount = 0;
                    break;
                }
                continue;
            }
            if (!touched) {
                if (!Overlap(item.rect, hole)) continue;
                touched = true;
                m_pieces.push_back(item.rect);
            }
            // Cut every piece so far by the hole.
            m_scratch.clear();
            for (std::size_t p = firstPiece; p < m_pieces.size(); ++p)
                if (!Overlap(m_pieces[p], hole) || !Subtract(m_pieces[p], hole, m_scratch))
                    m_scratch.push_back(m_pieces[p]);
            if (m_scratch.size() > kMaxPieces) break;
            m_pieces.resize(firstPiece);
            m_pieces.insert(m_pieces.end(), m_scratch.begin(), m_scratch.end());
            if (m_pieces.size() == firstPiece) break;  // nothing left
        }
        if (touched) {
            item.cut = true;
            item.firstPiece = static_cast<std::uint32_t>(firstPiece);
            item.pieceCount = static_cast<std::uint32_t>(m_pieces.size() - firstPiece);
        }
    }
}

void UIDrawList::CollectCanvases(const Scene& scene, const Camera* camera) {
    m_world.clear();
    m_screen.clear();
    m_stack.clear();
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        m_stack.push_back(it->get());
    while (!m_stack.empty()) {
        const GameObject* go = m_stack.back();
        m_stack.pop_back();
        if (!go->activeInHierarchy()) continue;
        // The top canvas of a tree roots it, enabled or not; canvases below are elements.
        if (const Canvas* canvas = go->GetComponent<Canvas>()) {
            if (!canvas->enabled()) continue;
            RootCanvas root{canvas};
            if (canvas->space() == CanvasSpace::Screen) {
                const float s = canvas->scaleFactor();
                root.map.axisX = {s, 0.f};
                root.map.axisY = {0.f, s};
                m_screen.push_back(root);
                continue;
            }
            if (!camera) continue;
            const int layer = go->layer();
            if (layer < 0 || layer >= 32 || !((camera->cullingMask() >> layer) & 1u)) continue;
            const glm::mat4& m = go->transform().localToWorldMatrix();
            const glm::vec3 origin(m[3]);
            const glm::vec3 o = camera->WorldToScreenPoint(origin);
            if (o.z <= camera->nearClipPlane()) continue;
            // World canvases face the camera: their axes are the camera's right and up at the
            // canvas's own scale, so text, which is drawn upright on the screen, stays aligned
            // with the images beside it from any angle, and no label is ever seen from behind.
            const glm::quat view = camera->transform().rotation();
            const glm::vec3 right = view * glm::vec3(1.f, 0.f, 0.f);
            const glm::vec3 up = view * glm::vec3(0.f, 1.f, 0.f);
            const glm::vec3 x =
                camera->WorldToScreenPoint(origin + right * glm::length(glm::vec3(m[0])));
            const glm::vec3 y =
                camera->WorldToScreenPoint(origin + up * glm::length(glm::vec3(m[1])));
            root.map = {glm::vec2(o), glm::vec2(x) - glm::vec2(o), glm::vec2(y) - glm::vec2(o)};
            root.depth = o.z;
            m_world.push_back(root);
            continue;
        }
        for (auto it = go->children().rbegin(); it != go->children().rend(); ++it)
            m_stack.push_back(it->get());
    }
    // Stable insertion sorts: std::stable_sort takes a scratch buffer from the heap each frame,
    // and the lists are short and nearly in order from one frame to the next.
    InsertionSort(m_world,
                  [](const RootCanvas& a, const RootCanvas& b) { return a.depth > b.depth; });
    InsertionSort(m_screen, [](const RootCanvas& a, const RootCanvas& b) {
        return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    });
}

void UIDrawList::DrawCanvas(const RootCanvas& root) {
    const GameObject& go = root.canvas->gameObject();
    const GameObject* parent = go.parent();
    const GroupState state = ApplyGroups(go, parent ? EffectiveGroupState(*parent) : GroupState{});
    Visit(go, FrameOf(go), state, root);
}

void UIDrawList::Visit(const GameObject& go, const UIFrame& frame, const GroupState& state,
                       const RootCanvas& root) {
    if (state.alpha <= 0.f) return;  // a faded-out group hides everything below it
    const Rect rect = root.map.Map(frame.CanvasRect());
    for (const auto& c : go.components()) {
        if (!c->enabled()) continue;
        if (const auto* image = ComponentCast<const Image>(c.get())) {
            AddImage(*image, rect, state.alpha, go);
        } else if (const auto* label = ComponentCast<const Label>(c.get())) {
            AddLabel(*label, rect, root.map.FontScale() * std::abs(frame.scale.y), state.alpha, go);
        } else if (const auto* particles = ComponentCast<const UIParticleRenderer>(c.get())) {
            AddParticles(*particles, frame, state.alpha, root, go);
        }
    }
    for (const auto& child : go.children()) {
        if (!child->activeInHierarchy()) continue;
        Visit(*child, ChildFrame(frame, *child), ApplyGroups(*child, state), root);
    }
}

void UIDrawList::AddImage(const Image& image, const Rect& rect, float alpha, const GameObject& go) {
    UIDrawItem item;
    item.object = &go;
    item.rect = rect;
    item.color = Faded(image.color(), alpha);
    if (!image.sprite().empty()) {
        item.sprite = UISprites::Find(image.sprite());
        if (item.sprite)
            item.color = Tinted(item.color, item.sprite->color);
        else
            WarnMissingSprite(image.sprite(), -1, go,
                              [&] { return "\"" + image.sprite() + "\" (" + go.name() + ")"; });
    }
    if (image.type() == ImageType::Filled) {
        item.fill.method = FillOf(image.fillMethod());
        item.fill.amount = image.fillAmount();
        item.fill.origin = image.fillOrigin();
        item.fill.clockwise = image.fillClockwise();
        if (item.fill.amount <= 0.f) return;
    }
    if (item.color.a <= 0.f || rect.width <= 0.f || rect.height <= 0.f) return;
    m_items.push_back(item);
}

void UIDrawList::AddParticles(const UIParticleRenderer& renderer, const UIFrame& frame, float alpha,
                              const RootCanvas& root, const GameObject& go) {
    const ParticleSystem* system = go.GetComponent<ParticleSystem>();
    if (!system || !system->enabled() || system->particleCount() == 0) return;
    const UIParticleSpace space = UIParticleSpace::Of(go, frame);
    const UISprite* sprite = UISprites::Find(renderer.sprite);
    if (!sprite && !renderer.sprite.empty())
        WarnMissingSprite(renderer.sprite, -1, go,
                          [&] { return "\"" + renderer.sprite + "\" (" + go.name() + ")"; });
    const float side = space.CanvasScale();
    for (const Particle& p : system->particles()) {
        Color color = Faded(p.color, alpha);
        if (sprite) color = Tinted(color, sprite->color);
        const float size = p.size * side;
        if (color.a <= 0.f || !(size > 0.f)) continue;
        const glm::vec2 c = space.ToCanvas(p.position);
        UIDrawItem item;
        item.object = &go;
        item.rect = root.map.Map({c.x - size * 0.5f, c.y - size * 0.5f, size, size});
        item.color = color;
        item.sprite = sprite;
        m_items.push_back(item);
    }
}

glm::vec2 UIDrawList::MeasureRuns(const std::vector<TextRun>& runs, float size,
                                  const ScreenBatch& metrics) {
    const FontAtlas* font = metrics.font(FontWeight::Regular);
    const float lineHeight = font ? font->LineHeight(size) : size * 1.2f;
    float widest = 0.f, x = 0.f;
    int lines = 1;
    for (const TextRun& run : runs) {
        if (run.isSprite()) {
            x += size * kInlineSpriteScale;
            continue;
        }
        const FontWeight weight = run.bold ? FontWeight::Bold : FontWeight::Regular;
        std::string_view text = run.text;
        for (std::size_t br; (br = text.find('\n')) != std::string_view::npos;) {
            x += metrics.MeasureText(text.substr(0, br), size, weight).x;
            widest = std::max(widest, x);
            x = 0.f;
            ++lines;
            text.remove_prefix(br + 1);
        }
        if (!text.empty()) x += metrics.MeasureText(text, size, weight).x;
    }
    widest = std::max(widest, x);
    return {widest, size + static_cast<float>(lines - 1) * lineHeight};
}

namespace {

// Breaks a plain text at its spaces so that each line is at most `width` wide at `size` (a
// word wider than that stays on a line of its own).
std::string WrapWords(std::string_view text, float width, float size, FontWeight weight,
                      const ScreenBatch& metrics) {
    std::string out;
    std::string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && metrics.MeasureText(candidate, size, weight).x > width) {
            out += line;
            out += '\n';
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        if (end < text.size() && text[end] == '\n') {
            out += line;
            out += '\n';
            line.clear();
        }
        start = end + 1;
    }
    out += line;
    return out;
}

}  // namespace

UIDrawList::LabelFit UIDrawList::FitLabel(const Label& label, glm::vec2 box, float size,
                                          const ScreenBatch& metrics) {
    LabelFit fit;
    fit.size = size;
    const std::vector<TextRun>& runs = label.Runs();
    fit.extent = MeasureRuns(runs, size, metrics);
    if (!label.shrinkToFit() || !(size > 0.f) || !(box.x > 0.f) || !(box.y > 0.f)) return fit;
    const bool fits = fit.extent.x <= box.x && fit.extent.y <= box.y;
    if (fits) return fit;
    if (label.wrap() && runs.size() == 1 && !runs.front().isSprite()) {
        // The largest size at which the wrapped lines fit, to a hundredth of the size.
        const TextRun& run = runs.front();
        const FontWeight weight = run.bold ? FontWeight::Bold : FontWeight::Regular;
        std::vector<TextRun> wrapped(1, run);
        const auto tryAt = [&](float at) {
            wrapped.front().text = WrapWords(run.text, box.x, at, weight, metrics);
            const glm::vec2 extent = MeasureRuns(wrapped, at, metrics);
            return std::pair{extent.x <= box.x && extent.y <= box.y, extent};
        };
        float lo = 0.f, hi = size;
        if (auto [ok, extent] = tryAt(size); ok) {
            fit.wrapped = wrapped;
            fit.extent = extent;
            return fit;
        }
        for (int i = 0; i < 12; ++i) {
            const float mid = 0.5f * (lo + hi);
            (tryAt(mid).first ? lo : hi) = mid;
        }
        if (lo > 0.f) {
            auto [ok, extent] = tryAt(lo);
            fit.size = lo;
            fit.wrapped = wrapped;
            fit.extent = extent;
            return fit;
        }
    }
    // Text, sprites and line steps all grow in proportion to the size: one measure tells the
    // share that fits.
    float share = 1.f;
    if (fit.extent.x > box.x) share = std::min(share, box.x / fit.extent.x);
    if (fit.extent.y > box.y) share = std::min(share, box.y / fit.extent.y);
    fit.size = size * share;
    fit.extent *= share;
    return fit;
}

void UIDrawList::AddLabel(const Label& label, const Rect& rect, float scale, float alpha,
                          const GameObject& go) {
    float size = label.fontSize() * scale;
    if (!(size > 0.f) || label.text().empty()) return;
    const std::vector<TextRun>* shownRuns = &label.Runs();
    if (label.shrinkToFit()) {
        // Measured again only when the text, the box or the size changed.
        Label::FitCache& cache = label.fitCache();
        if (cache.boxWidth != rect.width || cache.boxHeight != rect.height || cache.size != size) {
            LabelFit fit = FitLabel(label, {rect.width, rect.height}, size, *m_metrics);
            cache.boxWidth = rect.width;
            cache.boxHeight = rect.height;
            cache.size = size;
            cache.scale = fit.size / size;
            cache.wrapped = std::move(fit.wrapped);
        }
        size *= cache.scale;
        if (!cache.wrapped.empty()) shownRuns = &cache.wrapped;
    }
    const std::vector<TextRun>& runs = *shownRuns;
    const FontAtlas* font = m_metrics->font(FontWeight::Regular);
    const float lineHeight = font ? font->LineHeight(size) : size * 1.2f;
    const float spriteSide = size * kInlineSpriteScale;

    // Pieces are added with x relative to their line's start, then moved once the line's width
    // is known.
    const std::size_t first = m_items.size();
    std::size_t lineStart = first;
    int lineCount = 1;
    float x = 0.f;
    const glm::vec2 align = AlignmentPoint(label.alignment());
    const auto endLine = [&] {
        for (std::size_t i = lineStart; i < m_items.size(); ++i)
            m_items[i].rect.x += rect.x + (rect.width - x) * align.x;
        lineStart = m_items.size();
        x = 0.f;
    };
    const auto addText = [&](const TextRun& run, std::string_view text) {
        if (text.empty()) return;
        UIDrawItem item;
        item.kind = UIDrawItem::Kind::Text;
        item.object = &go;
        item.color = Faded(run.color, alpha);
        item.weight = run.bold ? FontWeight::Bold : FontWeight::Regular;
        item.italic = run.italic;
        item.fontSize = size;
        const glm::vec2 box = m_metrics->MeasureText(text, size, item.weight);
        // y is the line's index until the block is placed.
        item.rect = {x, static_cast<float>(lineCount - 1), box.x, size};
        item.textOffset = static_cast<std::uint32_t>(m_text.size());
        item.textLength = static_cast<std::uint32_t>(text.size());
        m_text.append(text);
        x += box.x;
        if (item.color.a > 0.f) m_items.push_back(item);
    };
    for (const TextRun& run : runs) {
        if (run.isSprite()) {
            UIDrawItem item;
            item.object = &go;
            item.sprite = UISprites::FindInline(label.spriteAsset(), run.sprite);
            if (!item.sprite) {
                WarnMissingSprite(label.spriteAsset(), run.sprite, go, [&] {
                    return std::to_string(run.sprite) + " of \"" + label.spriteAsset() + "\" (" +
                           go.name() + ")";
                });
                item.sprite = UISprites::Find("circle");
            }
            item.color = item.sprite ? item.sprite->color : Color::White();
            item.color.a *= run.color.a * alpha;
            item.rect = {x, static_cast<float>(lineCount - 1), spriteSide, spriteSide};
            x += spriteSide;
            if (item.color.a > 0.f) m_items.push_back(item);
            continue;
        }
        std::string_view text = run.text;
        for (std::size_t br; (br = text.find('\n')) != std::string_view::npos;) {
            addText(run, text.substr(0, br));
            endLine();
            ++lineCount;
            text.remove_prefix(br + 1);
        }
        addText(run, text);
    }
    endLine();

    // The block: the first line's box top to the last line's box bottom.
    const float blockHeight = size + static_cast<float>(lineCount - 1) * lineHeight;
    const float top = rect.y + blockHeight + (rect.height - blockHeight) * align.y;
    for (std::size_t i = first; i < m_items.size(); ++i) {
        UIDrawItem& item = m_items[i];
        const float lineBottom = top - size - item.rect.y * lineHeight;
        item.rect.y = lineBottom + (size - item.rect.height) * 0.5f;
    }
}

}  // namespace Engine

namespace Engine {

void UIDrawList::GroupByRun() {
    const std::size_t n = m_items.size();
    m_order.clear();
    // What an item may touch: its rectangle; text's glyphs reach out of its box.
    m_bounds.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const UIDrawItem& item = m_items[i];
        Rect r = item.rect;
        if (item.kind == UIDrawItem::Kind::Text) {
            const float m = item.fontSize * 0.5f;
            r = Rect::MinMax(r.min() - glm::vec2(m), r.max() + glm::vec2(m));
        }
        m_bounds[i] = r;
    }
    // Between veils, greedily: the runs of the first waiting item's key, each item taken as
    // soon as no item still waiting before it overlaps it.
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start;
        while (end < n && !m_items[end].veil)
            ++end;
        m_pending.clear();
        for (std::size_t i = start; i < end; ++i)
            m_pending.push_back(static_cast<std::uint32_t>(i));
        while (!m_pending.empty()) {
            const std::uint32_t key = m_keys[m_pending.front()];
            std::size_t kept = 0;
            for (std::size_t p = 0; p < m_pending.size(); ++p) {
                const std::uint32_t i = m_pending[p];
                bool take = m_keys[i] == key;
                // The waiting items before it are m_pending[0, kept).
                for (std::size_t q = 0; take && q < kept; ++q)
                    if (Overlap(m_bounds[m_pending[q]], m_bounds[i])) take = false;
                if (take)
                    m_order.push_back(i);
                else
                    m_pending[kept++] = i;
            }
            m_pending.resize(kept);
        }
        if (end < n) m_order.push_back(static_cast<std::uint32_t>(end));  // the veil
        start = end + 1;
    }
}

}  // namespace Engine
