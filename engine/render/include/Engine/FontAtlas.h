#pragma once
// A font baked once into a signed-distance atlas with stb_truetype: crisp text at any size
// from one texture, with outlines for free. Covers Latin (with Latin-1 and Extended-A), Greek,
// Cyrillic and a few symbols; other characters draw as '?'. Sizes are pixel heights: ascent
// minus descent.
// Baking costs tens of milliseconds a font, so a baked atlas can be kept in a cache folder
// between runs, keyed by the font file's contents and the bake parameters.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

struct FontGlyph {
    glm::vec2 uvMin{0.f}, uvMax{0.f};    // in the atlas, v from the top row
    glm::vec2 boxMin{0.f}, boxMax{0.f};  // bake-size pixels from the pen on the baseline, y up
    float advance = 0.f;                 // bake-size pixels
};

class FontAtlas {
public:
    // Bakes the font file; false (with an error logged) when it cannot be read or parsed.
    bool Load(const std::string& ttfPath, float bakeSize = 40.f);
    // As Load, but first looks in `cacheDirectory` for an atlas baked from the same font file
    // contents with the same parameters, and writes one there after baking. A cache file that
    // cannot be read, is corrupt or belongs to other contents is ignored and replaced; the
    // folder is created owner-only. An empty directory means no cache.
    bool Load(const std::string& ttfPath, float bakeSize, const std::string& cacheDirectory);
    // Load's first half: the atlas from `cacheDirectory` when a sound one for the font file's
    // contents and these parameters is there (a damaged one is said, as Load says it); false,
    // baking nothing, otherwise.
    bool LoadFromCache(const std::string& ttfPath, float bakeSize,
                       const std::string& cacheDirectory);
    // True when the last Load took the atlas from the cache.
    bool loadedFromCache() const { return m_fromCache; }
    // $XDG_CACHE_HOME/idle-arcade/fonts, else ~/.cache/idle-arcade/fonts; empty when neither
    // is known.
    static std::string DefaultCacheDirectory();
    bool loaded() const { return !m_glyphs.empty(); }
    const std::string& path() const { return m_path; }

    // The atlas: one byte a texel, 0.5 (128) on the outline, larger inside.
    int atlasWidth() const { return m_atlasWidth; }
    int atlasHeight() const { return m_atlasHeight; }
    const std::vector<std::uint8_t>& atlasPixels() const { return m_atlas; }
    // Pixels at bake size that the distance covers on either side of the outline.
    float spread() const { return m_spread; }

    float bakeSize() const { return m_bakeSize; }
    // At a pixel height `size`: above the baseline, below it (negative), line to line.
    float Ascent(float size) const { return m_ascent * size / m_bakeSize; }
    float Descent(float size) const { return m_descent * size / m_bakeSize; }
    float LineHeight(float size) const {
        return (m_ascent - m_descent + m_lineGap) * size / m_bakeSize;
    }

    // A character's glyph; the '?' glyph for one the atlas lacks.
    const FontGlyph& Glyph(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const;
    // Extra advance between two characters, bake-size pixels (Latin letters only).
    float Kerning(char32_t left, char32_t right) const;

    // Width of the widest line and height of all lines ("\n" breaks lines).
    glm::vec2 Measure(std::string_view utf8, float size) const;
    // Calls emit(glyph, min, max, pen) for each visible character with its quad in pixels and
    // the pen on its line's baseline; the origin is the first line's baseline at the left, y
    // up, later lines go down.
    template <class Emit>
    void Layout(std::string_view utf8, float size, Emit&& emit) const;

    // Reads one character at `pos` and moves past it; malformed bytes read as U+FFFD.
    static char32_t NextCodepoint(std::string_view utf8, std::size_t& pos);

private:
    bool Bake(const std::vector<unsigned char>& data, const std::string& ttfPath, float bakeSize);
    static void CacheEntryFor(const std::vector<unsigned char>& data, float bakeSize,
                              const std::string& cacheDir, std::string& key, std::string& file);
    bool ReadCache(const std::string& ttfPath, float bakeSize, const std::string& key,
                   const std::string& file);
    std::string Serialize(const std::string& key) const;
    bool Deserialize(const std::string& bytes, const std::string& key);

    std::string m_path;
    bool m_fromCache = false;
    float m_bakeSize = 40.f;
    float m_spread = 4.f;
    float m_ascent = 0.f, m_descent = 0.f, m_lineGap = 0.f;
    int m_atlasWidth = 0, m_atlasHeight = 0;
    std::vector<std::uint8_t> m_atlas;
    std::vector<FontGlyph> m_glyphs;
    std::vector<std::int16_t> m_direct;  // glyph index for codepoints below its size, -1 none
    std::vector<std::pair<char32_t, std::int16_t>> m_sparse;  // sorted, for the rest
    std::vector<float> m_kerning;                             // printable ASCII pairs
    int m_fallback = 0;
};

template <class Emit>
void FontAtlas::Layout(std::string_view utf8, float size, Emit&& emit) const {
    if (!loaded()) return;
    const float scale = size / m_bakeSize;
    glm::vec2 pen(0.f);
    char32_t previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            pen = {0.f, pen.y - LineHeight(size)};
            previous = 0;
            continue;
        }
        if (previous) pen.x += Kerning(previous, cp) * scale;
        const FontGlyph& g = Glyph(cp);
        if (g.boxMax.x > g.boxMin.x) emit(g, pen + g.boxMin * scale, pen + g.boxMax * scale, pen);
        pen.x += g.advance * scale;
        previous = cp;
    }
}

}  // namespace Engine
