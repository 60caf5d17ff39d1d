// What the interface adds to the frame the player sees: the default level in the game's own
// window front end (the scene frame, the effects and the UI pass, the 3D world drawn by the
// renderer, the buffers swapped, glFinish so that the software rasteriser's work is inside the
// time), at 1280 x 720 with the game's default edge smoothing (FXAA), no vsync. With the
// interface: the HUD, the hire view open over it and 50 coins of a burst flying into the
// wallet. Without it: the same level, the interface's root switched off (its widgets neither
// update nor draw; the world-space price labels of the tiles still drawn).
//
// Both run in one process on one scene, alternating in blocks of frames, so that a change of
// load on the machine hits both alike; the first frames of each block are not timed (the
// switch itself). Prints each side's frame mean, median and 99th percentile, the processor time
// of all the process's threads, and what the interface adds: over all frames, and as the median
// over pairs of neighbouring blocks (the steadiest figure on a loaded machine).
//
// Allocations: every allocator is counted. The timed frames report theirs per frame (all, and
// those whose immediate caller is the program). A check pass then puts each allocation down to
// the nearest function on its call stack outside the C and C++ runtime (slow; not timed): the
// program's own code, or the GL driver, X and SDL (reported apart). The run fails (status 1)
// when a warm frame with the interface allocates in the program's code while drawing (the UI
// pass and the renderer), or when the scene frame allocates in the program's code in clearly
// more frames with the interface than without it (the game itself allocates now and then on
// either side: a customer cloned, a trigger list grown; an interface that allocated each frame
// would show in nearly all of its frames).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" bench_screens_window [--blocks N] [--block F]
//       [--check-frames N] [--aa none|fxaa|msaa] [--hide NAME]... [--split] [--list]
//       [--draw-hidden]
// Finding where the time goes: --hide switches off the interface's objects of that name,
// --draw-hidden draws the world under the interface's opaque panels too (what the interface's
// own pass costs, without what the renderer saves by leaving out the world it hides),
// --split finishes the world before the screen pass and times that pass, --list prints the
// UI's items with their pixel areas and the batch's runs.

#include "Engine/Camera.h"
#include "Engine/GameObject.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/UIDrawList.h"
#include "Engine/Window.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/UI/UIManager.h"
#include "Varo/UI/UIView.h"
#include "app/ComponentRegistration.h"
#include "app/DesktopFrontend.h"

#include "AllocationCounter.h"
#include "GameBenchScene.h"

#include <epoxy/gl.h>

#include <dlfcn.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.f / 60;
constexpr int kCoins = 50;
constexpr int kSettleFrames = 4;  // after each switch, not timed

using Clock = std::chrono::steady_clock;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Side {
    const char* name;
    std::vector<double> frame, scene, draw, screen;  // ms
    double cpu = 0;  // ms of processor time, every thread of the process (the rasteriser's too)
    long long allocations = 0, programAllocations = 0;
    int screenQuads = 0, drawCalls = 0;
    // The check pass, by phase, and how many of its frames allocated in the program's code
    // during the scene frame.
    Bench::Attribution sceneOwn, drawOwn;
    int checkFrames = 0, sceneAllocatingFrames = 0;

    double Mean(const std::vector<double>& v) const {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    }
    static double Percentile(std::vector<double> v, double fraction) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const auto i = static_cast<std::size_t>(fraction * static_cast<double>(v.size() - 1) + 0.5);
        return v[std::min(i, v.size() - 1)];
    }
};

class Rig {
public:
    bool Open(Engine::AntiAliasing aa, bool drawHidden, std::string& error) {
        Engine::Screen::SetResolution(1280, 720);
        AddEngineSystems(m_scene);
        m_game.LoadDefaultLevel();
        m_frontend = std::make_unique<DesktopFrontend>(m_scene);
        if (!m_frontend->Open(error, 1280, 720)) return false;
        m_frontend->SetVSync(false);
        m_frontend->renderer().SetAntiAliasing(aa);
        m_frontend->renderer().SetCullUnderOpaqueUI(!drawHidden);

        // Boot to the menu, into the game (its view fully shown), coins to spend, the hire view.
        auto* states = Varo::Core::StateManager::Instance();
        auto* views = Varo::UI::UIManager::Instance();
        if (!states || !views) {
            error = "the level has no state or view manager";
            return false;
        }
        for (int i = 0; i < 60 * 60 && states->CurrentState() != "menu"; ++i)
            Frame();
        states->ChangeState("game");
        Varo::Inventory::InventoryManager::Instance()->AddCurrency("coin", 5000);
        for (int i = 0; i < 60 * 10; ++i) {
            const Varo::UI::UIView* current = views->CurrentView();
            if (current && current->Id() == "game" && current->Opacity() >= 1.f) break;
            Frame();
        }
        views->OpenViewAdditive("grange");
        Engine::GameObject* burst =
            views->GetView("game")->gameObject().FindChild("SafeArea/CoinBurst");
        m_burst = burst ? burst->GetComponent<Engine::ParticleSystem>() : nullptr;
        m_hire = views->GetView("grange");
        m_interface = &views->gameObject();
        if (!m_burst || !m_hire) {
            error = "the level has no coin burst or no hire view";
            return false;
        }
        return true;
    }
    ~Rig() { m_frontend.reset(); }

    // The UI's items as the renderer gets them this frame, with the pixels each covers.
    void PrintItems() {
        Engine::UIDrawList list;
        list.Build(m_scene, Engine::Camera::FindMain(m_scene), m_frontend->renderer().screen());
        double pixels = 0;
        for (const Engine::UIDrawItem& item : list.items()) {
            const double area = static_cast<double>(item.rect.width) * item.rect.height;
            pixels += area;
            std::printf("%-5s %-28s %7.0f px  alpha %.2f  %s\n",
                        item.kind == Engine::UIDrawItem::Kind::Text ? "text" : "image",
                        item.object->name().c_str(), area, item.color.a,
                        item.kind == Engine::UIDrawItem::Kind::Text
                            ? std::string(list.Text(item)).c_str()
                            : (item.sprite ? item.sprite->texture.c_str() : "plain"));
        }
        std::printf("%zu items, %.0f pixels (%.2f screens)\n", list.items().size(), pixels,
                    pixels / (1280.0 * 720.0));
        // The batch's runs, each one draw call with its texture, blending and kind.
        Engine::ScreenBatch& batch = m_frontend->renderer().screen();
        batch.Clear();
        list.Submit(batch, [&](const Engine::UISprite& sprite) {
            return m_frontend->renderer().FindTexture(sprite.texture).value_or(Engine::TextureId{});
        });
        for (const Engine::ScreenBatch::Command& c : batch.commands())
            std::printf(
                "run: texture %u, %u quads%s%s\n", c.texture.index, c.vertexCount / 6,
                c.veil ? ", veil" : "",
                c.vertexCount && batch.vertices()[c.firstVertex].params.x > 0.5f ? ", text" : "");
        batch.Clear();
    }

    // Switches off every object of the interface with that name (to see what it costs).
    int Hide(const std::string& name) {
        int n = 0;
        std::vector<Engine::GameObject*> stack{m_interface};
        while (!stack.empty()) {
            Engine::GameObject* go = stack.back();
            stack.pop_back();
            if (go->name() == name) {
                go->SetActive(false);
                ++n;
            }
            for (const auto& c : go->children())
                stack.push_back(c.get());
        }
        return n;
    }

    // Splits the drawing: the world finished (glFinish) before the screen pass starts, and the
    // time from there to the frame's end recorded as the screen pass's. Changes the driver's
    // overlap of the two, so only for finding where the time goes.
    void SplitScreenPass() {
        m_split = true;
        m_connections += m_frontend->renderer().OnDrawScreen.Connect([this](Engine::Renderer&) {
            glFinish();
            m_screenStart = Clock::now();
        });
    }
    Clock::time_point screenStart() const { return m_screenStart; }

    void SetInterface(bool on) { m_interface->SetActive(on); }
    bool InterfaceReady() const {
        return m_hire->IsOpened() && m_hire->Opacity() >= 1.f && m_burst->particleCount() > 0;
    }

    // One frame as the game's window loop runs it: events, the scene, the drawing, the swap.
    void Frame(Clock::time_point* sceneDone = nullptr) {
        if (m_burst && m_interface->activeInHierarchy() && m_burst->particleCount() < kCoins)
            m_burst->Emit(kCoins - m_burst->particleCount());
        m_frontend->PumpEvents();
        m_scene.Frame(kDt);
        if (sceneDone) *sceneDone = Clock::now();
        m_frontend->Present(kDt);
        glFinish();
    }

    // A timed frame, added to its side.
    void TimedFrame(Side& side) {
        const long long all = ::Bench::AllocationCount();
        const long long program = ::Bench::ProgramAllocationCount();
        const double cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        Clock::time_point sceneDone;
        Frame(&sceneDone);
        const auto end = Clock::now();
        side.cpu += ProcessCpuMs() - cpuStart;
        side.allocations += ::Bench::AllocationCount() - all;
        side.programAllocations += ::Bench::ProgramAllocationCount() - program;
        side.frame.push_back(Ms(end - start));
        side.scene.push_back(Ms(sceneDone - start));
        side.draw.push_back(Ms(end - sceneDone));
        if (m_split) side.screen.push_back(Ms(end - m_screenStart));
        side.screenQuads = m_frontend->renderer().stats().screenQuads;
        side.drawCalls = m_frontend->renderer().stats().drawCalls;
    }

    // A frame of the check pass: allocations put down to their owners, by phase.
    void AttributedFrame(Side& side) {
        if (m_burst && m_interface->activeInHierarchy() && m_burst->particleCount() < kCoins)
            m_burst->Emit(kCoins - m_burst->particleCount());
        ::Bench::StartAttributing();
        m_frontend->PumpEvents();
        m_scene.Frame(kDt);
        const ::Bench::Attribution scene = ::Bench::StopAttributing();
        Add(side.sceneOwn, scene);
        ++side.checkFrames;
        if (scene.program > 0) ++side.sceneAllocatingFrames;
        ::Bench::StartAttributing();
        m_frontend->Present(kDt);
        glFinish();
        Add(side.drawOwn, ::Bench::StopAttributing());
    }

private:
    static void Add(::Bench::Attribution& to, const ::Bench::Attribution& a) {
        to.program += a.program;
        to.libraries += a.libraries;
        if (!to.firstProgramCaller) to.firstProgramCaller = a.firstProgramCaller;
    }

    GameBenchScene m_game{5};
    Engine::Scene& m_scene = m_game.scene();
    std::unique_ptr<DesktopFrontend> m_frontend;
    Engine::ParticleSystem* m_burst = nullptr;
    Varo::UI::UIView* m_hire = nullptr;
    Clock::time_point m_screenStart;
    bool m_split = false;
    Engine::Connections m_connections;
    Engine::GameObject* m_interface = nullptr;
};

// A code address: its function where the program exports it, else its offset in the program
// (for addr2line).
std::string Where(const void* address) {
    if (!address) return "";
    Dl_info info{};
    if (!dladdr(address, &info)) return "?";
    if (info.dli_sname) return info.dli_sname;
    char text[48];
    std::snprintf(text, sizeof text, "offset 0x%zx",
                  static_cast<std::size_t>(static_cast<const char*>(address) -
                                           static_cast<const char*>(info.dli_fbase)));
    return text;
}

void Print(const Side& s, long long frames) {
    const double n = static_cast<double>(std::max<long long>(1, frames));
    std::printf(
        "%-20s frame mean %6.2f ms, median %6.2f, p99 %6.2f, processor %6.2f | scene %5.2f, draw "
        "%6.2f | %d UI+label quads, %d draw calls | allocations a frame: %.2f (%.2f called from "
        "the program)\n",
        s.name, s.Mean(s.frame), Side::Percentile(s.frame, 0.5), Side::Percentile(s.frame, 0.99),
        s.cpu / n, s.Mean(s.scene), s.Mean(s.draw), s.screenQuads, s.drawCalls,
        static_cast<double>(s.allocations) / n, static_cast<double>(s.programAllocations) / n);
    if (!s.screen.empty())
        std::printf("%-20s screen pass (world finished first) mean %.2f ms, median %.2f\n", s.name,
                    s.Mean(s.screen), Side::Percentile(s.screen, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
    int blocks = 10, blockFrames = 30, checkFrames = 120;
    bool list = false, split = false, drawHidden = false;
    std::vector<std::string> hide;
    Engine::AntiAliasing aa = Engine::AntiAliasing::Fxaa;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--list" || option == "--split" || option == "--draw-hidden") {
            (option == "--list" ? list : option == "--split" ? split : drawHidden) = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", argv[i]);
            return 2;
        }
        if (option == "--blocks") {
            blocks = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--block") {
            blockFrames = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--check-frames") {
            checkFrames = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--hide") {
            hide.push_back(argv[i + 1]);
        } else if (option == "--aa") {
            const std::string v = argv[i + 1];
            aa = v == "none"   ? Engine::AntiAliasing::None
                 : v == "msaa" ? Engine::AntiAliasing::Msaa
                               : Engine::AntiAliasing::Fxaa;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    if (!Engine::Window::HasDisplay(&error)) {
        std::fprintf(stderr, "no display: %s\n", error.c_str());
        return 2;
    }
    Rig bench;
    if (!bench.Open(aa, drawHidden, error)) {
        std::fprintf(stderr, "cannot start: %s\n", error.c_str());
        return 2;
    }
    if (split) bench.SplitScreenPass();
    for (const std::string& name : hide)
        std::printf("hidden: %d objects named %s\n", bench.Hide(name), name.c_str());
    // Warm: both sides once, so that buffers reach their working sizes and the driver has
    // compiled what each needs.
    for (int side = 0; side < 2; ++side) {
        bench.SetInterface(side == 0);
        for (int i = 0; i < 120; ++i)
            bench.Frame();
    }
    if (list) {
        bench.SetInterface(true);
        bench.Frame();
        bench.PrintItems();
        return 0;
    }
    Side with{"with interface"}, without{"without interface"};
    std::vector<double> blockMeans[2];  // each block's mean frame, by side, in order
    for (int b = 0; b < 2 * blocks; ++b) {
        // ABBA order: neither side always runs first after the other.
        const bool on = (b % 4 == 0 || b % 4 == 3);
        bench.SetInterface(on);
        for (int i = 0; i < kSettleFrames; ++i)
            bench.Frame();
        if (on && !bench.InterfaceReady()) {
            std::fprintf(stderr, "the hire view is not fully shown or no coins fly\n");
            return 1;
        }
        Side& side = on ? with : without;
        for (int i = 0; i < blockFrames; ++i)
            bench.TimedFrame(side);
        double sum = 0;
        for (int i = 0; i < blockFrames; ++i)
            sum += side.frame[side.frame.size() - 1 - static_cast<std::size_t>(i)];
        blockMeans[on ? 0 : 1].push_back(sum / blockFrames);
    }
    // Pairs of neighbouring blocks (ABBA: each pair ran back to back), the ratio of their means:
    // the load of the moment hits both blocks of a pair alike.
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < blockMeans[0].size() && i < blockMeans[1].size(); ++i)
        pairRatios.push_back(blockMeans[0][i] / blockMeans[1][i]);
    const long long frames = static_cast<long long>(blocks) * blockFrames;
    std::printf("default level, 1280 x 720, %s, %lld frames a side in %d alternating blocks\n",
                aa == Engine::AntiAliasing::None   ? "no smoothing"
                : aa == Engine::AntiAliasing::Msaa ? "MSAA"
                                                   : "FXAA",
                frames, 2 * blocks);
    Print(with, frames);
    Print(without, frames);
    const double meanRatio = with.Mean(with.frame) / without.Mean(without.frame);
    const double medianRatio =
        Side::Percentile(with.frame, 0.5) / Side::Percentile(without.frame, 0.5);
    std::printf(
        "the interface adds %.1f %% to the mean frame, %.1f %% to the median (%.2f ms), %.1f %% "
        "to the processor time\n",
        (meanRatio - 1.0) * 100.0, (medianRatio - 1.0) * 100.0,
        with.Mean(with.frame) - without.Mean(without.frame),
        (with.cpu / without.cpu - 1.0) * 100.0);
    std::printf(
        "pairs of neighbouring blocks: the interface adds %.1f %% (median of %zu pairs; quartiles "
        "%.1f to %.1f %%)\n",
        (Side::Percentile(pairRatios, 0.5) - 1.0) * 100.0, pairRatios.size(),
        (Side::Percentile(pairRatios, 0.25) - 1.0) * 100.0,
        (Side::Percentile(pairRatios, 0.75) - 1.0) * 100.0);

    // The check pass, alternating too.
    for (int b = 0; b < 2 * ((checkFrames + blockFrames - 1) / blockFrames); ++b) {
        const bool on = (b % 4 == 0 || b % 4 == 3);
        bench.SetInterface(on);
        for (int i = 0; i < kSettleFrames; ++i)
            bench.Frame();
        for (int i = 0; i < blockFrames; ++i)
            bench.AttributedFrame(on ? with : without);
    }
    bool ok = true;
    for (const Side* s : {&with, &without}) {
        const double n = std::max(1, s->checkFrames);
        std::printf(
            "%-20s allocations a frame by owner (%d frames): scene %.2f program (in %d frames), "
            "%.2f libraries; drawing %.2f program, %.2f libraries (GL driver, X, SDL)\n",
            s->name, s->checkFrames, static_cast<double>(s->sceneOwn.program) / n,
            s->sceneAllocatingFrames, static_cast<double>(s->sceneOwn.libraries) / n,
            static_cast<double>(s->drawOwn.program) / n,
            static_cast<double>(s->drawOwn.libraries) / n);
    }
    if (with.drawOwn.program > 0) {
        std::printf("FAIL: drawing with the interface allocates in the program (first from %s)\n",
                    Where(with.drawOwn.firstProgramCaller).c_str());
        ok = false;
    }
    // The game itself allocates now and then in the scene frame (a customer cloned, a trigger
    // list grown), on either side; the interface allocating frame after frame would show in
    // nearly every frame of its side.
    const double withShare = static_cast<double>(with.sceneAllocatingFrames) /
                             std::max(1, with.checkFrames),
                 withoutShare = static_cast<double>(without.sceneAllocatingFrames) /
                                std::max(1, without.checkFrames);
    if (withShare > withoutShare + 0.1) {
        std::printf(
            "FAIL: the scene frame allocates in the program in %.0f %% of the frames with the "
            "interface, %.0f %% without it (first from %s)\n",
            withShare * 100.0, withoutShare * 100.0,
            Where(with.sceneOwn.firstProgramCaller).c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
