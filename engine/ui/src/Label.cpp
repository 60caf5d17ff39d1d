#include "Engine/Label.h"

namespace Engine {

std::vector<TextRun> Label::Runs() const {
    if (m_richText) return ParseRichText(m_text, m_color);
    std::vector<TextRun> runs;
    if (!m_text.empty()) {
        runs.emplace_back();
        runs.back().text = m_text;
        runs.back().color = m_color;
    }
    return runs;
}

std::string Label::GetParsedText() const {
    return m_richText ? PlainText(m_text) : m_text;
}

}  // namespace Engine
