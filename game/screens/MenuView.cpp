/*
 * Fades the menu's sign in and out and turns a tap, click or key into the change to "game".
 * MenuView drives the sign from its own Open and Close, while TapToStartButton works apart from it
 * and sends its inputs to StartGame, which checks the state.
 */
#include "screens/MenuView.h"

#include "Engine/Button.h"
#include "Engine/GameObject.h"
#include "Engine/Input.h"
#include "Engine/Tweens.h"
#include "Varo/Core/StateManager.h"

namespace {

// The lambdas hold the group by reference, so it must stay alive while the tween runs.
Engine::Tween FadeGroup(Engine::CanvasGroup& group, float alpha, float seconds) {
    return Engine::Tweens::FadeTo(
        group, [&group] { return group.alpha(); }, [&group](float a) { group.SetAlpha(a); }, alpha,
        seconds);
}

}  // namespace

void InstructionSign::Awake() {
    m_group = GetComponent<Engine::CanvasGroup>();
    if (Engine::CanvasGroup* group = m_group.Get()) group->SetAlpha(0.f);
}

void InstructionSign::Show() {
    gameObject().SetActive(true);
    Engine::CanvasGroup* group = m_group.Get();
    if (!group) return;
    // Ends a fade-out still running; left alone, it would go on pulling alpha to 0 and deactivate
    // the sign when done.
    Engine::Tweens::Kill(*group);
    FadeGroup(*group, 1.f, m_fadeTime).SetEase(Engine::Ease::OutCubic);
}

void InstructionSign::Hide() {
    Engine::CanvasGroup* group = m_group.Get();
    if (!group) {
        gameObject().SetActive(false);
        return;
    }
    Engine::Tweens::Kill(*group);
    // A handle rather than a pointer, since the object may be destroyed before the fade ends.
    Engine::Handle<Engine::GameObject> self(&gameObject());
    FadeGroup(*group, 0.f, m_fadeTime).SetEase(Engine::Ease::InCubic).OnComplete([self] {
        if (Engine::GameObject* go = self.Get()) go->SetActive(false);
    });
}

void TapToStartButton::Awake() {
    if (auto* button = GetComponent<Engine::Button>())
        m_connections += button->onClick.Connect([this] { StartGame(); });
}

void TapToStartButton::Update() {
    // Keys count only while the control could be pressed: its menu is shown and interactable.
    auto* button = GetComponent<Engine::Button>();
    if (button && !button->IsInteractable()) return;
    if (Engine::Input::GetKeyDown(Engine::Key::Return) ||
        Engine::Input::GetKeyDown(Engine::Key::Space) ||
        Engine::Input::GetKeyDown(Engine::Key::GamepadA))
        StartGame();
}

void TapToStartButton::OnPointerDown(const Engine::PointerEventData&) {
    StartGame();
}

void TapToStartButton::StartGame() {
    auto* states = Varo::Core::StateManager::Instance();
    // One tap can bring both a pointer press and a button click; a call that no longer finds
    // "menu" does nothing.
    if (states && states->CurrentState() == "menu") states->ChangeState("game");
}

namespace Varo::UI {

void MenuView::Initialize() {
    UIView::Initialize();
    m_sign = gameObject().GetComponentInChildren<InstructionSign>(true);
}

void MenuView::Open(const ViewParameters& parameters) {
    UIView::Open(parameters);
    if (InstructionSign* sign = m_sign.Get()) sign->Show();
}

void MenuView::Close() {
    UIView::Close();
    if (InstructionSign* sign = m_sign.Get()) sign->Hide();
}

}  // namespace Varo::UI
