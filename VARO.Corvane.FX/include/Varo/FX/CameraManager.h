#pragma once
// Drives the view through the virtual cameras: the scene holds several (the menu's, the
// play's), the brain on the real camera shows the live one and blends between them, and the
// manager makes a camera live whenever the game state changes, by a table of state-to-camera
// links. It shakes the view through the cameras' noise when a brain drives the camera, and by
// moving the camera itself when none does.
//
// Rules it keeps:
// - The cameras are collected once at creation: every VirtualCamera under m_virtualCameras,
//   inactive ones included, in hierarchy order.
// - A state change runs every link of that state in order, so the last one decides; a state
//   without a link leaves the cameras as they are.
// - Switching gives the named camera priority 10 (and activates its object), every other one
//   priority 0 (their objects stay as they are). A name that matches nothing sets every
//   priority to 0 and keeps the current camera. Without a root: "No Virtual Cameras root
//   defined", nothing changes.
// - Every shake is its own sequence; overlapping shakes are not merged.

#include "Engine/Camera.h"
#include "Engine/CameraBrain.h"
#include "Engine/Event.h"
#include "Engine/Sequence.h"
#include "Engine/VirtualCamera.h"
#include "Varo/Core/SingletonMB.h"

#include <string>
#include <vector>

namespace Varo::FX {

// One row of the state-to-camera table, set in the scene.
struct StateToVCamLink {
    std::string StateId;
    Engine::Handle<Engine::VirtualCamera> VirtualCamera;

    template <class V>
    void Visit(V& v) {
        v("StateId", StateId);
        v("VirtualCamera", VirtualCamera);
    }
};

class CameraManager : public Core::SingletonMB<CameraManager> {
public:
    // Priority of the live camera; every other one gets 0.
    static constexpr int c_livePriority = 10;

    // Registers, finds the real camera, its brain and the virtual cameras, and follows the
    // state manager's changes.
    void Awake() override;
    // The real camera may be loaded after the manager: it is looked for again here.
    void Start() override;
    void OnDestroy() override;

    // The first collected camera whose object is called `name`, or none.
    Engine::VirtualCamera* GetVirtualCamera(const std::string& name) const;
    void SwitchToVirtualCamera(const std::string& name);
    Engine::CameraBrain* GetBrain() const { return m_cameraBrain.Get(); }
    Engine::VirtualCamera* GetCurrentCamera() const { return m_currentVCam.Get(); }
    // True when a brain exists and is enabled.
    bool IsVirtualCameraDriven() const;
    // Shakes the view for `duration` seconds: amplitude is the noise's frequency gain with a
    // brain, the distance of each jump without one.
    void Shake(float duration, float amplitude);

    Engine::Camera* TargetCamera() const { return m_targetCamera.Get(); }
    std::size_t VirtualCameraCount() const { return m_vCams.size(); }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_targetCamera", m_targetCamera);
        v("m_virtualCameras", m_virtualCameras);
        v("m_autolinkedCameras", m_autolinkedCameras);
    }

private:
    void ResolveCamera();
    void OnStateChanged(const std::string& stateId);
    void Noise(float amplitudeGain, float frequencyGain);
    Engine::Sequence ApplyShake(float duration, float amplitude);
    Engine::Sequence ApplyVirtualCameraShake(float duration, float amplitude);

    Engine::Handle<Engine::Camera> m_targetCamera;
    Engine::Handle<Engine::GameObject> m_virtualCameras;
    std::vector<StateToVCamLink> m_autolinkedCameras;
    std::vector<Engine::Handle<Engine::VirtualCamera>> m_vCams;
    Engine::Handle<Engine::CameraBrain> m_cameraBrain;
    Engine::Handle<Engine::VirtualCamera> m_currentVCam;
    bool m_subscribed = false;
    Engine::Connections m_connections;  // to the events this listens to
};

}  // namespace Varo::FX
