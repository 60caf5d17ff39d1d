#pragma once
// A capture switch for filming the game without its interface: the capture-mode key (U, which
// answers whether or not the debug overlay is open; Engine/KeyBindings.h) hides the listed
// canvases and interface parts (their group's opacity to 0, a group added where there is none)
// and swaps the listed objects (GOToHide off, GOTOShow on); the next press puts everything
// back (opacity 1, GOToHide on, GOTOShow off). An object in both lists follows the later step:
// on while the mode is on, off while it is off.

#include "Engine/Canvas.h"
#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/UIRect.h"

#include <vector>

class UAModifier : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::Canvas>> CanvasToHide;
    std::vector<Engine::Handle<Engine::UIRect>> UIToHide;
    std::vector<Engine::Handle<Engine::GameObject>> GOToHide;
    std::vector<Engine::Handle<Engine::GameObject>> GOTOShow;

    bool IsOn() const { return m_toggle; }
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("CanvasToHide", CanvasToHide);
        v("UIToHide", UIToHide);
        v("GOToHide", GOToHide);
        v("GOTOShow", GOTOShow);
        v("m_toggle", m_toggle);
    }

private:
    void ActivateUAModifiers();
    void DeactivateModifiers();
    void SetInterfaceAlpha(float alpha);

    bool m_toggle = false;
};
