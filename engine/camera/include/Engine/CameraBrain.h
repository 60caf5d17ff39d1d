#pragma once
// Sits on the real camera and shows the live virtual camera: the active one with the highest
// priority (ties go to the one activated last). When the live camera changes, the view eases
// from where the camera was to the new live camera over the blend time. The brain moves the
// virtual cameras too (follow and damping), once per frame, so no update order matters.

#include "Engine/CameraPose.h"
#include "Engine/Component.h"
#include "Engine/EnumNames.h"

#include <string>

namespace Engine {

class VirtualCamera;

enum class CameraBlend { Cut, Linear, EaseInOut };

template <>
struct EnumNames<CameraBlend> {
    static constexpr std::array names{"Cut", "Linear", "EaseInOut"};
};

class CameraBrain : public Component {
public:
    VirtualCamera* liveCamera() const { return m_live.Get(); }
    bool isBlending() const { return m_blendElapsed < m_blendTime && m_blend != CameraBlend::Cut; }
    float blendTime() const { return m_blendTime; }  // seconds
    void SetBlendTime(float seconds) { m_blendTime = seconds; }
    CameraBlend blend() const { return m_blend; }
    void SetBlend(CameraBlend blend) { m_blend = blend; }

    // One step of `seconds`: moves the virtual cameras, picks the live one, places the camera.
    void Step(float seconds);

    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("blendTime", m_blendTime);
        v("blend", m_blend);
    }

private:
    VirtualCamera* PickLive() const;
    CameraPose CurrentPose() const;
    void Place(const CameraPose& pose);

    Handle<VirtualCamera> m_live;
    CameraPose m_blendFrom;
    float m_blendElapsed = 0.f;
    float m_blendTime = 1.2f;
    CameraBlend m_blend = CameraBlend::EaseInOut;
    float m_noiseTime = 0.f;
    bool m_hasShown = false;  // a live camera has been shown: later changes blend
};

}  // namespace Engine
