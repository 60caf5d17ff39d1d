#include "lab/FrameBench.h"

#include "lab/BootTimer.h"

#include "Varo/UI/UIManager.h"
#include "Varo/UI/UIView.h"

#include <cstdio>
#include <ctime>

namespace {
constexpr double c_loadingLimitMs = 10'000.0;

// The processor time of every thread of the process (the driver's rasteriser threads included):
// steadier than the wall clock on a loaded machine.
double ProcessorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
}  // namespace

FrameBench::FrameBench(Engine::Scene& scene, Engine::FrameStats& frameStats, long long frames,
                       bool plain, bool play)
    : m_frameStats(frameStats), m_frames(frames), m_play(play) {
    if (!plain) m_crowd = std::make_unique<BenchCrowd>(scene, 30, 300);
}

void FrameBench::AfterUpdate() {
    if (m_crowd) m_crowd->Update();
}

void FrameBench::FrameShown() {
    if (!m_counting) {
        // A scene without views counts from its first frame, and one whose views never leave
        // the loading view (or never reach the game's) still ends: it counts from its tenth
        // second.
        const auto* views = Varo::UI::UIManager::Instance();
        const auto* view = views ? views->CurrentView() : nullptr;
        const bool shown = view && (m_play ? view->Id() == "game" : view->Id() != "loading");
        m_counting = !views || shown || BootTimer::SinceStart() > c_loadingLimitMs;
        if (m_counting) {
            m_frameStats.Clear();
            m_processorStartMs = ProcessorMs();
        }
    }
    if (m_counting) ++m_counted;
}

void FrameBench::Print(const BootTimer& boot) const {
    const auto& stats = m_frameStats;
    const double processor =
        m_counted > 0 ? (ProcessorMs() - m_processorStartMs) / static_cast<double>(m_counted) : 0.0;
    std::printf("frames %lld, mean %.2f ms, median %.2f ms, p99 %.2f ms, processor %.2f ms a frame\n",
                m_counted, stats.Mean() * 1000.f, stats.Percentile(0.5f) * 1000.f,
                stats.Percentile(0.99f) * 1000.f, processor);
    if (const auto bootMs = boot.bootMs())
        std::printf("boot to menu %.1f ms (window open %.1f, first frame shown %.1f)\n", *bootMs,
                    boot.windowOpenMs(), boot.firstFrameShownMs());
}
