#include "flow/PerfAdapter.h"

#include "Engine/Log.h"
#include "Engine/Time.h"
#include "flow/FloatText.h"

void PerfAdapter::Optimize() {
    // Each call is its own sequence, as a second Optimize starts an independent adaptation.
    StartSequence("PerfAdapter#" + std::to_string(++m_runs), Adapt());
}

Engine::Sequence PerfAdapter::Adapt() {
    float scale = StartRenderScale + RenderScaleDecrease;
    float rate = 0.f;
    while (rate < TargetFramerate && scale > MinRenderScale) {
        scale -= RenderScaleDecrease;
        m_renderScale = scale;
        if (RenderPipelineSettings) RenderPipelineSettings(scale);
        co_await Engine::NextFrame{};
        float elapsed = 0.f;
        float average = 0.f;
        while (elapsed < CheckFrameRateTime) {
            co_await Engine::EndOfFrame{};
            average += (Engine::Time::unscaledDeltaTime() - average) * 0.1f;
            elapsed += Engine::Time::deltaTime();
        }
        rate = average > 0.f ? 1.f / average : 0.f;
        Engine::Log::Info("Scale : " + FloatToText(scale) + "CURRENT FPS : " + FloatToText(rate));
    }
    co_await Engine::NextFrame{};
    OnPerformancesOptimized.Raise();
}
