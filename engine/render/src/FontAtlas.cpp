/*
 * Turns a TrueType file into a one-channel atlas of signed distance glyphs with their boxes,
 * advances and kerning, and keeps the result on disk. Load reads the font, derives a key from its
 * bytes and the bake settings, and tries ReadCache; when that fails, Bake builds the atlas and
 * Serialize's bytes are written for the next run. Serialize and Deserialize must agree field by
 * field. Glyph, Kerning and Measure then work from the loaded tables, whose numbers are in pixels
 * at the bake size.
 */
#include "Engine/FontAtlas.h"

#include "Engine/Fingerprint.h"
#include "Engine/Log.h"
#include "Engine/UserCache.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Engine {

namespace {

// Below this limit a codepoint indexes m_direct, where -1 means no glyph; above it, as for 0x2026,
// m_sparse is searched.
constexpr char32_t kDirectLimit = 0x500;  // Latin, Greek and Cyrillic go in the direct table
constexpr char32_t kKernFirst = 32, kKernLast = 126;
// 126 - 32 + 1 = 95 characters, so the kerning table holds 95 x 95 = 9025 floats.
constexpr int kKernSpan = static_cast<int>(kKernLast - kKernFirst + 1);

// Both ends are included, so a single character has first equal to last.
struct Range {
    char32_t first, last;
};
// The table's bytes are hashed into the cache key, so editing it makes older files miss. Ranges
// must not overlap, or a character would be baked and packed twice.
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

// Decodes the character at pos and moves pos past it. The caller ensures pos < s.size(); pos then
// moves at least one byte even on bad input, so a loop over the string ends. For E2 82 AC the lead
// byte gives 2, then 2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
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
        // A stray continuation byte or an impossible lead byte costs one byte and one replacement
        // character.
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
            // Stops at the offending byte without consuming it: E2 41 42 gives 0xFFFD, and the
            // next call returns 0x41.
            pos += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += extra + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

namespace {

// Bumped whenever the bake below changes what it writes, so older cache files read as stale.
constexpr std::uint32_t kCacheVersion = 1;
constexpr char kCacheMagic[4] = {'I', 'A', 'F', 'A'};

using Engine::Fnv1a;

std::string Hex(std::uint64_t v) {
    // Sixteen digits and the terminator; zero padding keeps all results the same length.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(v));
    return out;
}

// One read of the whole file (a stream iterator costs more than the bake's cache saves).
template <class Bytes>
bool ReadWholeFile(const std::string& path, Bytes& out) {
    // Opened at the end, so tellg gives the size at once.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // tellg reports -1 when the stream has no position to give.
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    return static_cast<bool>(in) || size == 0;
}

// The largest cache file: a 1024 x 4096 atlas and its tables with room to spare.
constexpr std::uintmax_t kMaxCacheFile = 32u << 20;

// Reads a cache file; false when there is none. Anything there that is not a regular file of
// a plausible size (a FIFO would block the launch, a device never end) reads as empty, which
// no atlas deserializes from: it is said and replaced like a damaged file.
bool ReadCacheFile(const std::string& path, std::string& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    out.clear();
    if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kMaxCacheFile)
        return true;
    // The comma expression turns a failed read into an empty file, so no partial bytes are left in
    // out.
    return ReadWholeFile(path, out) || (out.clear(), true);
}

bool Finite(float v, float limit) {
    return std::isfinite(v) && std::fabs(v) <= limit;
}

// Appends plain values to a byte string, and reads them back with bounds checks.
struct Writer {
    std::string bytes;
    template <class T>
    void Put(const T& v) {
        // Values are stored as they lie in memory, so T must be trivially copyable, and a file
        // suits only builds with the same byte order and layout.
        bytes.append(reinterpret_cast<const char*>(&v), sizeof(T));
    }
    void PutBytes(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
};

struct Reader {
    const std::string& bytes;
    std::size_t pos = 0;
    template <class T>
    bool Get(T& v) {
        // pos never passes the end, so this subtraction cannot wrap, whereas pos plus a huge count
        // could.
        if (bytes.size() - pos < sizeof(T)) return false;
        std::memcpy(&v, bytes.data() + pos, sizeof(T));
        pos += sizeof(T);
        return true;
    }
    bool GetBytes(void* p, std::size_t n) {
        if (bytes.size() - pos < n) return false;
        if (n) std::memcpy(p, bytes.data() + pos, n);
        pos += n;
        return true;
    }
};

}  // namespace

std::string FontAtlas::DefaultCacheDirectory() {
    return UserCacheFolder("fonts");
}

bool FontAtlas::Load(const std::string& ttfPath, float bakeSize) {
    // An empty folder name means no cache: the font is baked on each call.
    return Load(ttfPath, bakeSize, std::string());
}

// The key names everything the atlas depends on: the font's bytes, the bake size, the
// character ranges and the format; the file is named after the key.
void FontAtlas::CacheEntryFor(const std::vector<unsigned char>& data, float bakeSize,
                              const std::string& cacheDir, std::string& key, std::string& file) {
    // The same clamp as in Bake, so sizes 4 and 8 both bake at 8 and share one cache file.
    const float size = std::clamp(bakeSize, 8.f, 128.f);
    key = "font " + Hex(Fnv1a(data.data(), data.size())) + " bytes " +
          std::to_string(data.size()) + " size " + std::to_string(size) + " ranges " +
          Hex(Fnv1a(kRanges, sizeof kRanges)) + " version " + std::to_string(kCacheVersion);
    // The file name is only a hash of the key. The full key is stored inside and compared by
    // Deserialize, so two keys with the same hash cannot swap atlases.
    file = cacheDir + "/" + Hex(Fnv1a(key.data(), key.size())) + ".sdf";
}

bool FontAtlas::ReadCache(const std::string& ttfPath, float bakeSize, const std::string& key,
                          const std::string& file) {
    std::string cached;
    if (!ReadCacheFile(file, cached)) return false;
    // The key holds the size to six decimals, so two very close sizes can share a key; the exact
    // comparison tells them apart.
    if (Deserialize(cached, key) && m_bakeSize == std::clamp(bakeSize, 8.f, 128.f)) {
        m_path = ttfPath;
        m_fromCache = true;
        return true;
    }
    // Deserialize fills members before it has checked everything, so a refused file leaves a
    // mixture. It has to be reset, because Bake appends to the glyph tables.
    Log::Warning("Font: ignoring a stale or damaged cache file " + file);
    *this = FontAtlas();
    return false;
}

bool FontAtlas::LoadFromCache(const std::string& ttfPath, float bakeSize,
                              const std::string& cacheDir) {
    *this = FontAtlas();
    std::vector<unsigned char> data;
    // The font file is still read in full, since its bytes are part of the key; what this call
    // avoids is the bake. Failure leaves the atlas empty.
    if (cacheDir.empty() || !ReadWholeFile(ttfPath, data)) return false;
    std::string key, file;
    CacheEntryFor(data, bakeSize, cacheDir, key, file);
    return ReadCache(ttfPath, bakeSize, key, file);
}

bool FontAtlas::Load(const std::string& ttfPath, float bakeSize, const std::string& cacheDir) {
    *this = FontAtlas();
    std::vector<unsigned char> data;
    if (!ReadWholeFile(ttfPath, data)) {
        Log::Error("Font: cannot read " + ttfPath);
        return false;
    }
    if (cacheDir.empty()) return Bake(data, ttfPath, bakeSize);
    std::string key, file;
    CacheEntryFor(data, bakeSize, cacheDir, key, file);
    if (ReadCache(ttfPath, bakeSize, key, file)) return true;
    if (!Bake(data, ttfPath, bakeSize)) return false;
    // From here on the atlas is usable, so cache trouble is a warning at most and Load still
    // returns true; the cost is another bake next time.
    if (!MakeOwnerOnlyDirectories(cacheDir)) {
        Log::Warning("Font: cannot create the cache folder " + cacheDir);
        return true;
    }
    // Written beside and renamed over, so a reader never sees half a file.
    const std::string temp = file + ".tmp" + std::to_string(::getpid());
    {
        // The process id in the name keeps two running games off each other's temporary file. The
        // enclosing braces close the stream, and so flush it, before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = Serialize(key);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            Log::Warning("Font: cannot write the cache file " + file);
            return true;
        }
    }
    ::chmod(temp.c_str(), 0600);
    if (std::rename(temp.c_str(), file.c_str()) != 0) std::remove(temp.c_str());
    return true;
}

// Writes the header, the key, the metrics, then each table behind its count. The atlas has no
// count, as width x height gives it. A change of order or type here needs the same change in
// Deserialize and a new kCacheVersion.
std::string FontAtlas::Serialize(const std::string& key) const {
    Writer w;
    w.PutBytes(kCacheMagic, 4);
    w.Put(kCacheVersion);
    w.Put(static_cast<std::uint32_t>(key.size()));
    w.PutBytes(key.data(), key.size());
    for (float f : {m_bakeSize, m_spread, m_ascent, m_descent, m_lineGap})
        w.Put(f);
    for (std::int32_t i : {m_atlasWidth, m_atlasHeight, m_fallback})
        w.Put(i);
    w.Put(static_cast<std::uint32_t>(m_glyphs.size()));
    w.PutBytes(m_glyphs.data(), m_glyphs.size() * sizeof(FontGlyph));
    w.Put(static_cast<std::uint32_t>(m_direct.size()));
    w.PutBytes(m_direct.data(), m_direct.size() * sizeof(std::int16_t));
    w.Put(static_cast<std::uint32_t>(m_sparse.size()));
    for (const auto& [cp, index] : m_sparse) {
        w.Put(static_cast<std::uint32_t>(cp));
        w.Put(index);
    }
    w.Put(static_cast<std::uint32_t>(m_kerning.size()));
    w.PutBytes(m_kerning.data(), m_kerning.size() * sizeof(float));
    w.PutBytes(m_atlas.data(), m_atlas.size());
    // The hash is taken before Put appends it, so it covers everything except itself, and
    // Deserialize finds it in the last 8 bytes.
    w.Put(Fnv1a(w.bytes.data(), w.bytes.size()));
    // A member of a local is not moved on return by itself; without std::move the whole atlas
    // would be copied.
    return std::move(w.bytes);
}

// Accepts only a file whose contents fit together. Counts are checked before the resize they feed,
// so a bad one cannot ask for huge memory, and indices are checked so that later lookups stay
// inside m_glyphs. On false the members may be partly filled, and the caller resets them.
bool FontAtlas::Deserialize(const std::string& bytes, const std::string& key) {
    // Four floats of texture coordinates, four of box and one advance, without padding: glyphs are
    // stored as one raw block.
    static_assert(sizeof(FontGlyph) == 9 * sizeof(float));
    if (bytes.size() < 8) return false;
    std::uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + bytes.size() - 8, 8);
    if (checksum != Fnv1a(bytes.data(), bytes.size() - 8)) return false;
    Reader r{bytes};
    char magic[4];
    std::uint32_t version = 0, keyLength = 0;
    if (!r.GetBytes(magic, 4) || std::memcmp(magic, kCacheMagic, 4) != 0) return false;
    if (!r.Get(version) || version != kCacheVersion) return false;
    if (!r.Get(keyLength) || keyLength != key.size()) return false;
    std::string storedKey(keyLength, '\0');
    if (!r.GetBytes(storedKey.data(), keyLength) || storedKey != key) return false;
    std::int32_t width = 0, height = 0, fallback = 0;
    if (!r.Get(m_bakeSize) || !r.Get(m_spread) || !r.Get(m_ascent) || !r.Get(m_descent) ||
        !r.Get(m_lineGap) || !r.Get(width) || !r.Get(height) || !r.Get(fallback))
        return false;
    std::uint32_t glyphs = 0, direct = 0, sparse = 0, kerning = 0;
    // Glyph indices are 16-bit signed, hence the limit; at least one glyph must exist for the
    // fallback.
    if (!r.Get(glyphs) || glyphs == 0 || glyphs > 0x7FFF) return false;
    m_glyphs.resize(glyphs);
    if (!r.GetBytes(m_glyphs.data(), glyphs * sizeof(FontGlyph))) return false;
    if (!r.Get(direct) || direct != kDirectLimit) return false;
    m_direct.resize(direct);
    if (!r.GetBytes(m_direct.data(), direct * sizeof(std::int16_t))) return false;
    for (std::int16_t i : m_direct)
        if (i < -1 || i >= static_cast<std::int32_t>(glyphs)) return false;
    // Bake adds one glyph for each sparse entry, so there cannot be more entries than glyphs.
    if (!r.Get(sparse) || sparse > glyphs) return false;
    m_sparse.resize(sparse);
    for (auto& [cp, index] : m_sparse) {
        std::uint32_t c = 0;
        if (!r.Get(c) || !r.Get(index) || index < 0 || index >= static_cast<std::int32_t>(glyphs))
            return false;
        cp = c;
    }
    // Glyph and HasGlyph use binary search here, which fails quietly on unsorted entries.
    if (!std::is_sorted(m_sparse.begin(), m_sparse.end())) return false;
    if (!r.Get(kerning) || kerning != static_cast<std::uint32_t>(kKernSpan * kKernSpan))
        return false;
    m_kerning.resize(kerning);
    if (!r.GetBytes(m_kerning.data(), kerning * sizeof(float))) return false;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || fallback < 0 ||
        fallback >= static_cast<std::int32_t>(glyphs))
        return false;
    m_atlas.resize(static_cast<std::size_t>(width) * height);
    if (!r.GetBytes(m_atlas.data(), m_atlas.size())) return false;
    // Only the checksum may remain; leftover bytes mean the sizes do not describe this file.
    if (r.pos != bytes.size() - 8) return false;
    // The numbers too are what a bake makes: the checksum only tells a torn or flipped file,
    // and anyone can recompute it. Text layout divides by the bake size and casts positions.
    if (!(m_bakeSize >= 8.f && m_bakeSize <= 128.f) || !(m_spread > 0.f && m_spread <= 64.f))
        return false;
    constexpr float kLimit = 1e4f;  // bake-size pixels, far beyond any glyph
    if (!Finite(m_ascent, kLimit) || !Finite(m_descent, kLimit) || !Finite(m_lineGap, kLimit))
        return false;
    for (const FontGlyph& g : m_glyphs) {
        // Written as a negated range test so that NaN, which fails both comparisons, is refused as
        // well.
        for (float uv : {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y})
            if (!(uv >= 0.f && uv <= 1.f)) return false;
        for (float v : {g.boxMin.x, g.boxMin.y, g.boxMax.x, g.boxMax.y, g.advance})
            if (!Finite(v, kLimit)) return false;
    }
    for (float k : m_kerning)
        if (!Finite(k, kLimit)) return false;
    m_atlasWidth = width;
    m_atlasHeight = height;
    m_fallback = fallback;
    return true;
}

// Expects an empty atlas, as it appends to m_glyphs and m_sparse; Load resets the object first.
// Each character gets a distance bitmap, the bitmaps are packed together, and then their texture
// coordinates are filled in.
bool FontAtlas::Bake(const std::vector<unsigned char>& data, const std::string& ttfPath,
                     float bakeSize) {
    stbtt_fontinfo info;
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        Log::Error("Font: not a TrueType font: " + ttfPath);
        return false;
    }
    m_path = ttfPath;
    m_bakeSize = std::clamp(bakeSize, 8.f, 128.f);
    // Scales the font so that ascent minus descent equals the bake size. With ascent 1900, descent
    // -500 and size 48 the scale is 48 / 2400 = 0.02, giving 38 and -10 pixels; the descent stays
    // negative.
    const float scale = stbtt_ScaleForPixelHeight(&info, m_bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    m_ascent = static_cast<float>(ascent) * scale;
    m_descent = static_cast<float>(descent) * scale;
    m_lineGap = static_cast<float>(gap) * scale;
    // A tenth of the bake size, rounded up, is the margin around each glyph and the reach of its
    // distances: size 48 gives 5, size 8 gives the minimum of 2.
    const int padding = std::max(2, static_cast<int>(std::ceil(m_bakeSize * 0.1f)));
    m_spread = static_cast<float>(padding);
    // The outline is stored as 128 and the value falls to 0 at the margin's edge: with a spread of
    // 5, each pixel outward takes off 25.6.
    const float distScale = 128.f / m_spread;

    // Keeps each bitmap until it is copied into the atlas. stb_truetype allocates them, so both
    // the success and the failure path have to free them.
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
            // The space is kept even when the font lacks it. As the first character of the first
            // range it is therefore always glyph 0.
            if (glyphIndex == 0 && cp != U' ') continue;  // the font lacks it
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
            int w = 0, h = 0, xoff = 0, yoff = 0;
            unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, glyphIndex, padding, 128,
                                                   distScale, &w, &h, &xoff, &yoff);
            FontGlyph g;
            g.advance = static_cast<float>(advance) * scale;
            // A glyph without an outline, such as the space, has no bitmap; it keeps its advance
            // and takes no room in the atlas.
            if (sdf) {
                // stb_truetype measures down from the baseline, the box measures up. With yoff -30
                // and height 40 the box runs from -10 to 30.
                g.boxMin = {static_cast<float>(xoff), -static_cast<float>(yoff + h)};
                g.boxMax = {static_cast<float>(xoff + w), -static_cast<float>(yoff)};
            }
            // The ranges hold 491 characters, far below what a 16-bit index can reach.
            const auto index = static_cast<std::int16_t>(m_glyphs.size());
            m_glyphs.push_back(g);
            if (cp < kDirectLimit)
                m_direct[cp] = index;
            else
                m_sparse.emplace_back(cp, index);
            // Added in step with m_glyphs, so entry i of baked, of rects and of m_glyphs is the
            // same character.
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
    // Tries heights 256, 512 and so on up to 4096, each time with a fresh packer, as a failed
    // attempt leaves its nodes used. The packer returns the rectangles in their given order, which
    // the copy below relies on.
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
    // Zero means far outside a glyph, so the gaps draw as nothing.
    m_atlas.assign(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; i < baked.size(); ++i) {
        const Baked& b = baked[i];
        if (!b.sdf) continue;
        const stbrp_rect& r = rects[i];
        // Copied row by row, since the bitmap's rows are b.w bytes long and the atlas rows are
        // width bytes long.
        for (int y = 0; y < b.h; ++y)
            std::memcpy(&m_atlas[static_cast<std::size_t>(r.y + y) * width + r.x],
                        b.sdf + static_cast<std::size_t>(y) * b.w, static_cast<std::size_t>(b.w));
        FontGlyph& g = m_glyphs[i];
        // The bitmap's first row is its top, so uvMin.y belongs to boxMax.y and uvMax.y to
        // boxMin.y. The texel of air is left out: x 100 and width 32 give 100 / 1024 to 132 /
        // 1024.
        g.uvMin = {static_cast<float>(r.x) / width, static_cast<float>(r.y) / height};
        g.uvMax = {static_cast<float>(r.x + b.w) / width, static_cast<float>(r.y + b.h) / height};
        stbtt_FreeSDF(b.sdf, nullptr);
    }

    // Without a question mark the fallback is glyph 0, the space.
    m_fallback = m_direct[U'?'] >= 0 ? m_direct[U'?'] : 0;
    // One row per left character: for A (65) and V (86) the entry is 33 x 95 + 54 = 3189.
    m_kerning.assign(static_cast<std::size_t>(kKernSpan) * kKernSpan, 0.f);
    for (char32_t a = kKernFirst; a <= kKernLast; ++a)
        for (char32_t b = kKernFirst; b <= kKernLast; ++b)
            m_kerning[(a - kKernFirst) * kKernSpan + (b - kKernFirst)] =
                static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a),
                                                                 static_cast<int>(b))) *
                scale;
    return true;
}

// Needs a loaded atlas, because the fallback is itself an entry of m_glyphs. An unknown character
// gets the fallback; HasGlyph tells the two cases apart.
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
    // The 0 in the pair is a filler; the comparison looks at the codepoint alone.
    return std::binary_search(m_sparse.begin(), m_sparse.end(),
                              std::pair<char32_t, std::int16_t>(cp, 0),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Gives pixels at the bake size, which the caller scales, and 0 for a pair with a character
// outside printable ASCII.
float FontAtlas::Kerning(char32_t left, char32_t right) const {
    if (left < kKernFirst || left > kKernLast || right < kKernFirst || right > kKernLast ||
        m_kerning.empty())
        return 0.f;
    return m_kerning[(left - kKernFirst) * kKernSpan + (right - kKernFirst)];
}

// Width is the widest line by advances and kerning, not by inked pixels. Height is one
// ascent-to-descent span plus a LineHeight for each further line, so a trailing newline adds a
// line. With a bake size of 48 and size 24 all table values are halved.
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
            // Zero means no left neighbour, so a line's first character is not kerned against the
            // line above.
            previous = 0;
            ++lines;
            continue;
        }
        if (previous) lineWidth += Kerning(previous, cp) * scale;
        lineWidth += Glyph(cp).advance * scale;
        previous = cp;
    }
    // The last line has no newline to record its width, so it is counted here.
    widest = std::max(widest, lineWidth);
    const float height =
        (m_ascent - m_descent) * scale + static_cast<float>(lines - 1) * LineHeight(size);
    return {widest, height};
}

}  // namespace Engine
