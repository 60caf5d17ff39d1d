#pragma once
// A text label with rich-text markup (see RichText.h). Sprite tags stay in the text; Runs()
// cuts it for the drawing code, which takes sprites from the set named by spriteAsset.

#include "Engine/Color.h"
#include "Engine/Component.h"
#include "Engine/EnumNames.h"
#include "Engine/RichText.h"

#include <array>
#include <string>
#include <vector>

namespace Engine {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array names{"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                      "Right",   "BottomLeft", "Bottom",   "BottomRight"};
};

class Label : public Component {
public:
    const std::string& text() const { return m_text; }
    // The same text again keeps the parsed runs (widgets that repaint each frame cost nothing).
    void SetText(std::string text) {
        if (text == m_text) return;
        m_text = std::move(text);
        m_runsValid = false;
    }
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) {
        if (color == m_color) return;
        m_color = color;
        m_runsValid = false;
    }
    // The whole text in the bold face (a localized text replaces the markup, not the face).
    bool bold() const { return m_bold; }
    void SetBold(bool bold) {
        m_bold = bold;
        m_runsValid = false;
    }
    // Canvas units.
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    TextAlignment alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment) { m_alignment = alignment; }
    // When false, tags are shown as written.
    bool richText() const { return m_richText; }
    void SetRichText(bool rich) {
        m_richText = rich;
        m_runsValid = false;
    }
    const std::string& spriteAsset() const { return m_spriteAsset; }
    void SetSpriteAsset(std::string name) { m_spriteAsset = std::move(name); }
    // The text shrinks to fit its box when it would run over it (a longer translation, a
    // larger number); off, it keeps its size and may run out. A box without width or height
    // never shrinks the text.
    bool shrinkToFit() const { return m_shrinkToFit; }
    void SetShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }
    // A line too wide for the box breaks at its spaces first (plain text of one style: a
    // sentence in a message box), and shrinks only when the lines still do not fit.
    bool wrap() const { return m_wrap; }
    void SetWrap(bool wrap) {
        m_wrap = wrap;
        m_runsValid = false;
    }
    // The share of fontSize the text was last drawn at (1 when it fits as it is), kept with the
    // box and size it was found for so that an unchanged label is not measured again.
    struct FitCache {
        float boxWidth = -1.f, boxHeight = -1.f, size = -1.f;
        float scale = 1.f;
        std::vector<TextRun> wrapped;  // the runs with their line breaks; empty: not wrapped
    };
    // Cleared whenever the runs are cut again (a new text or style).
    FitCache& fitCache() const { return m_fit; }
    // Pointers hit this label.
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

    // The text cut into styled runs and inline sprites, in the label's colour. Kept until the
    // text, colour or style changes, so that drawing an unchanged label allocates nothing.
    const std::vector<TextRun>& Runs() const;
    // The text the reader sees, without tags and sprites.
    std::string GetParsedText() const;

    template <class V>
    void Visit(V& v) {
        v("text", m_text);
        v("color", m_color);
        v("bold", m_bold);
        v("fontSize", m_fontSize);
        v("alignment", m_alignment);
        v("richText", m_richText);
        v("spriteAsset", m_spriteAsset);
        v("raycastTarget", m_raycastTarget);
        v("shrinkToFit", m_shrinkToFit);
        v("wrap", m_wrap);
    }

private:
    std::string m_text;
    Color m_color = Color::White();
    float m_fontSize = 36.f;
    TextAlignment m_alignment = TextAlignment::TopLeft;
    bool m_richText = true;
    std::string m_spriteAsset;
    bool m_raycastTarget = true;
    bool m_bold = false;
    bool m_shrinkToFit = true;
    bool m_wrap = false;
    mutable FitCache m_fit;
    mutable std::vector<TextRun> m_runs;
    mutable bool m_runsValid = false;
};

}  // namespace Engine
