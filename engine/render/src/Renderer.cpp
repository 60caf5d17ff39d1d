// Renderer: the frame, in order.
//   [Collect]     walk the active objects into the frame lists (kept between frames)
//   [Opaque]      one instanced draw per mesh and texture, nearest runs first (DrawOrder.h);
//                 then the sky behind
//   [Shadows]     blob discs, blended over the ground
//   [Transparent] far to near, runs of the same mesh and texture instanced
//   [Billboards]  particles and trails, built facing the camera
//   [Screen]      world labels, then the screen batch (UI and text)
// Rules kept here: an idle frame allocates nothing once the lists have grown to the scene;
// names that resolve to nothing are warned about once and drawn as a neutral result (no mesh:
// nothing; no texture: untextured).

#include "Engine/Renderer.h"

#include "Engine/BlobShadow.h"
#include "Engine/Camera.h"
#include "Engine/DrawOrder.h"
#include "Engine/FontAtlas.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/MeshRenderer.h"
#include "Engine/PixelRect.h"
#include "Engine/Primitives.h"
#include "Engine/ProceduralTextures.h"
#include "Engine/RenderPipelineSettings.h"
#include "Engine/Scene.h"
#include "GlProgram.h"
#include "Shaders.h"
#include "Engine/GlApi.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>

#ifndef IDLE_BAKED_FONT_DIR
#define IDLE_BAKED_FONT_DIR ""
#endif

namespace Engine {

namespace {

// Where the build baked the font atlases (tools: font_bake); empty where it bakes none.
constexpr const char* kBakedFontDirectory = IDLE_BAKED_FONT_DIR;

// Every library change anywhere takes a fresh number, so a MeshRenderer's cached lookup is
// never mistaken for another renderer's.
std::atomic<std::uint32_t> g_libraryGeneration{1};

constexpr std::uint32_t kTextureBits = 20;
constexpr float kShadowLift = 0.02f;  // above the ground, against z-fighting
// Triangles sent before the frame's commands so far are handed to the driver (glFlush): a
// software rasteriser then starts drawing them on its threads while this thread goes on
// shading and setting up the next runs' vertices, instead of doing both in turn.
constexpr int kFlushTriangles = 4000;

struct InstanceData {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvOffset;
};
static_assert(sizeof(InstanceData) == 96);

struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    std::uint8_t color[4];
};

struct GpuMesh {
    std::string name;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    glm::vec3 center{0.f};  // bounding sphere, mesh space
    float radius = 0.f;
};

// The six planes of a view-projection matrix, pointing inwards (Gribb and Hartmann).
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes)
            p /= glm::length(glm::vec3(p));
    }
    bool Sees(const glm::vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// A sphere in mesh space carried into the world by a model matrix.
void WorldSphere(const glm::mat4& model, const glm::vec3& center, float radius,
                 glm::vec3& outCenter, float& outRadius) {
    outCenter = glm::vec3(model * glm::vec4(center, 1.f));
    const float scale2 = std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                   glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                   glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))});
    outRadius = radius * std::sqrt(scale2);
}

struct GpuTexture {
    std::string name;
    GLuint id = 0;
};

// group: mesh slot << kTextureBits | texture slot.
using SortItem = DrawItem;

struct EffectBatch {
    bool trail = false;
    std::uint32_t first = 0, count = 0;  // into the billboard or trail-point list
    TextureId texture;
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t firstQuad = 0, quadCount = 0;  // after building
};

struct WorldLabel {
    glm::vec3 position;
    float height;
    Color color;
    TextStyle style;
    std::uint32_t textOffset, textLength;
};

// The shaders' transfer curve: gamma 2 (see Shaders.h).
glm::vec3 ToLinear(const Color& c) {
    return glm::vec3(c.r, c.g, c.b) * glm::vec3(c.r, c.g, c.b);
}

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Grows a GL buffer to at least `bytes` (doubling) and fills it; the old storage is orphaned
// so the driver need not wait for last frame's draws.
void Upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data,
            std::size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    RenderSettings settings;
    RenderStats stats;
    std::uint32_t generation = 0;

    // Mesh programs by variant: bit 0 textured, bit 1 fogged.
    GlProgram meshPrograms[4];
    // Screen programs: text only, images only, images with partial fills, everything, and plain
    // colour (untextured quads, the circle's disc computed: no texture fetch).
    enum ScreenVariant {
        kScreenText,
        kScreenImage,
        kScreenImageFill,
        kScreenAll,
        kScreenPlain,
        kScreenVariants
    };
    GlProgram screenPrograms[kScreenVariants];
    GLint screenSizes[kScreenVariants]{}, screenTextures[kScreenVariants]{},
        screenVeils[kScreenVariants]{};
    GlProgram shadowProgram, skyProgram, particleProgram, hiddenProgram;
    // The edge filter's passes (see Shaders.h): the whole filter, and the marking first pass.
    struct EdgeFilterPass {
        GlProgram program;
        GLint scene = -1, texel = -1, veil = -1, rects = -1, depth = -1;
    } fxaa, fxaaDetect;
    struct MeshUniforms {
        GLint viewProj, texture, toLight, lightColor, ambientSky, ambientGround, cameraPosition,
            fogColor, fogRange;
    } mesh[4]{};
    int meshVariant = -1;  // the program in use while mesh runs are drawn
    int unflushedTriangles = 0;
    GLint shadowViewProj = -1, shadowColor = -1, skyDirection = -1, skyTop = -1, skyHorizon = -1,
          particleViewProj = -1, particleSampler = -1, hiddenRects = -1, hiddenDepth = -1;
    // The window has a depth buffer: the edge filter runs in two passes (see Shaders.h), the
    // first reading through the nearest-texel sampler.
    bool windowDepth = false;
    GLuint nearestSampler = 0;

    // The offscreen scene image, when the scale or the anti-aliasing needs one: a colour
    // texture and depth; with multisampling, a multisampled pair resolved into it.
    struct SceneTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        GLuint msFbo = 0, msColor = 0, msDepth = 0;
        glm::ivec2 size{0};
        int samples = 0;
    } target;
    float renderScale = 1.f;
    AntiAliasing antiAliasing = AntiAliasing::None;
    int maxSamples = 0;  // what the driver offers for offscreen images
    glm::ivec2 sceneSize{0};

    // What the interface gathered for this frame hides for certain: its plain opaque
    // rectangles (window pixels, the largest few), and the window's parts outside them, which
    // the scene's composite draws. The world is not drawn well inside the hidden ones.
    bool cullHidden = true;
    std::array<PixelRect, kMaxHoles> hidden{};
    std::size_t hiddenCount = 0;
    std::vector<PixelRect> shown;
    std::array<glm::vec4, Shaders::kMaxRects> rectsNdc{};  // what DrawRects uploads

    std::vector<GpuMesh> meshes;
    std::vector<GpuTexture> textures;
    std::int32_t planeMesh = -1;
    TextureId particleTexture;

    GLuint instanceVbo = 0, emptyVao = 0;
    GLuint particleVao = 0, particleVbo = 0, quadIbo = 0;
    GLuint screenVao = 0, screenVbo = 0;
    std::size_t instanceCapacity = 0, particleCapacity = 0, screenCapacity = 0;
    std::size_t quadIndexCount = 0;  // quads the index buffer covers

    // Frame lists.
    std::vector<InstanceData> collected, upload;
    std::vector<SortItem> opaque, transparent;
    std::vector<InstanceData> shadows;
    std::vector<const GameObject*> stack;
    std::vector<Billboard> billboards;
    std::vector<TrailPoint> trailPoints;
    std::vector<EffectBatch> effects;
    std::vector<ParticleVertex> particleVertices;
    std::vector<WorldLabel> labels;
    std::vector<char> labelText;

    FontAtlas fonts[2];
    ScreenBatch screen, labelBatch;

    Handle<Camera> camera;
    bool warnedNoCamera = false;
    std::set<std::string, std::less<>> warned;

    glm::ivec2 viewport{0};
    glm::mat4 view{1.f}, projection{1.f}, viewProj{1.f};
    glm::vec3 cameraPosition{0.f}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};

    void WarnOnce(const std::string& what) {
        if (warned.insert(what).second) Log::Warning("Renderer: " + what);
    }

    std::int32_t FindMesh(std::string_view name) const {
        for (std::size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i].name == name) return static_cast<std::int32_t>(i);
        return -1;
    }
    std::optional<std::uint32_t> FindTextureSlot(std::string_view name) const {
        for (std::size_t i = 0; i < textures.size(); ++i)
            if (textures[i].name == name) return static_cast<std::uint32_t>(i);
        return std::nullopt;
    }

    void Resolve(MeshRenderer& mr);
    void Collect(const Scene& scene, unsigned cullingMask);
    void DrawMeshRuns(const std::vector<SortItem>& items, std::size_t uploadBase);
    void BindInstances(std::size_t firstInstance) const;
    void BuildEffects();
    void DrawEffects();
    // Draws the batch. `veil`: this frame's folded veil (colour and amount), mixed into the
    // commands before `veilCommand`; that command is left out (it is in the picture already).
    void FlushScreen(ScreenBatch& batch, const glm::vec4& veil = glm::vec4(0.f),
                     std::size_t veilCommand = 0);
    void EnsureQuadIndices(std::size_t quads);
    bool EnsureTarget(glm::ivec2 size, int samples);
    void ReleaseTarget();
    // `veil`: a colour and amount mixed into the scene on its way (a folded screen veil).
    void Composite(const glm::vec4& veil);
    // The world's pass; gives back the veil folded into it and the veil's command.
    void DrawWorld(Scene& scene, glm::vec4& veil, std::size_t& veilCommand);
    // Gathers `hidden` from the screen batch; true when one of them covers the whole window.
    bool CollectHidden();
    // Writes the hidden rectangles, in scene pixels and shrunk by what the edge filter reads
    // around a pixel, into the bound framebuffer's depth at the near plane: the world's
    // draws fail the depth test there before shading.
    void DrawHiddenDepth();
    // One instanced draw of the bound rectangle program over `rects` (pixels of a framebuffer
    // of `size`) at the normalised device depth `depth`.
    void DrawRects(std::span<const PixelRect> rects, glm::ivec2 size, GLint rectsUniform,
                   GLint depthUniform, float depth);
    bool BuildPrograms(std::string& error);
    bool BuildFxaa(std::string& error);
    void ReleaseGl();
};

Renderer::Renderer() : m_impl(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    // Without a current context the GL objects went with it; there is nothing left to free.
    if (m_impl->ready && SDL_GL_GetCurrentContext()) Shutdown();
}

bool Renderer::ready() const {
    return m_impl->ready;
}
RenderSettings& Renderer::settings() {
    return m_impl->settings;
}
const RenderStats& Renderer::stats() const {
    return m_impl->stats;
}
ScreenBatch& Renderer::screen() {
    return m_impl->screen;
}
Camera* Renderer::currentCamera() const {
    return m_impl->camera.Get();
}
void Renderer::SetRenderScale(float scale) {
    m_impl->renderScale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.f) : 1.f;
}
float Renderer::renderScale() const {
    return m_impl->renderScale;
}
void Renderer::SetAntiAliasing(AntiAliasing mode) {
    m_impl->antiAliasing = mode;
}
AntiAliasing Renderer::antiAliasing() const {
    return m_impl->antiAliasing;
}
void Renderer::SetCullUnderOpaqueUI(bool on) {
    m_impl->cullHidden = on;
}
bool Renderer::cullsUnderOpaqueUI() const {
    return m_impl->cullHidden;
}
glm::ivec2 Renderer::sceneSize() const {
    return m_impl->sceneSize;
}

// ---------------------------------------------------------------------------------------------
// [Setup]

bool Renderer::Impl::BuildFxaa(std::string& error) {
    auto build = [&](EdgeFilterPass& pass, const char* defines) {
        const std::string fragment =
            std::string("#version 330 core\n") + defines + Shaders::kFxaaFragment;
        if (!pass.program.Build(Shaders::kRectVertex, fragment.c_str(), error)) return false;
        pass.scene = pass.program.Uniform("uScene");
        pass.texel = pass.program.Uniform("uTexel");
        pass.veil = pass.program.Uniform("uVeil");
        pass.rects = pass.program.Uniform("uRects");
        pass.depth = pass.program.Uniform("uDepth");
        return true;
    };
    if (!build(fxaa, "") || !build(fxaaDetect, "#define DETECT\n") ||
        !hiddenProgram.Build(Shaders::kRectVertex, Shaders::kDepthOnlyFragment, error))
        return false;
    hiddenRects = hiddenProgram.Uniform("uRects");
    hiddenDepth = hiddenProgram.Uniform("uDepth");
    return true;
}

bool Renderer::Impl::BuildPrograms(std::string& error) {
    for (int v = 0; v < 4; ++v) {
        const std::string fragment = std::string("#version 330 core\n") +
                                     (v & 1 ? "#define TEXTURED\n" : "") +
                                     (v & 2 ? "#define FOG\n" : "") + Shaders::kMeshFragment;
        if (!meshPrograms[v].Build(Shaders::kMeshVertex, fragment.c_str(), error)) return false;
        const GlProgram& m = meshPrograms[v];
        mesh[v] = {
            m.Uniform("uViewProj"),       m.Uniform("uTexture"),    m.Uniform("uToLight"),
            m.Uniform("uLightColor"),     m.Uniform("uAmbientSky"), m.Uniform("uAmbientGround"),
            m.Uniform("uCameraPosition"), m.Uniform("uFogColor"),   m.Uniform("uFogRange")};
    }
    if (!shadowProgram.Build(Shaders::kMeshVertex, Shaders::kShadowFragment, error) ||
        !skyProgram.Build(Shaders::kSkyVertex, Shaders::kSkyFragment, error) ||
        !particleProgram.Build(Shaders::kParticleVertex, Shaders::kParticleFragment, error) ||
        !BuildFxaa(error))
        return false;
    const char* screenDefines[kScreenVariants] = {
        "#define TEXT\n", "#define IMAGE\n", "#define IMAGE\n#define FILL\n",
        "#define TEXT\n#define IMAGE\n#define FILL\n", "#define PLAIN\n"};
    for (int v = 0; v < kScreenVariants; ++v) {
        const std::string fragment =
            std::string("#version 330 core\n") + screenDefines[v] + Shaders::kScreenFragment;
        if (!screenPrograms[v].Build(Shaders::kScreenVertex, fragment.c_str(), error)) return false;
        screenSizes[v] = screenPrograms[v].Uniform("uScreenSize");
        screenTextures[v] = screenPrograms[v].Uniform("uTexture");
        screenVeils[v] = screenPrograms[v].Uniform("uVeil");
    }
    shadowViewProj = shadowProgram.Uniform("uViewProj");
    shadowColor = shadowProgram.Uniform("uShadowColor");
    skyDirection = skyProgram.Uniform("uClipToDirection");
    skyTop = skyProgram.Uniform("uTop");
    skyHorizon = skyProgram.Uniform("uHorizon");
    particleViewProj = particleProgram.Uniform("uViewProj");
    particleSampler = particleProgram.Uniform("uTexture");
    return true;
}

bool Renderer::Init(const std::string& fontDirectory) {
    return Init(fontDirectory, FontAtlas::DefaultCacheDirectory());
}

bool Renderer::Init(const std::string& fontDirectory, const std::string& fontCacheDirectory) {
    Impl& r = *m_impl;
    if (r.ready) Shutdown();
    if (!GlContextSufficient()) {
        Log::Error("Renderer: needs a current OpenGL 3.3 context");
        return false;
    }
    std::string error;
    if (!r.BuildPrograms(error)) {
        Log::Error("Renderer: shader build failed: " + error);
        r.ReleaseGl();
        return false;
    }
    glGenBuffers(1, &r.instanceVbo);
    glGenVertexArrays(1, &r.emptyVao);
    r.shown.reserve(Shaders::kMaxRects);  // more than SubtractRects makes of kMaxHoles
    glGetIntegerv(GL_MAX_SAMPLES, &r.maxSamples);
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    r.windowDepth = glGetError() == GL_NO_ERROR && depthBits > 0;
    glGenSamplers(1, &r.nearestSampler);
    glSamplerParameteri(r.nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(r.nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(r.nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(r.nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &r.particleVao);
    glGenBuffers(1, &r.particleVbo);
    glGenBuffers(1, &r.quadIbo);
    glBindVertexArray(r.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.quadIbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    using V = ScreenBatch::Vertex;
    glGenVertexArrays(1, &r.screenVao);
    glGenBuffers(1, &r.screenVbo);
    glBindVertexArray(r.screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.screenVbo);
    const struct {
        GLint size;
        GLenum type;
        GLboolean normalized;
        std::size_t offset;
    } screenAttribs[] = {{2, GL_FLOAT, GL_FALSE, offsetof(V, position)},
                         {2, GL_FLOAT, GL_FALSE, offsetof(V, uv)},
                         {2, GL_FLOAT, GL_FALSE, offsetof(V, local)},
                         {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(V, color)},
                         {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(V, outline)},
                         {4, GL_FLOAT, GL_FALSE, offsetof(V, params)},
                         {4, GL_FLOAT, GL_FALSE, offsetof(V, fill)}};
    for (GLuint i = 0; i < std::size(screenAttribs); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, screenAttribs[i].size, screenAttribs[i].type,
                              screenAttribs[i].normalized, sizeof(V),
                              reinterpret_cast<void*>(screenAttribs[i].offset));
    }
    glBindVertexArray(0);
    r.ready = true;

    // Slot 0 is white: the texture of everything untextured.
    RegisterTexture("white", ProceduralTextures::White(), true);
    r.particleTexture = RegisterTexture("particle", ProceduralTextures::SoftDisc(64), false);
    r.screen.SetCircleTexture(RegisterTexture("circle", ProceduralTextures::Circle(128), false));
    RegisterTexture("stripes",
                    ProceduralTextures::Stripes(64, Color{0.22f, 0.24f, 0.28f, 1.f},
                                                Color{0.42f, 0.45f, 0.50f, 1.f}, 4),
                    true);

    RegisterMesh("box", Primitives::Box());
    RegisterMesh("tile", Primitives::RoundedTile());
    RegisterMesh("cylinder", Primitives::Cylinder());
    RegisterMesh("sphere", Primitives::Sphere());
    RegisterMesh("capsule", Primitives::Capsule());
    // Coarser copies for the parts the game draws small and many times (the characters' limbs,
    // heads and bodies, the coins): a few pixels across at the game's camera distance, where
    // the full tessellation's triangles cost the software rasteriser more than they show.
    RegisterMesh("sphere_low",
                 Primitives::Sphere(Primitives::kLowSegments, Primitives::kLowSphereRings));
    RegisterMesh("capsule_low",
                 Primitives::Capsule(Primitives::kLowSegments, Primitives::kLowCapsuleCapRings));
    RegisterMesh("cylinder_low", Primitives::Cylinder(Primitives::kLowSegments));
    RegisterMesh("cone", Primitives::Cone());
    RegisterMesh("plane", Primitives::Plane());
    RegisterMesh("quad", Primitives::Quad());
    r.planeMesh = r.FindMesh("plane");

    const char* const* fontFiles = kFontFiles;
    for (int i = 0; i < 2; ++i) {
        FontAtlas& font = r.fonts[i];
        const FontWeight weight = i == 0 ? FontWeight::Regular : FontWeight::Bold;
        const std::string fontFile = fontDirectory + "/" + fontFiles[i];
        // The build's bake first: a first launch then bakes nothing (about 200 ms on a small
        // machine); the user cache and a bake of its own when the fonts have changed since.
        if (!font.LoadFromCache(fontFile, kFontBakeSize, kBakedFontDirectory) &&
            !font.Load(fontFile, kFontBakeSize, fontCacheDirectory))
            continue;
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font.atlasPixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        r.textures.push_back({std::string("font:") + fontFiles[i], tex});
        const TextureId id{static_cast<std::uint32_t>(r.textures.size() - 1)};
        r.screen.SetFont(weight, &font, id);
        r.labelBatch.SetFont(weight, &font, id);
    }
    return true;
}

void Renderer::Impl::ReleaseGl() {
    for (auto& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& t : textures)
        glDeleteTextures(1, &t.id);
    textures.clear();
    GLuint buffers[] = {instanceVbo, particleVbo, quadIbo, screenVbo};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    GLuint arrays[] = {emptyVao, particleVao, screenVao};
    for (GLuint a : arrays)
        if (a) glDeleteVertexArrays(1, &a);
    instanceVbo = particleVbo = quadIbo = screenVbo = emptyVao = particleVao = screenVao = 0;
    instanceCapacity = particleCapacity = screenCapacity = quadIndexCount = 0;
    for (GlProgram& p : meshPrograms)
        p.Release();
    shadowProgram.Release();
    skyProgram.Release();
    particleProgram.Release();
    for (GlProgram& p : screenPrograms)
        p.Release();
    fxaa.program.Release();
    fxaaDetect.program.Release();
    hiddenProgram.Release();
    if (nearestSampler) glDeleteSamplers(1, &nearestSampler);
    nearestSampler = 0;
    ReleaseTarget();
    screen.SetFont(FontWeight::Regular, nullptr, {});
    screen.SetFont(FontWeight::Bold, nullptr, {});
    labelBatch.SetFont(FontWeight::Regular, nullptr, {});
    labelBatch.SetFont(FontWeight::Bold, nullptr, {});
    ready = false;
}

void Renderer::Shutdown() {
    if (m_impl->ready) m_impl->ReleaseGl();
}

// ---------------------------------------------------------------------------------------------
// [Library]

void Renderer::RegisterMesh(const std::string& name, const MeshData& data) {
    Impl& r = *m_impl;
    if (!r.ready) {
        Log::Error("Renderer: RegisterMesh(\"" + name + "\") before Init");
        return;
    }
    const std::int32_t existing = r.FindMesh(name);
    GpuMesh& m = existing >= 0 ? r.meshes[existing] : r.meshes.emplace_back();
    m.name = name;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.center = (data.boundsMin() + data.boundsMax()) * 0.5f;
    m.radius = 0.f;
    for (const auto& v : data.vertices)
        m.radius = std::max(m.radius, glm::distance(v.position, m.center));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Instance attributes: pointed at the right part of the instance buffer before each draw.
    if (!r.instanceVbo) glGenBuffers(1, &r.instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.instanceVbo);
    for (GLuint i = 3; i <= 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    r.generation = g_libraryGeneration.fetch_add(1) + 1;
}

bool Renderer::HasMesh(std::string_view name) const {
    return m_impl->FindMesh(name) >= 0;
}

TextureId Renderer::RegisterTexture(const std::string& name, const Bitmap& image, bool repeat) {
    Impl& r = *m_impl;
    if (!r.ready || image.empty()) {
        Log::Error("Renderer: cannot register the texture \"" + name + "\"" +
                   (r.ready ? ": empty image" : " before Init"));
        return {};
    }
    auto slot = r.FindTextureSlot(name);
    if (!slot) {
        r.textures.push_back({name, 0});
        slot = static_cast<std::uint32_t>(r.textures.size() - 1);
    }
    GpuTexture& t = r.textures[*slot];
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Images come top row first; GL's v = 0 is the bottom row, as texture coordinates expect.
    std::vector<std::uint8_t> flipped(image.pixels.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(image.height - 1 - y) * row],
                    &image.pixels[static_cast<std::size_t>(y) * row], row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    // The mip chain is filtered here: the software driver's glGenerateMipmap builds and
    // compiles blit shaders on first use, most of the start-up's time.
    std::vector<std::uint8_t> level = std::move(flipped), next;
    int w = image.width, h = image.height;
    for (GLint mip = 1; w > 1 || h > 1; ++mip) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.resize(static_cast<std::size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<unsigned>(
                            level[(static_cast<std::size_t>(py) * w + px) * 4 + c]);
                    };
                    next[(static_cast<std::size_t>(y) * nw + x) * 4 + c] =
                        static_cast<std::uint8_t>(
                            (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     next.data());
        std::swap(level, next);
        w = nw;
        h = nh;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    r.generation = g_libraryGeneration.fetch_add(1) + 1;
    return TextureId{*slot};
}

std::optional<TextureId> Renderer::LoadTexture(const std::string& name, const std::string& path) {
    auto image = ReadImageFile(path);
    if (!image) return std::nullopt;
    const TextureId id = RegisterTexture(name, *image, true);
    if (id.index == 0 && name != "white") return std::nullopt;
    return id;
}

std::optional<TextureId> Renderer::FindTexture(std::string_view name) const {
    if (auto slot = m_impl->FindTextureSlot(name)) return TextureId{*slot};
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// [Collect]

void Renderer::Impl::Resolve(MeshRenderer& mr) {
    mr.m_resolvedFor = generation;
    mr.m_meshSlot = FindMesh(mr.m_mesh);
    if (mr.m_meshSlot < 0)
        WarnOnce("no mesh \"" + mr.m_mesh + "\" (" + mr.gameObject().name() + ")");
    mr.m_textureSlot = 0;
    if (!mr.m_texture.empty()) {
        if (auto slot = FindTextureSlot(mr.m_texture))
            mr.m_textureSlot = *slot;
        else
            WarnOnce("no texture \"" + mr.m_texture + "\" (" + mr.gameObject().name() + ")");
    }
}

void Renderer::Impl::Collect(const Scene& scene, unsigned cullingMask) {
    const Frustum frustum(viewProj);
    collected.clear();
    opaque.clear();
    transparent.clear();
    shadows.clear();
    const ComponentType* meshType = &ComponentTypeOf<MeshRenderer>();
    const ComponentType* shadowType = &ComponentTypeOf<BlobShadow>();

    stack.clear();
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeInHierarchy()) continue;
        for (auto it = go->children().rbegin(); it != go->children().rend(); ++it)
            stack.push_back(it->get());
        const int layer = go->layer();
        if (layer < 0 || layer >= 32 || !((cullingMask >> layer) & 1u)) continue;
        for (const auto& c : go->components()) {
            if (!c->enabled()) continue;
            const ComponentType* type = &c->type();
            if (type == meshType) {
                auto& mr = static_cast<MeshRenderer&>(*c);
                if (!mr.m_visible || mr.m_color.a <= 0.f) continue;
                if (mr.m_resolvedFor != generation) Resolve(mr);
                if (mr.m_meshSlot < 0) continue;
                const glm::mat4& model = go->transform().localToWorldMatrix();
                const GpuMesh& mesh = meshes[mr.m_meshSlot];
                glm::vec3 center;
                float radius;
                WorldSphere(model, mesh.center, mesh.radius, center, radius);
                if (!frustum.Sees(center, radius)) {
                    ++stats.culled;
                    continue;
                }
                const float reach = glm::distance(center, cameraPosition) + radius;
                const auto index = static_cast<std::uint32_t>(collected.size());
                collected.push_back({model,
                                     {mr.m_color.r, mr.m_color.g, mr.m_color.b, mr.m_color.a},
                                     {mr.m_offset.x, mr.m_offset.y, 0.f, 0.f}});
                const std::uint32_t group =
                    static_cast<std::uint32_t>(mr.m_meshSlot) << kTextureBits | mr.m_textureSlot;
                if (mr.m_color.a < 1.f) {
                    const float depth =
                        glm::dot(glm::vec3(model[3]) - cameraPosition, cameraForward);
                    // Far first: the sort is ascending, so the key is the negated depth's bits.
                    std::uint32_t bits;
                    const float negated = -depth;
                    std::memcpy(&bits, &negated, 4);
                    bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
                    transparent.push_back({bits, index, group, reach});
                } else {
                    opaque.push_back({0, index, group, reach});
                }
            } else if (type == shadowType) {
                const auto& blob = static_cast<const BlobShadow&>(*c);
                const glm::vec3 p = go->transform().position();
                const float height = p.y - blob.groundHeight();
                const float radius = blob.RadiusAt(height);
                const float opacity = blob.OpacityAt(height);
                if (radius <= 0.f || opacity <= 0.f) continue;
                if (!frustum.Sees({p.x, blob.groundHeight(), p.z}, radius)) continue;
                glm::mat4 model =
                    glm::translate(glm::mat4(1.f), {p.x, blob.groundHeight() + kShadowLift, p.z});
                model = glm::scale(model, {radius * 2.f, 1.f, radius * 2.f});
                shadows.push_back({model, {0.f, 0.f, 0.f, opacity}, glm::vec4(0.f)});
            }
        }
    }
    SortOpaqueNearFirst(opaque);
    std::sort(transparent.begin(), transparent.end(), [](const SortItem& a, const SortItem& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });

    // One upload: opaque runs, transparent in order, then the shadows.
    upload.clear();
    for (const SortItem& s : opaque)
        upload.push_back(collected[s.index]);
    for (const SortItem& s : transparent)
        upload.push_back(collected[s.index]);
    upload.insert(upload.end(), shadows.begin(), shadows.end());
    Upload(GL_ARRAY_BUFFER, instanceVbo, instanceCapacity, upload.data(),
           upload.size() * sizeof(InstanceData));
}

// ---------------------------------------------------------------------------------------------
// [Opaque] [Transparent]

void Renderer::Impl::BindInstances(std::size_t firstInstance) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t base = firstInstance * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(
            3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
            reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, uvOffset)));
}

void Renderer::Impl::DrawMeshRuns(const std::vector<SortItem>& items, std::size_t uploadBase) {
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i + 1;
        while (end < items.size() && items[end].group == items[i].group)
            ++end;
        const GpuMesh& m = meshes[items[i].group >> kTextureBits];
        const std::uint32_t textureSlot = items[i].group & ((1u << kTextureBits) - 1);
        // Fog only for runs that reach into it; no texture fetch for white.
        float reach = 0.f;
        for (std::size_t k = i; k < end; ++k)
            reach = std::max(reach, items[k].reach);
        const int variant = (textureSlot != 0 ? 1 : 0) | (reach > settings.fogStart ? 2 : 0);
        if (variant != meshVariant) {
            meshPrograms[variant].Use();
            meshVariant = variant;
        }
        glBindVertexArray(m.vao);
        BindInstances(uploadBase + i);
        if (textureSlot != 0) glBindTexture(GL_TEXTURE_2D, textures[textureSlot].id);
        const auto count = static_cast<GLsizei>(end - i);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.meshInstances += count;
        stats.triangles += count * (m.indexCount / 3);
        unflushedTriangles += count * (m.indexCount / 3);
        if (unflushedTriangles >= kFlushTriangles) {
            glFlush();
            unflushedTriangles = 0;
        }
        i = end;
    }
}

// ---------------------------------------------------------------------------------------------
// [Billboards]

void Renderer::AddBillboards(std::span<const Billboard> quads, std::optional<TextureId> texture,
                             BlendMode blend) {
    Impl& r = *m_impl;
    if (quads.empty()) return;
    EffectBatch b;
    b.first = static_cast<std::uint32_t>(r.billboards.size());
    b.count = static_cast<std::uint32_t>(quads.size());
    b.texture = texture.value_or(r.particleTexture);
    b.blend = blend;
    r.billboards.insert(r.billboards.end(), quads.begin(), quads.end());
    r.effects.push_back(b);
}

void Renderer::AddTrail(std::span<const TrailPoint> points, std::optional<TextureId> texture,
                        BlendMode blend) {
    Impl& r = *m_impl;
    if (points.size() < 2) return;
    EffectBatch b;
    b.trail = true;
    b.first = static_cast<std::uint32_t>(r.trailPoints.size());
    b.count = static_cast<std::uint32_t>(points.size());
    b.texture = texture.value_or(r.particleTexture);
    b.blend = blend;
    r.trailPoints.insert(r.trailPoints.end(), points.begin(), points.end());
    r.effects.push_back(b);
}

void Renderer::Impl::EnsureQuadIndices(std::size_t quads) {
    if (quads <= quadIndexCount) return;
    const std::size_t n = std::max(quads, quadIndexCount * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(n * 6);
    for (std::uint32_t q = 0; q < n; ++q) {
        const std::uint32_t v = q * 4;
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    quadIndexCount = n;
}

void Renderer::Impl::BuildEffects() {
    particleVertices.clear();
    // Quad corners in order: bottom-left, bottom-right, top-left, top-right.
    auto quad = [&](const glm::vec3 p[4], const glm::vec2 uv[4], const Color c[4]) {
        for (int k = 0; k < 4; ++k) {
            ParticleVertex v;
            v.position = p[k];
            v.uv = uv[k];
            c[k].ToBytes(v.color);
            particleVertices.push_back(v);
        }
    };
    for (EffectBatch& b : effects) {
        b.firstQuad = static_cast<std::uint32_t>(particleVertices.size() / 4);
        if (!b.trail) {
            for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
                const Billboard& q = billboards[i];
                const float c = std::cos(q.rotation), s = std::sin(q.rotation);
                const glm::vec3 right = (c * cameraRight + s * cameraUp) * (q.size.x * 0.5f);
                const glm::vec3 up = (-s * cameraRight + c * cameraUp) * (q.size.y * 0.5f);
                const glm::vec3 p[4] = {q.position - right - up, q.position + right - up,
                                        q.position - right + up, q.position + right + up};
                const glm::vec2 uv[4] = {{q.uvRect.x, q.uvRect.y},
                                         {q.uvRect.z, q.uvRect.y},
                                         {q.uvRect.x, q.uvRect.w},
                                         {q.uvRect.z, q.uvRect.w}};
                const Color colors[4] = {q.color, q.color, q.color, q.color};
                quad(p, uv, colors);
            }
        } else {
            const TrailPoint* pts = &trailPoints[b.first];
            const std::uint32_t n = b.count;
            // Each point's side vector lies across the trail and across the view.
            auto side = [&](std::uint32_t i) {
                const glm::vec3 tangent =
                    pts[std::min(i + 1, n - 1)].position - pts[i > 0 ? i - 1 : 0].position;
                glm::vec3 s = glm::cross(tangent, cameraPosition - pts[i].position);
                const float len = glm::length(s);
                s = len > 1e-6f ? s / len : cameraRight;
                return s * (pts[i].width * 0.5f);
            };
            glm::vec3 sideA = side(0);
            for (std::uint32_t i = 0; i + 1 < n; ++i) {
                const glm::vec3 sideB = side(i + 1);
                const glm::vec3 a = pts[i].position, bpos = pts[i + 1].position;
                const float va = static_cast<float>(i) / static_cast<float>(n - 1);
                const float vb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
                const glm::vec3 p[4] = {a - sideA, a + sideA, bpos - sideB, bpos + sideB};
                const glm::vec2 uv[4] = {{0, va}, {1, va}, {0, vb}, {1, vb}};
                const Color colors[4] = {pts[i].color, pts[i].color, pts[i + 1].color,
                                         pts[i + 1].color};
                quad(p, uv, colors);
                sideA = sideB;
            }
        }
        b.quadCount = static_cast<std::uint32_t>(particleVertices.size() / 4) - b.firstQuad;
    }
}

void Renderer::Impl::DrawEffects() {
    if (effects.empty()) return;
    BuildEffects();
    const std::size_t quads = particleVertices.size() / 4;
    if (quads == 0) return;
    glBindVertexArray(particleVao);
    EnsureQuadIndices(quads);
    Upload(GL_ARRAY_BUFFER, particleVbo, particleCapacity, particleVertices.data(),
           particleVertices.size() * sizeof(ParticleVertex));
    particleProgram.Use();
    glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(particleSampler, 0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    for (const EffectBatch& b : effects) {
        if (b.quadCount == 0) continue;
        if (b.blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        const std::uint32_t slot = b.texture.index;
        glBindTexture(GL_TEXTURE_2D, textures[slot < textures.size() ? slot : 0].id);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(b.firstQuad) * 6 * 4));
        ++stats.drawCalls;
        stats.billboards += static_cast<int>(b.quadCount);
    }
    glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------------------------------------
// [Screen]

glm::vec2 Renderer::DrawText(const glm::vec2& position, std::string_view text, float size,
                             const Color& color, const TextStyle& style) {
    return m_impl->screen.DrawText(position, text, size, color, style);
}

void Renderer::DrawWorldText(const glm::vec3& position, std::string_view text, float height,
                             const Color& color, const TextStyle& style) {
    Impl& r = *m_impl;
    if (text.empty() || height <= 0.f) return;
    WorldLabel label{position,
                     height,
                     color,
                     style,
                     static_cast<std::uint32_t>(r.labelText.size()),
                     static_cast<std::uint32_t>(text.size())};
    r.labelText.insert(r.labelText.end(), text.begin(), text.end());
    r.labels.push_back(label);
}

void Renderer::Impl::FlushScreen(ScreenBatch& batch, const glm::vec4& veil,
                                 std::size_t veilCommand) {
    if (batch.empty()) return;
    const auto& vertices = batch.vertices();
    glBindVertexArray(screenVao);
    Upload(GL_ARRAY_BUFFER, screenVbo, screenCapacity, vertices.data(),
           vertices.size() * sizeof(ScreenBatch::Vertex));
    int current = -1;
    bool veiled = false;  // the program's veil is the folded one, not none
    const auto& commands = batch.commands();
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const ScreenBatch::Command& cmd = commands[c];
        if (c == veilCommand && veil.a > 0.f) continue;  // folded into what is under it
        if (cmd.vertexCount == 0) continue;
        // The program that has the branches this run's quads take, and no others.
        bool text = false, image = false, fill = false;
        for (std::uint32_t v = cmd.firstVertex; v < cmd.firstVertex + cmd.vertexCount; ++v) {
            const glm::vec4& params = vertices[v].params;
            (params.x > 0.5f ? text : image) = true;
            fill = fill || params.y > 0.5f;
        }
        // Slot 0 is white: an untextured run needs no texture fetch.
        const bool plain = !text && !fill && cmd.texture.index == 0;
        const int variant = plain                     ? kScreenPlain
                            : text && !image && !fill ? kScreenText
                            : !text && !fill          ? kScreenImage
                            : !text                   ? kScreenImageFill
                                                      : kScreenAll;
        if (variant != current) {
            current = variant;
            screenPrograms[variant].Use();
            glUniform2f(screenSizes[variant], static_cast<float>(viewport.x),
                        static_cast<float>(viewport.y));
            glUniform1i(screenTextures[variant], 0);
            veiled = !(c < veilCommand);  // set below
        }
        if (veiled != (c < veilCommand)) {
            veiled = c < veilCommand;
            const glm::vec4 v = veiled ? veil : glm::vec4(0.f);
            glUniform4f(screenVeils[current], v.r, v.g, v.b, v.a);
        }
        const std::uint32_t slot = cmd.texture.index < textures.size() ? cmd.texture.index : 0;
        glBindTexture(GL_TEXTURE_2D, textures[slot].id);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(cmd.firstVertex),
                     static_cast<GLsizei>(cmd.vertexCount));
        ++stats.drawCalls;
    }
    stats.screenQuads += static_cast<int>(vertices.size() / 6);
    batch.Clear();
}

// ---------------------------------------------------------------------------------------------
// [Target] The offscreen scene image and its way to the window.

void Renderer::Impl::ReleaseTarget() {
    SceneTarget& t = target;
    for (GLuint* fbo : {&t.fbo, &t.msFbo})
        if (*fbo) glDeleteFramebuffers(1, fbo);
    for (GLuint* rb : {&t.depth, &t.msColor, &t.msDepth})
        if (*rb) glDeleteRenderbuffers(1, rb);
    if (t.color) glDeleteTextures(1, &t.color);
    t = SceneTarget();
}

bool Renderer::Impl::EnsureTarget(glm::ivec2 size, int samples) {
    SceneTarget& t = target;
    if (t.fbo && t.size == size && t.samples == samples) return true;
    ReleaseTarget();
    t.size = size;
    t.samples = samples;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    bool ok = true;
    if (samples > 0) {
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glGenRenderbuffers(1, &t.msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x,
                                         size.y);
        glGenFramebuffers(1, &t.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.msDepth);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depth);
    }
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        WarnOnce("the offscreen scene image cannot be made; drawing straight to the window");
        ReleaseTarget();
    }
    return ok;
}

// Resolves the samples, then brings the scene image to the window: through the edge filter,
// or scaled with bilinear filtering. Where the window has a depth buffer the filter runs in
// two passes, the second only on the pixels the first marked (see Shaders.h); the window's
// depth is free here, the scene having its own.
void Renderer::Impl::Composite(const glm::vec4& veil) {
    const SceneTarget& t = target;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const bool filtered = antiAliasing == AntiAliasing::Fxaa;
    if (t.samples > 0) {
        // Same size: the samples go straight to the window when nothing else is to be done.
        const bool direct = !filtered && t.size == viewport;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, direct ? 0 : t.fbo);
        glBlitFramebuffer(0, 0, t.size.x, t.size.y, 0, 0, t.size.x, t.size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (direct) return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport.x, viewport.y);
    if (filtered) {
        const glm::vec2 texel = 1.f / glm::vec2(t.size);
        glBindTexture(GL_TEXTURE_2D, t.color);
        // Both passes draw the window's parts that show (all of it when nothing hides any).
        shown.clear();
        SubtractRects({0, 0, viewport.x, viewport.y},
                      std::span<const PixelRect>(hidden.data(), hiddenCount), shown);
        auto draw = [&](const EdgeFilterPass& pass) {
            pass.program.Use();
            glUniform1i(pass.scene, 0);
            glUniform2f(pass.texel, texel.x, texel.y);
            glUniform4f(pass.veil, veil.r, veil.g, veil.b, veil.a);
            DrawRects(shown, viewport, pass.rects, pass.depth, 0.f);
        };
        if (windowDepth) {
            // Every pixel gets its texel and its mark; the whole filter then runs where the
            // mark (1) lies behind the rectangles the pass draws (0.5).
            glBindSampler(0, nearestSampler);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_ALWAYS);
            glDepthMask(GL_TRUE);
            draw(fxaaDetect);
            glBindSampler(0, 0);
            glDepthFunc(GL_LESS);
            glDepthMask(GL_FALSE);
        }
        draw(fxaa);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glBlitFramebuffer(0, 0, t.size.x, t.size.y, 0, 0, viewport.x, viewport.y,
                          GL_COLOR_BUFFER_BIT, t.size == viewport ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// [Frame]
// [Sky]: drawn after the opaque meshes at the far plane, so only uncovered pixels pay for it.

// The interface's plain opaque rectangles: untextured, unfilled, fully opaque quads, whose
// pixels the blend writes as their colour whatever lay under them; each taken as the whole
// pixels it surely covers. One over the whole window (the black veil at start-up, a
// full-window panel) means nothing drawn before it shows, so the world need not be drawn;
// smaller ones (a view's panel, its cards) keep the world and its edge filter off their
// pixels. Only rectangles of some size are worth it; the largest few are kept.
bool Renderer::Impl::CollectHidden() {
    constexpr long long kSmallest = 64 * 64;  // pixels
    hiddenCount = 0;
    const auto& vertices = screen.vertices();
    const PixelRect window{0, 0, viewport.x, viewport.y};
    for (const auto& cmd : screen.commands()) {
        if (cmd.texture.index != 0 && cmd.texture.index < textures.size()) continue;
        for (std::uint32_t q = cmd.firstVertex; q + 6 <= cmd.firstVertex + cmd.vertexCount;
             q += 6) {
            const ScreenBatch::Vertex& v = vertices[q];
            // Text, partly filled images and the circle's disc leave pixels uncovered.
            if (v.color[3] != 255 || v.params.x > 0.5f || v.params.y > 0.5f || v.params.z > 0.5f)
                continue;
            // The quad's corners (see ScreenBatch::Quad's order): an axis-aligned rectangle
            // has each corner of its bounds once.
            const glm::vec2 corners[4] = {vertices[q].position, vertices[q + 1].position,
                                          vertices[q + 2].position, vertices[q + 5].position};
            glm::vec2 lo = corners[0], hi = corners[0];
            for (const glm::vec2& c : corners) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
            int seen = 0;
            for (const glm::vec2& c : corners) {
                const int column = c.x == lo.x ? 0 : c.x == hi.x ? 1 : 4;
                const int row = c.y == lo.y ? 0 : c.y == hi.y ? 2 : 4;
                seen |= 1 << (column + row);
            }
            if (seen != 0xF) continue;
            // Pixels whose centres lie inside for certain.
            const PixelRect rect =
                Intersect({static_cast<int>(std::ceil(lo.x)), static_cast<int>(std::ceil(lo.y)),
                           static_cast<int>(std::floor(hi.x)), static_cast<int>(std::floor(hi.y))},
                          window);
            if (rect == window) {
                hidden[0] = rect;
                hiddenCount = 1;
                return true;
            }
            if (!cullHidden || rect.area() < kSmallest) continue;
            // A card on a panel adds nothing; a panel over cards takes their places.
            bool inside = false;
            std::size_t kept = 0;
            for (std::size_t h = 0; h < hiddenCount; ++h) {
                inside = inside || hidden[h].contains(rect);
                if (!rect.contains(hidden[h])) hidden[kept++] = hidden[h];
            }
            hiddenCount = kept;
            if (inside) continue;
            if (hiddenCount < hidden.size()) {
                hidden[hiddenCount++] = rect;
                continue;
            }
            auto smallest = std::min_element(
                hidden.begin(), hidden.end(),
                [](const PixelRect& a, const PixelRect& b) { return a.area() < b.area(); });
            if (smallest->area() < rect.area()) *smallest = rect;
        }
    }
    return false;
}

// A band between holes' rows for each of their edges and the bounds', a run between each two.
static_assert((2 * kMaxHoles + 1) * (kMaxHoles + 1) <= Shaders::kMaxRects);

void Renderer::Impl::DrawHiddenDepth() {
    if (hiddenCount == 0) return;
    // The edge filter reads up to two texels around a pixel it draws (its neighbours, its two
    // samples along the edge): the world is left out only that far inside.
    constexpr int kFilterReach = 3;
    const glm::vec2 toScene = glm::vec2(sceneSize) / glm::vec2(viewport);
    std::array<PixelRect, kMaxHoles> inScene{};
    std::size_t count = 0;
    for (std::size_t h = 0; h < hiddenCount; ++h) {
        const PixelRect& w = hidden[h];
        const PixelRect r = Inflate({static_cast<int>(std::ceil(w.x0 * toScene.x)),
                                     static_cast<int>(std::ceil(w.y0 * toScene.y)),
                                     static_cast<int>(std::floor(w.x1 * toScene.x)),
                                     static_cast<int>(std::floor(w.y1 * toScene.y))},
                                    -kFilterReach);
        if (r.empty()) continue;
        inScene[count++] = r;
        stats.hiddenScenePixels += static_cast<int>(r.area());
    }
    if (count == 0) return;
    hiddenProgram.Use();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    DrawRects(std::span<const PixelRect>(inScene.data(), count), sceneSize, hiddenRects,
              hiddenDepth, -1.f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

void Renderer::Impl::DrawRects(std::span<const PixelRect> rects, glm::ivec2 size,
                               GLint rectsUniform, GLint depthUniform, float depth) {
    const glm::vec2 scale = 2.f / glm::vec2(size);
    for (std::size_t first = 0; first < rects.size(); first += rectsNdc.size()) {
        const std::size_t n = std::min(rectsNdc.size(), rects.size() - first);
        for (std::size_t i = 0; i < n; ++i) {
            const PixelRect& r = rects[first + i];
            rectsNdc[i] = {r.x0 * scale.x - 1.f, r.y0 * scale.y - 1.f, r.x1 * scale.x - 1.f,
                           r.y1 * scale.y - 1.f};
        }
        glUniform4fv(rectsUniform, static_cast<GLsizei>(n), glm::value_ptr(rectsNdc[0]));
        glUniform1f(depthUniform, depth);
        glBindVertexArray(emptyVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(n));
        ++stats.drawCalls;
    }
}

void Renderer::Render(Scene& scene, glm::ivec2 drawableSize) {
    Impl& r = *m_impl;
    r.stats = {};
    if (!r.ready) return;
    r.viewport = glm::max(drawableSize, glm::ivec2(1));
    glm::vec4 veil(0.f);  // none when the world is not drawn: the veil is drawn as it is
    std::size_t veilCommand = 0;
    if (r.CollectHidden()) {
        // Nothing of the world shows: the window gets the interface alone, which paints every
        // pixel. What the world gathered for this frame is dropped as a drawn frame drops it.
        Camera* cam = Camera::FindMain(scene);
        r.camera = cam;
        if (cam) cam->SetPixelSize(r.viewport);
        r.labels.clear();
        r.labelText.clear();
        r.billboards.clear();
        r.trailPoints.clear();
        r.effects.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        r.DrawWorld(scene, veil, veilCommand);
    }
    glViewport(0, 0, r.viewport.x, r.viewport.y);
    OnDrawScreen.Raise(*this);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The world's labels are under every screen element.
    r.FlushScreen(r.labelBatch, veil, veil.a > 0.f ? r.labelBatch.commands().size() : 0);
    r.FlushScreen(r.screen, veil, veilCommand);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// The world: the scene image (offscreen when scaled or filtered), then brought to the window.
void Renderer::Impl::DrawWorld(Scene& scene, glm::vec4& veil, std::size_t& veilCommand) {
    Impl& r = *this;
    // The scene goes offscreen when it is scaled or filtered; otherwise straight to the window.
    const int samples = r.antiAliasing == AntiAliasing::Msaa ? std::min(4, r.maxSamples) : 0;
    // The scene's settings component (the game's adaptive scale) and SetRenderScale both cap
    // the scale: the smaller wins, never below half.
    float scale = r.renderScale;
    if (const RenderPipelineSettings* settings = RenderPipelineSettings::Find(scene))
        scale = std::clamp(std::min(scale, settings->renderScale()), 0.5f, 1.f);
    r.sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(r.viewport) * scale)), glm::ivec2(1));
    const bool offscreen =
        (r.sceneSize != r.viewport || r.antiAliasing == AntiAliasing::Fxaa || samples > 0) &&
        r.EnsureTarget(r.sceneSize, samples);
    if (!offscreen) r.sceneSize = r.viewport;
    glBindFramebuffer(GL_FRAMEBUFFER,
                      offscreen ? (samples > 0 ? r.target.msFbo : r.target.fbo) : 0);
    glViewport(0, 0, r.sceneSize.x, r.sceneSize.y);

    Camera* cam = Camera::FindMain(scene);
    r.camera = cam;
    if (!cam && !r.warnedNoCamera) {
        Log::Warning("Renderer: the scene has no enabled camera; only the background is drawn");
        r.warnedNoCamera = true;
    }

    const Color background = cam ? cam->backgroundColor() : Color{0.62f, 0.84f, 0.95f, 1.f};
    const Color horizon = Color::Lerp(background, Color::White(), 0.45f);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(horizon.r, horizon.g, horizon.b, 1.f);
    // Depth and stencil share one buffer: clearing both writes whole words, where a depth-only
    // clear must keep the stencil bits of every pixel (the software rasteriser's slowest clear).
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Handed to the driver at once: a software rasteriser's threads clear the target while
    // this thread gathers the frame's meshes and sets up their vertices, and the clear is not
    // bundled with the first meshes' triangles (measured a millisecond slower on two cores).
    glFlush();
    r.unflushedTriangles = 0;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // The sky: at the far plane, where nothing opaque was drawn.
    auto drawSky = [&] {
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        r.skyProgram.Use();
        // Without a camera the screen's own height stands in for elevation.
        const glm::mat4 clipToDirection =
            cam ? glm::inverse(r.projection * glm::mat4(glm::mat3(r.view))) : glm::mat4(1.f);
        glUniformMatrix4fv(r.skyDirection, 1, GL_FALSE, glm::value_ptr(clipToDirection));
        glUniform3fv(r.skyTop, 1, glm::value_ptr(Rgb(background)));
        glUniform3fv(r.skyHorizon, 1, glm::value_ptr(Rgb(horizon)));
        // Where the view ray points at or below the horizon the gradient is the horizon
        // colour, which the clear already wrote: only the rows above the horizon are drawn.
        // The ray's height is linear across the screen, so the screen's two sides tell the
        // lowest row that can see sky.
        float lowest = -1.f;  // normalised device y
        if (cam) {
            auto height = [&](float x, float y) {
                const glm::vec4 d = clipToDirection * glm::vec4(x, y, 1.f, 1.f);
                return d.w < 0.f ? -d.y : d.y;
            };
            lowest = 1.f;
            for (float x : {-1.f, 1.f}) {
                const float bottom = height(x, -1.f), top = height(x, 1.f);
                if (bottom > 0.f)
                    lowest = -1.f;  // sky down to the bottom (or a camera upside down)
                else if (top > 0.f)
                    lowest = std::min(lowest, -1.f + 2.f * -bottom / (top - bottom));
            }
        }
        if (lowest < 1.f) {
            const int row =
                std::clamp(static_cast<int>(std::floor((lowest + 1.f) * 0.5f * r.sceneSize.y)) - 1,
                           0, r.sceneSize.y);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, row, r.sceneSize.x, r.sceneSize.y - row);
            glBindVertexArray(r.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDisable(GL_SCISSOR_TEST);
            ++r.stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
    };
    if (!cam) {
        glDisable(GL_DEPTH_TEST);
        drawSky();

    } else {
        cam->SetPixelSize(r.viewport);
        r.view = cam->ViewMatrix();
        r.projection = cam->ProjectionMatrix();
        r.viewProj = r.projection * r.view;
        const Transform& t = cam->transform();
        r.cameraPosition = t.position();
        r.cameraRight = t.right();
        r.cameraUp = t.up();
        r.cameraForward = t.forward();

        r.Collect(scene, cam->cullingMask());

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        r.DrawHiddenDepth();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the view mirrors z (see Camera::ViewMatrix)

        const RenderSettings& s = r.settings;
        const glm::vec3 toLight = glm::length(s.lightDirection) > 0.f
                                      ? -glm::normalize(s.lightDirection)
                                      : glm::vec3(0, 1, 0);
        for (int v = 0; v < 4; ++v) {
            const Impl::MeshUniforms& u = r.mesh[v];
            r.meshPrograms[v].Use();
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(r.viewProj));
            glUniform1i(u.texture, 0);
            glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
            glUniform3fv(u.lightColor, 1,
                         glm::value_ptr(ToLinear(s.lightColor) * s.lightIntensity));
            glUniform3fv(u.ambientSky, 1, glm::value_ptr(ToLinear(s.ambientSky)));
            glUniform3fv(u.ambientGround, 1, glm::value_ptr(ToLinear(s.ambientGround)));
            glUniform3fv(u.cameraPosition, 1, glm::value_ptr(r.cameraPosition));
            glUniform3fv(u.fogColor, 1, glm::value_ptr(Rgb(horizon)));
            glUniform2f(u.fogRange, s.fogStart, std::max(s.fogEnd, s.fogStart + 1e-3f));
        }
        r.meshVariant = -1;
        r.DrawMeshRuns(r.opaque, 0);
        drawSky();

        if (!r.shadows.empty() && r.planeMesh >= 0) {
            r.shadowProgram.Use();
            glEnable(GL_CULL_FACE);
            glUniformMatrix4fv(r.shadowViewProj, 1, GL_FALSE, glm::value_ptr(r.viewProj));
            glUniform3f(r.shadowColor, 0.10f, 0.13f, 0.24f);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.f, -4.f);
            const GpuMesh& plane = r.meshes[r.planeMesh];
            glBindVertexArray(plane.vao);
            r.BindInstances(r.opaque.size() + r.transparent.size());
            const auto count = static_cast<GLsizei>(r.shadows.size());
            glDrawElementsInstanced(GL_TRIANGLES, plane.indexCount, GL_UNSIGNED_INT, nullptr,
                                    count);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDepthMask(GL_TRUE);
            ++r.stats.drawCalls;
            r.stats.shadows = count;
        }

        if (!r.transparent.empty()) {
            r.meshVariant = -1;
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            r.DrawMeshRuns(r.transparent, r.opaque.size());
            glDepthMask(GL_TRUE);
        }

        r.DrawEffects();

        // World labels: placed on the screen with this frame's camera.
        const float pixelsPerUnitAtOne = static_cast<float>(r.viewport.y) /
                                         (2.f * std::tan(glm::radians(cam->fieldOfView()) * 0.5f));
        for (const WorldLabel& label : r.labels) {
            const glm::vec3 sp = cam->WorldToScreenPoint(label.position);
            if (sp.z <= cam->nearClipPlane()) continue;
            const std::string_view text(r.labelText.data() + label.textOffset, label.textLength);
            r.labelBatch.DrawText({sp.x, sp.y}, text, label.height * pixelsPerUnitAtOne / sp.z,
                                  label.color, label.style);
        }
    }
    r.labels.clear();
    r.labelText.clear();
    r.billboards.clear();
    r.trailPoints.clear();
    r.effects.clear();

    // A veil over the whole window (a view's dimming) is folded into the edge filter's pass
    // and into the colours of the screen elements drawn before it: the same picture without
    // blending it over every pixel. Without that pass it is drawn as it is.
    veil = glm::vec4(0.f);
    veilCommand = 0;
    if (offscreen && r.antiAliasing == AntiAliasing::Fxaa) {
        if (const auto& v = r.screen.lastVeil(); v && v->min.x <= 0.f && v->min.y <= 0.f &&
                                                 v->max.x >= static_cast<float>(r.viewport.x) &&
                                                 v->max.y >= static_cast<float>(r.viewport.y)) {
            veil = {v->color.r, v->color.g, v->color.b, std::clamp(v->color.a, 0.f, 1.f)};
            veilCommand = v->command;
        }
    }
    if (offscreen) r.Composite(veil);
}

// ---------------------------------------------------------------------------------------------
// [Read back]

Bitmap Renderer::ReadPixels() const {
    const Impl& r = *m_impl;
    if (!r.ready || r.viewport.x <= 0) return {};
    Bitmap out(r.viewport.x, r.viewport.y);
    std::vector<std::uint8_t> raw(out.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.viewport.x, r.viewport.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL reads bottom row first; the framebuffer's alpha means nothing on screen.
    const std::size_t row = static_cast<std::size_t>(r.viewport.x) * 4;
    for (int y = 0; y < r.viewport.y; ++y) {
        std::uint8_t* dst = &out.pixels[static_cast<std::size_t>(y) * row];
        std::memcpy(dst, &raw[static_cast<std::size_t>(r.viewport.y - 1 - y) * row], row);
        for (std::size_t x = 3; x < row; x += 4)
            dst[x] = 255;
    }
    return out;
}

bool Renderer::Screenshot(const std::string& path) const {
    const Bitmap image = ReadPixels();
    if (image.empty()) {
        Log::Error("Renderer: nothing rendered to write to " + path);
        return false;
    }
    return WritePng(path, image);
}

}  // namespace Engine
