/*
 * Pays a ground tile's price out of the inventory in timed steps, as a coroutine that runs while
 * the action does. Execute starts the sequence and Complete stops it by the same name. Each pass
 * looks up the tile, the balance and the remaining price afresh, so coins gained or spent during a
 * pause count in the next trade.
 */
#include "actions/TerraformAction.h"

#include "Engine/Log.h"

#include "Varo/FX/SoundManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "actions/TerraformActionParameters.h"
#include "characters/Character.h"
#include "world/ground/GroundTile.h"

#include <algorithm>

void TerraformAction::Init() {
    CharacterAction::Init();
    m_speedInfluence = false;
    LoadParameters("TerraformParameters");
}

void TerraformAction::Execute(Engine::Object* param) {
    CharacterAction::Execute(param);
    StartSequence("Buying", Buying());
}

void TerraformAction::Complete() {
    StopSequence("Buying");
    CharacterAction::Complete();
}

GroundTile* TerraformAction::GetTile() const {
    return dynamic_cast<GroundTile*>(ExecutionParameter());
}

Engine::Sequence TerraformAction::Buying() {
    const auto* p = dynamic_cast<const TerraformActionParameters*>(m_parameters.get());
    if (!p) {
        Engine::Log::Error(
            "TerraformAction: \"ActionParameters/TerraformParameters\" is missing or not "
            "TerraformActionParameters; nothing is paid");
        co_return;  // inert until completed
    }
    co_await Engine::WaitForSeconds{p->StartTerraformDelay};
    int trades = 0;
    HapticContinuous();
    while (true) {
        GroundTile* tile = GetTile();
        auto* inventory = Varo::Inventory::InventoryManager::Instance();
        // A tile that is gone or an absent inventory reads as 0 here, so the test below ends the
        // run before either pointer is used.
        const int have = tile && inventory ? inventory->GetCurrency(tile->UnlockCurrency()) : 0;
        const int left = tile ? tile->CurrencyAmountLeft() : 0;
        if (left <= 0 || have <= 0) {
            if (Character* character = GetCharacter())
                character->StopCurrentAction(ActionList::Terraform, tile);
            StopHaptics();
            co_return;
        }
        ++trades;
        // With a trade size of 10, 7 coins left to pay and 4 in hand, pay is 4: the tile is set to
        // 3 left and, unless coins come in during the pause, the next pass ends the run.
        const int pay = std::min({p->TradeQuantity(trades), left, have});
        tile->UpdateUnlockState(left - pay, true);
        inventory->AddCurrency(tile->UnlockCurrency(), -pay);
        if (const Character* character = GetCharacter(); character && character->IsPlayer())
            if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("pay_tick");
        co_await Engine::WaitForSeconds{p->TradePause(trades)};
    }
}
