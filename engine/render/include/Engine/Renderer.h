#pragma once
// The renderer: draws the active scene through its main camera with OpenGL 3.3 core.
//
// Each frame it walks the active objects, reads their MeshRenderer and BlobShadow components
// and world matrices into lists it keeps from frame to frame, and draws:
//   opaque meshes (instanced, one draw per mesh and texture; what lies outside the view is
//   skipped), the sky gradient behind them, blob shadows, transparent meshes (far to near),
//   billboards and trails, then the screen batch (UI, text).
// Lighting is Lambert with one directional light over a sky/ground ambient, with distance fog
// into the horizon colour. Needs a current GL 3.3 context (a Window) for everything but the
// settings.

#include "Engine/Billboard.h"
#include "Engine/Bitmap.h"
#include "Engine/Color.h"
#include "Engine/Event.h"
#include "Engine/MeshData.h"
#include "Engine/ScreenBatch.h"
#include "Engine/TextureId.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class Scene;
class Camera;

struct RenderSettings {
    glm::vec3 lightDirection{-0.4f, -1.f, 0.3f};  // where the sunlight travels
    Color lightColor{1.f, 0.96f, 0.88f, 1.f};
    float lightIntensity = 0.78f;
    Color ambientSky{0.62f, 0.68f, 0.80f, 1.f};     // from above
    Color ambientGround{0.46f, 0.42f, 0.40f, 1.f};  // from below
    float fogStart = 70.f;                          // world units from the camera
    float fogEnd = 220.f;
};

// How the scene's edges are smoothed. Fxaa: an edge filter over the finished scene image,
// one cheap full-screen pass. Msaa: four samples a pixel, where the driver offers them (none
// otherwise); several times the rasteriser's work on a software driver.
enum class AntiAliasing { None, Fxaa, Msaa };

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int culled = 0;  // outside the view
    int triangles = 0;
    int shadows = 0;
    int billboards = 0;
    int screenQuads = 0;
    // Pixels of the 3D scene left undrawn under the interface's opaque rectangles.
    int hiddenScenePixels = 0;
};

class Renderer {
public:
    static constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/dejavu";
    // The fonts the renderer draws with, from the font folder, and the size they are baked at.
    static constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    static constexpr float kFontBakeSize = 40.f;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders, the built-in meshes and textures, and the fonts (DejaVuSans.ttf and
    // DejaVuSans-Bold.ttf from fontDirectory). False, with the reason logged, when the GL side
    // fails; missing fonts only log an error and leave text undrawn.
    // The font atlases come from the ones the build baked (when the font files are still the
    // ones it baked), else from FontAtlas::DefaultCacheDirectory(), where a bake is kept.
    bool Init(const std::string& fontDirectory = kDefaultFontDirectory);
    // As Init, with the atlases cached in `fontCacheDirectory` (empty: baked every time).
    bool Init(const std::string& fontDirectory, const std::string& fontCacheDirectory);
    // Frees the GPU objects (the context must still be current).
    void Shutdown();
    bool ready() const;

    RenderSettings& settings();

    // Meshes by name, for MeshRenderer components; a name registered again is replaced.
    void RegisterMesh(const std::string& name, const MeshData& mesh);
    bool HasMesh(std::string_view name) const;
    // Textures by name: "white", "particle" (soft disc), "circle" (crisp disc) and "stripes"
    // (a belt) are built in.
    TextureId RegisterTexture(const std::string& name, const Bitmap& image, bool repeat = true);
    std::optional<TextureId> LoadTexture(const std::string& name, const std::string& path);
    std::optional<TextureId> FindTexture(std::string_view name) const;

    // The 3D scene's resolution as a factor of the window's, 0.5 to 1 (values outside are
    // clamped): below 1 the scene is drawn into a smaller offscreen image and scaled up to
    // the window; the screen batch (UI, text) is always drawn at the window's resolution.
    // A scene's enabled RenderPipelineSettings caps it too: the smaller of the two is drawn,
    // at least half.
    void SetRenderScale(float scale);
    float renderScale() const;
    void SetAntiAliasing(AntiAliasing mode);
    AntiAliasing antiAliasing() const;
    // Whether the world and its edge filter leave out what the interface's larger plain opaque
    // rectangles (a view's panel, its cards) hide; on by default. The picture is the same
    // either way; off draws everything, for comparing pictures and timing what it saves.
    void SetCullUnderOpaqueUI(bool on);
    bool cullsUnderOpaqueUI() const;
    // Pixels the last frame's 3D scene was drawn at (the drawable size times the scale).
    glm::ivec2 sceneSize() const;

    // Draws a frame of the scene into the default framebuffer of that size (drawable pixels).
    // Without an enabled camera only the background is drawn (a warning is logged once).
    void Render(Scene& scene, glm::ivec2 drawableSize);
    // The camera of the last frame, none without one.
    Camera* currentCamera() const;
    const RenderStats& stats() const;

    // The last frame's pixels (call before the buffers are swapped), rows from the top.
    Bitmap ReadPixels() const;
    // ReadPixels written as a PNG; false when it cannot be written.
    bool Screenshot(const std::string& path) const;

    // Particles and trails for the next frame, drawn after the transparent meshes and then
    // forgotten; without a texture they use the soft "particle" disc.
    void AddBillboards(std::span<const Billboard> quads, std::optional<TextureId> texture = {},
                       BlendMode blend = BlendMode::Alpha);
    void AddTrail(std::span<const TrailPoint> points, std::optional<TextureId> texture = {},
                  BlendMode blend = BlendMode::Alpha);

    // Screen-space drawing for the next frame, over the world (pixels, origin bottom-left).
    ScreenBatch& screen();
    glm::vec2 DrawText(const glm::vec2& position, std::string_view text, float size,
                       const Color& color, const TextStyle& style = {});
    // A label at a world point facing the screen, `height` world units tall, placed with the
    // next frame's camera (tile prices). Hidden behind the camera.
    void DrawWorldText(const glm::vec3& position, std::string_view text, float height,
                       const Color& color, const TextStyle& style = {});
    // Raised inside Render after the world is drawn, with the frame's camera set up, for code
    // that draws screen elements at world points.
    Event<Renderer&> OnDrawScreen;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
