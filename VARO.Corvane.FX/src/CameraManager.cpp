/*
 * Keeps handles to the scene's virtual cameras and turns state changes into priority changes on
 * them. Awake collects the cameras and subscribes; each state event then goes through
 * OnStateChanged, which reduces the matching links to object names, and SwitchToVirtualCamera,
 * which writes the priorities. Shaking is a separate path: Shake starts one of two sequences that
 * run on after it returns. Everything held is a handle that is checked before use, since scene
 * objects can go away while the manager lives.
 */
#include "Varo/FX/CameraManager.h"

#include "Engine/CameraNoise.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Engine/Time.h"
#include "Engine/Transform.h"
#include "Varo/Core/StateManager.h"

#include <glm/glm.hpp>

namespace Varo::FX {

void CameraManager::Awake() {
    SingletonMB::Awake();
    // A duplicate leaves before it subscribes, so m_subscribed stays false and its OnDestroy has
    // nothing to undo.
    if (IsDuplicate()) return;
    ResolveCamera();
    m_vCams.clear();
    if (Engine::GameObject* root = m_virtualCameras.Get()) {
        std::vector<Engine::VirtualCamera*> found;
        root->GetComponentsInChildren(found, true);
        for (Engine::VirtualCamera* cam : found)
            m_vCams.emplace_back(cam);
    }
    if (Core::StateManager* states = Core::StateManager::Instance()) {
        m_connections += states->OnStateChanged.Connect(this, &CameraManager::OnStateChanged);
        m_subscribed = true;
    }
}

void CameraManager::Start() {
    // Objects loaded after the manager's are in the scene by now.
    ResolveCamera();
}

// Fills empty handles only, so the second call, from Start, keeps a camera set in the scene or
// found by Awake. The brain is looked for on the camera's own object.
void CameraManager::ResolveCamera() {
    if (!m_targetCamera) m_targetCamera = Engine::Camera::FindMain(scene());
    if (Engine::Camera* camera = m_targetCamera.Get(); camera && !m_cameraBrain)
        m_cameraBrain = camera->gameObject().GetComponent<Engine::CameraBrain>();
}

void CameraManager::OnDestroy() {
    if (!m_subscribed) return;
    m_connections.Clear();
    m_subscribed = false;
}

Engine::VirtualCamera* CameraManager::GetVirtualCamera(const std::string& name) const {
    for (const auto& h : m_vCams)
        if (Engine::VirtualCamera* cam = h.Get(); cam && cam->gameObject().name() == name)
            return cam;
    return nullptr;
}

void CameraManager::OnStateChanged(const std::string& stateId) {
    for (const StateToVCamLink& link : m_autolinkedCameras) {
        if (link.StateId != stateId) continue;
        // A link whose camera has gone names nothing: every priority drops to 0.
        const Engine::VirtualCamera* cam = link.VirtualCamera.Get();
        SwitchToVirtualCamera(cam ? cam->gameObject().name() : std::string());
    }
}

// The loop does not stop at a match: cameras sharing the name all get the live priority, and the
// last becomes current, whereas GetVirtualCamera returns the first.
void CameraManager::SwitchToVirtualCamera(const std::string& name) {
    if (!m_virtualCameras) {
        Engine::Log::Warning("No Virtual Cameras root defined");
        return;
    }
    for (const auto& h : m_vCams) {
        Engine::VirtualCamera* cam = h.Get();
        if (!cam) continue;
        if (cam->gameObject().name() == name) {
            cam->SetPriority(c_livePriority);
            cam->gameObject().SetActive(true);
            m_currentVCam = cam;
        } else {
            cam->SetPriority(0);
        }
    }
}

bool CameraManager::IsVirtualCameraDriven() const {
    const Engine::CameraBrain* brain = m_cameraBrain.Get();
    return brain && brain->enabled();
}

void CameraManager::Shake(float duration, float amplitude) {
    // Decided once, at the start; a brain enabled or disabled mid-shake does not change the
    // running sequence.
    if (IsVirtualCameraDriven())
        StartSequence(ApplyVirtualCameraShake(duration, amplitude));
    else
        StartSequence(ApplyShake(duration, amplitude));
}

// Sets the gains on every collected camera that has noise, not just the live one, so a switch
// during a shake keeps shaking.
void CameraManager::Noise(float amplitudeGain, float frequencyGain) {
    for (const auto& h : m_vCams) {
        Engine::VirtualCamera* cam = h.Get();
        if (!cam) continue;
        if (auto* noise = cam->gameObject().GetComponent<Engine::CameraNoise>()) {
            noise->SetAmplitudeGain(amplitudeGain);
            noise->SetFrequencyGain(frequencyGain);
        }
    }
}

// Shake(0.5, 2) sets amplitude gain 1 and frequency gain 2, then sets both to 0 half a second
// later.
Engine::Sequence CameraManager::ApplyVirtualCameraShake(float duration, float amplitude) {
    Noise(1.f, amplitude);
    co_await Engine::WaitForSeconds{duration};
    Noise(0.f, 0.f);
}

Engine::Sequence CameraManager::ApplyShake(float duration, float amplitude) {
    Engine::Camera* camera = m_targetCamera.Get();
    if (!camera) co_return;
    Engine::Transform& t = camera->transform();
    const glm::vec3 start = t.localPosition();
    float time = 0.f;
    while (time < duration) {
        const glm::vec3 r{Engine::Random::Value(), Engine::Random::Value(),
                          Engine::Random::Value()};
        // Maps 0..1 to -1..1 per axis. Values (0.75, 0.5, 0.5) give (0.5, 0, 0), normalised to (1,
        // 0, 0); with amplitude 0.2 the camera sits 0.2 along x from start.
        glm::vec3 dir = r * 2.f - 1.f;
        const float len = glm::length(dir);
        // A zero vector normalises to zero: that frame the camera stays at rest.
        dir = len > 0.f ? dir / len : glm::vec3(0.f);
        // Looked up again after each wait, as the camera may have been destroyed meanwhile.
        // Offsets are taken from start, so jumps do not add up.
        if (Engine::Camera* cam = m_targetCamera.Get())
            cam->transform().SetLocalPosition(start + dir * amplitude);
        time += Engine::Time::deltaTime();
        co_await Engine::EndOfFrame{};
    }
    if (Engine::Camera* cam = m_targetCamera.Get()) cam->transform().SetLocalPosition(start);
}

}  // namespace Varo::FX
