#pragma once
// The full-screen ad of the ad mediation stand-in, drawn over the game in the window: the kind
// of ad, a count-down of its length in real seconds, and a close control once it is over (a
// rewarded ad says that its reward was granted). Headless runs draw nothing: their ads close
// themselves at the end of their length.

namespace Engine {
class DebugOverlay;
}

// Adds the ad layer to the window's overlay.
void AddAdOverlay(Engine::DebugOverlay& overlay);
