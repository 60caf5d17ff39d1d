#pragma once
// The base of every screen: a panel under the root canvas that fades in and out as a whole
// through the group component on its object, and tells its listeners when it has finished
// opening or closing.
//
// A view hides itself in its creation step (panel deactivated, opacity 0), so every view's
// panel is active in the scene file. Open activates the panel and fades it in; Close fades it
// out, waits m_timeAfterDisappearance and deactivates it. Fades run on real time, so they also
// play while the game's time scale is 0. A new Open or Close stops the view's running fade
// before it starts its own, so two fades never drive the opacity at once.

#include "Engine/CanvasGroup.h"
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Engine/Sequence.h"

#include <any>
#include <string>

namespace Varo::UI {

// What a view receives when it opens: nothing, or a value the view knows how to read (the
// message view takes a std::string).
using ViewParameters = std::any;

class UIView : public Engine::Component {
public:
    // Name of the fade sequence on the view's component.
    static constexpr const char* c_appearSequence = "Appear";

    // Raised when the view has finished appearing.
    Engine::Event<> OnViewOpened;
    // Raised when the view has finished disappearing, before its panel is deactivated.
    Engine::Event<> OnViewClosed;

    // The creation step: panel at (0, 0), group taken, Initialize, hidden.
    void Awake() override;

    // Subclasses find their widgets here (the base does nothing).
    virtual void Initialize() {}
    // Activates the panel, keeps the parameters, marks the view opened and fades it in.
    virtual void Open(const ViewParameters& parameters);
    // Fades the view out; it stays opened until the fade (and the wait after it) completes.
    virtual void Close();
    // Raises OnViewOpened.
    virtual void OpenComplete();
    // Clears the opened flag, raises OnViewClosed, deactivates the panel.
    virtual void CloseComplete();
    // Opacity 1 or 0; interactable and input blocking follow.
    virtual void Enable(bool enable);
    // The fade in (appear) or out, on real time.
    virtual Engine::Sequence Appear(bool appear);

    const std::string& Id() const { return m_viewId; }
    bool IsOpened() const { return m_bOpened; }
    // True from Close until the close has completed (a later Open ends it).
    bool IsClosing() const { return m_bClosing; }
    // The panel's own opacity, 0 to 1 (0 without a group).
    float Opacity() const;
    const ViewParameters& Parameters() const { return m_parameters; }
    Engine::CanvasGroup* Group() const { return m_Group.Get(); }

    // Scene-set fields, for views built in code.
    void SetViewId(std::string id) { m_viewId = std::move(id); }
    void SetFadingTime(float seconds) { m_fadingTime = seconds; }
    void SetTimeBeforeAppearance(float seconds) { m_timeBeforeAppearance = seconds; }
    void SetTimeAfterDisappearance(float seconds) { m_timeAfterDisappearance = seconds; }

    template <class V>
    void Visit(V& v) {
        v("m_viewId", m_viewId);
        v("m_fadingTime", m_fadingTime);
        v("m_timeBeforeAppearance", m_timeBeforeAppearance);
        v("m_timeAfterDisappearance", m_timeAfterDisappearance);
    }

protected:
    // Starts the fade, stopping one that is still running.
    void StartAppear(bool appear);

    std::string m_viewId;
    float m_fadingTime = 0.5f;             // seconds, fade in and fade out
    float m_timeBeforeAppearance = 0.f;    // real seconds before the fade in
    float m_timeAfterDisappearance = 0.f;  // real seconds after the fade out
    ViewParameters m_parameters;
    Engine::Handle<Engine::CanvasGroup> m_Group;
    bool m_bOpened = false;
    bool m_bClosing = false;
};

}  // namespace Varo::UI
