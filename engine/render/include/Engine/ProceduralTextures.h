#pragma once
// Textures made in code, so that the look needs no image files.

#include "Engine/Bitmap.h"
#include "Engine/Color.h"

namespace Engine::ProceduralTextures {

// Stripes across v, `count` of each colour, with soft edges; tiles seamlessly (a treadmill
// belt scrolls it).
Bitmap Stripes(int size, const Color& base, const Color& stripe, int count);
// A white disc fading to transparent at the rim: the default particle.
Bitmap SoftDisc(int size);
// A white disc with a crisp, anti-aliased rim: UI dots, gauges, coin icons.
Bitmap Circle(int size);
// One white pixel.
Bitmap White();

}  // namespace Engine::ProceduralTextures
