/*
 * Brings stored fill settings into range when they are read, leaving the stored values as they
 * were set.
 */
#include "Engine/Image.h"

#include <algorithm>
#include <cmath>

namespace Engine {

int Image::fillOrigin() const {
    // A stored origin of 3 reads as 0 under Horizontal and as 3 again under Radial90.
    const int count =
        m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical ? 2 : 4;
    return m_fillOrigin >= 0 && m_fillOrigin < count ? m_fillOrigin : 0;
}

float Image::fillAmount() const {
    if (std::isnan(m_fillAmount)) return 0.f;
    return std::clamp(m_fillAmount, 0.f, 1.f);
}

}  // namespace Engine
