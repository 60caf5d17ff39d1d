// Frame cost of the renderer on a 1280 x 720 window: 2,000 instanced boxes and 300 spinning
// coins with blob shadows, a ground plane and a little HUD text, beside the bare work it wraps:
// the same instances drawn by hand with one instanced call per mesh from a buffer filled once.
// Each frame ends with glFinish so that the software rasteriser's work is inside the time.
// Run it on a display, e.g.  xvfb-run -a -s "-screen 0 1280x720x24" ./bench_engine_render
// Prints mean and 99th-percentile frame times, and heap allocations per steady frame: those
// from the engine's own code apart from those inside the GL driver and the other shared
// libraries (every allocation function is counted). The renderer runs with each edge
// smoothing and at render scales 1 and 0.5.

#include "Engine/BlobShadow.h"
#include "Engine/Camera.h"
#include "Engine/FrameStats.h"
#include "Engine/MeshRenderer.h"
#include "Engine/Primitives.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/Window.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

using namespace Engine;

// The boxes form a grid of 50 columns by 40 rows and the coins one of 30 by 10. Both benchmarks
// take their counts and positions from here, so the two timings stay comparable. The label text in
// BM_RenderScene spells out 2000 and 300 itself and has to be changed along with these.
constexpr int kBoxes = 2000;
constexpr int kCoins = 300;
constexpr int kFrames = 300;
// Simulated step handed to the scene each frame. It is fixed, so the scene advances equally
// however long a frame really takes.
constexpr float kDt = 1.f / 60;

// The one window and renderer that the benchmarks share. A null renderer means that start-up
// failed and error holds the reason. The window may still exist then, so callers test the
// renderer.
struct RenderRig {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    // The lambda runs on the first call only, and its outcome is kept for the whole process. After
    // a failed start, later calls return the same empty rig, and each benchmark skips itself with
    // the stored error.
    static RenderRig& Get() {
        static RenderRig b = [] {
            RenderRig out;
            if (!Window::HasDisplay(&out.error)) return out;
            out.window = std::make_unique<Window>();
            WindowSettings settings;
            settings.title = "render bench";
            // With vsync on, the buffer swap could wait for the display's refresh, and the frame
            // times would show that wait instead of the drawing work.
            settings.vsync = false;
            if (!out.window->Create(settings)) {
                out.error = out.window->lastError();
                out.window.reset();
                return out;
            }
            out.renderer = std::make_unique<Renderer>();
            if (!out.renderer->Init()) {
                out.error = "the renderer failed to start";
                out.renderer.reset();
            }
            return out;
        }();
        return b;
    }
};

// Lays boxes out row by row, 50 to a row, 1.6 apart. Box 137 is column 37 of row 2: x = 37 * 1.6 -
// 40 = 19.2 and z = 2 * 1.6 - 8 = -4.8. The integer division picks the row, so it must happen
// before the cast to float.
glm::vec3 BoxPosition(int i) {
    return {static_cast<float>(i % 50) * 1.6f - 40.f, 0.5f,
            static_cast<float>(i / 50) * 1.6f - 8.f};
}
// The same scheme with 30 to a row, 1.2 apart and higher up. Coin 65 is column 5 of row 2, at x =
// -12 and z = 2.4.
glm::vec3 CoinPosition(int i) {
    return {static_cast<float>(i % 30) * 1.2f - 18.f, 1.5f, static_cast<float>(i / 30) * 1.2f};
}

// Allocations over a stretch of frames: all of them, and those from the program's code.
struct AllocationWindow {
    // Construction starts the measurement by storing the running totals. Stop replaces them with
    // the differences, so it must be called exactly once, before the values are read.
    long long all = ::Bench::AllocationCount();
    long long program = ::Bench::ProgramAllocationCount();
    void Stop() {
        all = ::Bench::AllocationCount() - all;
        program = ::Bench::ProgramAllocationCount() - program;
    }
};

void Report(benchmark::State& state, const FrameStats& frames, const AllocationWindow& allocs,
            const std::string& what) {
    // At least 1, so that a run with no recorded frames does not divide by zero. With 300 frames,
    // 600 program allocations are reported as 2.00 a frame.
    const double n = static_cast<double>(std::max<std::size_t>(1, frames.count()));
    state.counters["mean_ms"] = frames.Mean() * 1000.0;
    state.counters["p99_ms"] = frames.Percentile(0.99f) * 1000.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs.program) / n;
    state.counters["lib_allocs_per_frame"] = static_cast<double>(allocs.all - allocs.program) / n;
    std::printf(
        "%s: mean %.2f ms, p99 %.2f ms over %zu frames; allocations a frame: %.2f from the "
        "program, %.2f inside the GL driver and other libraries\n",
        what.c_str(), frames.Mean() * 1000.0, frames.Percentile(0.99f) * 1000.0, frames.count(),
        static_cast<double>(allocs.program) / n,
        static_cast<double>(allocs.all - allocs.program) / n);
}

const char* ModeName(AntiAliasing mode) {
    switch (mode) {
        case AntiAliasing::Fxaa:
            return "fxaa";
        case AntiAliasing::Msaa:
            return "msaa";
        default:
            return "none";
    }
}

// Each argument set calls this function again, building a new scene on the shared renderer. The
// first argument is the AntiAliasing value, the second the render scale in percent.
void BM_RenderScene(benchmark::State& state) {
    RenderRig& b = RenderRig::Get();
    if (!b.renderer) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    Time::Reset();
    Scene scene;
    GameObject* cam = scene.CreateGameObject("Camera");
    cam->transform().SetPosition({0, 38, -30});
    cam->transform().LookAt({0, 0, 12});
    cam->AddComponent<Camera>()->SetFieldOfView(55.f);
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform().SetLocalScale({120, 1, 120});
    auto* g = ground->AddComponent<MeshRenderer>();
    g->SetMesh("plane");
    g->SetColor(*Color::FromHex("#8CCB5E"));
    const char* palette[] = {"#FF8A80", "#7FC8F8", "#FFD166", "#C3A6FF"};
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* go = scene.CreateGameObject("Box");
        go->transform().SetPosition(BoxPosition(i));
        go->transform().SetLocalScale(glm::vec3(0.9f));
        go->AddComponent<MeshRenderer>()->SetColor(*Color::FromHex(palette[i % 4]));
    }
    // Kept so that the frame can turn the coins without looking them up. The pointers stay usable
    // because the scene outlives the loop and no object is removed from it here.
    std::vector<Transform*> coins;
    for (int i = 0; i < kCoins; ++i) {
        GameObject* go = scene.CreateGameObject("Coin");
        go->transform().SetPosition(CoinPosition(i));
        go->transform().SetLocalScale({0.8f, 0.12f, 0.8f});
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->SetMesh("cylinder");
        mr->SetColor(*Color::FromHex("#FFC93C"));
        go->AddComponent<BlobShadow>()->SetRadius(0.4f);
        coins.push_back(&go->transform());
    }

    FrameStats frames(kFrames);
    float angle = 0.f;
    // One whole frame: move the coins, step the scene, draw, present, and wait for GL to finish.
    // Turning 300 coins gives them new transforms every frame, whereas the bare baseline draws
    // from a buffer that never changes.
    auto frame = [&] {
        angle += 3.f;
        for (Transform* t : coins)
            t->SetLocalEulerAngles({90.f, angle, 0.f});
        scene.Frame(kDt);
        b.window->PollEvents();
        b.renderer->DrawText({20, 680}, "Coins 1,250", 32.f, Color::White());
        b.renderer->Render(scene, b.window->drawableSize());
        b.window->SwapBuffers();
        glFinish();
    };
    const auto mode = static_cast<AntiAliasing>(state.range(0));
    // Benchmark arguments are integers, so the scale travels as a percentage: 50 becomes 0.5.
    const float scale = static_cast<float>(state.range(1)) / 100.f;
    b.renderer->SetAntiAliasing(mode);
    b.renderer->SetRenderScale(scale);
    for (int i = 0; i < 5; ++i)
        frame();  // lists and buffers grow to the scene, the driver compiles its variants
    // Created after the warm-up frames, so their one-time allocations are left out of the count.
    AllocationWindow allocs;
    for (auto _ : state) {
        // Each frame is timed on its own because a 99th percentile needs the individual times,
        // which the library's total for the loop cannot give.
        const auto start = std::chrono::steady_clock::now();
        frame();
        frames.Add(std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
    }
    allocs.Stop();
    state.counters["draw_calls"] = b.renderer->stats().drawCalls;
    state.counters["instances"] = b.renderer->stats().meshInstances;
    char what[96];
    std::snprintf(what, sizeof what, "renderer, 2000 boxes + 300 coins, %s, scale %.2f",
                  ModeName(mode), scale);
    Report(state, frames, allocs, what);
    // The renderer outlives this run, so its settings go back to no smoothing and full scale for
    // whoever uses it next.
    b.renderer->SetAntiAliasing(AntiAliasing::None);
    b.renderer->SetRenderScale(1.f);
}
// The iteration count is fixed at kFrames, the same number given to FrameStats, so the library
// does not choose a run length of its own.
BENCHMARK(BM_RenderScene)
    ->ArgNames({"aa", "scale%"})
    ->Args({static_cast<int>(AntiAliasing::None), 100})
    ->Args({static_cast<int>(AntiAliasing::Fxaa), 100})
    ->Args({static_cast<int>(AntiAliasing::Msaa), 100})
    ->Args({static_cast<int>(AntiAliasing::Fxaa), 50})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

// The baseline: the same meshes and instance count, a minimal lit shader, the instance buffer
// filled once, three instanced draws a frame, no scene at all.
constexpr const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 m0;
layout(location = 4) in vec4 m1;
layout(location = 5) in vec4 m2;
layout(location = 6) in vec4 m3;
layout(location = 7) in vec4 color;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(m0, m1, m2, m3);
    vNormal = mat3(model) * aNormal;
    vColor = color;
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";
// Brightness runs from 0.4 for a surface facing away from the light to 1.0 for one facing it. A
// dot product of 0.5 gives 0.4 + 0.6 * 0.5 = 0.7.
constexpr const char* kBareFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = max(dot(normalize(vNormal), normalize(vec3(0.4, 1.0, -0.3))), 0.0);
    fragColor = vec4(vColor.rgb * (0.4 + 0.6 * d), 1.0);
}
)";

// Plain GL names with no destructor. The benchmark that makes them deletes them, while the context
// still exists.
struct BareMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indices = 0;
};

// Builds a vertex array that joins one mesh to its own stretch of the shared instance buffer. The
// stretch begins at firstInstance, which is baked into the attribute offsets because the instanced
// draw call used here takes no starting instance.
BareMesh MakeBareMesh(const MeshData& data, GLuint instances, std::size_t firstInstance) {
    BareMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Offset 0 relies on the position being the first member of MeshVertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &m.ibo);
    // The vertex array remembers its index buffer, so this binding must be made while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * 4),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indices = static_cast<GLsizei>(data.indices.size());
    // glVertexAttribPointer captures whichever array buffer is bound at the time. Switching here
    // makes the attributes below read instances, while 0 and 1 keep reading m.vbo.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // 80 bytes is one Instance in BM_BareInstancedDraw: 64 for the matrix and 16 for the colour.
    // The boxes start at instance 1, byte 80, and the coins at instance 2001, byte 160080.
    const std::size_t stride = 80, base = firstInstance * stride;
    // Locations 3 to 6 take the four matrix columns and 7 the colour, matching the vertex shader.
    // A divisor of 1 advances them once per instance instead of once per vertex.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * 16));
        glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
    return m;
}

// Draws the plane, boxes and coins from static buffers with the camera placement and field of view
// of BM_RenderScene, to show what the renderer adds on top.
void BM_BareInstancedDraw(benchmark::State& state) {
    RenderRig& b = RenderRig::Get();
    if (!b.renderer) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    auto compile = [](GLenum stage, const char* src) {
        const GLuint s = glCreateShader(stage);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kBareVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kBareFragment));
    glLinkProgram(program);

    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };
    // The order is a contract with the firstInstance values passed to MakeBareMesh: the ground at
    // 0, boxes at 1 to 2000, coins at 2001 to 2300.
    std::vector<Instance> instances;
    instances.push_back({glm::scale(glm::mat4(1.f), {120, 1, 120}), {0.55f, 0.8f, 0.37f, 1}});
    for (int i = 0; i < kBoxes; ++i)
        instances.push_back(
            {glm::scale(glm::translate(glm::mat4(1.f), BoxPosition(i)), glm::vec3(0.9f)),
             {1.f, 0.54f, 0.5f, 1.f}});
    for (int i = 0; i < kCoins; ++i)
        instances.push_back({glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), CoinPosition(i)),
                                                    1.57f, {1, 0, 0}),
                                        {0.8f, 0.12f, 0.8f}),
                             {1.f, 0.79f, 0.24f, 1.f}});
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STATIC_DRAW);
    const BareMesh plane = MakeBareMesh(Primitives::Plane(), vbo, 0);
    const BareMesh box = MakeBareMesh(Primitives::Box(), vbo, 1);
    const BareMesh coin = MakeBareMesh(Primitives::Cylinder(), vbo, 1 + kBoxes);

    glm::mat4 view = glm::lookAt(glm::vec3(0, 38, -30), glm::vec3(0, 0, 12), glm::vec3(0, 1, 0));
    // Negating x reverses the winding of every triangle on screen. The frame therefore treats
    // clockwise as front-facing, or culling would drop the visible sides.
    view = glm::scale(glm::mat4(1.f), {-1, 1, 1}) * view;  // the engine's left-to-right
    const glm::mat4 viewProj =
        glm::perspective(glm::radians(55.f), 1280.f / 720.f, 0.3f, 500.f) * view;
    const GLint viewProjLocation = glGetUniformLocation(program, "uViewProj");
    // State is set again in every frame, since the renderer uses the same context and may have
    // left other values behind.
    auto frame = [&] {
        b.window->PollEvents();
        const glm::ivec2 size = b.window->drawableSize();
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.8f, 0.9f, 0.97f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // mirrored view, as the renderer's
        glDisable(GL_BLEND);
        glUseProgram(program);
        glUniformMatrix4fv(viewProjLocation, 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(plane.vao);
        glDrawElementsInstanced(GL_TRIANGLES, plane.indices, GL_UNSIGNED_INT, nullptr, 1);
        glBindVertexArray(box.vao);
        glDrawElementsInstanced(GL_TRIANGLES, box.indices, GL_UNSIGNED_INT, nullptr, kBoxes);
        glBindVertexArray(coin.vao);
        glDrawElementsInstanced(GL_TRIANGLES, coin.indices, GL_UNSIGNED_INT, nullptr, kCoins);
        b.window->SwapBuffers();
        glFinish();
    };
    // These frames run before the statistics and the allocation count begin, so one-time driver
    // work stays out of both.
    for (int i = 0; i < 5; ++i)
        frame();  // the driver compiles its shader variants
    FrameStats frames(kFrames);
    AllocationWindow allocs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        frames.Add(std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
    }
    allocs.Stop();
    Report(state, frames, allocs, "bare instanced draws, same meshes");
    for (const BareMesh* m : {&plane, &box, &coin}) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
    }
    glDeleteBuffers(1, &vbo);
    glDeleteProgram(program);
    glBindVertexArray(0);
}
BENCHMARK(BM_BareInstancedDraw)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The renderer's GL objects go while the window's context is still current.
    RenderRig& b = RenderRig::Get();
    // Resetting here, and not leaving it to static destruction after main, fixes the moment of
    // teardown. Resetting a null pointer does nothing, so this also works when the rig never
    // started.
    b.renderer.reset();
    b.window.reset();
    return 0;
}
