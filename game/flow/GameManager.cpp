/*
 * Moves the game between its states and keeps the session's books. Start asks for "loading",
 * OnStateChanged answers by building and launching the boot stack, and the completion of that
 * stack asks for "menu"; later states mainly notify the analytics, the characters and the
 * tutorial. Play time is the stored total plus the time since m_startSessionTime, which EndSession
 * folds into the total before moving the mark. The save, world, views and other helpers are looked
 * up at each use and may be absent, in which case their step is skipped.
 */
#include "flow/GameManager.h"

#include "Corvane/Analytics/Analytics.h"
#include "Corvane/Localize/Localizer.h"
#include "Engine/Camera.h"
#include "Engine/KeyBindings.h"
#include "Engine/Layers.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "flow/ConstantKeys.h"
#include "flow/DateTime.h"
#include "flow/FloatText.h"
#include "flow/IGameCharacters.h"
#include "flow/IGameTutorial.h"
#include "flow/IGameViews.h"
#include "flow/IGameWorld.h"
#include "flow/InitATE.h"
#include "flow/InitAds.h"
#include "flow/InitAnalytics.h"
#include "flow/InitRemoteConfig.h"
#include "flow/InitSingular.h"
#include "flow/InitWorld.h"
#include "flow/LoadFirstAds.h"
#include "flow/PerformancesAdaptation.h"
#include "flow/RemoteConfigDefaults.h"
#include "flow/RemoteConfigManager.h"
#include "flow/ResolveConsentState.h"
#include "flow/WaitSeconds.h"

#include <limits>

using Corvane::Analytics::Analytics;
using Varo::Core::SaveManager;
using Varo::Core::StateManager;

namespace {
constexpr int kTargetFrameRate = 60;
constexpr float kBootEndWait = 0.15f;      // game seconds between the last boot step and "menu"
constexpr int kDefaultReviewMinTiles = 5;  // without a remote configuration
constexpr float kGameViewFadeSeconds = 0.1f;
constexpr const char* kTilesCurrency = "bloc";

// Without a save manager the analytics report level 0.
int Level() {
    SaveManager* save = SaveManager::Instance();
    return save ? save->GetLevel() : 0;
}

IGameViews* Views() {
    Engine::Scene* scene = Engine::Scene::Current();
    return scene ? scene->FindObjectOfType<IGameViews>() : nullptr;
}

float GameTime() {
    return static_cast<float>(Engine::Time::time());
}

// Finds a helper by its interface at the moment of use, so nothing cached can outlive a scene
// change. Callers must test for null.
template <class T>
T* FindInScene() {
    Engine::Scene* scene = Engine::Scene::Current();
    return scene ? scene->FindObjectOfType<T>() : nullptr;
}
}  // namespace

GameManager* GameManager::Instance() {
    // Null when there is no manager or when the current one is of another type.
    return dynamic_cast<GameManager*>(BaseGameManager::Instance());
}

void GameManager::Awake() {
    // The configured language, before anything registers; empty leaves the device's language.
    if (!m_lang.empty()) Corvane::Localize::Localizer::SelectLocale(m_lang);
    BaseGameManager::Awake();
}

void GameManager::Start() {
    Engine::Time::SetTargetFrameRate(kTargetFrameRate);
    // The mark from which play time runs; it must be set before anything asks GetPlayTime.
    m_startSessionTime = GameTime();
    // Listening comes before the change, because the boot itself starts in OnStateChanged. The
    // currency listener is connected afterwards, so changes raised inside this call do not reach
    // OnCurrencyChanged.
    if (StateManager* states = ListenToStateChanges()) states->ChangeState("loading");
    if (auto* inventory = Varo::Inventory::InventoryManager::Instance())
        m_currencyListener = inventory->OnCurrencyChanged.Connect(
            [this](const std::string& id, int value) { OnCurrencyChanged(id, value); });
}

void GameManager::OnDestroy() {
    // The listener captures this and the inventory may live longer than this object.
    m_currencyListener.Disconnect();
}

void GameManager::Update() {
    if (Engine::KeyBindings::Pressed(Engine::KeyBindings::Action::EndSession)) EndSession();
}

void GameManager::OnApplicationPause(bool paused) {
    // Only going to the background saves; play time and the session end wait for the quit.
    Engine::Log::Info(paused ? "[GameManager] paused" : "[GameManager] resumed");
    if (paused) SaveWorld();
}

void GameManager::OnApplicationQuit() {
    EndSession();
}

void GameManager::CompleteLevel(bool hasWon) {
    BaseGameManager::CompleteLevel(hasWon);
    // The menu follows a win and a loss alike.
    if (StateManager* states = StateManager::Instance()) states->ChangeState("menu");
}

void GameManager::OnStateChanged(const std::string& stateId) {
    Engine::Log::Info("[GameManager] state " + stateId);
    if (stateId == "loading") {
        InitStack();
    } else if (stateId == "menu") {
        UpdateInitialCoins();
        // The adapter measures the frame rate while the menu shows over the world, so the boot
        // does not wait for it; it runs once.
        if (m_adaptPerformance && !m_adaptationStack) {
            // The stack stays set after its launch, and its existence is what marks the adaptation
            // as already started.
            m_adaptationStack = std::make_unique<OperationStack>();
            m_adaptationStack->AddOperation(std::make_unique<PerformancesAdaptation>());
            m_adaptationStack->Launch();
        }
    } else if (stateId == "game") {
        Analytics::LogLevelStart(Level());
        if (IGameCharacters* characters = FindInScene<IGameCharacters>()) characters->StartGame();
        if (IGameTutorial* tutorial = FindInScene<IGameTutorial>()) tutorial->ResumeTutorial();
    } else if (stateId == "success") {
        Analytics::LogLevelEnd(Level(), true);
    } else if (stateId == "failed") {
        Analytics::LogLevelEnd(Level(), false);
    }
}

void GameManager::InitStack() {
    // A run still on the call stack (a state change from inside a step) must outlive this call.
    m_retiredStack = std::move(m_operationStack);
    // The old stack's completion connection retires with it, so the assignment to m_stackComplete
    // below leaves it alone. One earlier run is held this way; the next InitStack releases it.
    m_retiredStackComplete = std::move(m_stackComplete);
    m_operationStack = std::make_unique<OperationStack>();
    OperationStack& stack = *m_operationStack;
    // The boot list: the remote-config defaults, the world, then a short wait before the menu.
    stack.AddOperation(std::make_unique<RemoteConfigDefaults>());
    stack.AddOperation(std::make_unique<InitAds>());
    stack.AddOperation(std::make_unique<ResolveConsentState>());
    stack.AddOperation(std::make_unique<InitSingular>());
    stack.AddOperation(std::make_unique<InitAnalytics>());
    stack.AddOperation(std::make_unique<InitATE>());
    stack.AddOperation(std::make_unique<InitRemoteConfig>());
    stack.AddOperation(std::make_unique<InitWorld>());
    stack.AddOperation(std::make_unique<LoadFirstAds>());
    stack.AddOperation(std::make_unique<WaitSeconds>(kBootEndWait, this));
    // Connected before the launch, since steps that finish at once could complete the stack inside
    // Launch and the menu would never be asked for.
    m_stackComplete = stack.OnComplete.Connect(this, &GameManager::OnOperationStackComplete);
    stack.Launch();
}

void GameManager::OnOperationStackComplete() {
    if (StateManager* states = StateManager::Instance()) states->ChangeState("menu");
}

// Runs on every arrival in "menu", so the count rises after the boot and again after each
// completed level that leads back there.
void GameManager::UpdateInitialCoins() {
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    // The counter stays at its top once there, instead of wrapping round to negative counts.
    const int count = save->GetInt(ConstantKeys::PP_SessionCount, 0);
    // A count of 2147483647 is written back unchanged.
    save->SetInt(ConstantKeys::PP_SessionCount,
                 count < std::numeric_limits<int>::max() ? count + 1 : count);
    save->ForceSave();
}

// May run more than once in a process, by key and again at the quit, so every step has to bear
// repeating.
void GameManager::EndSession() {
    if (SaveManager* save = SaveManager::Instance()) {
        const float now = GameTime();
        const float playTime = save->GetFloat(ConstantKeys::PP_PlayTime, 0.f);
        // If the session starts at 10 seconds, an end at 70 adds 60 and a second end at 100 adds
        // the remaining 30, for 90 in total.
        save->SetFloat(ConstantKeys::PP_PlayTime, playTime + (now - m_startSessionTime));
        // A second session end adds only the time since the first.
        m_startSessionTime = now;
        // A clock set back would record an end earlier than one already stored, and the next
        // launch with the clock put right would pay for the hours in between: the later end
        // stays.
        const DateTime end = DateTime::UtcNow();
        // An empty or unreadable text gives no moment, so the new end simply replaces it.
        const auto stored =
            DateTime::FromBinaryText(save->GetString(ConstantKeys::PP_LastSession, ""));
        if (stored && stored->Ticks() > end.Ticks())
            Engine::Log::Info("GameManager: the clock is behind the last session end; kept it");
        else
            save->SetString(ConstantKeys::PP_LastSession, end.ToBinaryText());
    }
    // Comes last so that the flush inside SaveWorld happens after the play time and the session
    // end have been set.
    SaveWorld();
}

void GameManager::SaveWorld() {
    IGameWorld* world = FindInScene<IGameWorld>();
    if (!world) return;
    world->SaveWorld();
    // Pause and quit may be the process's last moments (a phone ends a paused app without a
    // word): wait until the world's save is on disk.
    if (SaveManager* save = SaveManager::Instance()) save->FlushSave();
}

// With 300 seconds stored, a mark at 10 and the clock at 70, the answer is 360. It stays right
// after EndSession, which raises the stored part and moves the mark by the same amount.
float GameManager::GetPlayTime() const {
    SaveManager* save = SaveManager::Instance();
    const float stored = save ? save->GetFloat(ConstantKeys::PP_PlayTime, 0.f) : 0.f;
    return stored + (GameTime() - m_startSessionTime);
}

// Real seconds since the stored session end, or 0 when there is no save manager, no stored end or
// an unreadable one. The difference is not clamped: a stored end later than the present clock
// gives a negative number, which callers must be ready for.
float GameManager::GetIdleTime() const {
    SaveManager* save = SaveManager::Instance();
    if (!save) return 0.f;
    const std::string text = save->GetString(ConstantKeys::PP_LastSession, "");
    if (text.empty()) return 0.f;
    const auto moment = DateTime::FromBinaryText(text);
    if (!moment) {
        Engine::Log::Warning("GameManager: \"last_session\" is not a date-time: " + text);
        return 0.f;
    }
    return static_cast<float>(DateTime::UtcNow().SecondsSince(*moment));
}

void GameManager::TrackElementUnlocked(const std::string& elementName) {
    const float playTime = GetPlayTime();
    Engine::Log::Debug("Track " + elementName + " unlocked " + FloatToText(playTime));
    // The element's name becomes part of the event name, so renaming an element starts a new event
    // in the analytics.
    Analytics::LogEvent(elementName + "_unlocked", "playtime", playTime);
}

void GameManager::TrackWorkerLevelUp(const std::string& workerResource, int level) {
    const float playTime = GetPlayTime();
    Engine::Log::Debug("Track " + workerResource + " worker level " + std::to_string(level) +
                       " pt " + FloatToText(playTime));
    // Here the resource and level travel as parameters, so one event name covers all workers and
    // levels.
    Analytics::LogEvent(
        "worker_update",
        Corvane::Analytics::AnalyticsParameters{
            {"resource", workerResource}, {"level", level}, {"playtime", playTime}});
}

void GameManager::TrackMonumentFinished(const std::string& monumentName) {
    const float playTime = GetPlayTime();
    Engine::Log::Debug("Track " + monumentName + " finished " + FloatToText(playTime));
    Analytics::LogEvent(monumentName + "_finished", "playtime", playTime);
}

// Reacts to the tile currency alone. The review question may be skipped, but the analytics event
// is sent for each such change.
void GameManager::OnCurrencyChanged(const std::string& currencyId, int value) {
    if (currencyId != kTilesCurrency) return;
    RemoteConfigManager* remote = RemoteConfigManager::Instance();
    const int minTiles =
        remote ? remote->GetIntValue(ConstantKeys::RC_ReviewMinTiles) : kDefaultReviewMinTiles;
    SaveManager* save = SaveManager::Instance();
    // False also when there is no save manager, which is why the condition below tests save
    // separately: without a place to store the answer, the question would return with every tile.
    const bool asked = save && save->GetBool(ConstantKeys::PP_ReviewAsked, false);
    IGameViews* views = Views();
    // A rain view only postpones the question. The flag stays unset, so the next tile change tries
    // again.
    const bool raining = views && views->IsViewActive("rain");
    // Strictly greater: with the default of 5, a value of 5 does not ask and 6 does.
    if (value > minTiles && save && !asked && !raining) {
        AskReview();
        save->SetBool(ConstantKeys::PP_ReviewAsked, true);
    }
    Analytics::LogEvent("tile_unlocked", "count", value);
}

void GameManager::AskReview() {
    if (IGameViews* views = Views())
        views->OpenViewAdditive("rating", "");
    else
        Engine::Log::Warning("GameManager: no view manager to open \"rating\"");
}

void GameManager::GiveRewardSeal(const std::string& rewardSealId) {
    if (IGameViews* views = Views())
        views->OpenViewAdditive("reward-seal", rewardSealId);
    else
        Engine::Log::Warning("GameManager: no view manager to open \"reward-seal\"");
}

void GameManager::SetGameViewVisible(bool visible) {
    if (Engine::Camera* camera = Engine::Camera::main()) {
        const int layer = Engine::Layers::NameToLayer("UIGame");
        // If the layer were 5, hiding would clear bit 5 and keep the other 31. A negative index
        // means the layer is unknown; shifting by it would be undefined, so everything stays
        // visible. The whole mask is written, replacing any other mask the camera had.
        camera->SetCullingMask(visible || layer < 0 ? ~0u : ~(1u << layer));
    }
    // The camera drops its layer at once, while the view takes 0.1 seconds to fade. This half
    // works without a main camera too.
    if (IGameViews* views = Views())
        views->FadeView("game", visible ? 1.f : 0.f, kGameViewFadeSeconds);
}
