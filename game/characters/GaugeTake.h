#pragma once
// The progress gauge over a character: a fill image at "BgGauge/Gauge" below it. The stack
// action fills it while the player takes items.

#include "Engine/Component.h"
#include "Engine/Object.h"

namespace Engine {
class Image;
}

class GaugeTake : public Engine::Component {
public:
    // Finds the fill image, empties it and hides the gauge.
    void Init();
    void Show();
    void Hide();
    // Fill of the gauge, 0 empty to 1 full.
    void SetProgress(float value);

    Engine::Image* Progress() const;

private:
    Engine::Handle<Engine::Image> m_progress;
};
