#pragma once
// The view manager: owns the views under the root canvas, keeps at most one exclusive view
// open, opens the view linked to each game state when the state changes, and opens or closes
// additive views (views over the exclusive one) on request.
//
// A switch between exclusive views is sequential: the current view fades out completely, and
// the pending view opens when it reports closed. Of several requests made while the current
// view closes, the last one wins.
//
// Failures are logged with fixed texts: "Target Canvas not Specified for UIManager and no
// canvas found in scene" (warning), "ViewIds file not found in Resources" (error; the manager
// then manages nothing), "Unknown view : " + id (warning).

#include "Engine/Canvas.h"
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Varo/Core/SingletonMB.h"
#include "Varo/UI/StateToViewLink.h"
#include "Varo/UI/UIView.h"
#include "Varo/UI/ViewIds.h"

#include <optional>
#include <string>
#include <vector>

namespace Varo::UI {

class UIManager : public Core::SingletonMB<UIManager> {
public:
    // The creation step: canvas, "ViewIds", the views under the canvas, the state subscription.
    void Awake() override;
    void OnDestroy() override;

    // Makes viewId the exclusive view (after the current one has closed).
    void OpenView(const std::string& viewId, const ViewParameters& parameters = {});
    // Opens a view over whatever is shown, unless it is already open.
    void OpenViewAdditive(const std::string& view, const ViewParameters& parameters = {});
    // Closes a view if it is open.
    void CloseView(const std::string& view);
    // Closes the current exclusive view, if there is one.
    void CloseCurrentView();
    // The first collected view with that id; none when the id is not in ViewIds or no view
    // carries it.
    UIView* GetView(const std::string& id) const;

    // The exclusive view that is open, opening or closing; none.
    UIView* CurrentView() const { return m_currentView.Get(); }
    // The view waiting for the current one to close; none.
    const std::optional<std::string>& NextViewId() const { return m_nextViewId; }
    // Every collected view, in hierarchy order.
    const std::vector<Engine::Handle<UIView>>& Views() const { return m_views; }
    const ViewIds& Ids() const { return m_ids; }

    // Scene-set fields, for managers built in code (before their creation step).
    void SetTargetCanvas(Engine::Canvas* canvas) { m_targetCanvas = canvas; }
    void SetAutolinkedViews(std::vector<StateToViewLink> links) {
        m_autolinkedViews = std::move(links);
    }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_targetCanvas", m_targetCanvas);
        v("m_autolinkedViews", m_autolinkedViews);
    }

private:
    void OnStateChanged(const std::string& stateId);
    void OnCurrentViewClosed();
    void SetCurrent(UIView* view);

    Engine::Handle<Engine::Canvas> m_targetCanvas;
    std::vector<StateToViewLink> m_autolinkedViews;
    std::vector<Engine::Handle<UIView>> m_views;
    Engine::Handle<UIView> m_currentView;
    Engine::Connection m_currentViewListener;
    std::optional<std::string> m_nextViewId;
    ViewParameters m_nextViewParameters;
    ViewIds m_ids;
    bool m_subscribedToStates = false;
    Engine::Connections m_connections;  // to the events this listens to
};

}  // namespace Varo::UI
