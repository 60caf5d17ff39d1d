/*
 * Keeps one current view at a time and switches between views in sequence: a request is stored as
 * pending, the current view is asked to close, and its OnViewClosed event then opens the pending
 * one. Requests come from callers or from state changes matched against the autolink list.
 * Additive views open and close beside this chain without becoming current.
 */
#include "Varo/UI/UIManager.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Varo/Core/StateManager.h"

namespace Varo::UI {

void UIManager::Awake() {
    SingletonMB::Awake();
    if (IsDuplicate()) return;
    if (!m_targetCanvas.Get()) m_targetCanvas = scene().FindObjectOfType<Engine::Canvas>();
    if (!m_targetCanvas.Get())
        Engine::Log::Warning(
            "Target Canvas not Specified for UIManager and no canvas found in scene");
    // Without the id list no views are collected and state changes are not followed.
    if (!m_ids.Load("ViewIds")) {
        Engine::Log::Error("ViewIds file not found in Resources");
        return;
    }
    if (Engine::Canvas* canvas = m_targetCanvas.Get()) {
        std::vector<UIView*> views;
        canvas->gameObject().GetComponentsInChildren(views, true);
        for (UIView* view : views)
            m_views.emplace_back(view);
    }
    if (auto* states = Core::StateManager::Instance()) {
        m_connections += states->OnStateChanged.Connect(this, &UIManager::OnStateChanged);
        m_subscribedToStates = true;
    }
}

void UIManager::OnDestroy() {
    SetCurrent(nullptr);
    m_connections.Clear();
    m_subscribedToStates = false;
}

void UIManager::OnStateChanged(const std::string& stateId) {
    // The first link for the state decides, even if its view id is unknown; a state without a link
    // leaves the current view as it is.
    for (const StateToViewLink& link : m_autolinkedViews) {
        if (link.State != stateId) continue;
        if (m_ids.Exists(link.View)) OpenView(link.View, {});
        return;
    }
}

void UIManager::SetCurrent(UIView* view) {
    m_currentViewListener.Disconnect();
    m_currentView = view;
    if (view) m_currentViewListener = view->OnViewClosed.Connect([this] { OnCurrentViewClosed(); });
}

void UIManager::OpenView(const std::string& viewId, const ViewParameters& parameters) {
    UIView* current = m_currentView.Get();
    if (current && current->Id() == viewId) return;
    // Stored before Close, because an inactive view completes its close inside that call. With
    // "menu" fading out, asking for "game" and then "success" overwrites the slot, so only
    // "success" opens.
    m_nextViewId = viewId;
    m_nextViewParameters = parameters;
    if (current) {
        // Already closing: the pending view (the latest asked for) opens when it has closed.
        if (!current->IsClosing()) current->Close();
        return;
    }
    UIView* view = GetView(viewId);
    if (!view) {
        Engine::Log::Warning("Unknown view : " + viewId);
        m_nextViewId.reset();
        return;
    }
    SetCurrent(view);
    // The slot is emptied before Open, so a request made while the view opens is not wiped
    // afterwards.
    const ViewParameters pending = std::move(m_nextViewParameters);
    m_nextViewId.reset();
    m_nextViewParameters.reset();
    view->Open(pending);
}

void UIManager::OnCurrentViewClosed() {
    SetCurrent(nullptr);
    if (m_nextViewId) {
        // Copies, since OpenView takes references and resets these members while it runs.
        const std::string id = *m_nextViewId;
        const ViewParameters parameters = m_nextViewParameters;
        OpenView(id, parameters);
    }
}

void UIManager::OpenViewAdditive(const std::string& view, const ViewParameters& parameters) {
    UIView* found = GetView(view);
    if (!found) {
        Engine::Log::Warning("Unknown view : " + view);
        return;
    }
    // A view still fading out counts as opened, so it is not reopened and the new parameters are
    // dropped.
    if (!found->IsOpened()) found->Open(parameters);
}

void UIManager::CloseView(const std::string& view) {
    UIView* found = GetView(view);
    if (!found) {
        Engine::Log::Warning("Unknown view : " + view);
        return;
    }
    if (found->IsOpened() && !found->IsClosing()) found->Close();
}

void UIManager::CloseCurrentView() {
    if (UIView* current = m_currentView.Get(); current && !current->IsClosing()) current->Close();
}

UIView* UIManager::GetView(const std::string& id) const {
    if (!m_ids.Exists(id)) return nullptr;
    for (const auto& handle : m_views)
        if (UIView* view = handle.Get(); view && view->Id() == id) return view;
    return nullptr;
}

}  // namespace Varo::UI
