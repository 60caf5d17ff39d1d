/*
 * Keeps one table from action kind to creation function, which Attach consults to add the matching
 * component.
 */
#include "characters/ActionFactory.h"

#include "Engine/GameObject.h"
#include "characters/CharacterAction.h"

#include <map>

namespace {

// Built on first use, so registering during static initialisation works too. A later registration
// of a kind replaces the earlier one.
std::map<ActionList, ActionFactory::Create>& Factories() {
    static std::map<ActionList, ActionFactory::Create> factories;
    return factories;
}

}  // namespace

void ActionFactory::Register(ActionList kind, Create create) {
    if (create)
        Factories()[kind] = create;
    else
        Factories().erase(kind);
}

void ActionFactory::Unregister(ActionList kind) {
    Factories().erase(kind);
}

bool ActionFactory::Has(ActionList kind) {
    return Factories().count(kind) > 0;
}

CharacterAction* ActionFactory::Attach(ActionList kind, Engine::GameObject& owner) {
    const auto it = Factories().find(kind);
    return it == Factories().end() ? nullptr : it->second(owner);
}
