#pragma once
// GLSL 3.30 sources of the renderer's programs. Colours arrive as authored (sRGB); lighting
// runs in linear light and goes back to sRGB at the end. The transfer curve is taken as gamma
// 2 (square, square root): a tenth of the frame cheaper than pow on the software rasteriser,
// and authored colours of unlit surfaces come out exactly as written.

namespace Engine::Shaders {

// Meshes, drawn instanced: per-instance model matrix (locations 3-6), colour (7) and texture
// offset (8).
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvOffset;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The cofactor matrix is the normal matrix up to a scale: no inverse per vertex. Its sign
    // follows the determinant, so mirrored objects keep outward normals.
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(m[0], cofactor[0]) < 0.0 ? -1.0 : 1.0;
    vec3 n = normalize(handedness * (cofactor * aNormal));
    // Lambert in linear light, per vertex: the meshes are flat-faced or finely divided, so
    // this matches per-pixel lighting, and the software rasteriser's pixels stay cheap. The
    // result goes back to sRGB here; a texel multiplies it there, since sqrt(a * t * t) is
    // sqrt(a) * t.
    vec3 albedo = iColor.rgb * iColor.rgb;
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vColor = vec4(sqrt(albedo * (ambient + uLightColor * diffuse)), iColor.a);
    vWorld = world.xyz;
    vUv = aUv + iUvOffset.xy;
    gl_Position = uViewProj * world;
}
)";

// Built in four variants, with TEXTURED and FOG defined or not: the software rasteriser runs
// both sides of a branch, so what a mesh does not need is left out of its program.
inline constexpr const char* kMeshFragment = R"(
in vec2 vUv;
in vec4 vColor;
#ifdef FOG
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#endif
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec4 color = vColor;
#ifdef TEXTURED
    color *= texture(uTexture, vUv);
#endif
#ifdef FOG
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uCameraPosition));
    color.rgb = mix(color.rgb, uFogColor, fog);
#endif
    fragColor = color;
}
)";

// Blob shadows: flat discs on the mesh program's vertex stage (the "plane" mesh).
inline constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.2, 1.0, r));
    fragColor = vec4(uShadowColor, a);
}
)";

// The background: one triangle over the screen at the far plane, a gradient from the horizon
// colour up to the sky colour by the view ray's elevation, so it meets the fog at the
// horizon. Drawn after the opaque meshes, so only the pixels they left are shaded.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vClip;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vClip = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vClip;
uniform mat4 uClipToDirection;  // inverse of projection times the view's rotation
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 d = uClipToDirection * vec4(vClip, 1.0, 1.0);
    float elevation = normalize(d.xyz / d.w).y;
    fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 0.4, elevation)), 1.0);
}
)";

// Billboards and trails: world-space quads built on the CPU, unlit.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Screen batch: images with fills, and distance-field text with an optional outline.
inline constexpr const char* kScreenVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aFill;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;  // one colour a quad: not interpolated
flat out vec4 vOutline;
flat out vec4 vParams;
flat out vec4 vFill;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built with TEXT (distance-field glyphs), IMAGE (textured quads) and FILL (partial fills) as a
// run of the batch needs them, or PLAIN alone for untextured quads (the vertex colour, or the
// circle's disc); the software rasteriser pays for every branch it compiles in.
inline constexpr const char* kScreenFragment = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vOutline;
flat in vec4 vParams;
flat in vec4 vFill;
uniform sampler2D uTexture;
uniform vec4 uVeil;  // a folded veil over this element: colour, amount (0: none)
out vec4 fragColor;
const float TAU = 6.28318530718;
void main() {
#ifdef FILL
    if (vParams.y > 1.5) {
        vec2 d = vLocal - vFill.xy;
        float angle = atan(d.y, d.x);
        float swept = vParams.w > 0.0 ? mod(angle - vFill.z, TAU) : mod(vFill.z - angle, TAU);
        if (swept > vFill.w + 1e-4) discard;
    } else if (vParams.y > 0.5) {
        if (dot(vLocal - vFill.xy, vFill.zw) > vParams.w) discard;
    }
#endif
#if defined(TEXT) && defined(IMAGE)
    if (vParams.x > 0.5) {
#endif
#ifdef TEXT
        float dist = texture(uTexture, vUv).r;
        float w = max(fwidth(dist) * 0.7, 1e-3);
        float body = smoothstep(0.5 - w, 0.5 + w, dist);
        if (vParams.z < 0.5) {
            float ring = smoothstep(vParams.z - w, vParams.z + w, dist);
            vec4 outline = vec4(vOutline.rgb, vOutline.a * ring);
            fragColor = mix(outline, vColor, body);
        } else {
            fragColor = vec4(vColor.rgb, vColor.a * body);
        }
#endif
#if defined(TEXT) && defined(IMAGE)
    } else {
#endif
#ifdef IMAGE
        fragColor = texture(uTexture, vUv) * vColor;
#endif
#if defined(TEXT) && defined(IMAGE)
    }
#endif
#ifdef PLAIN
    // Plain colour, or (vParams.z 1) the circle image's white disc computed from the uvs, its
    // rim about a pixel wide: a filtered fetch costs the software rasteriser several times this.
    // Half covered at 63.5 texels of the 128-texel image's 64, as the image is.
    float r = length(vUv - 0.5);
    float edge = max(fwidth(r), 1e-5);
    float disc = clamp((127.0 / 256.0 - r) / edge + 0.5, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * mix(1.0, disc, vParams.z));
#endif
    fragColor.rgb = mix(fragColor.rgb, uVeil.rgb, uVeil.a);
}
)";

// Rectangles of the framebuffer, one an instance (uRects: x0, y0, x1, y1 in normalised device
// coordinates; four vertices as a strip), at the depth uDepth. The scene's composite draws the
// window's parts that show the scene with it (vUv: where the pixel lies in the window, 0 to 1);
// the world pass writes the parts an opaque panel hides into the depth buffer with it, near.
// The array's size is kMaxRects (the renderer's), the most a cover of the window can take.
inline constexpr int kMaxRects = 160;
inline constexpr const char* kRectVertex = R"(#version 330 core
uniform vec4 uRects[160];
uniform float uDepth;
out vec2 vUv;
void main() {
    vec4 r = uRects[gl_InstanceID];
    vec2 p = mix(r.xy, r.zw, vec2(gl_VertexID & 1, gl_VertexID >> 1));
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, uDepth, 1.0);
}
)";
inline constexpr const char* kDepthOnlyFragment = R"(#version 330 core
void main() {}
)";

// An edge filter in the manner of FXAA: where the luma of a pixel and its four diagonal
// neighbours differs enough, two samples along the edge's direction are blended; flat areas
// keep the centre texel. The software rasteriser runs both sides of the branch, so the filter
// keeps to seven fetches (the shorter of FXAA's two blends). Offsets are in texels of the
// scene image, so it works at any render scale.
// Built in two variants (the version line is added in front). Without DETECT: the whole
// filter. With DETECT: the first pass of the filter in two passes, which writes the centre
// texel everywhere and marks the pixels on an edge in the depth buffer (far, 1; flat: near,
// 0), so that the whole filter, drawn after it behind a depth test, runs only where it
// blends: the software rasteriser skips the pixels a depth test rejects, and its two
// filtered samples cost more than the rest of the filter together.
inline constexpr const char* kFxaaFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one texel of the scene image, in uv
uniform vec4 uVeil;   // a screen veil folded in: colour, amount (0: none)
out vec4 fragColor;
const vec3 LUMA = vec3(0.299, 0.587, 0.114);
void main() {
#ifdef DETECT
    // Through a nearest-texel sampler clamped to the edge (bound for this pass): the same
    // texels as the fetches below, read on the software rasteriser's faster 8-bit path.
    vec3 rgbM = texture(uScene, vUv).rgb;
    float lumaNW = dot(textureOffset(uScene, vUv, ivec2(-1, 1)).rgb, LUMA);
    float lumaNE = dot(textureOffset(uScene, vUv, ivec2(1, 1)).rgb, LUMA);
    float lumaSW = dot(textureOffset(uScene, vUv, ivec2(-1, -1)).rgb, LUMA);
    float lumaSE = dot(textureOffset(uScene, vUv, ivec2(1, -1)).rgb, LUMA);
#else
    // Unfiltered fetches for the test: the software rasteriser's cheapest reads.
    ivec2 c = ivec2(vUv / uTexel);
    ivec2 last = textureSize(uScene, 0) - 1;
    vec3 rgbM = texelFetch(uScene, c, 0).rgb;
    float lumaNW = dot(texelFetch(uScene, clamp(c + ivec2(-1, 1), ivec2(0), last), 0).rgb, LUMA);
    float lumaNE = dot(texelFetch(uScene, clamp(c + ivec2(1, 1), ivec2(0), last), 0).rgb, LUMA);
    float lumaSW = dot(texelFetch(uScene, clamp(c + ivec2(-1, -1), ivec2(0), last), 0).rgb, LUMA);
    float lumaSE = dot(texelFetch(uScene, clamp(c + ivec2(1, -1), ivec2(0), last), 0).rgb, LUMA);
#endif
    float lumaM = dot(rgbM, LUMA);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    bool even = lumaMax - lumaMin < max(0.05, lumaMax * 0.125);
#ifdef DETECT
    fragColor = vec4(mix(rgbM, uVeil.rgb, uVeil.a), 1.0);
    gl_FragDepth = even ? 0.0 : 1.0;
#else
    if (even) {
        fragColor = vec4(mix(rgbM, uVeil.rgb, uVeil.a), 1.0);
        return;
    }
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 rgb = 0.5 * (textureLod(uScene, vUv + dir * (1.0 / 3.0 - 0.5), 0.0).rgb +
                      textureLod(uScene, vUv + dir * (2.0 / 3.0 - 0.5), 0.0).rgb);
    fragColor = vec4(mix(rgb, uVeil.rgb, uVeil.a), 1.0);
#endif
}
)";

}  // namespace Engine::Shaders
