/*
 * Adds a foreground layer made of a condition and a draw function. The condition holds while the
 * ad client reports a full-screen ad, and the drawing reads that same client again. No state is
 * kept here: the close button only tells the client, whose next answer decides whether the layer
 * stays.
 */
#include "app/AdOverlay.h"

#include "Engine/DebugOverlay.h"
#include "Platform/AdMediationClient.h"

#include <imgui.h>

#include <cmath>

namespace {

void DrawAd() {
    Platform::AdMediationClient& network = Platform::AdMediationClient::Current();
    // A copy, so closing the ad below does not change what the rest of this frame draws.
    const Platform::AdMediationClient::ShownAd ad = network.CurrentAd();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowBgAlpha(0.96f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##advertisement", nullptr, flags)) {
        const bool rewarded = ad.kind == Platform::AdMediationClient::FullscreenKind::Rewarded;
        ImGui::SetWindowFontScale(2.f);
        ImGui::SetCursorPos(ImVec2(io.DisplaySize.x * 0.5f - 160.f, io.DisplaySize.y * 0.4f));
        ImGui::Text("%s", rewarded ? "Rewarded advertisement" : "Advertisement");
        ImGui::SetCursorPosX(io.DisplaySize.x * 0.5f - 160.f);
        if (!ad.canClose) {
            // Rounded up, so 0.2 s left still reads 1 rather than 0.
            ImGui::Text("Closes in %d s", static_cast<int>(std::ceil(ad.secondsLeft)));
        } else {
            if (rewarded && ad.rewardGranted) {
                ImGui::Text("Reward granted");
                ImGui::SetCursorPosX(io.DisplaySize.x * 0.5f - 160.f);
            }
            if (ImGui::Button("Close  X", ImVec2(200, 60))) network.CloseAd();
        }
        ImGui::SetWindowFontScale(1.f);
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
}

}  // namespace

void AddAdOverlay(Engine::DebugOverlay& overlay) {
    overlay.AddForeground(
        [] {
            return Platform::AdMediationClient::Current().CurrentAd().kind !=
                   Platform::AdMediationClient::FullscreenKind::None;
        },
        DrawAd);
}
