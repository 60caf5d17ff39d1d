#pragma once
// The player pays coins into a locked ground tile: after StartTerraformDelay, trades of growing
// size follow with shrinking pauses until the tile is paid or the coins run out. A trade never
// takes more than the tile still needs nor more than the player has.

#include "characters/CharacterAction.h"

class GroundTile;

class TerraformAction : public CharacterAction {
public:
    void Init() override;
    void Execute(Engine::Object* param) override;
    void Complete() override;

    // The action's parameter as a ground tile; none when it is something else, or gone.
    GroundTile* GetTile() const;

    template <class V>
    void Visit(V& v) {
        CharacterAction::Visit(v);
    }

private:
    Engine::Sequence Buying();
};
