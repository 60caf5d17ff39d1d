#pragma once
// The sprites UI images and labels name, as textures of the renderer. An Image names its
// sprite ("coin"); a label's <sprite=N> is entry N of its sprite set (Label::spriteAsset),
// which maps to a sprite name. Built in: "coin" (a gold disc) and "circle" (a white disc),
// and entry 0 of every set is "coin". The game adds its own icons at start-up.

#include "Engine/Color.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace Engine {

struct UISprite {
    std::string texture = "white";         // a texture name known to the renderer
    Color color = Color::White();          // multiplies the element's colour
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};  // u0, v0 (bottom), u1, v1: a cell of a sheet
};

namespace UISprites {

// Adds or replaces a sprite by name.
void Register(std::string name, UISprite sprite);
// Makes entry `index` of a sprite set name a sprite; the set "" stands for every set that
// has no entry of its own for that index.
void RegisterInline(std::string spriteAsset, int index, std::string spriteName);
// The sprite of that name; none when unknown.
const UISprite* Find(std::string_view name);
// The sprite of entry `index` of a set (its own entry, else the "" set's); none when unknown.
const UISprite* FindInline(std::string_view spriteAsset, int index);
// Back to the built-in sprites (tests).
void Reset();

}  // namespace UISprites
}  // namespace Engine
