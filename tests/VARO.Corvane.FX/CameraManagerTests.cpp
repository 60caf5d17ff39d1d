/*
 * Loads a small scene from JSON and checks how the camera manager reacts to state changes and
 * shake requests. A state change raises the priority of the linked virtual camera, and on the next
 * frame the brain moves the real camera to it. Shaking takes one of two paths: with a brain it
 * sets the gains of the noise components, and without one it moves the camera's transform
 * directly. Each test loads its scene first and then runs frames, since shakes end with the
 * passing of time.
 */
#include "Engine/CameraComponents.h"
#include "Engine/CameraNoise.h"
#include "Engine/Log.h"
#include "Engine/RenderComponents.h"
#include "Engine/SceneLoader.h"
#include "GameCoreTestSupport.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/Core/StateManager.h"
#include "Varo/FX/CameraManager.h"
#include "Varo/FX/FXComponents.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>

using namespace Engine;
using GameCoreTest::SceneFixture;
using Varo::Core::StateManager;
using Varo::FX::CameraManager;

namespace {

// Three cameras under the root, one of them inactive; "game" is linked twice, so the second
// link decides; "success" has no link.
std::string SceneText(bool brain, bool root = true) {
    const std::string links = R"([
        { "StateId": "menu", "VirtualCamera": "/Cams/Menu" },
        { "StateId": "game", "VirtualCamera": "/Cams/Menu" },
        { "StateId": "game", "VirtualCamera": "/Cams/Play" } ])";
    // The text is joined from raw literals, and the std::string parts make + work, as two literals
    // cannot be added. Without `root` the m_virtualCameras key is left out altogether; without
    // `brain` the main camera carries a plain Camera. The "Cut" blend lets the camera arrive at
    // once, so its position can be checked after one frame.
    return R"({ "children": [
      { "name": "States", "components": [ { "type": "StateManager" } ] },
      { "name": "Cameras", "components": [ { "type": "CameraManager", )" +
           std::string(root ? R"("m_virtualCameras": "/Cams", )" : "") +
           R"("m_autolinkedCameras": )" + links + R"( } ] },
      { "name": "MainCamera", "transform": { "position": [1, 2, 3] },
        "components": [ { "type": "Camera" } )" +
           std::string(brain ? R"(, { "type": "CameraBrain", "blend": "Cut" })" : "") + R"( ] },
      { "name": "Cams", "children": [
        { "name": "Menu", "transform": { "position": [0, 5, -5] },
          "components": [ { "type": "VirtualCamera" }, { "type": "CameraNoise" } ] },
        { "name": "Play", "transform": { "position": [0, 20, -10] },
          "components": [ { "type": "VirtualCamera" }, { "type": "CameraNoise" } ] },
        { "name": "Spare", "active": false, "components": [ { "type": "VirtualCamera" } ] } ] } ] })";
}

class CameraManagerTest : public SceneFixture {
protected:
    CameraManagerTest() {
        // The loader finds components by their type names, so all four groups are registered
        // before a scene is loaded.
        Varo::Core::RegisterGameCoreComponents();
        RegisterRenderComponents();
        RegisterCameraComponents();
        Varo::FX::RegisterFXComponents();
    }
    CameraManager* Load(bool brain, bool root = true) {
        SceneLoader(scene, resources.root() / "templates")
            .LoadSceneText(SceneText(brain, root), "cameras.json");
        // One frame runs before the manager is handed out, so tests work with components that have
        // had their first update.
        Frame();
        return CameraManager::Instance();
    }
    // The name must be a child of /Cams that has a VirtualCamera, because the result is used
    // without a null check.
    int Priority(const char* name) {
        return scene.Find(std::string("/Cams/") + name)->GetComponent<VirtualCamera>()->priority();
    }
    CameraNoise* Noise(const char* name) {
        return scene.Find(std::string("/Cams/") + name)->GetComponent<CameraNoise>();
    }
};

TEST_F(CameraManagerTest, StateLinksMakeTheirCameraLiveAndTheLastLinkDecides) {
    CameraManager* cameras = Load(true);
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->VirtualCameraCount(), 3u) << "inactive cameras are collected too";
    EXPECT_TRUE(cameras->IsVirtualCameraDriven());

    StateManager::Instance()->ChangeState("menu");
    EXPECT_EQ(Priority("Menu"), 10);
    EXPECT_EQ(Priority("Play"), 0);
    EXPECT_EQ(cameras->GetCurrentCamera(), cameras->GetVirtualCamera("Menu"));

    // Of the two links for "game", the first names Menu and the second Play. Menu ends at 0, so
    // the earlier link leaves no priority behind.
    StateManager::Instance()->ChangeState("game");
    EXPECT_EQ(Priority("Menu"), 0);
    EXPECT_EQ(Priority("Play"), 10);
    // The priorities change at once, but the brain is read after a frame, when it has taken Play
    // as live and moved the main camera from (1, 2, 3) to (0, 20, -10).
    Frame();
    EXPECT_EQ(cameras->GetBrain()->liveCamera(), cameras->GetVirtualCamera("Play"));
    EXPECT_NEAR(
        glm::distance(cameras->TargetCamera()->transform().position(), glm::vec3(0, 20, -10)), 0.f,
        1e-4f);

    StateManager::Instance()->ChangeState("success");  // no link: nothing changes
    EXPECT_EQ(Priority("Play"), 10);

    // The current camera stays Play although its priority falls to 0, so GetCurrentCamera tells
    // which camera was last switched to, not which has the highest priority.
    cameras->SwitchToVirtualCamera("Nowhere");  // matches nothing: every priority drops
    EXPECT_EQ(Priority("Menu"), 0);
    EXPECT_EQ(Priority("Play"), 0);
    EXPECT_EQ(cameras->GetCurrentCamera(), cameras->GetVirtualCamera("Play"));

    cameras->SwitchToVirtualCamera("Spare");  // an inactive camera is activated when it goes live
    EXPECT_TRUE(scene.Find("/Cams/Spare")->activeSelf());
    EXPECT_EQ(cameras->GetVirtualCamera("Missing"), nullptr);
}

TEST_F(CameraManagerTest, WithoutARootSwitchingWarnsAndChangesNothing) {
    // Capturing starts before the load so that a warning from any later step is caught.
    ScopedLogCapture log;
    CameraManager* cameras = Load(true, false);
    StateManager::Instance()->ChangeState("menu");
    EXPECT_EQ(cameras->GetCurrentCamera(), nullptr);
    EXPECT_EQ(Priority("Menu"), 0);
    bool warned = false;
    for (const auto& line : log->Lines())
        warned |=
            line.level == LogLevel::Warning && line.message == "No Virtual Cameras root defined";
    EXPECT_TRUE(warned);
}

TEST_F(CameraManagerTest, DirectShakeJumpsExactlyTheAmplitudeAwayThenRestoresTheRestPosition) {
    CameraManager* cameras = Load(false);
    ASSERT_FALSE(cameras->IsVirtualCameraDriven());
    Transform& t = cameras->TargetCamera()->transform();
    // A copy, not a reference, because the shake changes the transform while it runs.
    const glm::vec3 rest = t.localPosition();
    cameras->Shake(0.3f, 0.5f);
    int shaken = 0;
    // Seventeen frames take about 0.283 s, so each check falls inside the shake. The first comes
    // before any frame, which shows that Shake moves the camera at once. Distances are measured
    // from the rest position, so offsets must not add up. The two frames after the loop reach
    // about 0.317 s, past the end.
    for (int i = 0; i < 17; ++i) {  // 0.3 s at 60 frames per second, within a frame
        EXPECT_NEAR(glm::distance(t.localPosition(), rest), 0.5f, 1e-4f) << "frame " << i;
        ++shaken;
        Frame();
    }
    Frame();
    Frame();
    EXPECT_EQ(t.localPosition(), rest);
    EXPECT_GT(shaken, 0);
}

TEST_F(CameraManagerTest, NoiseShakeRaisesTheGainsForItsDurationThenDropsThem) {
    CameraManager* cameras = Load(true);
    // On the noise path the second argument becomes the frequency gain, here 2, while the
    // amplitude gain is set to 1. Both cameras with noise are changed, not just the live one.
    cameras->Shake(0.3f, 2.f);
    for (const char* name : {"Menu", "Play"}) {
        EXPECT_FLOAT_EQ(Noise(name)->amplitudeGain(), 1.f);
        EXPECT_FLOAT_EQ(Noise(name)->frequencyGain(), 2.f);
    }
    for (int i = 0; i < 15; ++i)
        Frame();  // 0.25 s
    EXPECT_FLOAT_EQ(Noise("Play")->amplitudeGain(), 1.f);
    // Six more frames make 21 in all, or 0.35 s, which is past the 0.3 s duration.
    for (int i = 0; i < 6; ++i)
        Frame();
    for (const char* name : {"Menu", "Play"}) {
        EXPECT_FLOAT_EQ(Noise(name)->amplitudeGain(), 0.f);
        EXPECT_FLOAT_EQ(Noise(name)->frequencyGain(), 0.f);
    }
}

TEST_F(CameraManagerTest, OverlappingShakesAreNotMergedTheFirstToEndStopsTheNoise) {
    CameraManager* cameras = Load(true);
    cameras->Shake(0.2f, 1.f);
    // The second shake starts at 0.1 s and would last until 0.6 s. The check below comes at 0.3 s,
    // after the first shake's end at 0.2 s, and finds the gain at 0 with half of the second
    // shake's time still left.
    for (int i = 0; i < 6; ++i)
        Frame();
    cameras->Shake(0.5f, 3.f);  // the later call sets its gains
    EXPECT_FLOAT_EQ(Noise("Play")->frequencyGain(), 3.f);
    for (int i = 0; i < 12; ++i)
        Frame();  // the first shake's 0.2 s are over
    EXPECT_FLOAT_EQ(Noise("Play")->amplitudeGain(), 0.f);
}

}  // namespace
