/*
 * Feeds a deflection into the script stick source and zeroes it once a game-time deadline has
 * passed.
 */
#include "characters/ScriptedStick.h"

#include "Engine/Input.h"
#include "Engine/Time.h"

void ScriptedStick::Hold(const glm::vec2& deflection, double seconds) {
    m_releaseTime = Engine::Time::time() + (seconds > 0.0 ? seconds : 0.0);
    m_holding = true;
    Engine::Input::FeedStick(Engine::StickSource::Script, deflection);
}

void ScriptedStick::OnEndOfFrame() {
    // A deadline less than the slack ahead counts as reached, so rounding does not add a frame.
    if (m_holding && Engine::Time::time() + Engine::Time::kDeadlineSlack >= m_releaseTime)
        Release();
}

void ScriptedStick::Release() {
    if (!m_holding) return;
    Engine::Input::FeedStick(Engine::StickSource::Script, glm::vec2(0.f));
    m_holding = false;
}
