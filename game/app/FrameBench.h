#pragma once
// The window benchmark (--bench-frames N): counts N frames of the level from the first one the
// menu view shows, once the loading view (under which the level is not drawn) has gone, with
// the bench crowd as extra load unless the run is plain; then prints the frame times and the
// processor time a frame.

#include "app/BenchCrowd.h"

#include <memory>

class BootTimer;
class DesktopFrontend;

class FrameBench {
public:
    FrameBench(Engine::Scene& scene, DesktopFrontend& frontend, long long frames, bool plain);

    bool Done() const { return m_counted >= m_frames; }
    // After the scene's frame, before it is shown.
    void AfterUpdate();
    // After a shown frame.
    void FrameShown();
    // The figures, on standard output.
    void Print(const BootTimer& boot) const;

private:
    DesktopFrontend& m_frontend;
    std::unique_ptr<BenchCrowd> m_crowd;
    long long m_frames;
    long long m_counted = 0;
    bool m_counting = false;
    double m_processorStartMs = 0.0;
};
