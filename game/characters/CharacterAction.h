#pragma once
// The base of the action components. Character::StartAction attaches one to the character's
// object, sets its ActionType and calls Init, then Execute; Complete ends the action and
// removes the component (at the end of the frame; until then it is still found, so a second
// Complete runs again and the component is removed once).
//
// Subclasses call the base first in Init and Execute, and last in Complete.

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "characters/ActionList.h"
#include "characters/ActionParameters.h"

#include <memory>
#include <string_view>

class Character;

class CharacterAction : public Engine::Component {
public:
    static constexpr float c_continuousHapticInterval = 0.15f;  // seconds between light impacts

    ActionList ActionType = ActionList::None;  // set by StartAction before Init

    // Finds the Character on this object.
    virtual void Init();
    // Stores what the action works on, then applies the speed influence.
    virtual void Execute(Engine::Object* param);
    // Restores the walking speed, stops the continuous haptic and removes the component.
    virtual void Complete();
    // Removes this component from its object.
    virtual void SelfDestroy();

    Character* GetCharacter() const;
    // The ground tile, stack element or machine the action works on; none once it is gone.
    Engine::Object* ExecutionParameter() const { return m_executionParemeter.Get(); }
    const ActionParameters* Parameters() const { return m_parameters.get(); }
    bool SpeedInfluence() const { return m_speedInfluence; }

    template <class V>
    void Visit(V& v) {
        v("ActionType", ActionType);
        v("m_speedInfluence", m_speedInfluence);
    }

protected:
    // Loads "ActionParameters/<file>" into m_parameters; a missing asset leaves it empty.
    void LoadParameters(std::string_view file);

    // Feedback through the haptic manager. Impacts and the continuous haptic only for the
    // player (the continuous one not on "oneplus" devices); stopping for any character, since
    // the continuous haptic is one shared effect.
    void HapticLight();
    void HapticMedium();
    void HapticContinuous();
    void StopHaptics();

    Engine::Handle<Character> m_character;
    std::shared_ptr<const ActionParameters> m_parameters;
    Engine::Handle<Engine::Object> m_executionParemeter;
    bool m_speedInfluence = true;  // the action changes the walking speed while it runs
};
