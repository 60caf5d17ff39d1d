// Bakes the renderer's font atlases at build time into a folder the renderer reads first, so
// that a first launch (an empty user cache) does not spend its start baking them.
//   font_bake OUT_DIR FONT.ttf...
#include "Engine/FontAtlas.h"
#include "Engine/Renderer.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR FONT.ttf...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        Engine::FontAtlas atlas;
        if (!atlas.Load(argv[i], Engine::Renderer::kFontBakeSize, argv[1])) {
            std::fprintf(stderr, "%s: cannot bake %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
