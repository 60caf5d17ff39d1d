/*
 * Puts an ImGui layer over the game's frame: a debug window with frame times, renderer counters
 * and registered panels, plus foreground drawings that can show while that window is hidden. The
 * constructor starts ImGui and hooks the window's raw events; m_ready is set only once both
 * backends run, and Draw and the destructor do nothing without it. Input reaches ImGui through the
 * hook, and Draw then builds and renders one ImGui frame from it, the frame history and the
 * registered callbacks.
 */
#include "Engine/DebugOverlay.h"

#include "Engine/GlApi.h"
#include "Engine/Log.h"
#include "Engine/Renderer.h"
#include "Engine/Window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace Engine {

namespace {

// The GLSL version of the overlay's shaders: ES 3.00 where the context is ES (WebGL2).
#if IDLE_GLES
constexpr const char* c_ImGuiGlslVersion = "#version 300 es";
#else
constexpr const char* c_ImGuiGlslVersion = "#version 330";
#endif

bool IsMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

bool IsKeyboardEvent(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT;
}

}  // namespace

DebugOverlay::DebugOverlay(Window& window, const Renderer* renderer)
    : m_window(window), m_renderer(renderer) {
    // Room for the whole history up front, so refilling the plot in Draw need not allocate.
    m_plot.reserve(m_frames.capacity());
    if (!window.isOpen()) {
        Log::Warning("DebugOverlay: no window; the overlay stays off");
        return;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to wherever the game was started
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.f;
    ImGui::GetStyle().Alpha = 0.92f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.nativeWindow(), window.glContext()) ||
        !ImGui_ImplOpenGL3_Init(c_ImGuiGlslVersion)) {
        Log::Error("DebugOverlay: ImGui backends failed to start");
        ImGui::DestroyContext();
        return;
    }
    m_ready = true;
    // The lambda holds this, so the destructor has to remove the hook before the object goes. F1
    // is claimed on press and release, shown or hidden, and repeats are ignored, so holding the
    // key toggles once.
    m_hook = window.AddRawEventHook([this](const SDL_Event& e) {
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F1) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) Toggle();
            return true;
        }
        // With nothing of ImGui on screen its state is left alone. Otherwise it is fed the event,
        // and only input it wants to capture is claimed.
        if (!m_visible && !ForegroundWanted()) return false;
        ImGui_ImplSDL2_ProcessEvent(&e);
        const ImGuiIO& io = ImGui::GetIO();
        return (io.WantCaptureMouse && IsMouseEvent(e.type)) ||
               (io.WantCaptureKeyboard && IsKeyboardEvent(e.type));
    });
}

void DebugOverlay::SetVisible(bool visible) {
    // The callback runs on a real change only, after m_visible holds the new state.
    if (visible == m_visible) return;
    m_visible = visible;
    if (m_visibilityChanged) m_visibilityChanged(visible);
}

DebugOverlay::~DebugOverlay() {
    if (!m_ready) return;
    m_window.RemoveRawEventHook(m_hook);
    // The backends work inside the ImGui context, so they shut down before it is destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DebugOverlay::AddPanel(std::string title, std::function<void()> draw) {
    m_panels.push_back({std::move(title), std::move(draw)});
}

void DebugOverlay::AddForeground(std::function<bool()> wanted, std::function<void()> draw) {
    m_foregrounds.push_back({std::move(wanted), std::move(draw)});
}

bool DebugOverlay::ForegroundWanted() const {
    return std::any_of(m_foregrounds.begin(), m_foregrounds.end(),
                       [](const Foreground& f) { return f.wanted(); });
}

void DebugOverlay::Draw() {
    if (!m_ready) return;
    const bool foreground = ForegroundWanted();
    if (!m_visible && !foreground) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // These draw between NewFrame and Render but outside the debug window, so a callback opens its
    // own window or uses a draw list.
    for (const Foreground& f : m_foregrounds)
        if (f.wanted()) f.draw();
    if (!m_visible) {
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return;
    }

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 0), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug (F1)")) {
        // The history is in seconds: a mean of 0.02 shows as 20 ms and 1000 / 20 = 50 fps. An
        // empty or zero mean shows 0 fps instead of dividing by zero.
        const float mean = m_frames.Mean() * 1000.f;
        ImGui::Text("frame %.2f ms mean, %.2f ms p99  (%.0f fps)", mean,
                    m_frames.Percentile(0.99f) * 1000.f, mean > 0.f ? 1000.f / mean : 0.f);
        m_frames.History(m_plot);
        for (float& v : m_plot)
            v *= 1000.f;
        // The plot's top is at least 33.4 ms, so small jitter stays small; a 50 ms spike raises it
        // to 50.
        const float top = std::max(33.4f, m_frames.Max() * 1000.f);
        ImGui::PlotLines("##frames", m_plot.data(), static_cast<int>(m_plot.size()), 0, "ms", 0.f,
                         top, ImVec2(ImGui::GetContentRegionAvail().x, 60));
        if (m_renderer) {
            const RenderStats& s = m_renderer->stats();
            ImGui::Text("draws %d  meshes %d  triangles %d", s.drawCalls, s.meshInstances,
                        s.triangles);
            ImGui::Text("shadows %d  billboards %d  screen quads %d", s.shadows, s.billboards,
                        s.screenQuads);
        }
        for (const Panel& p : m_panels)
            if (ImGui::CollapsingHeader(p.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) p.draw();
    }
    // ImGui needs End even when Begin returned false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace Engine
