/*
 * Setters for the names and texture offset a mesh is drawn with. Changing a name zeroes the cached
 * lookup's generation, so the renderer's Collect resolves it again.
 */
#include "Engine/MeshRenderer.h"

namespace Engine {

void MeshRenderer::SetMesh(std::string mesh) {
    m_mesh = std::move(mesh);
    m_resolvedFor = 0;
}

void MeshRenderer::SetTexture(std::string texture) {
    m_texture = std::move(texture);
    m_resolvedFor = 0;
}

bool MeshRenderer::SetTextureOffset(std::string_view property, const glm::vec2& offset) {
    // Both accepted names set the same offset; any other name leaves it untouched.
    if (property != "_BaseMap" && property != "_MainTex") return false;
    m_offset = offset;
    return true;
}

}  // namespace Engine
