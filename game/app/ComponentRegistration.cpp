#include "app/ComponentRegistration.h"

#include "Corvane/Localize/LocalizeComponents.h"
#include "Engine/AnimationComponents.h"
#include "Engine/Button.h"
#include "Engine/CameraComponents.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/Layers.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/ParticlesComponents.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/RenderComponents.h"
#include "Engine/Scene.h"
#include "Engine/ScriptRunner.h"
#include "Engine/TweenSystem.h"
#include "Engine/UIComponents.h"
#include "Engine/UIEventSystem.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/Core/IdList.h"
#include "Varo/Core/StateManager.h"
#include "Varo/FX/FXComponents.h"
#include "Varo/Inputs/InputComponents.h"
#include "Varo/Inventory/InventoryComponents.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/UI/UIComponents.h"
#include "Varo/UI/UIEffectsComponents.h"
#include "Varo/UI/UIManager.h"
#include "actions/ActionComponents.h"
#include "app/PointerPresses.h"
#include "app/SandboxStart.h"
#include "app/TriggerZoneLog.h"
#include "characters/AttractionZone.h"
#include "characters/CharacterComponents.h"
#include "characters/ScriptedStick.h"
#include "characters/ScriptedWalk.h"
#include "demand/AIComponents.h"
#include "demand/AIManager.h"
#include "flow/FlowComponents.h"
#include "screens/MessageView.h"
#include "screens/ScreenComponents.h"
#include "world/WorldComponents.h"

#include <climits>
#include <cstdint>
#include <string>

void RegisterAllComponents() {
    Varo::Core::RegisterGameCoreComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterNavigationComponents();
    Engine::RegisterUIComponents();
    Engine::RegisterRenderComponents();
    Engine::RegisterCameraComponents();
    Engine::RegisterAnimationComponents();
    Engine::RegisterParticlesComponents();
    Varo::Inventory::RegisterInventoryComponents();
    Varo::Inputs::RegisterInputComponents();
    Varo::FX::RegisterFXComponents();
    Corvane::Localize::RegisterLocalizeComponents();
    Varo::UI::RegisterUIComponents();
    Varo::UI::RegisterUIEffectsComponents();
    RegisterWorldComponents();
    RegisterFlowComponents();
    RegisterCharacterComponents();
    Engine::RegisterComponent<SandboxStart>("SandboxStart");
    Engine::RegisterComponent<TriggerZoneLog>("TriggerZoneLog");
    RegisterActionComponents();
    RegisterAIComponents();
    RegisterScreenComponents();
}

Engine::PhysicsSystem& AddGamePhysics(Engine::Scene& scene) {
    auto& physics = scene.AddSystem<Engine::PhysicsSystem>();
    // Characters walk through the coins on the ground instead of pushing them about: a pile
    // stays where it fell for the player to collect, and resting coins sleep.
    physics.world().SetLayersCollide(Engine::Layers::NameToLayer(AttractionZone::kCharacterLayer),
                                     Engine::Layers::NameToLayer(AttractionZone::kCoinLayer),
                                     false);
    return physics;
}

void AddEngineSystems(Engine::Scene& scene) {
    AddGamePhysics(scene);
    scene.AddSystem<Engine::InputSystem>();
    scene.AddSystem<Engine::UIEventSystem>(scene);
    scene.AddSystem<PointerPresses>(scene);
    scene.AddSystem<Engine::NavigationSystem>(scene);
    scene.AddSystem<Engine::TweenSystem>();
}

namespace {

glm::vec2 ReadPoint(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>()};
}

// "upgrade_worker": a purchase in the hire view. The price of the kind's next level is charged
// in coins when the balance suffices, then the level is bought.
void InstallWorkerScriptCommands(Engine::ScriptRunner& script) {
    script.On("upgrade_worker", [](const nlohmann::json& line) {
        const std::string workerId = line.at("upgrade_worker").get<std::string>();
        AIManager* ai = AIManager::Instance();
        auto* inventory = Varo::Inventory::InventoryManager::Instance();
        if (!ai || !inventory) {
            Engine::Log::Warning(
                "Script: \"upgrade_worker\" needs an AIManager and an InventoryManager");
            return;
        }
        std::string why;
        if (!ai->CanUpgradeWorker(workerId, &why)) {
            Engine::Log::Warning("Script: upgrade_worker: " + why + "; nothing is charged");
            return;
        }
        const int price = ai->GetPriceForLevel(workerId, ai->GetWorkerLevel(workerId));
        if (inventory->GetCurrency("coin") < price) {
            Engine::Log::Info("Script: not enough coins to upgrade worker " + workerId);
            return;
        }
        inventory->AddCurrency("coin", -price);
        ai->UpgradeWorkerLevel(workerId);
    });
}

// "click": presses a UI button by its path, "view-id/Child/Path" (the view's own button with
// the id alone). The press goes through the button, so a button that cannot be pressed now
// (its view fading, a group forbidding it) does nothing, as under a finger.
void InstallClickScriptCommand(Engine::ScriptRunner& script) {
    script.On("click", [](const nlohmann::json& line) {
        const std::string path = line.at("click").get<std::string>();
        auto* ui = Varo::UI::UIManager::Instance();
        if (!ui) {
            Engine::Log::Warning("Script: \"click\" needs a UIManager in the scene");
            return;
        }
        const std::size_t slash = path.find('/');
        const std::string viewId = path.substr(0, slash);
        Varo::UI::UIView* view = ui->GetView(viewId);
        if (!view) {
            Engine::Log::Warning("Script: click: no view \"" + viewId + "\"");
            return;
        }
        const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        if (!Engine::Button::ClickByPath(view->gameObject(), rest))
            Engine::Log::Info("Script: click: nothing pressed at " + path);
    });
}

// "open_view": opens a view over the current one, as the game's own calls do ({"open_view":
// "message", "text": "..."} passes the text as the view's parameters).
void InstallOpenViewScriptCommand(Engine::ScriptRunner& script) {
    script.On("open_view", [](const nlohmann::json& line) {
        auto* ui = Varo::UI::UIManager::Instance();
        if (!ui) {
            Engine::Log::Warning("Script: \"open_view\" needs a UIManager in the scene");
            return;
        }
        const std::string id = line.at("open_view").get<std::string>();
        const std::string text = line.value("text", std::string());
        if (id == "message") {
            Varo::UI::MessageView::Show(text);
            return;
        }
        Varo::UI::ViewParameters parameters;
        if (line.contains("text")) parameters = text;
        ui->OpenViewAdditive(id, parameters);
    });
}
}  // namespace

void InstallGameScriptCommands(Engine::ScriptRunner& script, Engine::Scene& scene) {
    InstallOpenViewScriptCommand(script);
    InstallWorkerScriptCommands(script);
    InstallClickScriptCommand(script);
    // {"state": "game"}: changes the game state.
    script.On("state", [](const nlohmann::json& line) {
        const std::string stateId = line.at("state").get<std::string>();
        if (auto* states = Varo::Core::StateManager::Instance())
            states->ChangeState(stateId);
        else
            Engine::Log::Warning("Script: \"state\" needs a StateManager in the scene");
    });
    // {"touch": "down" | "move" | "up", "pos": [x, y]}: the first touch, screen pixels.
    // The words stop here: the input layer takes the phase.
    script.On("touch", [](const nlohmann::json& line) {
        const std::string action = line.at("touch").get<std::string>();
        const Engine::TouchPhase phase = action == "down"   ? Engine::TouchPhase::Began
                                         : action == "move" ? Engine::TouchPhase::Moved
                                                            : Engine::TouchPhase::Ended;
        if (action != "down" && action != "move" && action != "up") {
            Engine::Log::Warning("Script: touch is \"down\", \"move\" or \"up\", not \"" + action +
                                 "\"");
            return;
        }
        Engine::Input::FeedTouch(0, phase, ReadPoint(line.at("pos")));
    });
    // {"stick": [dx, dy], "for": S}: the virtual stick held at that deflection for S seconds.
    ScriptedStick& stick = scene.AddSystem<ScriptedStick>();
    // Steers after the stick's own end-of-frame step, so that its re-aim is the last word.
    ScriptedWalk& walk = scene.AddSystem<ScriptedWalk>(scene, stick);
    script.On("stick", [&stick, &walk](const nlohmann::json& line) {
        const glm::vec2 d =
            glm::clamp(ReadPoint(line.at("stick")), glm::vec2(-1.f), glm::vec2(1.f));
        walk.Cancel();
        stick.Hold(d, line.at("for").get<double>());
    });
    // {"walk_to": [x, z], "timeout": S}: steers the stick towards that ground point until the
    // player is within half a unit of it (at most S game seconds, 60 when not given).
    script.On("walk_to", [&walk](const nlohmann::json& line) {
        const double timeout = line.contains("timeout") ? line.at("timeout").get<double>()
                                                        : ScriptedWalk::c_defaultTimeout;
        walk.WalkTo(ReadPoint(line.at("walk_to")), timeout);
    });
    // {"key": "S"}: a key pressed for one frame.
    script.On("key", [](const nlohmann::json& line) {
        const std::string name = line.at("key").get<std::string>();
        const auto key = Engine::KeyFromName(name);
        if (!key) {
            Engine::Log::Warning("Script: no key is called \"" + name + "\"");
            return;
        }
        Engine::Input::FeedKeyPress(*key);
    });
    // {"give": {"coin": 100}}: adds to currency balances.
    script.On("give", [](const nlohmann::json& line) {
        const nlohmann::json& gifts = line.at("give");
        if (!gifts.is_object()) {
            Engine::Log::Warning("Script: give takes an object of currency amounts");
            return;
        }
        auto* inventory = Varo::Inventory::InventoryManager::Instance();
        if (!inventory) {
            Engine::Log::Warning("Script: give needs an InventoryManager in the scene");
            return;
        }
        // Only the game's currencies, and amounts a balance can take: a misspelt id would
        // store a new key, a negative or huge amount would be cut or wrap round.
        Varo::Core::IdList currencies;
        if (!currencies.Load("CurrencyIds")) {
            Engine::Log::Warning("Script: give needs the currency list (Resources/CurrencyIds)");
            return;
        }
        for (auto it = gifts.begin(); it != gifts.end(); ++it) {
            if (!currencies.Exists(it.key())) {
                Engine::Log::Warning("Script: give: \"" + it.key() +
                                     "\" is not a currency of the game");
                continue;
            }
            // JSON reads a non-negative whole number as unsigned; a negative one, a fraction
            // or anything else is refused.
            const bool fits = it->is_number_unsigned() &&
                              it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
            if (!fits) {
                Engine::Log::Warning("Script: give " + it.key() +
                                     " takes a whole number from 0 to 2147483647, not " +
                                     it->dump());
                continue;
            }
            inventory->AddCurrency(it.key(), it->get<int>());
        }
    });
}
