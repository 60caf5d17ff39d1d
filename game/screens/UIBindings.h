#pragma once
// Small helpers the screens share: buttons found by child path and bound to a handler.

#include "Engine/Button.h"
#include "Engine/Event.h"
#include "Engine/GameObject.h"

#include <functional>
#include <string_view>

// Connects fn to the click of the button at `path` below root ("" is root itself); the caller
// holds the connection. Without a button there nothing is bound (the connection is empty).
[[nodiscard]] inline Engine::Connection BindButton(Engine::GameObject& root, std::string_view path,
                                                   std::function<void()> fn) {
    Engine::GameObject* go = path.empty() ? &root : root.FindChild(path);
    Engine::Button* button = go ? go->GetComponent<Engine::Button>() : nullptr;
    return button ? button->onClick.Connect(std::move(fn)) : Engine::Connection{};
}

// The component of type T on the object at `path` below root; none.
template <class T>
T* ComponentAt(const Engine::GameObject& root, std::string_view path) {
    Engine::GameObject* go = root.FindChild(path);
    return go ? go->GetComponent<T>() : nullptr;
}
