#pragma once
// Which component each action kind attaches. The concrete actions register here (from the
// component registration of their module); a kind without a factory is an unknown action.

#include "Engine/GameObject.h"
#include "characters/ActionList.h"

class CharacterAction;

class ActionFactory {
public:
    using Create = CharacterAction* (*)(Engine::GameObject& owner);

    // Makes StartAction(kind, ...) attach a new T.
    template <class T>
    static void Register(ActionList kind) {
        Register(kind, [](Engine::GameObject& owner) -> CharacterAction* {
            return owner.AddComponent<T>();
        });
    }
    static void Register(ActionList kind, Create create);
    // Forgets the kind's factory (tests).
    static void Unregister(ActionList kind);
    static bool Has(ActionList kind);
    // Attaches a new action component of that kind; none when the kind has no factory.
    static CharacterAction* Attach(ActionList kind, Engine::GameObject& owner);
};
