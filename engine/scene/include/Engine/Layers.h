#pragma once
// Rendering and physics layers by name. "Default" is layer 0; other names get the next free
// layer the first time they are used, up to 32.

#include <string>
#include <string_view>

namespace Engine::Layers {

constexpr int kMaxLayers = 32;

// Returns the layer of that name, assigning one when new; -1 when all 32 are taken.
int NameToLayer(std::string_view name);
// Returns the name of a layer, or "" for an unused one.
std::string LayerToName(int layer);
// Bit mask of the named layers.
unsigned Mask(std::initializer_list<std::string_view> names);

}  // namespace Engine::Layers
