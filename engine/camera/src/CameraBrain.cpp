/*
 * Each late update moves this scene's enabled virtual cameras, picks one as live and writes its
 * pose to this object's transform and Camera. The moves come before the pick, so a camera that has
 * just become live is already up to date. While a blend runs, the pose written lies between a
 * stored start pose and the live camera's present one.
 */
#include "Engine/CameraBrain.h"

#include "Engine/Camera.h"
#include "Engine/GameObject.h"
#include "Engine/Time.h"
#include "Engine/Transform.h"
#include "Engine/VirtualCamera.h"

#include <algorithm>

namespace Engine {

namespace {

// EaseInOut at t = 0.25 gives 4 * 0.25^3 = 0.0625, and both halves meet at 0.5.
float Curve(CameraBlend blend, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (blend) {
        case CameraBlend::Cut:
            return 1.f;
        case CameraBlend::Linear:
            return t;
        case CameraBlend::EaseInOut:
            // Cubic ease in and out: slow off the old view, slow onto the new one.
            return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * (1.f - t) * (1.f - t) * (1.f - t);
    }
    return t;
}

}  // namespace

// Activation numbers break ties, so the order of the active list doesn't matter.
VirtualCamera* CameraBrain::PickLive() const {
    VirtualCamera* best = nullptr;
    for (const Handle<VirtualCamera>& h : VirtualCamera::Active()) {
        VirtualCamera* cam = h.Get();
        if (!cam || &cam->scene() != &scene() || !cam->isActiveAndEnabled()) continue;
        if (!best || cam->priority() > best->priority() ||
            (cam->priority() == best->priority() &&
             cam->activationOrder() > best->activationOrder()))
            best = cam;
    }
    return best;
}

CameraPose CameraBrain::CurrentPose() const {
    CameraPose pose{transform().position(), transform().rotation(), 50.f};
    if (const Camera* camera = gameObject().GetComponent<Camera>())
        pose.fieldOfView = camera->fieldOfView();
    return pose;
}

void CameraBrain::Place(const CameraPose& pose) {
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    if (Camera* camera = gameObject().GetComponent<Camera>())
        camera->SetFieldOfView(pose.fieldOfView);
}

void CameraBrain::Step(float seconds) {
    m_noiseTime += seconds;
    const Camera* camera = gameObject().GetComponent<Camera>();
    for (const Handle<VirtualCamera>& h : VirtualCamera::Active()) {
        VirtualCamera* cam = h.Get();
        if (!cam || &cam->scene() != &scene() || !cam->isActiveAndEnabled()) continue;
        // Must precede UpdatePose, which stretches the follow offset by this aspect.
        if (camera) cam->SetAspect(camera->aspect());
        cam->UpdatePose(seconds);
    }
    VirtualCamera* live = PickLive();
    if (!live) return;  // nothing to show: the camera stays where it is
    // A change in mid-blend starts again from the pose on screen, so the view doesn't jump.
    if (live != m_live.Get()) {
        // The first live camera is shown at once; later changes blend from the current view.
        m_blendFrom = CurrentPose();
        // Starting at the full blend time makes the test below place the first camera directly.
        m_blendElapsed = m_hasShown ? 0.f : m_blendTime;
        m_hasShown = true;
        m_live = live;
    } else {
        m_blendElapsed += seconds;
    }
    const CameraPose target = live->Pose(m_noiseTime);
    // The zero-time test also guards the division below.
    if (m_blend == CameraBlend::Cut || m_blendTime <= 0.f || m_blendElapsed >= m_blendTime) {
        Place(target);
        return;
    }
    Place(Lerp(m_blendFrom, target, Curve(m_blend, m_blendElapsed / m_blendTime)));
}

void CameraBrain::LateUpdate() {
    Step(Time::deltaTime());
}

}  // namespace Engine
