// The screens: texts and widgets on their own, then views in small scenes read from JSON the
// way the default level writes them.

#include "Corvane/Localize/Localizer.h"
#include "Engine/AnimationComponents.h"
#include "Engine/Animator.h"
#include "Engine/AudioEngine.h"
#include "Corvane/Advertise/Ads.h"
#include "Engine/Button.h"
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/Resources.h"
#include "Engine/SceneLoader.h"
#include "Engine/TweenSystem.h"
#include "Engine/UIComponents.h"
#include "GameCoreTestSupport.h"
#include "Platform/UrlOpener.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"
#include "Varo/FX/FXComponents.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/Inventory/InventoryComponents.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/UI/UIComponents.h"
#include "Varo/UI/UIManager.h"
#include "demand/AIComponents.h"
#include "demand/AIManager.h"
#include "screens/GuideMarker.h"
#include "screens/Gauge.h"
#include "screens/GrangePicto.h"
#include "screens/HireView.h"
#include "screens/InGameView.h"
#include "screens/LoadingView.h"
#include "screens/MenuView.h"
#include "screens/MessageView.h"
#include "screens/RewardedTimerBloc.h"
#include "screens/ScreenComponents.h"
#include "screens/SettingsView.h"
#include "screens/ToggleButton.h"
#include "screens/WalletCoinBurst.h"
#include "demand/CharactersManager.h"
#include "Engine/ParticleSystem.h"
#include "Engine/ParticlesComponents.h"
#include "screens/WelcomeBackView.h"
#include "screens/WorkerCart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varo::Inventory::InventoryManager;
using Varo::UI::UIManager;

namespace {

// One frame at 60 per second. The frame counts in the tests are worked out from it: a 0.25 s fade
// takes 15 frames, so a wait of 20 is past it and one of 10 is not. Changing the step shifts those
// waits.
constexpr float c_dt = 1.f / 60;

// --- Texts ----------------------------------------------------------------------------------

TEST(RewardedTimerBlocTest, MinutesAndSecondsWithABlinkingColon) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are rounded to a whole number before they are split, so 59.5 becomes 60 and reads
    // "01:00". The colon shows on even seconds and gives way to a space on odd ones: 124 is
    // "02:04", 125 is "02 05". Minutes do not roll over into hours, so 3600 is "60:00".
    for (const Case& c : {Case{125.f, "02 05"}, Case{124.f, "02:04"}, Case{3600.f, "60:00"},
                          Case{0.4f, "00:00"}, Case{59.5f, "01:00"}, Case{9.f, "00 09"}})
        EXPECT_EQ(RewardedTimerBloc::FormatTime(c.seconds), c.text) << c.seconds;
}

// The game's own string files, in a scratch resources folder.
class ScreenTextsTest : public GameCoreTest::SceneFixture {
protected:
    // The localizer and the resource cache are static and outlive a test. The order matters: drop
    // the old locale, put the string files in place, clear the cache so that no earlier lookup
    // answers for them, then choose English.
    ScreenTextsTest() {
        Corvane::Localize::Localizer::Reset();
        const auto from = std::filesystem::path(IDLE_ASSETS_DIR) / "Resources" / "Localizations";
        const auto to = resources.root() / "Resources" / "Localizations";
        std::filesystem::create_directories(to);
        for (const char* file : {"English.json", "French.json"})
            std::filesystem::copy_file(from / file, to / file);
        Engine::Resources::ClearCache();
        Corvane::Localize::Localizer::SelectLocale("English");
    }
    // Takes the chosen locale away again, so a test that ended in French does not pass it on to
    // the next one.
    ~ScreenTextsTest() override { Corvane::Localize::Localizer::Reset(); }
};

TEST_F(ScreenTextsTest, CountersLevelsAndPrices) {
    // A counter never shows a fraction; halves go to the even neighbour.
    EXPECT_EQ(InventoryResourceBloc::Format(12.6f), "13");
    // This half and the next one tell the rounding apart: 12.5 goes down to 12 and 13.5 goes up to
    // 14. Rounding halves upwards would give 13 and 14.
    EXPECT_EQ(InventoryResourceBloc::Format(12.5f), "12");
    EXPECT_EQ(InventoryResourceBloc::Format(13.5f), "14");
    // Rounding -0.2 gives a negative zero, which a plain float format would print as "-0".
    EXPECT_EQ(InventoryResourceBloc::Format(-0.2f), "0");
    EXPECT_EQ(Varo::UI::Gauge::FormatLevel(7), "07");
    EXPECT_EQ(Varo::UI::Gauge::FormatLevel(10), "10");
    // The first argument picks the wording: false reads the number as a level, true as a count of
    // workers. Level 0 has a text of its own in the first form, while the second simply counts 0.
    EXPECT_EQ(WorkerCart::LevelText(false, 0), "Not hired yet");
    EXPECT_EQ(WorkerCart::LevelText(false, 3), "Level 3");
    EXPECT_EQ(WorkerCart::LevelText(true, 1), "1 worker hired");
    EXPECT_EQ(WorkerCart::LevelText(true, 0), "0 workers hired");
    EXPECT_EQ(WorkerCart::PriceText(150), "150<sprite=0>");
    EXPECT_EQ(WorkerCart::PriceText(0), "MAX");
    // A price of zero or less stands for nothing left to buy, so it reads the same as 0 and no
    // negative number reaches the button.
    EXPECT_EQ(WorkerCart::PriceText(-5), "MAX");
    EXPECT_EQ(Varo::UI::LoadingView::DotsText("Loading", 0), "Loading");
    EXPECT_EQ(Varo::UI::LoadingView::DotsText("Loading", 3), "Loading...");
    // The same texts in French.
    Corvane::Localize::Localizer::SelectLocale("French");
    EXPECT_EQ(WorkerCart::LevelText(false, 3), "Niveau 3");
    EXPECT_EQ(WorkerCart::LevelText(true, 2), "2 employés embauchés");
    // French counts 0 and 1 in the singular.
    EXPECT_EQ(WorkerCart::LevelText(true, 1), "1 employé embauché");
    EXPECT_EQ(WorkerCart::LevelText(true, 0), "0 employé embauché");
}

// --- Scenes ---------------------------------------------------------------------------------

class ScreenSceneTest : public ScreenTextsTest {
protected:
    // Sets up what a scene needs before Load reads it: the component types its JSON names, a clean
    // input state, the input and tween systems and the resource files. A test that needs another
    // version of one of these files writes it before calling Load.
    ScreenSceneTest() {
        // The component registry is shared by the whole test program, so the registration sits in
        // a static initialiser that runs for the first scene test and is skipped for later ones.
        static const bool registered = [] {
            Engine::RegisterUIComponents();
            Engine::RegisterParticlesComponents();
            Engine::RegisterAnimationComponents();
            Varo::Core::RegisterGameCoreComponents();
            Varo::Inventory::RegisterInventoryComponents();
            Varo::FX::RegisterFXComponents();
            Varo::UI::RegisterUIComponents();
            RegisterAIComponents();
            RegisterScreenComponents();
            return true;
        }();
        (void)registered;
        // Input state is static as well; a key fed by an earlier test could otherwise press
        // something in this one.
        Engine::Input::Reset();
        scene.AddSystem<Engine::InputSystem>();
        scene.AddSystem<Engine::TweenSystem>();
        // The list of view ids the scenes may use. It has no "welcome", so the welcome back test
        // replaces the file with its own list before it loads.
        resources.Write("ViewIds", R"({"Ids": ["loading", "menu", "game", "message", "grange",
                                                "settings"]})");
        std::filesystem::create_directories(resources.root() / "Resources" / "Animations");
        // Controller for the message pop-up. Appearing and disappearing are separate states on the
        // same 0.25 s clip, and the message test checks the second one by its name.
        resources.Write("Animations/PopUp", R"({"clips": [{"name": "A", "length": 0.25}],
            "layers": [{"name": "Base", "states": [{"name": "idle"},
                {"name": "appearPopUp", "clip": "A"}, {"name": "disappearPopUp", "clip": "A"}]}]})");
    }

    // Managers, then a UI root with the given views (JSON objects, comma-separated).
    void Load(const std::string& views, const std::string& managers = "") {
        // The two strings are pasted in as they are. Extra managers follow the haptics object, so
        // they must begin with a comma; views open their own list, so they must not. The
        // autolinked entries tie the states "menu" and "game" to the views of the same id, which
        // is why tests open those two with ChangeState.
        const std::string text = R"({"children": [
            {"name": "Managers", "children": [
                {"name": "Save", "components": [{"type": "SaveManager", "m_saveVersion": "1"}]},
                {"name": "States", "components": [{"type": "StateManager"}]},
                {"name": "Inventory", "components": [{"type": "InventoryManager"}]},
                {"name": "Haptics", "components": [{"type": "HapticManager"}]})" +
                                 managers + R"(]},
            {"name": "UI", "components": [{"type": "Canvas"}, {"type": "UIRect"},
                {"type": "UIManager", "m_targetCanvas": "/UI", "m_autolinkedViews": [
                    {"State": "menu", "View": "menu"}, {"State": "game", "View": "game"}]}],
             "children": [)" + views +
                                 "]}]}";
        Engine::SceneLoader loader(scene, resources.root() / "templates");
        loader.LoadSceneText(text, "test.json");
        Frame();  // the settings gateway's version check
        // The managers come into being with the scene, so their instances can be picked up only
        // after loading. Before Load these three pointers are null, and View and Click must not be
        // called.
        ui = UIManager::Instance();
        inventory = InventoryManager::Instance();
        states = Varo::Core::StateManager::Instance();
    }

    // Finds a view by id and casts it to the wanted class. A view of another class gives null, so
    // a wrong type in the JSON shows up as a null pointer.
    template <class T>
    T* View(const std::string& id) const {
        return dynamic_cast<T*>(ui->GetView(id));
    }
    void Frames(int n, float dt = c_dt) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    // Presses the button at a path below the view's own object, without the path naming the view
    // itself. The result is false when the button does not take the press, for example while its
    // view is still fading in. The id must belong to a view of the scene, as the lookup is not
    // checked.
    bool Click(const std::string& viewId, const std::string& path) {
        return Engine::Button::ClickByPath(ui->GetView(viewId)->gameObject(), path);
    }

    // Borrowed from the scene and filled in by Load; the fixture does not own or delete them.
    UIManager* ui = nullptr;
    InventoryManager* inventory = nullptr;
    Varo::Core::StateManager* states = nullptr;
    Engine::Connections connections;  // the test's listeners
};

// No field of InGameView names the wallet or the timer, so the view has to find them among its
// children: keep both below it. The text has no comma at its end; a test that adds another view
// puts one in between.
const char* c_gameView = R"(
    {"name": "Game", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
                                    {"type": "InGameView", "m_viewId": "game"}],
     "children": [{"name": "SafeArea", "components": [{"type": "UIRect"}], "children": [
        {"name": "Wallet", "components": [{"type": "UIRect"}, {"type": "InventoryResourceBloc"}],
         "children": [{"name": "Background", "components": [{"type": "UIRect"}], "children": [
            {"name": "Icon", "components": [{"type": "UIRect"}, {"type": "Image"}]},
            {"name": "Value", "components": [{"type": "UIRect"}, {"type": "Label"}]}]}]},
        {"name": "Timer", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
                                         {"type": "RewardedTimerBloc"}],
         "children": [{"name": "Background", "children": [
            {"name": "Value", "components": [{"type": "Label"}]}]}]}]}]})";

// While special mode doubles the payouts, the coins of a rise fly tinted and a "x2" pops over the
// burst, then goes; outside it the coins keep their own colour and nothing pops.
TEST_F(ScreenSceneTest, DoubledPayoutsFlyTintedCoinsWithAnX2) {
    // The system emits nothing by itself: no play on awake, a rate of 0. What it holds therefore
    // comes from the bursts, and a lifetime of 5 s keeps the first coins alive while the second
    // burst is compared.
    Load(R"({"name": "CoinBurst", "components": [{"type": "UIRect"},
                {"type": "ParticleSystem", "playOnAwake": false, "looping": false,
                 "rateOverTime": 0, "startLifetime": {"min": 5, "max": 5}},
                {"type": "UIParticleRenderer", "sprite": "coin"},
                {"type": "WalletCoinBurst", "m_specialColor": "#FF8CFF"}],
             "children": [{"name": "Double", "components": [{"type": "UIRect"},
                                                             {"type": "CanvasGroup"}]}]})",
         R"(, {"name": "Characters", "components": [{"type": "CharactersManager",
                                                      "m_timeAddedPerRewarded": 120}]})");
    auto* burst = scene.FindObjectOfType<WalletCoinBurst>();
    auto* system = burst->GetComponent<Engine::ParticleSystem>();
    // Read before the first burst, so it can serve later as proof that tinting a burst leaves the
    // system's own start colour alone.
    const Engine::Color own = system->startColor.min;
    const Engine::Color tint = *Engine::Color::FromHex("#FF8CFF");
    // Lists the colours in the order the system holds its particles, so earlier coins come before
    // later ones and the two bursts can be told apart by position.
    auto colours = [&] {
        std::vector<Engine::Color> out;
        for (const Engine::Particle& p : system->particles())
            out.push_back(p.color);
        return out;
    };
    Frame();
    EXPECT_FALSE(burst->DoubleShown());

    // No frame runs between the payment and the checks: the burst is emitted inside the call that
    // changes the balance, one coin per unit here.
    inventory->AddCurrency("coin", 3);
    EXPECT_EQ(colours(), std::vector<Engine::Color>(3, own));
    EXPECT_FALSE(burst->LastBurstDoubled());
    EXPECT_FALSE(burst->DoubleShown());

    // Special mode starts now, with three plain coins still in flight. They keep their colour and
    // the next four are tinted, so the expected list is 3 times own followed by 4 times tint.
    CharactersManager::Instance()->AddSpecialTime();
    inventory->AddCurrency("coin", 4);
    std::vector<Engine::Color> expected(3, own);
    expected.insert(expected.end(), 4, tint);
    EXPECT_EQ(colours(), expected);
    EXPECT_TRUE(burst->LastBurstDoubled());
    EXPECT_TRUE(burst->DoubleShown());
    EXPECT_EQ(system->startColor.min, own) << "the tint is for the doubled coins only";
    const Engine::GameObject* mark = burst->gameObject().FindChild("Double");
    EXPECT_GT(mark->transform().localScale().x, 1.f);  // it pops in
    // The cast drops a fraction of a frame and the summed steps can fall slightly short, so two
    // more frames are added to be past the end of the pop. The scale must then rest at exactly 1.
    Frames(static_cast<int>(WalletCoinBurst::c_popSeconds / c_dt) + 2);
    EXPECT_FLOAT_EQ(mark->transform().localScale().x, 1.f);
    // Waits the full display time again on top of the pop already waited for, so the mark must be
    // gone wherever in the pop its time began.
    Frames(static_cast<int>(WalletCoinBurst::c_doubleSeconds / c_dt) + 2);
    EXPECT_FALSE(burst->DoubleShown());
}

TEST_F(ScreenSceneTest, TheWalletEasesTowardsTheBalanceAndHidesAtZero) {
    Load(c_gameView);
    // Opens the game view through the autolinked state. The balance has not been touched yet, so
    // the label starts at "0".
    states->ChangeState("game");
    auto* game = View<Varo::UI::InGameView>("game");
    InventoryResourceBloc* wallet = game->CoinBloc();
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->ValueLabel()->text(), "0");
    inventory->SetCurrency("coin", 50);
    // Each frame leaves 85 % of the gap. After 120 frames the 50 coins of difference have shrunk
    // to far below a thousandth, so the rounded label shows the balance itself.
    Frames(120);
    EXPECT_EQ(wallet->ValueLabel()->text(), "50");
    inventory->AddCurrency("coin", 20);
    Frame();
    EXPECT_NEAR(wallet->TempValue(), 53.f, 0.01f);  // 15 % of the gap per frame
    Frames(120);
    EXPECT_EQ(wallet->ValueLabel()->text(), "70");
    // Down to 0: hidden at once; a later 10 shows it again and it eases down from 70.
    inventory->SetCurrency("coin", 0);
    // Hiding happens inside the balance change, with no frame in between. The eased number stays
    // where it was, at 70, and does not follow down to 0.
    EXPECT_FALSE(wallet->gameObject().activeSelf());
    inventory->SetCurrency("coin", 10);
    EXPECT_TRUE(wallet->gameObject().activeSelf());
    Frame();
    // The easing resumes from the 70 it held while hidden: 15 % of the 60 down to 10 is 9, so the
    // first frame gives 61. Starting again from 0 would give 1.5.
    EXPECT_NEAR(wallet->TempValue(), 70.f - 0.15f * 60.f, 0.01f);
    Frames(120);
    EXPECT_EQ(wallet->ValueLabel()->text(), "10");
    inventory->AddCurrency("water", 5);  // another currency: ignored
    EXPECT_EQ(wallet->CurrentValue(), 10.f);
}

TEST_F(ScreenSceneTest, TheSpecialModeTimerShowsOnlyWhileTimeIsLeft) {
    Load(c_gameView);
    states->ChangeState("game");
    RewardedTimerBloc* timer = View<Varo::UI::InGameView>("game")->TimerRewarded();
    ASSERT_NE(timer, nullptr);
    // The scene has no CharactersManager, so the timer has to cope without the instance. The 40
    // frames leave time for a mistaken fade in to become visible.
    Frames(40);
    // No characters manager: no special time, the bloc stays hidden.
    EXPECT_FALSE(timer->Displayed());
    EXPECT_EQ(timer->GetComponent<Engine::CanvasGroup>()->alpha(), 0.f);
}

TEST_F(ScreenSceneTest, TheLoadingLabelCyclesItsDotsAndTheVeilGoesOnceShown) {
    // The second label, "Title", is there to be passed over: the dots must be written to the other
    // one. The veil starts at an opacity of 0.2, so that the view can be seen raising it to 1.
    Load(R"(
        {"name": "Loading", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
            {"type": "LoadingView", "m_viewId": "loading", "m_blackVeil": "/UI/Veil",
             "m_fadingTime": 0.25}],
         "children": [{"name": "Dots", "components": [{"type": "Label"}]},
                      {"name": "Title", "components": [{"type": "Label", "text": "Title"}]}]},
        {"name": "Veil", "components": [{"type": "Image"}, {"type": "CanvasGroup", "alpha": 0.2},
                                        {"type": "BlackVeil"}]})");
    auto* loading = View<Varo::UI::LoadingView>("loading");
    ASSERT_NE(loading->Veil(), nullptr);
    // The view takes hold of the veil while the scene loads and makes it fully opaque, before the
    // loading view is even opened.
    EXPECT_EQ(loading->Veil()->GetComponent<Engine::CanvasGroup>()->alpha(), 1.f);
    ui->OpenView("loading");
    // Keeps a text only when it differs from the last one kept, so the list holds the sequence and
    // not one entry per frame.
    std::vector<std::string> seen{loading->LoadingLabel()->text()};
    for (int i = 0; i < 150; ++i) {  // 2.5 s
        Frame();
        if (seen.back() != loading->LoadingLabel()->text())
            seen.push_back(loading->LoadingLabel()->text());
        // Index 20 is the 21st frame, 0.35 s after opening and so past the 0.25 s fade. By then
        // the view no longer has a veil.
        if (i == 20) {
            EXPECT_EQ(loading->Veil(), nullptr);  // fully shown after 0.25 s
        }
    }
    // Six texts mean five changes in 2.5 s, the fourth one wrapping from three dots back to none.
    // With even steps that allows at most 0.5 s a step and more than about 0.42 s; a quicker cycle
    // would add a seventh text.
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...",
                                              "Loading", "Loading."}));
    // A close asked for once the view has faded in closes it at once.
    ui->OpenView("menu");
    // The scene has no menu view, so it is the request alone that makes the loading view leave.
    // Either answer will do: on its way out, or already closed.
    EXPECT_TRUE(loading->IsClosing() || !loading->IsOpened());
}

TEST_F(ScreenSceneTest, AQuickCloseWaitsUntilTheLoadingViewHasFadedInAndNoLonger) {
    Load(R"(
        {"name": "Loading", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
            {"type": "LoadingView", "m_viewId": "loading", "m_fadingTime": 0.25}],
         "children": [{"name": "Dots", "components": [{"type": "Label"}]}]},
        {"name": "Menu", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
            {"type": "MenuView", "m_viewId": "menu", "m_fadingTime": 0.25}]})");
    auto* loading = View<Varo::UI::LoadingView>("loading");
    ui->OpenView("loading");
    // Three of the fade's 15 frames. The state change that follows asks for the close too early,
    // and the view has to remember the request.
    Frames(3);
    states->ChangeState("menu");
    EXPECT_TRUE(loading->CloseRequested());
    // Frame 13 of 15: the fade in is not over, so the request must still be waiting. The eight
    // frames after this check lead to frame 21, safely past the end.
    Frames(10);  // most of the 0.25 s of fade in
    EXPECT_TRUE(loading->CloseRequested());
    // Once faded in it closes at once: a boot that is done waits no longer.
    Frames(8);
    EXPECT_TRUE(loading->IsClosing());
    // Leaves room for the loading view's 15 frames of fade out and the menu's 15 of fade in, one
    // after the other.
    Frames(40);
    EXPECT_EQ(ui->CurrentView(), ui->GetView("menu"));
}

// The game view is a plain UIView, as entering the state only needs something to open. The menu
// sets no fading time, so its default applies; the tests below count on it being unfinished after
// 10 frames and done after 35.
const char* c_menuView = R"(
    {"name": "Menu", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
                                    {"type": "MenuView", "m_viewId": "menu"}],
     "children": [{"name": "TapToStart", "components": [{"type": "UIRect"}, {"type": "Image"},
                   {"type": "Button"}, {"type": "TapToStartButton"}],
        "children": [{"name": "Sign", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
                                                      {"type": "InstructionSign"}]}]}]},
    {"name": "Game", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
                                    {"type": "UIView", "m_viewId": "game"}]})";

TEST_F(ScreenSceneTest, TapToStartEntersTheGameAndTheSignFadesOut) {
    Load(c_menuView);
    states->ChangeState("menu");
    auto* menu = View<Varo::UI::MenuView>("menu");
    InstructionSign* sign = menu->Sign();
    ASSERT_NE(sign, nullptr);
    // Ten frames in, the sign is already at 0.8 or more while the menu as a whole still refuses
    // the press: the two fade at their own pace.
    Frames(10);
    EXPECT_NEAR(sign->GetComponent<Engine::CanvasGroup>()->alpha(), 0.9f, 0.1f);
    EXPECT_FALSE(Click("menu", "TapToStart"));  // still fading in: not pressable yet
    EXPECT_EQ(states->CurrentState(), "menu");
    Frames(25);
    ASSERT_TRUE(Click("menu", "TapToStart"));
    // The click changes the state at once and the menu begins to close in the same call; no frame
    // is needed for either.
    EXPECT_EQ(states->CurrentState(), "game");
    EXPECT_TRUE(menu->IsClosing());
    // The sign's fade lasts 15 frames. After 14 its object must still be active, and after the two
    // that follow it has switched itself off.
    Frames(14);  // the sign's 0.25 s
    EXPECT_TRUE(sign->gameObject().activeSelf());
    Frames(2);
    EXPECT_FALSE(sign->gameObject().activeSelf());
    Frames(30);
    EXPECT_EQ(ui->CurrentView(), ui->GetView("game"));
}

TEST_F(ScreenSceneTest, EnterAndTheGamepadsAStartOnlyWhileTheMenuCanBePressed) {
    Load(c_menuView);
    states->ChangeState("menu");
    // The key is fed first and read by the input system in the next frame. That frame falls in the
    // menu's fade in, so the press must be dropped, just like a click at that moment.
    Engine::Input::FeedKeyPress(Engine::Key::Return);
    Frame();  // the menu is still fading in
    EXPECT_EQ(states->CurrentState(), "menu");
    Frames(35);
    // After 36 frames the menu takes presses, and the gamepad's button has to start the game by
    // the same way as Return.
    Engine::Input::FeedKeyPress(Engine::Key::GamepadA);
    Frame();
    EXPECT_EQ(states->CurrentState(), "game");
}

// The pop-up's Animator asks for the controller "PopUp", which the fixture's constructor writes.
// The 0.25 s fade is set here because the test counts its frames.
const char* c_messageView = R"(
    {"name": "Message", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
                                       {"type": "MessageView", "m_viewId": "message",
                                        "m_fadingTime": 0.25}],
     "children": [{"name": "Popup", "components": [{"type": "UIRect"}, {"type": "PopUp"},
                                                   {"type": "Animator", "controller": "PopUp"}],
        "children": [{"name": "Text", "components": [{"type": "Label"}]}]}]})";

TEST_F(ScreenSceneTest, AMessageShowsItsTextAndASecondOneRestartsTheThreeSeconds) {
    Load(c_messageView);
    auto* message = View<Varo::UI::MessageView>("message");
    ui->OpenViewAdditive("message", std::string("No video"));
    // The first opening sets the text although the pop-up was never created before.
    EXPECT_EQ(message->Popup()->Content()->text(), "No video");
    Frames(120);                               // 2 s
    Varo::UI::MessageView::Show("Try again");  // while the first one shows
    EXPECT_EQ(message->Popup()->Content()->text(), "Try again");
    // Together with the 120 frames before, 290 have passed since the first opening. Had the second
    // message not restarted the count, the view would have begun to close at frame 180, only 60
    // frames into this wait.
    Frames(170);  // 2.83 s after the second opening: still shown
    EXPECT_TRUE(message->IsOpened());
    EXPECT_FALSE(message->IsClosing());
    // 170 and 12 make 182 frames, just past the 180 of three seconds. The check before and the one
    // after this wait hold the closing time between them.
    Frames(12);
    EXPECT_TRUE(message->IsClosing());
    Frames(20);
    EXPECT_FALSE(message->IsOpened());
    // The view closes by playing the pop-up's other state, and the Animator rests there once the
    // clip has run out.
    EXPECT_EQ(message->Popup()->GetComponent<Engine::Animator>()->CurrentStateName(),
              "disappearPopUp");
}

// The two switches differ on purpose: haptics has colours, positions, a track and a cursor, sound
// has none of these and must work without them. SettingsPopUp carries no support address here,
// which hides that row; the support test puts one in by replacing this exact text.
const char* c_settingsView = R"(
    {"name": "Settings", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
                                        {"type": "SettingsView", "m_viewId": "settings",
                                         "m_fadingTime": 0.25}],
     "children": [{"name": "Popup", "components": [{"type": "UIRect"},
                                                   {"type": "SettingsPopUp"}],
        "children": [
            {"name": "CloseButton", "components": [{"type": "UIRect"}, {"type": "Button"}]},
            {"name": "Content", "children": [
                {"name": "SoundToggle", "children": [{"name": "Toggle", "components": [
                    {"type": "Button"}, {"type": "ToggleButton"}]}]},
                {"name": "HapticsToggle", "children": [{"name": "Toggle", "components": [
                    {"type": "UIRect"}, {"type": "Button"},
                    {"type": "ToggleButton", "m_colorEnabled": "#00FF00",
                     "m_colorDisabled": "#808080", "m_selectedPosition": [30, 0],
                     "m_unselectedPosition": [-30, 0]}],
                    "children": [{"name": "Background", "components": [{"type": "UIRect"},
                                                                        {"type": "Image"}],
                        "children": [{"name": "Cursor", "components": [{"type": "UIRect"}]}]}]}]},
                {"name": "SupportButton", "components": [{"type": "Button"}]},
                {"name": "ConsentButton"}]}]}]})";

// A sound manager over an audio engine of the test's own, with one short clip under every id
// the screens and the game's events play.
class ScreenSoundTest : public ScreenSceneTest {
protected:
    // The test's engine is made current before a scene is loaded, so the sound manager of that
    // scene finds it and the tests can read what was muted or started.
    ScreenSoundTest() {
        Engine::AudioEngine::SetCurrent(&audio);
        const auto folder = resources.root() / "Resources" / "Sounds";
        std::filesystem::create_directories(folder);
        // 480 samples at 48000 per second are a clip of 10 ms, enough for a sound to start.
        const std::vector<float> blip(480, 0.2f);
        Engine::WavWriter wav;
        wav.Open(folder / "blip.wav", 48000);
        wav.Write(blip.data(), blip.size());
        wav.Close();
        std::string bank = R"({"sounds": [)";
        // Builds one bank entry per id, with a comma unless the opening bracket is still the last
        // character. The bus follows from the id: a "music" prefix goes to music, a "popup" prefix
        // and "button_tap" go to the interface, the rest to effects. The pause test depends on
        // this split.
        for (const char* id : {"button_tap", "popup_open", "popup_close", "coin_wallet",
                               "coin_collect", "ad_reward", "music_menu", "music_game"})
            bank += std::string(bank.back() == '[' ? "" : ",") + R"({"id": ")" + id +
                    R"(", "clip": "Sounds/blip.wav", "bus": ")" +
                    (std::string(id).rfind("music", 0) == 0 ? "music"
                     : std::string(id).rfind("popup", 0) == 0 || std::string(id) == "button_tap"
                         ? "interface"
                         : "effects") +
                    R"("})";
        resources.Write("SoundBank", bank + "]}");
    }
    // The engine is a member of this class and is destroyed before the scene in the base class.
    // Clearing the current pointer here keeps what is left of the scene from reaching an engine
    // that no longer exists.
    ~ScreenSoundTest() override { Engine::AudioEngine::SetCurrent(nullptr); }

    // Sound tests load through this and not through Load alone, since it adds the two sound
    // components and the further frame they need. The views are passed on unchanged.
    void LoadWithSound(const std::string& views) {
        Load(views, R"(, {"name": "Sound", "components": [{"type": "SoundManager"},
                                                         {"type": "GameSounds"}]})");
        Frame();  // their first frame: the stored switch, the subscriptions
    }
    // How often a sound has started, by its id. An id without an entry gives 0, so a sound that
    // was muted or never asked for reads the same.
    int Started(const std::string& id) const {
        for (const auto& [started, count] : audio.RecentStarts())
            if (started == id) return count;
        return 0;
    }

    Engine::AudioEngine audio;
};

TEST_F(ScreenSoundTest, TheSoundSwitchShowsTheStoredChoiceAndStoresEveryClick) {
    LoadWithSound(c_settingsView);
    auto* save = Varo::Core::SaveManager::Instance();
    // The save and the sound manager are set separately, as the stored choice and the live mute
    // are two things. Both must be off before the view opens, because the switch takes its
    // position on opening.
    save->SetSoundEnabled(false);
    Varo::FX::SoundManager::Instance()->SetSoundEnabled(false);
    ui->OpenViewAdditive("settings");
    auto* popup = View<Varo::UI::SettingsView>("settings")->Popup();
    auto* toggle = popup->gameObject()
                       .FindChild("Content/SoundToggle/Toggle")
                       ->GetComponent<Varo::UI::ToggleButton>();
    EXPECT_FALSE(toggle->Selected()) << "shows the stored choice";
    EXPECT_TRUE(audio.IsMuted(Engine::AudioMute::Switch));
    // The default of -1 tells a stored "off" (0) from a key that was never written.
    EXPECT_EQ(save->GetInt("SoundEnabled", -1), 0) << "the refresh wrote it back unchanged";
    Frames(20);  // faded in: the switches answer
    ASSERT_TRUE(Click("settings", "Popup/Content/SoundToggle/Toggle"));
    EXPECT_EQ(save->GetInt("SoundEnabled", -1), 1);
    EXPECT_FALSE(audio.IsMuted(Engine::AudioMute::Switch));
    ASSERT_TRUE(Click("settings", "Popup/Content/SoundToggle/Toggle"));
    EXPECT_EQ(save->GetInt("SoundEnabled", -1), 0);
    EXPECT_TRUE(audio.IsMuted(Engine::AudioMute::Switch));
}

// The settings view stops the game: effects and music are muted, the interface's own sounds
// (the taps, the pop-up) still play; closing lifts the mute.
TEST_F(ScreenSoundTest, ThePausedGameKeepsOnlyTheInterfaceSounds) {
    LoadWithSound(c_settingsView);
    ui->OpenViewAdditive("settings");
    // The mute is not set by opening the view itself but in the following frame; lifting it after
    // the close needs a frame in the same way.
    Frame();
    EXPECT_TRUE(audio.IsMuted(Engine::AudioMute::GamePaused));
    EXPECT_EQ(Started("popup_open"), 1);
    Frames(20);
    ASSERT_TRUE(Click("settings", "Popup/Content/HapticsToggle/Toggle"));
    EXPECT_EQ(Started("button_tap"), 1);
    // The coins do arrive, but their sound is refused and not kept for later: after the pause a
    // new payment brings the count to 1, not 2.
    inventory->AddCurrency("coin", 5);
    EXPECT_EQ(Started("coin_wallet"), 0) << "the world's effects wait for the game";
    ASSERT_TRUE(Click("settings", "Popup/CloseButton"));
    EXPECT_EQ(Started("popup_close"), 1);
    Frame();
    EXPECT_FALSE(audio.IsMuted(Engine::AudioMute::GamePaused));
    inventory->AddCurrency("coin", 5);
    EXPECT_EQ(Started("coin_wallet"), 1);
    inventory->AddCurrency("coin", -3);
    EXPECT_EQ(Started("coin_wallet"), 1) << "spending is not a clink";
}

TEST_F(ScreenSoundTest, TheMusicFollowsTheStateAndAPauseOrAnAdMutesEverything) {
    LoadWithSound(c_settingsView);
    // The scene has no menu or game view; the music follows the state and not the view that is
    // shown.
    states->ChangeState("menu");
    EXPECT_EQ(audio.CurrentMusic(), "music_menu");
    states->ChangeState("game");
    EXPECT_EQ(audio.CurrentMusic(), "music_game");
    // The interface bus is checked because it is the one a paused game leaves open. A paused
    // application has to close even that.
    scene.SendApplicationPause(true);
    EXPECT_FALSE(audio.IsOpen(Engine::AudioBus::Interface));
    scene.SendApplicationPause(false);
    EXPECT_TRUE(audio.IsOpen(Engine::AudioBus::Effects));
    // A rewarded ad: muted while it shows; its reward sounds once the game plays again.
    auto& ads = Corvane::Advertise::Ads::Instance();
    // The test raises the ad's events by hand, in the order of a real one: opening, reward,
    // closed. No ad is shown.
    ads.OnRewardedAdOpening.Raise();
    Engine::Time::SetTimeScale(0.f);  // as the advertising policy does
    Frame();
    EXPECT_TRUE(audio.IsMuted(Engine::AudioMute::Ad));
    // The reward comes while the ad still covers the game, so its sound must be held back, even
    // across a frame.
    ads.OnRewardedAdUserRewarded.Raise(Corvane::Advertise::Reward(1, "time"));
    Frame();
    EXPECT_EQ(Started("ad_reward"), 0);
    ads.OnRewardedAdClosed.Raise();
    Engine::Time::SetTimeScale(1.f);
    // Closing the ad lifts the mute inside the event, but the held sound starts in the next frame.
    // The frame after that shows that it was let go after playing once.
    EXPECT_FALSE(audio.IsMuted(Engine::AudioMute::Ad));
    Frame();
    EXPECT_EQ(Started("ad_reward"), 1);
    Frame();
    EXPECT_EQ(Started("ad_reward"), 1) << "once";
    // An id the bank does not have plays nothing and is said once.
    auto* sounds = Varo::FX::SoundManager::Instance();
    EXPECT_FALSE(sounds->Play("nope"));
    EXPECT_FALSE(sounds->Play("nope"));
}

// The support button hands its address to the desktop's opener (a stand-in records it), as
// one argument of its own; which addresses the opener refuses is its own tests' matter.
TEST_F(ScreenSceneTest, TheSupportButtonOpensItsAddressWithTheOpener) {
    std::vector<std::vector<std::string>> spawned;
    // Records the argument list in place of starting a program, and returns true as a successful
    // start would. It writes to a local of this test, so it is taken out again before the test
    // ends.
    Platform::UrlOpener::SetSpawn([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    });
    // The address has a question mark and an ampersand on purpose. A shell would cut the command
    // at the ampersand, so the check at the end wants the whole text as a single argument.
    const std::string url = "https://www.example.com/support?a=1&b=2";
    std::string view = c_settingsView;
    const std::string popup = R"({"type": "SettingsPopUp"})";
    // The searched text must match the settings JSON to the letter, spaces included; if it is not
    // found, replace throws std::out_of_range.
    view.replace(view.find(popup), popup.size(),
                 R"({"type": "SettingsPopUp", "m_supportURL": ")" + url + "\"}");
    Load(view);
    ui->OpenViewAdditive("settings");
    Frames(20);
    ASSERT_TRUE(Click("settings", "Popup/Content/SupportButton"));
    Platform::UrlOpener::ResetSpawn();
    EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", url}}));
}

TEST_F(ScreenSceneTest, SettingsPauseTheGameAndTheHapticsSwitchIsStored) {
    Load(c_settingsView);
    auto* save = Varo::Core::SaveManager::Instance();
    // Stored before the view opens, as that is when the switch takes its position. Setting it
    // later would leave the popup showing the old choice.
    save->SetHapticsEnabled(false);
    ui->OpenViewAdditive("settings");
    auto* settings = View<Varo::UI::SettingsView>("settings");
    Varo::UI::SettingsPopUp* popup = settings->Popup();
    Varo::UI::ToggleButton* toggle = popup->HapticsToggle();
    ASSERT_NE(toggle, nullptr);
    // Stored off: the switch shows off, at once; the game is paused.
    EXPECT_FALSE(toggle->Selected());
    auto* knob =
        toggle->gameObject().FindChild("Background/Cursor")->GetComponent<Engine::UIRect>();
    // No frame has run since opening: the first position is set directly to the unselected one,
    // and the slide is kept for later clicks.
    EXPECT_EQ(knob->anchoredPosition(), glm::vec2(-30.f, 0.f));
    EXPECT_EQ(Engine::Time::timeScale(), 0.f);
    // The rows: sound and haptics shown, support hidden without an address, consent hidden.
    EXPECT_TRUE(popup->gameObject().FindChild("Content/SoundToggle")->activeSelf());
    EXPECT_FALSE(popup->gameObject().FindChild("Content/SupportButton")->activeSelf());
    EXPECT_FALSE(popup->gameObject().FindChild("Content/ConsentButton")->activeSelf());
    EXPECT_TRUE(popup->gameObject().FindChild("Content/HapticsToggle")->activeSelf());

    Frames(20);  // faded in on real time while paused
    EXPECT_EQ(settings->Opacity(), 1.f);
    ASSERT_TRUE(Click("settings", "Popup/Content/HapticsToggle/Toggle"));
    EXPECT_TRUE(save->GetHapticsEnabled());
    // With the time scale at 0 a slide on game time would stay where it is. Twelve frames are 0.2
    // s of real time, enough to reach the other end.
    Frames(12);  // the knob slides on real time
    EXPECT_EQ(knob->anchoredPosition(), glm::vec2(30.f, 0.f));
    ASSERT_TRUE(Click("settings", "Popup/Content/HapticsToggle/Toggle"));
    EXPECT_FALSE(save->GetHapticsEnabled());
    ASSERT_TRUE(Click("settings", "Popup/CloseButton"));
    // Time runs again as soon as the close button is clicked, while the view still has its fade
    // out ahead of it.
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    Frames(20);
    EXPECT_FALSE(settings->IsOpened());
}

TEST_F(ScreenSceneTest, ATogglesListenersHearEverySetAndEveryClick) {
    Load(c_settingsView);
    ui->OpenViewAdditive("settings");
    Varo::UI::ToggleButton* toggle =
        View<Varo::UI::SettingsView>("settings")->Popup()->HapticsToggle();
    std::vector<bool> heard;
    connections += toggle->OnToggleChanged.Connect([&](bool on) { heard.push_back(on); });
    // Sets the value the switch already has. Listeners must hear it all the same, as one of them
    // may use the call to bring itself up to date.
    toggle->SetSelected(toggle->Selected());  // no change, still heard
    toggle->Toggle();
    toggle->Toggle();
    toggle->SetSelected(false);
    const bool first = heard.front();
    // The starting value comes from the stored setting, so the expectation is built from the first
    // one heard. Four calls give four entries: unchanged, flipped, flipped back, then off.
    EXPECT_EQ(heard, (std::vector<bool>{first, !first, first, false}));
    // The last call left the switch off, so the track has the disabled colour, with no frame
    // needed to get there.
    auto* track = toggle->gameObject().FindChild("Background")->GetComponent<Engine::Image>();
    EXPECT_EQ(track->color(), *Engine::Color::FromHex("#808080"));
}

// The hire view of the default level in small: a customer kind, a worker kind hired one unit
// per level and one that levels up.
const std::string kHireManagers = R"(,
        {"name": "WorkerModel", "active": false, "components": [{"type": "AIWorker"}]},
        {"name": "CustomerModel", "active": false, "components": [{"type": "AICustomer"}]},
        {"name": "AI", "components": [{"type": "AIManager", "m_workersConfig": {"Workers": [
            {"WorkerId": "visitor", "Worker": "/Managers/CustomerModel"},
            {"WorkerId": "waterboy", "Resource": "water", "OneUnitPerLevel": true,
             "Worker": "/Managers/WorkerModel"},
            {"WorkerId": "attendant", "Resource": "towel", "Worker": "/Managers/WorkerModel"}],
            "PriceStart": 50, "PriceRounding": 50, "PriceCurveCoef": 40}}]})";
// The cart is an inactive template that the view copies, and the copies are named "Cart(Clone)",
// which the click path below relies on. Its height of 150 goes into the spacing: the second cart
// is expected at -166, which leaves a gap of 16.
const std::string kHireUI = R"(
        {"name": "Grange", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
            {"type": "HireView", "m_viewId": "grange", "m_cartTemplate": "/UI/Cart"}],
         "children": [{"name": "SafeArea", "children": [
            {"name": "Content", "components": [{"type": "UIRect"}]},
            {"name": "CloseButton", "components": [{"type": "Button"}]}]}]},
        {"name": "Cart", "active": false, "components": [{"type": "UIRect", "sizeDelta": [600, 150]},
                                                         {"type": "WorkerCart"}],
         "children": [
            {"name": "Infos", "children": [{"name": "LabelLevel", "components": [{"type": "Label"}]}]},
            {"name": "Button", "components": [{"type": "Button"}], "children": [
                {"name": "LabelButton", "components": [{"type": "Label"}]}]},
            {"name": "Ico", "children": [{"name": "Resource", "components": [{"type": "Image"}]}]}]})";

TEST_F(ScreenSceneTest, TheHireViewOffersEveryWorkerKindButCustomersAndBuysALevel) {
    Load(kHireUI, kHireManagers);
    inventory->SetCurrency("coin", 130);
    ui->OpenViewAdditive("grange");
    auto* hire = View<Varo::UI::HireView>("grange");
    // The configuration has three kinds, but "visitor" uses a model with an AICustomer and gets no
    // cart. The two left keep the order of the configuration, so index 0 is the waterboy and index
    // 1 the attendant.
    ASSERT_EQ(hire->Carts().size(), 2u);
    WorkerCart* water = hire->Carts()[0].Get();
    WorkerCart* towel = hire->Carts()[1].Get();
    EXPECT_EQ(water->Data().WorkerId, "waterboy");
    // The same level 0 reads differently on the two carts: "OneUnitPerLevel" makes the waterboy a
    // count of workers, while the attendant has levels.
    EXPECT_EQ(water->Infos()->text(), "0 workers hired");
    EXPECT_EQ(towel->Infos()->text(), "Not hired yet");
    EXPECT_EQ(water->PriceLabel()->text(), "50<sprite=0>");
    EXPECT_EQ(water->ResourceIcon()->sprite(), "water");
    EXPECT_EQ(water->PriceLabel()->color(), WorkerCart::c_priceAffordable);
    // The second cart sits below the first.
    EXPECT_EQ(towel->GetComponent<Engine::UIRect>()->anchoredPosition().y, -166.f);

    Frames(40);
    // Both copies have the same name, and the path finds the first of them, which is the
    // waterboy's. The price of 50 takes the 130 coins to 80.
    ASSERT_TRUE(Click("grange", "SafeArea/Content/Cart(Clone)/Button"));
    EXPECT_EQ(inventory->GetCurrency("coin"), 80);
    EXPECT_EQ(AIManager::Instance()->GetWorkerLevel("waterboy"), 1);
    EXPECT_EQ(water->Infos()->text(), "1 worker hired");
    EXPECT_EQ(water->PriceLabel()->text(), "100<sprite=0>");
    // 80 coins: the next water level (100) is too dear, the towel one (50) is not.
    EXPECT_EQ(water->PriceLabel()->color(), WorkerCart::c_priceTooHigh);
    // The towel cart was not clicked, yet its colour has to be right for the new balance as well:
    // a purchase on one cart repaints for the others too.
    EXPECT_EQ(towel->PriceLabel()->color(), WorkerCart::c_priceAffordable);
    water->OnBuyButtonClick();  // one short: nothing happens
    // The handler was called directly, past the button, so it is the handler's own check that
    // refuses 100 coins to a balance of 80. Neither the coins nor the level may move.
    EXPECT_EQ(inventory->GetCurrency("coin"), 80);
    EXPECT_EQ(AIManager::Instance()->GetWorkerLevel("waterboy"), 1);
    inventory->SetCurrency("coin", 50);
    towel->OnBuyButtonClick();  // exactly the price
    // A balance equal to the price is enough: 50 less 50 leaves 0, and the purchase goes through.
    EXPECT_EQ(inventory->GetCurrency("coin"), 0);
    EXPECT_EQ(towel->Infos()->text(), "Level 1");

    // Reopening builds the carts anew; the close button closes the view.
    ASSERT_TRUE(Click("grange", "SafeArea/CloseButton"));
    Frames(40);
    EXPECT_FALSE(hire->IsOpened());
    ui->OpenViewAdditive("grange");
    EXPECT_EQ(hire->Carts().size(), 2u);
    // Pointers to carts do not survive a reopening: the list is filled with new ones. Take them
    // from Carts() again after the view has opened.
    EXPECT_NE(hire->Carts()[0].Get(), water);
}

// --- Widgets --------------------------------------------------------------------------------

TEST_F(ScreenSceneTest, TheGaugeFillsAtOnceOrEasesFifteenPercentAFrame) {
    Load("");
    // Load brings in the managers and an empty UI; the gauge is then read into the same scene by a
    // second loader, outside the canvas.
    Engine::SceneLoader loader(scene, resources.root());
    loader.LoadSceneText(R"({"children": [{"name": "G", "components": [{"type": "Gauge"}],
        "children": [{"name": "frontGauge", "components": [{"type": "Image"}]},
                     {"name": "contentGauge", "components": [{"type": "Image"}]},
                     {"name": "startText", "components": [{"type": "Label"}]}]}]})",
                         "gauge.json");
    auto* gauge = scene.FindObjectOfType<Varo::UI::Gauge>();
    auto* fill = gauge->gameObject().FindChild("contentGauge")->GetComponent<Engine::Image>();
    EXPECT_EQ(fill->fillAmount(), 0.f);
    // The second argument fills at once. A value of 1.7 is held at 1, the most the image is meant
    // to show.
    gauge->SetValue(1.7f, true);
    EXPECT_EQ(fill->fillAmount(), 1.f);
    gauge->Reset();
    // With false the call only sets the target, so the fill is still 0 right after it. The first
    // frame adds 15 % of 0.5, which is 0.075; the second adds 15 % of the remaining 0.425 and
    // reaches 0.13875.
    gauge->SetValue(0.5f, false);
    EXPECT_EQ(fill->fillAmount(), 0.f);
    Frame();
    EXPECT_NEAR(fill->fillAmount(), 0.075f, 1e-6f);
    Frame();
    EXPECT_NEAR(fill->fillAmount(), 0.075f + 0.15f * 0.425f, 1e-6f);
    gauge->SetLevel(9);  // no goal label: only the start one shows
    EXPECT_EQ(gauge->gameObject().FindChild("startText")->GetComponent<Engine::Label>()->text(),
              "09");
}

TEST_F(ScreenSceneTest, BarnLinesShowQuantityAgainstCapacity) {
    Load("");
    Engine::SceneLoader loader(scene, resources.root());
    loader.LoadSceneText(R"({"children": [
        {"name": "Picto", "components": [{"type": "CanvasGroup"},
                                         {"type": "GrangePicto", "m_stockTemplate": "/Line"}],
         "children": [{"name": "Background", "children": [{"name": "top"}, {"name": "old"}]}]},
        {"name": "Line", "active": false, "components": [{"type": "StockResourceBloc"}],
         "children": [{"name": "Gauge", "children": [
            {"name": "Fill", "components": [{"type": "Image"}]},
            {"name": "Label", "components": [{"type": "Label"}]}]}]}]})",
                         "picto.json");
    auto* picto = scene.FindObjectOfType<GrangePicto>();
    // Makes one line per resource from the inactive template and clears out what the background
    // held before, apart from the child named "top". The picto itself starts hidden.
    picto->Init(40, {"water", "towel"});
    EXPECT_FALSE(picto->Displayed());
    EXPECT_EQ(picto->GetComponent<Engine::CanvasGroup>()->alpha(), 0.f);
    Frame();  // the old line goes at the end of the frame; "top" stays
    EXPECT_EQ(picto->gameObject().FindChild("Background/old"), nullptr);
    EXPECT_NE(picto->gameObject().FindChild("Background/top"), nullptr);

    struct Case {
        int quantity, max;
        const char* text;
        float fill;
    };
    StockResourceBloc* line = picto->Line("water");
    ASSERT_NE(line, nullptr);
    // At or above the capacity the text is "FULL" and the fill stops at 1, as with 50 of 40. A
    // capacity of 0 also counts as full, but its fill is 0: there is nothing to divide by. Below
    // that the fill is the plain ratio, 12 of 40 giving 0.3.
    for (const Case& c :
         {Case{12, 40, "12/40", 0.3f}, Case{40, 40, "FULL", 1.f}, Case{0, 40, "0/40", 0.f},
          Case{50, 40, "FULL", 1.f}, Case{3, 0, "FULL", 0.f}}) {
        line->SetValue(c.quantity, c.max);
        EXPECT_EQ(line->LineLabel()->text(), c.text) << c.quantity << "/" << c.max;
        EXPECT_NEAR(line->Fill(), c.fill, 1e-6f) << c.quantity << "/" << c.max;
    }
    // The map has no entry for water. A missing resource means an empty stock, so the water line
    // must go to "0/40" and not keep what the loop above left on it.
    picto->Repaint({{"towel", 20}}, 40);
    EXPECT_EQ(picto->Line("water")->LineLabel()->text(), "0/40");
    EXPECT_EQ(picto->Line("towel")->LineLabel()->text(), "20/40");

    picto->Show();
    // 31 frames are a little over half a second, the time given to the fade here and to the one
    // after Hide.
    Frames(31);
    EXPECT_EQ(picto->GetComponent<Engine::CanvasGroup>()->alpha(), 1.f);
    picto->Hide(true);
    Frames(31);
    // Once hidden, the background is switched off and not merely left transparent.
    EXPECT_FALSE(picto->gameObject().FindChild("Background")->activeSelf());
}

}  // namespace

namespace {

TEST_F(ScreenSceneTest, AWorkerAtItsHighestLevelShowsMaxAndSellsNothing) {
    std::string managers = kHireManagers;
    // Puts a highest level of 1 into the shared configuration. The marker text has to match it
    // exactly, or replace throws std::out_of_range.
    const std::string rounding = "\"PriceRounding\": 50,";
    managers.replace(managers.find(rounding), rounding.size(), rounding + " \"MaxLevel\": 1,");
    Load(kHireUI, managers);
    inventory->SetCurrency("coin", 1000);
    ui->OpenViewAdditive("grange");
    auto* hire = View<Varo::UI::HireView>("grange");
    ASSERT_EQ(hire->Carts().size(), 2u);
    WorkerCart* towel = hire->Carts()[1].Get();
    // The first level costs 50, so 1000 coins become 950 and the attendant is at its limit. The
    // label then has the text PriceText gives a price of zero or less, and the second call must
    // refuse although there are coins enough.
    towel->OnBuyButtonClick();
    EXPECT_EQ(AIManager::Instance()->GetWorkerLevel("attendant"), 1);
    EXPECT_EQ(inventory->GetCurrency("coin"), 950);
    EXPECT_EQ(towel->PriceLabel()->text(), "MAX");
    towel->OnBuyButtonClick();  // nothing left to buy: the coins stay
    EXPECT_EQ(inventory->GetCurrency("coin"), 950);
    EXPECT_EQ(AIManager::Instance()->GetWorkerLevel("attendant"), 1);
}

// --- Welcome back ---------------------------------------------------------------------------

TEST(WelcomeBackViewTest, TimeAwayInHoursAndMinutes) {
    using Varo::UI::WelcomeBackView;
    struct Case {
        float seconds;
        const char* text;
    };
    // Units are cut off, not rounded: 59.9 is "59 s" and 3599 is "59 min". 7530 s are two hours
    // and 330 s, so "2 h 05 min", and full hours drop the minutes. Negative times and NaN count as
    // 0. The huge last value comes out as 9e15 seconds, so the input is capped before it becomes
    // whole hours.
    for (const Case& c :
         {Case{0.f, "0 s"}, Case{59.9f, "59 s"}, Case{60.f, "1 min"}, Case{3599.f, "59 min"},
          Case{3600.f, "1 h"}, Case{7530.f, "2 h 05 min"}, Case{28800.f, "8 h"}, Case{-5.f, "0 s"},
          Case{NAN, "0 s"}, Case{3e38f, "2500000000000 h"}})
        EXPECT_EQ(WelcomeBackView::FormatAway(c.seconds), c.text) << c.seconds;
}

// The autolinked states in Load do not name "welcome", so the view has to open by itself when the
// game is entered. The text begins without a comma; the test adds one after the game view.
const std::string kWelcomeUI = R"(
        {"name": "WelcomeBack", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"},
            {"type": "WelcomeBackView", "m_viewId": "welcome", "m_fadingTime": 0.25}],
         "children": [{"name": "Popup", "components": [{"type": "UIRect"}], "children": [
            {"name": "AwayValue", "components": [{"type": "UIRect"}, {"type": "Label"}]},
            {"name": "Coins", "children": [
                {"name": "Value", "components": [{"type": "UIRect"}, {"type": "Label"}]}]},
            {"name": "Capped", "components": [{"type": "UIRect"}, {"type": "Label"}]},
            {"name": "CollectButton", "components": [{"type": "UIRect"}, {"type": "Image"},
                                                     {"type": "Button"}]}]}]})";

// The view opens on entering the game while a grant waits, shows it, and its button pays it
// into the wallet once and closes it.
TEST_F(ScreenSceneTest, TheWelcomeBackViewShowsTheWaitingGrantAndCollectsItOnce) {
    // Written before Load, as the fixture's own list of ids does not contain "welcome".
    resources.Write("ViewIds", R"({"Ids": ["menu", "game", "welcome"]})");
    Load(std::string(c_gameView) + "," + kWelcomeUI,
         kHireManagers + R"(, {"name": "WelcomeBack", "components": [{"type": "WelcomeBack"}]})");
    auto* save = Varo::Core::SaveManager::Instance();
    // Worker levels are stored under "w_level" followed by the worker's id. Setting them shows
    // that the 0 coins per unit below come from the missing world and not from a lack of hired
    // workers.
    save->SetInt("w_levelwaterboy", 2);
    save->SetInt("w_levelattendant", 3);
    save->SetInt("w_levelvisitor", 7);  // a customer kind: no level of its own
    EXPECT_EQ(WelcomeBack::CoinsPerUnit(*AIManager::Instance(), 60.f), 0)
        << "no world: nothing for the units to work at";

    auto* view = View<Varo::UI::WelcomeBackView>("welcome");
    states->ChangeState("game");
    Frames(2);
    EXPECT_FALSE(view->IsOpened()) << "nothing waits";

    // A waiting grant consists of three saved values: the coins, the seconds away and whether the
    // time was cut at the limit. The view takes its texts from them.
    save->SetInt("idle_grant_coins", 960);
    save->SetFloat("idle_grant_seconds", 28800.f);
    save->SetInt("idle_grant_capped", 1);
    inventory->SetCurrency("coin", 40);
    // The view looks for a grant on entering the game, and the game is already the current state,
    // so the test has to leave and come back.
    states->ChangeState("menu");
    states->ChangeState("game");
    ASSERT_TRUE(view->IsOpened());
    const Engine::GameObject& root = view->gameObject();
    EXPECT_EQ(root.FindChild("Popup/AwayValue")->GetComponent<Engine::Label>()->text(), "8 h");
    EXPECT_EQ(root.FindChild("Popup/Coins/Value")->GetComponent<Engine::Label>()->text(), "960");
    Engine::GameObject* capped = root.FindChild("Popup/Capped");
    EXPECT_TRUE(capped->activeSelf());
    // The note names the limit in the same form as the time away: 28800 s are 8 hours.
    EXPECT_EQ(capped->GetComponent<Engine::Label>()->text(), "Counted up to 8 h");

    Frames(30);
    ASSERT_TRUE(Click("welcome", "Popup/CollectButton"));
    // 40 coins in the wallet and 960 from the grant make 1000. The stored grant is set to 0 in the
    // same click, which is why a second press during the fade out finds nothing to pay.
    EXPECT_EQ(inventory->GetCurrency("coin"), 1000);
    EXPECT_EQ(save->GetInt("idle_grant_coins", -1), 0);
    EXPECT_TRUE(view->IsClosing());
    view->OnCollectClicked();  // pressed again while it fades out
    EXPECT_EQ(inventory->GetCurrency("coin"), 1000);
    Frames(30);
    EXPECT_FALSE(view->IsOpened());

    // A shorter grant, in French: no capped note.
    Corvane::Localize::Localizer::SelectLocale("French");
    // 390 s are six and a half minutes, shown as "6 min" since the half is cut off. With the flag
    // at 0 the note from the earlier opening has to be hidden again.
    save->SetInt("idle_grant_coins", 12);
    save->SetFloat("idle_grant_seconds", 390.f);
    save->SetInt("idle_grant_capped", 0);
    states->ChangeState("menu");
    states->ChangeState("game");
    ASSERT_TRUE(view->IsOpened());
    EXPECT_EQ(root.FindChild("Popup/AwayValue")->GetComponent<Engine::Label>()->text(), "6 min");
    EXPECT_FALSE(capped->activeSelf());
    // The note is hidden this time, so its French text is looked up directly.
    EXPECT_EQ(Corvane::Localize::Localizer::Localize("welcome.capped"), "Compté jusqu'à");
}

}  // namespace

namespace {

// The guide's marker: hidden for a goal in view, else on the area's edge on the line from the
// centre towards the goal; a goal behind the camera projects mirrored through the centre.
TEST(GuideMarkerEdge, SitsOnTheEdgeTowardsAGoalOutOfView) {
    const glm::vec2 min(0.f, 0.f), max(200.f, 100.f);
    struct Case {
        const char* what;
        glm::vec3 screen;
        bool shown;
        glm::vec2 point, direction;
    };
    // The centre is (100, 50). For "up and right" the offset (200, 100) is halved to reach the
    // border and ends in the corner (200, 100); its direction is that offset over its length of
    // about 223.6. For "behind, left" the offset (-50, 0) is turned round because the depth is
    // negative, so the marker lands on the right edge.
    const Case cases[] = {
        {"in view", {50.f, 50.f, 10.f}, false, {}, {}},
        {"right", {400.f, 50.f, 10.f}, true, {200.f, 50.f}, {1.f, 0.f}},
        {"below", {100.f, -300.f, 10.f}, true, {100.f, 0.f}, {0.f, -1.f}},
        {"up and right", {300.f, 150.f, 10.f}, true, {200.f, 100.f}, {0.8944f, 0.4472f}},
        {"behind, left", {50.f, 50.f, -5.f}, true, {200.f, 50.f}, {1.f, 0.f}},
    };
    for (const Case& c : cases) {
        // Filled with values that match no expected result, so a shown case that left them
        // unwritten would fail.
        glm::vec2 point(-1.f), direction(0.f);
        EXPECT_EQ(GuideMarker::EdgePoint(c.screen, min, max, point, direction), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_NEAR(point.x, c.point.x, 1e-3f) << c.what;
        EXPECT_NEAR(point.y, c.point.y, 1e-3f) << c.what;
        EXPECT_NEAR(direction.x, c.direction.x, 1e-3f) << c.what;
        EXPECT_NEAR(direction.y, c.direction.y, 1e-3f) << c.what;
    }
}

// The marker is for a goal out of sight only: one on the screen, even above or beside the
// marker's area (the HUD's top row, between its panels), keeps its arrow alone; one behind a
// panel, off the screen or behind the camera gets the marker. 720x1280, as the HUD lays out.
TEST(GuideMarkerEdge, OnlyAGoalOutOfSightGetsTheMarker) {
    const Engine::Rect screen{0.f, 0.f, 720.f, 1280.f};
    // Rects are given as corner, width and height, so this one reaches from (60, 200) to (660,
    // 1130), with its centre at (360, 665).
    const Engine::Rect area{60.f, 200.f, 600.f, 930.f};
    const Engine::Rect hud[] = {{24.f, 1168.f, 240.f, 88.f},   // the wallet
                                {275.f, 1176.f, 170.f, 80.f},  // the timer
                                {600.f, 1160.f, 96.f, 96.f},   // the settings
                                {476.f, 40.f, 220.f, 110.f}};  // the hire button
    struct Case {
        const char* what;
        glm::vec3 goal;
        bool shown;
        glm::vec2 point;
    };
    // The panels decide the cases inside the screen. The wallet covers x from 24 to 264 and the
    // timer starts at 275, so a goal at 270 is in plain sight, while (160, 1200) lies under the
    // wallet. The goal above the screen is straight over the centre, so its marker sits at (360,
    // 1130), the top of the area.
    const Case cases[] = {
        {"in the area", {360.f, 600.f, 10.f}, false, {}},
        {"on the screen above the area", {360.f, 1150.f, 10.f}, false, {}},
        {"between the wallet and the timer", {270.f, 1220.f, 10.f}, false, {}},
        {"in the side margin", {30.f, 665.f, 10.f}, false, {}},
        {"behind the wallet", {160.f, 1200.f, 10.f}, true, {}},
        {"behind the hire button", {600.f, 100.f, 10.f}, true, {}},
        {"above the screen", {360.f, 1500.f, 10.f}, true, {360.f, 1130.f}},
        {"behind the camera", {360.f, 600.f, -4.f}, true, {}},
    };
    for (const Case& c : cases) {
        glm::vec2 point(-1.f), direction(0.f);
        EXPECT_EQ(GuideMarker::MarkerPoint(c.goal, screen, hud, area, point, direction), c.shown)
            << c.what;
        if (!c.shown) continue;
        // Holds for each shown case, with a small tolerance for float rounding.
        EXPECT_TRUE(point.x >= area.x - 1e-3f && point.x <= area.max().x + 1e-3f &&
                    point.y >= area.y - 1e-3f && point.y <= area.max().y + 1e-3f)
            << c.what << ": on the area's edge";
        // A point of (0, 0) means that no exact position is expected. It cannot be a real result,
        // as the area starts at (60, 200).
        if (c.point != glm::vec2(0.f)) {
            EXPECT_NEAR(point.x, c.point.x, 1e-3f) << c.what;
            EXPECT_NEAR(point.y, c.point.y, 1e-3f) << c.what;
        }
    }
}

// The first-steps line moves out of the way of a far goal's arrow, or of the marker on the top
// edge, that it would cover; one clear of it, or behind the camera, leaves it at the top.
TEST(GuideMarkerEdge, TheLineMovesWhenItWouldCoverTheArrowOrTheMarker) {
    const Engine::Rect line{340.f, 508.f, 600.f, 72.f};  // 1280x720: the line under the wallet
    struct Case {
        const char* what;
        glm::vec3 arrow;
        bool marker;
        glm::vec2 markerPoint;
        float scale;
        bool inTheWay;
    };
    // The line covers x from 340 to 940 and y from 508 to 580, with y pointing up. An arrow 58
    // below it is too close and one 108 below is clear; at scale 1.5 the clearance grows, so 78
    // below is too close. With a marker shown its own point counts: (700, 570) lies on the line
    // although the goal at y 900 is far above.
    const Case cases[] = {
        {"arrow behind the line", {640.f, 540.f, 10.f}, false, {}, 1.f, true},
        {"arrow just under it", {640.f, 450.f, 10.f}, false, {}, 1.f, true},
        {"arrow well below", {640.f, 400.f, 10.f}, false, {}, 1.f, false},
        {"arrow beside it", {200.f, 540.f, 10.f}, false, {}, 1.f, false},
        {"arrow behind the camera", {640.f, 540.f, -3.f}, false, {}, 1.f, false},
        {"marker on the top edge", {640.f, 900.f, 10.f}, true, {700.f, 570.f}, 1.f, true},
        {"marker on the left edge", {-50.f, 540.f, 10.f}, true, {60.f, 540.f}, 1.f, false},
        {"a larger screen's clearance", {640.f, 430.f, 10.f}, false, {}, 1.5f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuideMarker::LineInTheWay(c.arrow, c.marker, c.markerPoint, line, c.scale),
                  c.inTheWay)
            << c.what;
}

}  // namespace
