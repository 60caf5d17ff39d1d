/*
 * Ties the screens' component types to the strings that scene files name them by, in one run of
 * RegisterComponent calls. It has to run before a scene that uses these names is loaded.
 */
#include "screens/ScreenComponents.h"

#include "Engine/ComponentRegistry.h"
#include "screens/EndViews.h"
#include "screens/Gauge.h"
#include "screens/GameSounds.h"
#include "screens/GameViews.h"
#include "screens/GrangePicto.h"
#include "screens/GuideMarker.h"
#include "screens/HireBadge.h"
#include "screens/StickView.h"
#include "screens/HireView.h"
#include "screens/InGameView.h"
#include "screens/InventoryBloc.h"
#include "screens/LoadingView.h"
#include "screens/MenuView.h"
#include "screens/MessageView.h"
#include "screens/RatingView.h"
#include "screens/RewardSealView.h"
#include "screens/RewardedTimeButton.h"
#include "screens/SettingsView.h"
#include "screens/DoublePayoutMark.h"
#include "screens/WalletCoinBurst.h"
#include "screens/WelcomeBackView.h"

// The strings are shared with the scene files. Renaming a class here is harmless to them while its
// string stays the same, but changing a string cuts off the scenes that still use the old one. A
// new component type needs its own entry with a name not yet taken.
void RegisterScreenComponents() {
    using namespace Varo::UI;
    // The strings leave out the namespace: RatingView is in Varo::UI and UIAdditiveView is global,
    // yet both go by their short names. Two classes with the same short name in different
    // namespaces would therefore ask for the same string.
    Engine::RegisterComponent<UIAdditiveView>("UIAdditiveView");
    Engine::RegisterComponent<InGameView>("InGameView");
    Engine::RegisterComponent<InventoryResourceBloc>("InventoryResourceBloc");
    Engine::RegisterComponent<InventoryBloc>("InventoryBloc");
    Engine::RegisterComponent<RewardedTimerBloc>("RewardedTimerBloc");
    Engine::RegisterComponent<RewardedTimeButton>("RewardedTimeButton");
    Engine::RegisterComponent<DoublePayoutMark>("DoublePayoutMark");
    Engine::RegisterComponent<GameViews>("GameViews");
    Engine::RegisterComponent<GameSounds>("GameSounds");
    Engine::RegisterComponent<Gauge>("Gauge");
    Engine::RegisterComponent<GrangePicto>("GrangePicto");
    Engine::RegisterComponent<StockResourceBloc>("StockResourceBloc");
    Engine::RegisterComponent<HireView>("HireView");
    Engine::RegisterComponent<WorkerCart>("WorkerCart");
    Engine::RegisterComponent<PopUp>("PopUp");
    // Needs an entry besides its base. Visit is a member template and so cannot be virtual: called
    // through a PopUp it would reach the empty base version and pass over the two row flags and
    // the support address.
    Engine::RegisterComponent<SettingsPopUp>("SettingsPopUp");
    Engine::RegisterComponent<ToggleButton>("ToggleButton");
    Engine::RegisterComponent<SettingsView>("SettingsView");
    Engine::RegisterComponent<SettingsButton>("SettingsButton");
    // One type serves many buttons, since the view to open is the visited field m_viewId and not
    // part of the class.
    Engine::RegisterComponent<OpenViewButton>("OpenViewButton");
    Engine::RegisterComponent<MessageView>("MessageView");
    Engine::RegisterComponent<RatingView>("RatingView");
    Engine::RegisterComponent<RewardSealView>("RewardSealView");
    Engine::RegisterComponent<LoadingView>("LoadingView");
    Engine::RegisterComponent<BlackVeil>("BlackVeil");
    Engine::RegisterComponent<MenuView>("MenuView");
    Engine::RegisterComponent<InstructionSign>("InstructionSign");
    Engine::RegisterComponent<TapToStartButton>("TapToStartButton");
    Engine::RegisterComponent<SuccessView>("SuccessView");
    Engine::RegisterComponent<FailedView>("FailedView");
    Engine::RegisterComponent<WalletCoinBurst>("WalletCoinBurst");
    Engine::RegisterComponent<GuideMarker>("GuideMarker");
    Engine::RegisterComponent<HireBadge>("HireBadge");
    Engine::RegisterComponent<StickView>("StickView");
    Engine::RegisterComponent<WelcomeBackView>("WelcomeBackView");
    Engine::RegisterComponent<WelcomeBack>("WelcomeBack");
}
