/*
 * Passes the game flow's requests to the view manager and the localizer. The view manager is
 * looked up at each call; when it or the view is missing, a query answers false and a fade does
 * nothing, while opening a view without a manager logs a warning.
 */
#include "screens/GameViews.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/CanvasGroup.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Tweens.h"
#include "Varo/UI/UIManager.h"
#include "Varo/UI/UIView.h"
#include "screens/MessageView.h"

void GameViews::OpenViewAdditive(const std::string& viewId, const std::string& parameters) {
    Varo::UI::UIManager* ui = Varo::UI::UIManager::Instance();
    if (!ui) {
        Engine::Log::Warning("GameViews: no UIManager to open " + viewId);
        return;
    }
    // The message view has one way in for every caller: a message that comes while one shows
    // replaces its text and starts its time again.
    if (viewId == "message") {
        Varo::UI::MessageView::Show(parameters);
        return;
    }
    if (parameters.empty())
        ui->OpenViewAdditive(viewId);
    else
        ui->OpenViewAdditive(viewId, Varo::UI::ViewParameters(parameters));
}

bool GameViews::IsViewActive(const std::string& viewId) const {
    const Varo::UI::UIManager* ui = Varo::UI::UIManager::Instance();
    const Varo::UI::UIView* view = ui ? ui->GetView(viewId) : nullptr;
    // A view that is itself switched on still counts as inactive under an inactive parent.
    return view && view->gameObject().activeInHierarchy();
}

void GameViews::FadeView(const std::string& viewId, float alpha, float seconds) {
    const Varo::UI::UIManager* ui = Varo::UI::UIManager::Instance();
    const Varo::UI::UIView* view = ui ? ui->GetView(viewId) : nullptr;
    Engine::CanvasGroup* group = view ? view->Group() : nullptr;
    if (!group) return;
    // Ends a fade still running on this group, or two tweens would write its alpha in turn.
    Engine::Tweens::Kill(*group);
    Engine::Tweens::FadeTo(
        *group, [group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, alpha,
        seconds)
        .SetEase(Engine::Ease::Linear)
        .SetUpdate(true);
}

std::string GameViews::Localize(const std::string& key) const {
    return Corvane::Localize::Localizer::Localize(key);
}
