#pragma once
// The game's own manager. It starts the game on its first frame (60 frames per second, state
// "loading"), runs the boot list on "loading" and enters "menu" when it completes, counts
// sessions on "menu", starts the player on "game", keeps the play time and the moment the last
// session ended (from which the world grants what was produced while the game was closed), and
// saves the world when the application is paused or quits, sends the game's analytics events
// and offers the store review once.
//
// Session end: on the quit notice and on the end-session key (a debug key of the binding
// table, Engine/KeyBindings.h, live only while the debug overlay is open), the play time
// since the last session end is added to "play_time" and the current moment is stored under
// "last_session" (see DateTime.h for the form); then the world is saved. A pause saves only
// the world.
//
// Analytics: level start on "game", level end on "success" (won) and "failed" (lost);
// "tile_unlocked" {"count"} on every change of the "bloc" balance (the world adds 1 to it for
// each tile the player unlocks); element + "_unlocked", monument + "_finished" {"playtime"}
// and "worker_update" {"resource", "level", "playtime"} from the tracking calls.
//
// Review prompt: when "bloc" rises strictly above the remote "review_min_tiles" (5 by
// default), the prompt has not been offered ("rewiew_asked") and the view "rain" is not
// active, the view "rating" opens and "rewiew_asked" is stored, so it is offered once.
//
// The configured language (m_lang, a locale name such as "French") is selected at creation;
// empty, the default, leaves the choice to the device's language.

#include "Varo/Core/BaseGameManager.h"
#include "flow/OperationStack.h"

#include <memory>
#include <string>

class GameManager : public Varo::Core::BaseGameManager {
public:
    // The registered game manager when it is a GameManager; none otherwise.
    static GameManager* Instance();

    void Awake() override;
    // Replaces the base's first frame: 60 fps, session start, state "loading".
    void Start() override;
    // The end-session debug key ends a session.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The base behaviour (level + 1 when won), then back to "menu".
    void CompleteLevel(bool hasWon) override;
    void OnStateChanged(const std::string& stateId) override;

    // Locale selected at creation ("French"); empty: the device's language.
    const std::string& Lang() const { return m_lang; }
    // Seconds of play over all recorded sessions plus the current one.
    float GetPlayTime() const;
    // Seconds since the last recorded session end; 0 when none is recorded (or the record is
    // unreadable, which is logged). Negative when the clock was set back.
    float GetIdleTime() const;
    // Game time at which the play time not yet added to "play_time" began.
    float StartSessionTime() const { return m_startSessionTime; }

    // Write a debug log line, with the play time, for the first showing of a named element, a
    // worker level-up, a finished monument.
    void TrackElementUnlocked(const std::string& elementName);
    void TrackWorkerLevelUp(const std::string& workerResource, int level);
    void TrackMonumentFinished(const std::string& monumentName);

    // Opens the view "rating" over the current one.
    void AskReview();
    // Opens the view "reward-seal" over the current one, with the seal's id as its parameters.
    void GiveRewardSeal(const std::string& rewardSealId);
    // Shows or hides the in-game interface: the main camera draws the layer "UIGame" or not,
    // and the "game" view fades to opacity 1 or 0 over 0.1 seconds.
    void SetGameViewVisible(bool visible);
    void OnDestroy() override;

    // Asks for the performance adaptation (the PerformancesAdaptation step, run on its own while
    // the menu first shows): the window turns it on, headless runs leave it off.
    void SetAdaptPerformance(bool adapt) { m_adaptPerformance = adapt; }

    // The boot run in progress or last run (none before "loading").
    const OperationStack* BootStack() const { return m_operationStack.get(); }

    template <class V>
    void Visit(V& v) {
        BaseGameManager::Visit(v);
        v("m_lang", m_lang);
    }

private:
    // Builds the boot list and starts it.
    void InitStack();
    void OnOperationStackComplete();
    // Counts a session and writes the store to disk (it touches no currency).
    void UpdateInitialCoins();
    void EndSession();
    void SaveWorld();
    // The review rule and "tile_unlocked", on a change of a persistent balance.
    void OnCurrencyChanged(const std::string& currencyId, int value);

    std::string m_lang;
    float m_startSessionTime = 0.f;  // game seconds
    std::unique_ptr<OperationStack> m_operationStack;
    // A run replaced while it may still be on the call stack; dropped at the next replacement.
    std::unique_ptr<OperationStack> m_retiredStack;
    Engine::Connection m_stackComplete, m_retiredStackComplete;  // the two runs' OnComplete
    // The performance adaptation, once per run, after the boot.
    bool m_adaptPerformance = false;
    std::unique_ptr<OperationStack> m_adaptationStack;
    Engine::Connection m_currencyListener;
};
