/*
 * Builds a label's coloured text runs on first request and hands back the cached list while
 * m_runsValid holds.
 */
#include "Engine/Label.h"

namespace Engine {

const std::vector<TextRun>& Label::Runs() const {
    if (m_runsValid) return m_runs;
    m_runsValid = true;
    m_fit = {};
    if (m_richText) {
        m_runs = ParseRichText(m_text, m_color);
    } else {
        m_runs.clear();
        if (!m_text.empty()) {
            m_runs.emplace_back();
            m_runs.back().text = m_text;
            m_runs.back().color = m_color;
        }
    }
    // Bold is applied last, so it also covers the runs that rich-text markup produced.
    if (m_bold)
        for (TextRun& run : m_runs)
            run.bold = true;
    return m_runs;
}

std::string Label::GetParsedText() const {
    return m_richText ? PlainText(m_text) : m_text;
}

}  // namespace Engine
