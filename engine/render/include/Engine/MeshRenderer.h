#pragma once
// Draws a mesh of the renderer's library at its object's transform, with a colour and an
// optional texture scrolled by an offset. Objects with several MeshRenderer children make a
// composed model.

#include "Engine/Color.h"
#include "Engine/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class MeshRenderer : public Component {
public:
    // Mesh name: "box", "tile", "cylinder", "sphere", "capsule", "cone", "plane", "quad", the
    // coarser "sphere_low", "capsule_low", "cylinder_low" or one registered by the game.
    const std::string& mesh() const { return m_mesh; }
    void SetMesh(std::string mesh);
    // "#RRGGBB" in scene files; an alpha below 1 draws it with the transparent objects.
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    // Texture name; empty for none.
    const std::string& texture() const { return m_texture; }
    void SetTexture(std::string texture);
    // Texture offset in texture units (wraps).
    const glm::vec2& textureOffset() const { return m_offset; }
    void SetTextureOffset(const glm::vec2& offset) { m_offset = offset; }
    // By the material property's name: "_BaseMap" (or "_MainTex") is the texture; false, and
    // nothing changed, for a property this material does not have.
    bool SetTextureOffset(std::string_view property, const glm::vec2& offset);
    bool visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    template <class V>
    void Visit(V& v) {
        v("mesh", m_mesh);
        v("color", m_color);
        v("texture", m_texture);
        v("offset", m_offset);
        v("visible", m_visible);
    }

private:
    friend class Renderer;

    std::string m_mesh = "box";
    Color m_color = Color::White();
    std::string m_texture;
    glm::vec2 m_offset{0.f};
    bool m_visible = true;

    // The renderer's lookup of the names, valid while m_resolvedFor matches its library.
    std::uint32_t m_resolvedFor = 0;
    std::int32_t m_meshSlot = -1;
    std::uint32_t m_textureSlot = 0;
};

}  // namespace Engine
