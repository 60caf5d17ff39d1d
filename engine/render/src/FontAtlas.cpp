#include "Engine/FontAtlas.h"

#include "Engine/Log.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine {

namespace {

constexpr char32_t kDirectLimit = 0x500;  // Latin, Greek and Cyrillic go in the direct table
constexpr char32_t kKernFirst = 32, kKernLast = 126;
constexpr int kKernSpan = static_cast<int>(kKernLast - kKernFirst + 1);

struct Range {
    char32_t first, last;
};
constexpr Range kRanges[] = {
    {0x20, 0x7E},    // ASCII
    {0xA0, 0xFF},    // Latin-1
    {0x100, 0x17F},  // Latin Extended-A
    {0x391, 0x3C9},  // Greek
    {0x400, 0x45F},  // Cyrillic
    {0x2013, 0x2014}, {0x2018, 0x201E}, {0x2022, 0x2022}, {0x2026, 0x2026},
    {0x20AC, 0x20AC}, {0x2190, 0x2193}, {0x2605, 0x2606}, {0x2713, 0x2713},
};

}  // namespace

char32_t FontAtlas::NextCodepoint(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + extra >= s.size()) {  // cut short at the end
        pos = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(pos + k);
        if ((b & 0xC0) != 0x80) {
            pos += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += extra + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

bool FontAtlas::Load(const std::string& ttfPath, float bakeSize) {
    *this = FontAtlas();
    std::ifstream in(ttfPath, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot read " + ttfPath);
        return false;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        Log::Error("Font: not a TrueType font: " + ttfPath);
        return false;
    }
    m_path = ttfPath;
    m_bakeSize = std::clamp(bakeSize, 8.f, 128.f);
    const float scale = stbtt_ScaleForPixelHeight(&info, m_bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    m_ascent = static_cast<float>(ascent) * scale;
    m_descent = static_cast<float>(descent) * scale;
    m_lineGap = static_cast<float>(gap) * scale;
    const int padding = std::max(2, static_cast<int>(std::ceil(m_bakeSize * 0.1f)));
    m_spread = static_cast<float>(padding);
    const float distScale = 128.f / m_spread;

    struct Baked {
        char32_t cp;
        unsigned char* sdf;
        int w, h;
    };
    std::vector<Baked> baked;
    m_direct.assign(kDirectLimit, -1);
    for (const Range& r : kRanges) {
        for (char32_t cp = r.first; cp <= r.last; ++cp) {
            const int glyphIndex = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            if (glyphIndex == 0 && cp != U' ') continue;  // the font lacks it
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
            int w = 0, h = 0, xoff = 0, yoff = 0;
            unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, glyphIndex, padding, 128,
                                                   distScale, &w, &h, &xoff, &yoff);
            FontGlyph g;
            g.advance = static_cast<float>(advance) * scale;
            if (sdf) {
                g.boxMin = {static_cast<float>(xoff), -static_cast<float>(yoff + h)};
                g.boxMax = {static_cast<float>(xoff + w), -static_cast<float>(yoff)};
            }
            const auto index = static_cast<std::int16_t>(m_glyphs.size());
            m_glyphs.push_back(g);
            if (cp < kDirectLimit)
                m_direct[cp] = index;
            else
                m_sparse.emplace_back(cp, index);
            baked.push_back({cp, sdf, w, h});
        }
    }
    std::sort(m_sparse.begin(), m_sparse.end());

    // Packs the distance bitmaps, growing the atlas until they fit. One texel of air between
    // glyphs keeps filtering from bleeding.
    std::vector<stbrp_rect> rects(baked.size());
    for (std::size_t i = 0; i < baked.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = baked[i].sdf ? baked[i].w + 1 : 0;
        rects[i].h = baked[i].sdf ? baked[i].h + 1 : 0;
    }
    int width = 1024, height = 256;
    for (;; height *= 2) {
        stbrp_context ctx;
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
        stbrp_init_target(&ctx, width, height, nodes.data(), width);
        if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) break;
        if (height >= 4096) {
            Log::Error("Font: the glyphs do not fit a 1024 x 4096 atlas: " + ttfPath);
            for (auto& b : baked)
                stbtt_FreeSDF(b.sdf, nullptr);
            *this = FontAtlas();
            return false;
        }
    }
    m_atlasWidth = width;
    m_atlasHeight = height;
    m_atlas.assign(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; i < baked.size(); ++i) {
        const Baked& b = baked[i];
        if (!b.sdf) continue;
        const stbrp_rect& r = rects[i];
        for (int y = 0; y < b.h; ++y)
            std::memcpy(&m_atlas[static_cast<std::size_t>(r.y + y) * width + r.x],
                        b.sdf + static_cast<std::size_t>(y) * b.w, static_cast<std::size_t>(b.w));
        FontGlyph& g = m_glyphs[i];
        g.uvMin = {static_cast<float>(r.x) / width, static_cast<float>(r.y) / height};
        g.uvMax = {static_cast<float>(r.x + b.w) / width, static_cast<float>(r.y + b.h) / height};
        stbtt_FreeSDF(b.sdf, nullptr);
    }

    m_fallback = m_direct[U'?'] >= 0 ? m_direct[U'?'] : 0;
    m_kerning.assign(static_cast<std::size_t>(kKernSpan) * kKernSpan, 0.f);
    for (char32_t a = kKernFirst; a <= kKernLast; ++a)
        for (char32_t b = kKernFirst; b <= kKernLast; ++b)
            m_kerning[(a - kKernFirst) * kKernSpan + (b - kKernFirst)] =
                static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a),
                                                                 static_cast<int>(b))) *
                scale;
    return true;
}

const FontGlyph& FontAtlas::Glyph(char32_t cp) const {
    if (cp < kDirectLimit) {
        const auto i = m_direct.empty() ? -1 : m_direct[cp];
        return m_glyphs[i >= 0 ? i : m_fallback];
    }
    auto it = std::lower_bound(m_sparse.begin(), m_sparse.end(), cp,
                               [](const auto& e, char32_t c) { return e.first < c; });
    if (it != m_sparse.end() && it->first == cp) return m_glyphs[it->second];
    return m_glyphs[m_fallback];
}

bool FontAtlas::HasGlyph(char32_t cp) const {
    if (!loaded()) return false;
    if (cp < kDirectLimit) return m_direct[cp] >= 0;
    return std::binary_search(m_sparse.begin(), m_sparse.end(),
                              std::pair<char32_t, std::int16_t>(cp, 0),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    if (left < kKernFirst || left > kKernLast || right < kKernFirst || right > kKernLast ||
        m_kerning.empty())
        return 0.f;
    return m_kerning[(left - kKernFirst) * kKernSpan + (right - kKernFirst)];
}

glm::vec2 FontAtlas::Measure(std::string_view utf8, float size) const {
    if (!loaded() || utf8.empty()) return glm::vec2(0.f);
    const float scale = size / m_bakeSize;
    float lineWidth = 0.f, widest = 0.f;
    int lines = 1;
    char32_t previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            widest = std::max(widest, lineWidth);
            lineWidth = 0.f;
            previous = 0;
            ++lines;
            continue;
        }
        if (previous) lineWidth += Kerning(previous, cp) * scale;
        lineWidth += Glyph(cp).advance * scale;
        previous = cp;
    }
    widest = std::max(widest, lineWidth);
    const float height =
        (m_ascent - m_descent) * scale + static_cast<float>(lines - 1) * LineHeight(size);
    return {widest, height};
}

}  // namespace Engine
