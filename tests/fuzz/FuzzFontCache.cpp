// The font cache file as a damaged or forged file holds it, read by the launch's own cache
// read (FontAtlas::LoadFromCache, the first half of Load; the bake of a miss is left out, it
// costs a second a run). The input is the file's body from the bake size on, without the
// atlas's texels at its end (any byte is a texel; they would make every input a quarter of a
// megabyte): the harness adds as many as the body's width and height say, puts the magic,
// version and key of the shipped font's entry in front and the checksum behind, as anyone
// can compute them, so that every input reaches the checks after them.
// An atlas that is taken lays out text of every script with finite sizes and glyph indices in
// range; one that is not leaves the atlas empty.

#include "Engine/Fingerprint.h"
#include "Engine/FontAtlas.h"
#include "Engine/Log.h"
#include "Engine/Renderer.h"
#include "FuzzInput.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Setup {
    fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                   ("idle-fuzz-fonts-" + std::to_string(::getpid()));
    std::string font = std::string(Engine::Renderer::kDefaultFontDirectory) + "/DejaVuSans.ttf";
    fs::path file;       // the entry's file
    std::string prefix;  // magic, version, key length, key
    Setup() {
        Engine::Log::RemoveAllSinks();
        std::error_code ec;
        fs::remove_all(dir, ec);
        Engine::FontAtlas atlas;
        if (!atlas.Load(font, 40.f, dir.string())) std::abort();
        for (const auto& e : fs::directory_iterator(dir))
            file = e.path();
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::uint32_t keyLength = 0;
        std::memcpy(&keyLength, bytes.data() + 8, 4);
        prefix = bytes.substr(0, 12 + keyLength);
        // The seed corpus's first file: the body of the file a bake writes.
        if (const char* seed = std::getenv("IDLE_FUZZ_WRITE_SEED"))
            std::ofstream(seed, std::ios::binary)
                << bytes.substr(prefix.size(), bytes.size() - prefix.size() - 8 -
                                                   atlas.atlasPixels().size());
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    std::string bytes = setup.prefix + Fuzz::Text(data, size);
    // The body's width and height follow five floats.
    if (size >= 28) {
        std::int32_t width, height;
        std::memcpy(&width, data + 20, 4);
        std::memcpy(&height, data + 24, 4);
        if (width > 0 && height > 0 && width <= 4096 && height <= 4096)
            bytes.append(static_cast<std::size_t>(width) * height, '\x40');
    }
    const std::uint64_t sum = Engine::Fnv1a(bytes.data(), bytes.size());
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    {
        std::ofstream out(setup.file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Engine::FontAtlas atlas;
    if (!atlas.LoadFromCache(setup.font, 40.f, setup.dir.string())) {
        if (atlas.loaded()) std::abort();
        return 0;
    }
    const char* text = "Ab?é Ωж €✓ 漢\n\xff\xc3 \xf0\x9f\x98\x80 AV To";
    if (!Finite(atlas.Measure(text, 24.f))) std::abort();
    atlas.Layout(text, 24.f, [&](const Engine::FontGlyph& g, glm::vec2 min, glm::vec2 max,
                                 glm::vec2 pen) {
        if (!Finite(min) || !Finite(max) || !Finite(pen) || !Finite(g.uvMin) || !Finite(g.uvMax))
            std::abort();
    });
    for (char32_t cp = 0; cp < 0x600; cp += 7)
        (void)atlas.HasGlyph(cp);
    (void)atlas.Kerning(U'A', U'V');
    (void)atlas.LineHeight(30.f);
    return 0;
}
