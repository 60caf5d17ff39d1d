#pragma once
// What the game flow asks of the interface: opening a view over the current one, whether a
// view is active, fading the game view, and the localized text of a key. Implemented by the
// view manager's side of the game, found in the scene (see IGameWorld.h for why the flow does
// not name it).

#include <string>

class IGameViews {
public:
    virtual ~IGameViews() = default;
    // Opens the view additively, with its parameters (a text; "" for none).
    virtual void OpenViewAdditive(const std::string& viewId, const std::string& parameters) = 0;
    // Whether the view is active (open) now.
    virtual bool IsViewActive(const std::string& viewId) const = 0;
    // Stops any running fade of the view's group and fades its opacity to `alpha` over
    // `seconds` of real time, linearly.
    virtual void FadeView(const std::string& viewId, float alpha, float seconds) = 0;
    // The text of a string key in the current locale.
    virtual std::string Localize(const std::string& key) const = 0;
};
