#pragma once
// A coloured sprite filling its element's rectangle. A Filled image shows only part of itself,
// fillAmount (0 to 1) of it, cut by fillMethod from fillOrigin:
//   Horizontal: 0 left, 1 right;   Vertical: 0 bottom, 1 top;
//   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
//   Radial180 and Radial360: 0 bottom, 1 left, 2 top, 3 right.

#include "Engine/Color.h"
#include "Engine/Component.h"
#include "Engine/EnumNames.h"

#include <array>
#include <string>

namespace Engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::array names{"Simple", "Sliced", "Tiled", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial90", "Radial180",
                                      "Radial360"};
};

class Image : public Component {
public:
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    // Sprite name; empty draws a plain rectangle of the colour.
    const std::string& sprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
    ImageType type() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    // An origin the method does not have reads as 0.
    int fillOrigin() const;
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    // 0 to 1; a stored value outside reads clamped, NaN as 0.
    float fillAmount() const;
    void SetFillAmount(float amount) { m_fillAmount = amount; }
    // Pointers hit this image.
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

    template <class V>
    void Visit(V& v) {
        v("color", m_color);
        v("sprite", m_sprite);
        v("imageType", m_type);  // "type" names the component
        v("fillMethod", m_fillMethod);
        v("fillOrigin", m_fillOrigin);
        v("fillClockwise", m_fillClockwise);
        v("fillAmount", m_fillAmount);
        v("raycastTarget", m_raycastTarget);
    }

private:
    Color m_color = Color::White();
    std::string m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    float m_fillAmount = 1.f;
    bool m_raycastTarget = true;
};

}  // namespace Engine
