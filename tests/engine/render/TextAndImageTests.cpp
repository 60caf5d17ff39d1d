/*
 * Checks text, images and timing on the CPU: a font is baked into an atlas, measured, cached on
 * disk and turned into screen quads, and there are smaller checks of frame timing, PNG files and a
 * striped texture. One static font, baked on first use, serves the fixtures and is also the
 * reference that a cached atlas must equal. The cache tests work in folders of their own under the
 * temp directory and follow one cycle: load to create the cache file, spoil it, load again, then
 * compare with the first bake. Log messages are captured to show that bad input is reported.
 */
#include "Engine/Bitmap.h"
#include "Engine/Fingerprint.h"
#include "Engine/FontAtlas.h"
#include "Engine/FrameStats.h"
#include "Engine/Log.h"
#include "Engine/ProceduralTextures.h"
#include "Engine/Renderer.h"
#include "Engine/ScreenBatch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace Engine;

namespace {

const std::string kFontDir = Renderer::kDefaultFontDirectory;

// The font sits in a function-local static, so it is baked once per process and then shared; tests
// get it as const or by pointer and must not reload it. A failed load is not reported inside the
// lambda but by the assertion in SetUp, which keeps the test body from running.
struct FontFixture : ::testing::Test {
    static FontAtlas& Font() {
        static FontAtlas font = [] {
            FontAtlas f;
            f.Load(kFontDir + "/DejaVuSans.ttf");
            return f;
        }();
        return font;
    }
    void SetUp() override { ASSERT_TRUE(Font().loaded()); }
};

TEST_F(FontFixture, MeasuresLinesAtTheAskedSize) {
    const FontAtlas& f = Font();
    const glm::vec2 one = f.Measure("Coins", 20.f);
    const glm::vec2 two = f.Measure("Coins", 40.f);
    EXPECT_NEAR(two.x, one.x * 2.f, 1e-3f);
    EXPECT_NEAR(one.y, 20.f, 0.5f);  // a pixel height: ascent minus descent
    EXPECT_GT(f.Measure("Coins 120", 20.f).x, one.x);
    // The width of a text with breaks is that of its widest line, here the first. The height is
    // one pixel height plus one LineHeight for the break, not two LineHeights.
    const glm::vec2 lines = f.Measure("wide line\nab", 20.f);
    EXPECT_NEAR(lines.x, f.Measure("wide line", 20.f).x, 1e-4f);
    EXPECT_NEAR(lines.y, 20.f + f.LineHeight(20.f), 0.5f);
    EXPECT_EQ(f.Measure("", 20.f), glm::vec2(0.f));
}

TEST_F(FontFixture, CoversAccentedAndCyrillicTextAndFallsBackForTheRest) {
    const FontAtlas& f = Font();
    for (char32_t cp : {U'é', U'ß', U'Ж', U'€', U'…'})
        EXPECT_TRUE(f.HasGlyph(cp)) << int(cp);
    EXPECT_FALSE(f.HasGlyph(U'漢'));
    // Comparing addresses shows that a missing character yields the very entry of the question
    // mark, so callers of Glyph need no check of their own.
    EXPECT_EQ(&f.Glyph(U'漢'), &f.Glyph(U'?'));
    // Kerning pulls "AV" closer than its two advances.
    EXPECT_LT(f.Kerning(U'A', U'V'), 0.f);
}

TEST(FontAtlas, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    };
    // In the last case 0xE2 announces three bytes, but 0x28 cannot continue it. The lead byte
    // alone is replaced, decoding resumes at 0x28, which is a plain parenthesis, and the stray
    // 0xA1 becomes a second replacement. The literal after 0xFF is split because the compiler
    // would otherwise read the letter a as one more hex digit.
    const Case cases[] = {
        {"Ab", {U'A', U'b'}},
        {"\xC3\xA9t\xC3\xA9", {U'é', U't', U'é'}},
        {"\xE2\x82\xAC", {U'€'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xFF"
         "a",
         {0xFFFD, U'a'}},
        {"\xC3", {0xFFFD}},                        // cut short
        {"\xE2\x28\xA1", {0xFFFD, U'(', 0xFFFD}},  // a bad continuation byte
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // The loop has no step of its own: NextCodepoint moves i past what it consumed. It must
        // advance by at least one byte even on malformed input, or this loop would never end.
        for (std::size_t i = 0; i < c.text.size();)
            got.push_back(FontAtlas::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(FontAtlas, AMissingOrBrokenFileIsAClearError) {
    ScopedLogCapture log;
    FontAtlas f;
    EXPECT_FALSE(f.Load("/nonexistent/Font.ttf"));
    EXPECT_FALSE(f.loaded());
    const std::string junk = ::testing::TempDir() + "/junk.ttf";
    {
        std::FILE* out = std::fopen(junk.c_str(), "wb");
        std::fputs("not a font", out);
        std::fclose(out);
    }
    EXPECT_FALSE(f.Load(junk));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Font: cannot read /nonexistent/Font.ttf"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Font: not a TrueType font: " + junk));
    // A font whose loads both failed still answers a measurement, with zero size.
    EXPECT_EQ(f.Measure("x", 10.f), glm::vec2(0.f));
}

// The cache folder of one test, empty at the start.
std::string FreshCacheDir(const std::string& name) {
    // The returned folder does not exist yet, and neither do its two parents, so the load has to
    // create the whole chain. Removal starts at the top folder, which also clears what an earlier
    // run left behind.
    const std::string dir = ::testing::TempDir() + "/font-cache-" + name + "/nested/fonts";
    std::filesystem::remove_all(::testing::TempDir() + "/font-cache-" + name);
    return dir;
}

// The floats are compared exactly, without a tolerance: a cached atlas has to give back the same
// values as the bake, not close ones. The sample text mixes accented, Cyrillic and currency
// characters, and one absent character checks that gaps survive too.
void ExpectSameAtlas(const FontAtlas& a, const FontAtlas& b) {
    EXPECT_EQ(a.atlasWidth(), b.atlasWidth());
    EXPECT_EQ(a.atlasHeight(), b.atlasHeight());
    EXPECT_TRUE(a.atlasPixels() == b.atlasPixels());
    EXPECT_EQ(a.spread(), b.spread());
    EXPECT_EQ(a.LineHeight(20.f), b.LineHeight(20.f));
    EXPECT_EQ(a.Measure("AVé Ж€ x", 20.f), b.Measure("AVé Ж€ x", 20.f));
    EXPECT_EQ(a.Kerning(U'A', U'V'), b.Kerning(U'A', U'V'));
    EXPECT_EQ(a.HasGlyph(U'漢'), b.HasGlyph(U'漢'));
    for (char32_t cp : {U'A', U'é', U'Ж', U'€', U'?'}) {
        EXPECT_EQ(a.Glyph(cp).uvMin, b.Glyph(cp).uvMin) << int(cp);
        EXPECT_EQ(a.Glyph(cp).boxMax, b.Glyph(cp).boxMax) << int(cp);
        EXPECT_EQ(a.Glyph(cp).advance, b.Glyph(cp).advance) << int(cp);
    }
}

TEST(FontAtlasCache, ASecondLoadReadsTheBakedAtlasBackUnchanged) {
    const std::string dir = FreshCacheDir("reload");
    FontAtlas baked, cached;
    ASSERT_TRUE(baked.Load(kFontDir + "/DejaVuSans.ttf", 40.f, dir));
    EXPECT_FALSE(baked.loadedFromCache());
    // The folders it made are the owner's alone.
    const auto perms = std::filesystem::status(dir).permissions();
    // Masking keeps just the group and other bits, so the owner's own permissions are not pinned
    // here.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    ASSERT_TRUE(cached.Load(kFontDir + "/DejaVuSans.ttf", 40.f, dir));
    EXPECT_TRUE(cached.loadedFromCache());
    ExpectSameAtlas(baked, cached);
    // The shared font is loaded without naming a size, so this comparison also ties the default
    // bake size to the 40 used here.
    ExpectSameAtlas(FontFixture::Font(), cached);  // the same as baking without a cache

    // Another size or another font is its own entry, never the first one's.
    FontAtlas smaller, bold;
    ASSERT_TRUE(smaller.Load(kFontDir + "/DejaVuSans.ttf", 24.f, dir));
    EXPECT_FALSE(smaller.loadedFromCache());
    EXPECT_NE(smaller.atlasPixels(), cached.atlasPixels());
    ASSERT_TRUE(bold.Load(kFontDir + "/DejaVuSans-Bold.ttf", 40.f, dir));
    EXPECT_FALSE(bold.loadedFromCache());
}

TEST(FontAtlasCache, ADamagedOrForeignCacheFileIsRebuiltNotTrusted) {
    const std::string dir = FreshCacheDir("damaged");
    FontAtlas reference;
    ASSERT_TRUE(reference.Load(kFontDir + "/DejaVuSans.ttf", 40.f, dir));
    std::filesystem::path file;
    // A single load has filled the folder, so the loop finds one file, and its name need not be
    // known here.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        file = e.path();
    ASSERT_FALSE(file.empty());
    const auto original = std::filesystem::file_size(file);

    // Each damage is written over the cache file, then a load must bake afresh and repair it.
    using Damage = void (*)(const std::filesystem::path&, std::uintmax_t);
    const std::pair<const char*, Damage> damages[] = {
        {"cut short", [](const std::filesystem::path& f,
                         std::uintmax_t size) { std::filesystem::resize_file(f, size / 2); }},
        {"empty", [](const std::filesystem::path& f,
                     std::uintmax_t) { std::filesystem::resize_file(f, 0); }},
        {"one byte flipped",
         [](const std::filesystem::path& f, std::uintmax_t size) {
             std::FILE* io = std::fopen(f.c_str(), "r+b");
             std::fseek(io, static_cast<long>(size / 3), SEEK_SET);
             const int c = std::fgetc(io);
             // Reading the byte moved the position on by one, so it is set back to overwrite the
             // same byte. C also requires a repositioning between a read and a write on one update
             // stream.
             std::fseek(io, static_cast<long>(size / 3), SEEK_SET);
             // XOR with a nonzero value is certain to change the byte while the file keeps its
             // length, so a size check alone could not notice this damage.
             std::fputc(c ^ 0x5A, io);
             std::fclose(io);
         }},
        {"garbage", [](const std::filesystem::path& f, std::uintmax_t) {
             std::FILE* out = std::fopen(f.c_str(), "wb");
             std::fputs("IAFA\x01\x00\x00\x00\xff\xff\xff\xff junk", out);
             std::fclose(out);
         }}};
    // Every pass relies on the one before: its load has rewritten the file, so damages do not pile
    // up and the original size stays valid. The log capture is made anew in each pass, so an
    // earlier warning cannot satisfy a later check.
    for (const auto& [what, damage] : damages) {
        damage(file, original);
        ScopedLogCapture log;
        FontAtlas f;
        ASSERT_TRUE(f.Load(kFontDir + "/DejaVuSans.ttf", 40.f, dir)) << what;
        EXPECT_FALSE(f.loadedFromCache()) << what;
        EXPECT_TRUE(log->Contains(LogLevel::Warning,
                                  "Font: ignoring a stale or damaged cache file " + file.string()))
            << what;
        ExpectSameAtlas(reference, f);
        EXPECT_EQ(std::filesystem::file_size(file), original) << what;  // written anew
    }
    // A font file that is not a font fails as it does without a cache, and leaves none.
    const std::string junk = ::testing::TempDir() + "/junk-cache.ttf";
    {
        std::FILE* out = std::fopen(junk.c_str(), "wb");
        std::fputs("not a font", out);
        std::fclose(out);
    }
    ScopedLogCapture log;
    FontAtlas f;
    EXPECT_FALSE(f.Load(junk, 40.f, dir));
    // The count is still one: the rebuilds replaced the file in place of adding others, and the
    // failed font added nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
}

// A number of the cache file set to `value` and the checksum recomputed, as anyone can: the
// file passes every check a checksum makes and only its numbers tell. `at` counts from the
// first number after the key (bake size, spread, ascent, descent, line gap, width, ...).
void ForgeCacheNumber(const std::filesystem::path& file, std::size_t at, const void* value) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The key's length is stored at byte 8 and the key itself starts at byte 12, so the numbers
    // begin at 12 plus that length. With at = 16 the fifth four-byte number is overwritten, the
    // line gap.
    std::uint32_t keyLength = 0;
    std::memcpy(&keyLength, bytes.data() + 8, 4);
    std::memcpy(bytes.data() + 12 + keyLength + at, value, 4);
    // The last eight bytes hold the checksum of everything before them. It has to be computed
    // after the new value is in place, or the file would be rejected for its checksum and the
    // number would go untested.
    const std::uint64_t sum = Fnv1a(bytes.data(), bytes.size() - 8);
    std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the caller loads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FontAtlasCache, AForgedCacheFileIsRebuiltAndAFifoNeverBlocks) {
    const std::string dir = FreshCacheDir("forged");
    FontAtlas reference;
    ASSERT_TRUE(reference.Load(kFontDir + "/DejaVuSans.ttf", 40.f, dir));
    std::filesystem::path file;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        file = e.path();
    const auto original = std::filesystem::file_size(file);
    const float nan = std::numeric_limits<float>::quiet_NaN(), zero = 0.f, huge = 1e30f;
    const std::int32_t glyphsPastFallback = 1 << 20;
    // The value is an untyped pointer because floats and an integer are both forged; what it
    // points to must be four bytes wide, as that is what gets copied.
    struct Forgery {
        const char* what;
        std::size_t at;
        const void* value;
    };
    const Forgery forgeries[] = {
        {"a zero bake size", 0, &zero},      {"a NaN spread", 4, &nan},
        {"a huge ascent", 8, &huge},         {"a NaN line gap", 16, &nan},
        {"a fallback past the glyphs", 28, &glyphsPastFallback},
        {"a NaN in the first glyph", 36, &nan},
    };
    // As with the damages, each load repairs the file, so the next forgery starts from a good one
    // and changes a single number.
    for (const Forgery& f : forgeries) {
        ForgeCacheNumber(file, f.at, f.value);
        ScopedLogCapture log;
        FontAtlas font;
        ASSERT_TRUE(font.Load(kFontDir + "/DejaVuSans.ttf", 40.f, dir)) << f.what;
        EXPECT_FALSE(font.loadedFromCache()) << f.what;
        EXPECT_TRUE(log->Contains(LogLevel::Warning,
                                  "Font: ignoring a stale or damaged cache file " + file.string()))
            << f.what;
        ExpectSameAtlas(reference, font);
    }
    // A FIFO would block the open until a writer came; it is passed over and replaced.
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    FontAtlas font;
    ASSERT_TRUE(font.Load(kFontDir + "/DejaVuSans.ttf", 40.f, dir));
    EXPECT_FALSE(font.loadedFromCache());
    // The path must now name an ordinary file, which shows that the FIFO was replaced and not
    // written into.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(std::filesystem::file_size(file), original);
}

// Each test gets a new batch, while the font behind it is the shared one, which outlives the
// batch's pointer to it. Texture 7 marks text commands, distinct from the images' 3 and the plain
// rectangles.
struct BatchFixture : FontFixture {
    ScreenBatch batch;
    void SetUp() override {
        FontFixture::SetUp();
        batch.SetFont(FontWeight::Regular, &Font(), TextureId{7});
    }
};

TEST_F(BatchFixture, QuadsShareACommandUntilTheTextureChanges) {
    batch.FillRect({0, 0}, {10, 10}, Color::White());
    batch.FillRect({20, 0}, {10, 10}, Color::Black());
    batch.DrawImage({0, 0}, {5, 5}, TextureId{3});
    batch.DrawText({0, 0}, "Hi", 20.f, Color::White());
    batch.FillRect({0, 0}, {1, 1}, Color::White());
    // The two rectangles merge into one command of 12 vertices; the image, the text and the last
    // rectangle each start another. The last one uses the same texture as the first two but is not
    // joined to them, since that would draw it beneath the image and text. In vertices: 12 + 6 +
    // 12 + 6 = 36.
    ASSERT_EQ(batch.commands().size(), 4u);
    EXPECT_EQ(batch.commands()[0].vertexCount, 12u);
    EXPECT_EQ(batch.commands()[1].texture, TextureId{3});
    EXPECT_EQ(batch.commands()[2].texture, TextureId{7});
    EXPECT_EQ(batch.commands()[2].vertexCount, 12u);  // two glyphs
    EXPECT_EQ(batch.vertices().size(), 6u * 6u);
    batch.Clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(batch.commands().empty());
}

TEST_F(BatchFixture, NothingToShowDrawsNothing) {
    batch.FillRect({0, 0}, {0, 10}, Color::White());
    batch.FillRect({0, 0}, {10, 10}, Color::Clear());
    ImageFill empty;
    empty.method = ImageFill::Method::Radial360;
    empty.amount = 0.f;
    batch.DrawImage({0, 0}, {10, 10}, TextureId{}, Color::White(), empty);
    // NaN compares false with everything, so a plain check for amount <= 0 would let it pass; it
    // must draw nothing as well.
    empty.amount = std::nanf("");
    batch.DrawImage({0, 0}, {10, 10}, TextureId{}, Color::White(), empty);
    batch.DrawText({0, 0}, "", 20.f, Color::White());
    batch.DrawText({0, 0}, "  ", 20.f, Color::White());  // spaces have no quads
    EXPECT_TRUE(batch.empty());
}

TEST_F(BatchFixture, TextIsPlacedByItsPivotInsideItsBox) {
    const glm::vec2 box = batch.MeasureText("Price 40", 30.f);
    TextStyle centred;
    centred.pivot = {0.5f, 0.5f};
    // DrawText returns the same size as MeasureText, whatever the pivot.
    EXPECT_EQ(batch.DrawText({400, 300}, "Price 40", 30.f, Color::White(), centred), box);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : batch.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Glyph quads carry the distance field's margin on each side.
    const float margin = Font().spread() * 30.f / Font().bakeSize() + 1.f;
    // The spread is measured at the bake size, so it is scaled to the drawn size, with one pixel
    // of slack: a spread of 8 baked at 40 would give 8 * 30 / 40 + 1 = 7. The centre needs this
    // tolerance too, as the outer glyphs need not fill their advances evenly.
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 400.f, margin);
    EXPECT_GE(lo.x, 400.f - box.x * 0.5f - margin);
    EXPECT_LE(hi.x, 400.f + box.x * 0.5f + margin);
    EXPECT_GE(lo.y, 300.f - box.y * 0.5f - margin);
    EXPECT_LE(hi.y, 300.f + box.y * 0.5f + margin);
}

TEST(ScreenBatch, WithoutAFontTextIsSkippedWithOneWarning) {
    ScopedLogCapture log;
    ScreenBatch batch;
    EXPECT_EQ(batch.DrawText({0, 0}, "x", 10.f, Color::White()), glm::vec2(0.f));
    batch.DrawText({0, 0}, "y", 10.f, Color::White());
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(log->Count("ScreenBatch: no font loaded; text is not drawn"), 1);
}

TEST(FrameStats, MeanPercentileAndRingOrder) {
    FrameStats stats(4);
    // With no samples yet, the mean and the percentile are zero and not a division by zero.
    EXPECT_EQ(stats.Mean(), 0.f);
    EXPECT_EQ(stats.Percentile(0.99f), 0.f);
    for (float s : {0.010f, 0.020f, 0.030f, 0.040f, 0.050f})
        stats.Add(s);  // 0.010 drops out
    EXPECT_EQ(stats.count(), 4u);
    EXPECT_NEAR(stats.Mean(), 0.035f, 1e-6f);
    // Percentiles pick a real sample by rank, without interpolating. Of 0.020, 0.030, 0.040 and
    // 0.050, the half gives rank 2, so 0.030 and not 0.035; 0.99 * 4 = 3.96 rounds up to rank 4;
    // and 0 gives the smallest.
    EXPECT_FLOAT_EQ(stats.Percentile(0.5f), 0.030f);
    EXPECT_FLOAT_EQ(stats.Percentile(0.99f), 0.050f);
    EXPECT_FLOAT_EQ(stats.Percentile(0.f), 0.020f);
    EXPECT_FLOAT_EQ(stats.Max(), 0.050f);
    std::vector<float> history;
    stats.History(history);
    // History runs from oldest to newest, even after the fifth sample has pushed out the first.
    EXPECT_EQ(history, (std::vector<float>{0.020f, 0.030f, 0.040f, 0.050f}));
}

TEST(Bitmap, PngRoundTripAndUnwritablePath) {
    Bitmap image = ProceduralTextures::Stripes(32, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, 2);
    // The stripes do not vary across a row, so one odd pixel off the diagonal, with three
    // different channel values, exposes swapped axes, a mirrored row or exchanged channels.
    image.SetPixel(3, 5, {10, 200, 30, 255});
    const std::string path = ::testing::TempDir() + "/roundtrip.png";
    ASSERT_TRUE(WritePng(path, image));
    const auto back = ReadImageFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 32);
    EXPECT_EQ(back->height, 32);
    EXPECT_EQ(back->pixels, image.pixels);

    ScopedLogCapture log;
    EXPECT_FALSE(WritePng("/nonexistent/dir/shot.png", image));
    // The path was writable a moment ago, so this refusal comes from the empty bitmap.
    EXPECT_FALSE(WritePng(path, Bitmap()));
    EXPECT_FALSE(ReadImageFile("/nonexistent/image.png"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "WritePng: cannot write /nonexistent/dir/shot.png"));
}

TEST(ProceduralTextures, StripesTileAcrossTheWrap) {
    const Bitmap s = ProceduralTextures::Stripes(64, Color::Black(), Color::White(), 4);
    // Rows a period apart match; the last row runs into the first as rows inside do.
    EXPECT_EQ(s.Pixel(0, 3), s.Pixel(0, 3 + 16));
    // Four stripes over 64 rows make a period of 16, so rows 31 and 32 meet at a period boundary
    // just as rows 63 and 0 do across the wrap. The extra 1 allows for rounding to bytes.
    const int wrapStep = std::abs(int(s.Pixel(0, 63).r) - int(s.Pixel(0, 0).r));
    const int innerStep = std::abs(int(s.Pixel(0, 31).r) - int(s.Pixel(0, 32).r));
    EXPECT_LE(wrapStep, innerStep + 1);
    EXPECT_EQ(s.Pixel(5, 10), s.Pixel(50, 10));  // constant across u
}

}  // namespace
