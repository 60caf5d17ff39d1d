#pragma once
// Stand-in for the platform's tracking-consent prompt. The answer is set for the run
// (--consent agree|disagree, or the settings file); without one the prompt was never
// answered.

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class TrackingConsentPrompt {
public:
    enum class Answer { NotAnswered, Disagree, Agree };

    TrackingConsentPrompt() = default;
    explicit TrackingConsentPrompt(Answer answer) : m_answer(answer) {}

    // The player's answer.
    Answer Ask() const { return m_answer; }
    void SetAnswer(Answer answer) { m_answer = answer; }

    // "agree", "disagree"; "" is not answered; anything else is none.
    static std::optional<Answer> Parse(std::string_view text);

    static TrackingConsentPrompt& Current();
    static void SetCurrent(TrackingConsentPrompt* prompt);

private:
    Answer m_answer = Answer::NotAnswered;
};

}  // namespace Platform
