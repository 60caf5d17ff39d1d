#pragma once
// The window benchmark (--bench-frames N): counts N frames of the level from the first one the
// menu view shows, once the loading view (under which the level is not drawn) has gone, with
// the bench crowd as extra load unless the run is plain; then prints the frame times and the
// processor time a frame.

#include "Engine/FrameStats.h"
#include "lab/BenchCrowd.h"

#include <memory>

class BootTimer;

class FrameBench {
public:
    // frameStats: the window's frame times, cleared when the count starts. With `play` the
    // frames are counted from the game's own view (the bot has left the menu and plays), else
    // from the first view after loading (the menu).
    FrameBench(Engine::Scene& scene, Engine::FrameStats& frameStats, long long frames, bool plain,
               bool play = false);

    bool Done() const { return m_counted >= m_frames; }
    // After the scene's frame, before it is shown.
    void AfterUpdate();
    // After a shown frame.
    void FrameShown();
    // The figures, on standard output.
    void Print(const BootTimer& boot) const;

private:
    Engine::FrameStats& m_frameStats;
    std::unique_ptr<BenchCrowd> m_crowd;
    long long m_frames;
    long long m_counted = 0;
    bool m_play = false;
    bool m_counting = false;
    double m_processorStartMs = 0.0;
};
