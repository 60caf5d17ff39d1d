#pragma once
// The player's answer to the tracking-consent prompt, resolved once at boot (the step
// ResolveConsentState) and read by the steps after it: the attribution service limits data
// sharing, analytics collection follows it, and the ad engine is told it. Until the prompt is
// answered the game behaves as agreed, as every analytics engine treats an unknown consent.

class PlayerConsent {
public:
    enum class Answer { NotAnswered, Disagree, Agree };

    static Answer Get() { return s_answer; }
    static void Set(Answer answer) { s_answer = answer; }
    static bool Refused() { return s_answer == Answer::Disagree; }

private:
    inline static Answer s_answer = Answer::NotAnswered;
};
