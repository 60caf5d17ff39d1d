/*
 * Describes the running game at one moment as a single JSON object. BuildStateDump fills one
 * section per helper; the helpers read the scene, the preferences store or the managers' current
 * instances and change none of them. Where a manager or object is absent, most sections fall back
 * to null, an empty list or a default value, while a few keys are left out altogether, so a reader
 * has to allow for both. Ids of workers' targets and of customers share one text form, which lets
 * a reader join the sections.
 */
#include "app/StateDump.h"

#include "Corvane/Advertise/Ads.h"
#include "Engine/AudioEngine.h"
#include "Engine/Button.h"
#include "Engine/Camera.h"
#include "Engine/CameraBrain.h"
#include "Engine/CameraNoise.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/Time.h"
#include "Engine/UIRect.h"
#include "Engine/VirtualCamera.h"
#include "Platform/AdMediationClient.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/UI/UIManager.h"
#include "characters/CarriedCount.h"
#include "characters/CharacterAction.h"
#include "characters/CharacterStack.h"
#include "characters/Player.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "demand/AIWorker.h"
#include "demand/CharactersManager.h"
#include "demand/GoalGuide.h"
#include "demand/TutoManager.h"
#include "demand/WaitingLine.h"
#include "flow/AdManager.h"
#include "flow/ConstantKeys.h"
#include "flow/GameManager.h"
#include "flow/PlayerConsent.h"
#include "flow/RemoteConfigManager.h"
#include "screens/GuideMarker.h"
#include "screens/HireBadge.h"
#include "screens/StickView.h"
#include "screens/LoadingView.h"
#include "world/Room.h"
#include "world/World.h"
#include "world/elements/GroundElement.h"
#include "world/elements/StackItemElement.h"
#include "world/ground/GroundTile.h"
#include "world/machines/MachineElement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The session bookkeeping, read without the write-back of defaults: a dump changes no store.
nlohmann::json SessionDump(const Engine::PrefsStore& prefs) {
    nlohmann::json session;
    session["count"] = prefs.GetInt(ConstantKeys::PP_SessionCount);
    const GameManager* game = GameManager::Instance();
    // Time since this session began, on the game clock. It is added to the stored play time: 120
    // stored, a start at 5 and a clock at 35 give 150.
    const float elapsed =
        game ? static_cast<float>(Engine::Time::time()) - game->StartSessionTime() : 0.f;
    session["play_time"] = prefs.GetFloat(ConstantKeys::PP_PlayTime) + elapsed;
    // Without a recorded last session there is nothing to measure idle time from, so it reads 0
    // and GetIdleTime is not called.
    const bool recorded = !prefs.GetString(ConstantKeys::PP_LastSession).empty();
    session["idle_time"] = game && recorded ? game->GetIdleTime() : 0.f;
    return session;
}

// The outside services as the game sees them; no key, ad-unit id or device id.
nlohmann::json ServicesDump() {
    nlohmann::json out;
    const Platform::AdMediationClient& network = Platform::AdMediationClient::Current();
    const Platform::AdMediationClient::ShownAd shown = network.CurrentAd();
    // Indexed by the numeric value of the ad's kind, so the order here must follow that enum, and
    // a new kind needs a name here before it can be dumped.
    const char* kinds[] = {"none", "interstitial", "rewarded"};
    out["ads"] = {
        {"initialized", Corvane::Advertise::Ads::Instance().IsInitialized()},
        {"banner_position", network.VisibleBannerPosition()},
        {"showing", kinds[static_cast<int>(shown.kind)]},
        {"seconds_left", shown.secondsLeft},
        {"loads", network.LoadsRequested()},
        {"test_devices", network.TestDeviceCount()},
    };
    // These three keys exist only while there is an AdManager; the ones above come from the
    // network client and the Ads facade.
    if (const AdManager* ads = AdManager::Instance()) {
        out["ads"]["interstitial_ready"] = ads->IsInterstitialReady();
        out["ads"]["rewarded_ready"] = ads->IsRewardedReady();
        out["ads"]["capping_valid"] = ads->IsCapingValid();
    }
    out["time_scale"] = Engine::Time::timeScale();
    out["real_time"] = Engine::Time::realtimeSinceStartup();
    if (const RemoteConfigManager* remote = RemoteConfigManager::Instance()) {
        out["remote_config"] = {
            {"fetched", remote->IsFetchedFromRemote()},
            {"ad_inter_capping", remote->GetFloatValue(ConstantKeys::RC_AdCapping)},
            {"idle_seconds_for_resource",
             remote->GetFloatValue(ConstantKeys::RC_IdleSecondsForResource)},
            {"review_min_tiles", remote->GetIntValue(ConstantKeys::RC_ReviewMinTiles)},
        };
    }
    if (const CharactersManager* characters = CharactersManager::Instance())
        out["special_time_left"] = characters->SpecialTimeLeft();
    // Indexed by the numeric value of the consent, so the order must match that enum: 0 is none, 1
    // disagree, 2 agree.
    const char* answers[] = {"none", "disagree", "agree"};
    out["consent"] = answers[static_cast<int>(PlayerConsent::Get())];
    if (const TutoManager* tuto = TutoManager::Instance()) {
        const ArrowIndicator* arrow = tuto->PlayerArrow();
        // The arrow can be missing, or present without a target; both end as an empty
        // arrow_target. The arrow being active is not enough for arrow_shown, which also asks for
        // a model that exists and is active.
        const Engine::GameObject* target = arrow ? arrow->Target() : nullptr;
        out["tutorial"] = {{"step", tuto->CurrentStep()},
                           {"arrow_target", target ? target->name() : std::string()},
                           {"arrow_active", arrow && arrow->gameObject().activeSelf()},
                           {"arrow_shown", arrow && arrow->gameObject().activeSelf() &&
                                               arrow->Model() && arrow->Model()->activeSelf()}};
    }
    return out;
}

nlohmann::json Point(const glm::vec3& p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

// Every stored balance: the integer keys "Currency" + id.
nlohmann::json Currencies(const Engine::PrefsStore& prefs) {
    constexpr std::string_view prefix = Varo::Inventory::InventoryManager::c_currency;
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : prefs.Entries()) {
        // The size test drops a key that is the bare prefix and so has no id. "CurrencyCoin" with
        // 25 comes out as "Coin": 25.
        if (entry.key.size() <= prefix.size() || entry.key.compare(0, prefix.size(), prefix) != 0)
            continue;
        // An entry that has the prefix but does not hold a 32-bit integer is left out rather than
        // converted.
        if (const auto* value = std::get_if<std::int32_t>(&entry.value))
            out[entry.key.substr(prefix.size())] = *value;
    }
    return out;
}

nlohmann::json PlayerState(const Engine::Scene& scene) {
    const Player* player = scene.FindObjectOfType<Player>();
    // Null, not an empty object, tells a reader that the scene has no player.
    if (!player) return nullptr;
    nlohmann::json out;
    out["position"] = Point(player->transform().position());
    const CharacterStack* stack = player->Stack();
    out["stack"] = stack ? stack->ItemIds() : std::vector<std::string>{};
    std::vector<CharacterAction*> actions;
    player->gameObject().GetComponents(actions);
    // Made an array from the start, so a player without actions gives an empty list and not null.
    nlohmann::json names = nlohmann::json::array();
    for (const CharacterAction* action : actions)
        names.push_back(ActionName(action->ActionType));
    out["actions"] = names;
    return out;
}

// The world's tiles in list order: cell, place, unlock state and what is left to pay.
nlohmann::json TilesDump() {
    nlohmann::json tiles = nlohmann::json::array();
    const World* world = World::Instance();
    if (!world) return tiles;
    for (const auto& handle : world->Tiles()) {
        const GroundTile* tile = handle.Get();
        // A handle whose tile is gone is skipped, so a position in this list need not equal the
        // index in World's own list.
        if (!tile) continue;
        // The buyable value is masked by the unlock state: a tile already unlocked reports false
        // even when IsBuyable is still true.
        tiles.push_back({{"name", tile->gameObject().name()},
                         {"x", tile->GridX()},
                         {"y", tile->GridY()},
                         {"position", Point(tile->transform().position())},
                         {"mode", std::string(Engine::EnumName(tile->UnlockMode()))},
                         {"unlocked", tile->Unlocked()},
                         {"buyable", tile->IsBuyable() && !tile->Unlocked()},
                         {"left", tile->CurrencyAmountLeft()},
                         {"price", tile->CurrencyAmountTotal()}});
    }
    return tiles;
}

// The world's elements in list order; machines add whether they are taken, stacks what they
// hand out and what it pays.
nlohmann::json ElementsDump() {
    nlohmann::json elements = nlohmann::json::array();
    const World* world = World::Instance();
    if (!world) return elements;
    for (const auto& handle : world->Elements()) {
        const GroundElement* element = handle.Get();
        if (!element) continue;
        nlohmann::json e = {{"name", element->gameObject().name()},
                            {"type", element->TypeName()},
                            {"room", element->GetRoomName()},
                            {"active", element->Active()},
                            {"position", Point(element->transform().position())}};
        // The two casts are independent tests. An element that is neither kind simply lacks the
        // used, content and price keys, so their presence tells the kind.
        if (const auto* machine = dynamic_cast<const MachineElement*>(element))
            e["used"] = machine->IsUsed();
        if (const auto* stack = dynamic_cast<const StackItemElement*>(element)) {
            e["content"] = stack->Content();
            e["price"] = stack->Price();
        }
        elements.push_back(std::move(e));
    }
    return elements;
}

// The hired units in hiring order.
nlohmann::json WorkersDump() {
    nlohmann::json workers = nlohmann::json::array();
    const CharactersManager* characters = CharactersManager::Instance();
    if (!characters) return workers;
    for (const auto& handle : characters->Characters()) {
        const AIWorker* unit = handle.Get();
        if (!unit) continue;
        // The target is written as index:generation, the same form as a customer's id, so the two
        // can be compared as plain text. A unit without a target gives null.
        workers.push_back(
            {{"id", unit->WorkerId()},
             {"level", unit->Level()},
             {"resource", unit->CollectedResource()},
             {"room", unit->Room()},
             {"capacity", unit->MaxCapacity()},
             {"carried", unit->Carried()},
             {"target",
              unit->Target()
                  ? nlohmann::json(std::to_string(unit->Target()->gameObject().Id().index) + ":" +
                                   std::to_string(unit->Target()->gameObject().Id().generation))
                  : nlohmann::json()},
             {"position", Point(unit->transform().position())}});
    }
    return workers;
}

// The customers alive, in creation order, with their place in line (-1 once out of it).
nlohmann::json CustomersDump() {
    nlohmann::json customers = nlohmann::json::array();
    const AIManager* ai = AIManager::Instance();
    if (!ai) return customers;
    const WaitingLine* line = ai->Line();
    // Customers are looked for below the AIManager's own object, so one placed elsewhere in the
    // scene would not be listed.
    for (const AICustomer* customer : ai->gameObject().GetComponentsInChildren<AICustomer>()) {
        int place = -1;
        // The null test sits in the loop condition, so without a line the loop never runs and the
        // place stays -1. Otherwise the place is the zero-based index that CustomerAt uses.
        for (int i = 0; line && i < line->Count(); ++i)
            if (line->CustomerAt(i) == customer) place = i;
        const MachineElement* machine = customer->Machine();
        const StackItemElement* request = customer->RequestedResource();
        // Machine and request are null while the customer has none. The served_by value stays null
        // until the resource is filled, because before that a false ServedByWorker would read as
        // "player".
        customers.push_back(
            {{"name", customer->gameObject().name()},
             {"id", std::to_string(customer->gameObject().Id().index) + ":" +
                        std::to_string(customer->gameObject().Id().generation)},
             {"position", Point(customer->transform().position())},
             {"line", place},
             {"machine", machine ? nlohmann::json(machine->gameObject().name()) : nlohmann::json()},
             {"request", request ? nlohmann::json(request->Content()) : nlohmann::json()},
             {"request_shown", customer->RequestPicto() && customer->RequestPicto()->activeSelf()},
             {"filled", customer->ResourceFilled()},
             {"served_by", customer->ResourceFilled()
                               ? nlohmann::json(customer->ServedByWorker() ? "worker" : "player")
                               : nlohmann::json()},
             {"leaving", customer->IsLeaving()}});
    }
    return customers;
}
// The live virtual camera's name (null without a brain or a live camera), where the real
// camera is, so that a script can follow a blend, and the live camera's shake (its noise's
// amplitude gain, 0 at rest).
nlohmann::json CameraDump(const Engine::Scene& scene) {
    // Every key is set in advance, so the shape of the section is the same whether or not a
    // camera, a brain or a player is found.
    nlohmann::json out = {{"live", nullptr}, {"position", nullptr}, {"shake", 0.0},
                          {"across", nullptr}, {"player_screen", nullptr}};
    const Engine::Camera* camera = Engine::Camera::FindMain(scene);
    if (!camera) return out;
    const glm::vec3 p = camera->transform().position();
    out["position"] = {p.x, p.y, p.z};
    // The position above is the real camera's, while live names the virtual one. Without a
    // CameraNoise on the live camera, shake keeps its 0.
    if (const auto* brain = camera->gameObject().GetComponent<Engine::CameraBrain>())
        if (const Engine::VirtualCamera* live = brain->liveCamera()) {
            out["live"] = live->gameObject().name();
            if (const auto* noise = live->gameObject().GetComponent<Engine::CameraNoise>())
                out["shake"] = noise->amplitudeGain();
        }
    // From the frustum: the world units seen across the screen's narrow side at the player's
    // depth (between the rays through the two edges at the player's row or column, cut by the
    // plane through the player facing the camera), and the player's box on the screen (feet
    // to head, screen pixels from the bottom-left).
    if (const Player* player = scene.FindObjectOfType<Player>()) {
        const glm::vec3 feet = player->transform().position();
        // The head is taken as 2 units above the feet, a fixed height that does not follow the
        // model.
        const glm::vec3 head = feet + glm::vec3(0.f, 2.f, 0.f);
        // The camera looks along its local +z axis; this direction is also the normal of the plane
        // that onPlane cuts.
        const glm::vec3 forward = camera->transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
        const glm::vec2 size(camera->pixelSize());
        const glm::vec3 at = camera->WorldToScreenPoint(feet);
        const auto onPlane = [&](glm::vec2 screen) {
            const Engine::Camera::Ray ray = camera->ScreenPointToRay(screen);
            const float along = glm::dot(ray.direction, forward);
            // Solves for the t at which the ray meets the plane through the feet. With the player
            // 10 units ahead and a ray whose along is 0.8, t is 12.5. A ray almost parallel to the
            // plane gets t = 0, its own origin, which avoids dividing by nearly zero.
            const float t = std::abs(along) > 1e-6f ? glm::dot(feet - ray.origin, forward) / along
                                                    : 0.f;
            return ray.origin + ray.direction * t;
        };
        // On a tall screen of 1080 x 1920 the width is the narrow side, so the rays go through x =
        // 0 and x = 1080 at the player's row. A wide or square screen uses the bottom and top
        // edges at the player's column.
        const bool tall = size.y > size.x;
        const float across =
            tall ? glm::distance(onPlane({0.f, at.y}), onPlane({size.x, at.y}))
                 : glm::distance(onPlane({at.x, 0.f}), onPlane({at.x, size.y}));
        out["across"] = across;
        const glm::vec3 top = camera->WorldToScreenPoint(head);
        // Feet and head project to nearly the same column, so the box is widened by 20 pixels on
        // each side: x values of 500 and 504 give 480 to 524. The inner pairs begin with numbers,
        // not strings, so nlohmann::json makes an array of two corners and not an object.
        out["player_screen"] = {{std::min(at.x, top.x) - 20.f, std::min(at.y, top.y)},
                                {std::max(at.x, top.x) + 20.f, std::max(at.y, top.y)}};
    }
    return out;
}

// The buttons that would click now, with the screen rectangle each covers (pixels, origin
// bottom-left) and the screen's size, so that a window test can aim real pointer events.
nlohmann::json ButtonsDump(const Engine::Scene& scene) {
    nlohmann::json out;
    out["screen"] = {Engine::Screen::width(), Engine::Screen::height()};
    nlohmann::json buttons = nlohmann::json::array();
    for (const Engine::Button* button : scene.FindObjectsOfType<Engine::Button>()) {
        if (!button->IsInteractable()) continue;
        std::string path = button->gameObject().name();
        // Walks up to the root and puts each parent in front: "Buy" in "Panel" in "Canvas" becomes
        // "Canvas/Panel/Buy". Siblings with the same name share a path, and then only the
        // rectangle tells them apart.
        for (const Engine::GameObject* up = button->gameObject().parent(); up; up = up->parent())
            path = up->name() + "/" + path;
        const Engine::Rect r = Engine::ScreenRectOf(button->gameObject());
        buttons.push_back({{"path", path}, {"rect", {r.x, r.y, r.width, r.height}}});
    }
    out["list"] = buttons;
    return out;
}

// The views on screen: the exclusive one (open, opening or closing) and the open additive
// ones, each with its panel's opacity; the view waiting for the current one to close.
nlohmann::json ViewsDump() {
    const auto* ui = Varo::UI::UIManager::Instance();
    // Without a UIManager the whole section is null, so a reader has to test it before looking for
    // a key inside.
    if (!ui) return nullptr;
    const Varo::UI::UIView* current = ui->CurrentView();
    nlohmann::json out;
    // Both branches are wrapped in json because the conditional operator needs one common type;
    // the default-made one is null.
    out["current"] = current ? nlohmann::json(current->Id()) : nlohmann::json();
    out["opacity"] = current ? current->Opacity() : 0.f;
    out["pending"] = ui->NextViewId() ? nlohmann::json(*ui->NextViewId()) : nlohmann::json();
    nlohmann::json additive = nlohmann::json::array();
    for (const auto& handle : ui->Views()) {
        const Varo::UI::UIView* view = handle.Get();
        // The current view is already reported above, so it is kept out of the additive list, as
        // are views that are closed.
        if (!view || view == current || !view->IsOpened()) continue;
        additive.push_back({{"id", view->Id()}, {"opacity", view->Opacity()}});
    }
    out["additive"] = additive;
    // The start-up screens: whether the black veil still covers the screen, and what the
    // loading label reads while the loading view shows.
    bool veil = false;
    nlohmann::json loadingText;
    // The cast gives null both when there is no view called "loading" and when it has another
    // type; the veil then reads false and the text null.
    if (const auto* loading = dynamic_cast<const Varo::UI::LoadingView*>(ui->GetView("loading"))) {
        veil = loading->Veil() != nullptr;
        // Null means that no label is showing, whereas an empty string means that a label shows
        // without text. The veil does not depend on the view being open.
        if (loading->IsOpened() && loading->LoadingLabel())
            loadingText = loading->LoadingLabel()->text();
    }
    out["veil"] = veil;
    out["loading_text"] = loadingText;
    return out;
}

// The guide's goal: its kind and where it is on the ground (x, z); a null target without one.
nlohmann::json GuideDump(const Engine::Scene& scene) {
    const GoalGuide* guide = scene.FindObjectOfType<GoalGuide>();
    // A default Goal takes the place of a missing guide, so the kind below can be named in either
    // case.
    const Goal goal = guide ? guide->Current() : Goal{};
    nlohmann::json out = {{"kind", GoalKindName(goal.kind)}, {"target", nullptr},
                          {"hint", guide ? guide->HintKey() : ""}};
    // Two numbers, x and z; the height of the target is dropped.
    if (goal.kind != GoalKind::None) out["target"] = {goal.target.x, goal.target.z};
    // The HUD's half: the marker at the screen's edge, and the line a new player reads.
    const GuideMarker* marker = scene.FindObjectOfType<GuideMarker>();
    out["marker"] = marker && marker->MarkerShown();
    out["line"] = marker ? marker->HintText() : std::string();
    // This reads "top" even when there is no marker, so it means something only when the line is
    // not empty.
    out["line_at"] = marker && marker->HintAtBottom() ? "bottom" : "top";
    return out;
}

// What the HUD shows over the play: the stick under the finger, the hire button's badge, the
// count over the player.
nlohmann::json HudDump(const Engine::Scene& scene) {
    const StickView* stick = scene.FindObjectOfType<StickView>();
    const HireBadge* badge = scene.FindObjectOfType<HireBadge>();
    const CarriedCount* count = scene.FindObjectOfType<CarriedCount>();
    // The child is found by its name, so renaming "Count" in the scene would leave carried_count
    // empty.
    const Engine::GameObject* countObject = count ? count->gameObject().FindChild("Count") : nullptr;
    const Engine::Label* countLabel =
        countObject ? countObject->GetComponentInChildren<Engine::Label>(true) : nullptr;
    // The count is reported only if its object is active and a label was found; otherwise the text
    // is empty. The stick and the badge read false when their views are missing.
    return {{"stick", stick && stick->Shown()},
            {"hire_badge", badge && badge->Shown()},
            {"carried_count", countObject && countObject->activeSelf() && countLabel
                                  ? countLabel->text()
                                  : std::string()}};
}

// The sound: what started in the last second, by id, the music, why it is muted, where it goes.
nlohmann::json AudioDump() {
    // These defaults are what a run without an audio engine reports, with the same keys and types
    // as a run that has one.
    nlohmann::json out = {{"started", nlohmann::json::object()},
                          {"music", ""},
                          {"muted", nlohmann::json::array()},
                          {"device", ""},
                          {"file", false}};
    const Engine::AudioEngine* audio = Engine::AudioEngine::Current();
    if (!audio) return out;
    // Maps each sound's id to the number of its recent starts; with no sound it stays an empty
    // object.
    for (const auto& [id, count] : audio->RecentStarts())
        out["started"][id] = count;
    out["music"] = audio->CurrentMusic();
    out["muted"] = audio->MuteNames();
    out["device"] = audio->DeviceDriver();
    out["file"] = audio->HasFile();
    return out;
}
}  // namespace

// nlohmann::json sorts the keys of an object, so the order of the sections below does not shape
// the output. The caller passes the scene and the store, and the other sections find their
// managers themselves.
nlohmann::json BuildStateDump(const Engine::Scene& scene, const Engine::PrefsStore& prefs) {
    nlohmann::json dump;
    const auto* states = Varo::Core::StateManager::Instance();
    // An empty string stands for a missing StateManager.
    dump["state"] = states ? states->CurrentState() : std::string();
    const auto& clock = Engine::Time::State();
    dump["time"] = clock.time;
    dump["frame"] = clock.frameCount;
    dump["session"] = SessionDump(prefs);
    dump["currencies"] = Currencies(prefs);
    dump["player"] = PlayerState(scene);
    dump["camera"] = CameraDump(scene);
    dump["tiles"] = TilesDump();
    dump["elements"] = ElementsDump();
    dump["workers"] = WorkersDump();
    dump["customers"] = CustomersDump();
    dump["guide"] = GuideDump(scene);
    dump["hud"] = HudDump(scene);

    const AIManager* ai = AIManager::Instance();
    // The counts are 0 without an AIManager, so a zero here does not prove that customers could be
    // served.
    dump["served"] = {{"player", ai ? ai->ServedByPlayer() : 0},
                      {"workers", ai ? ai->ServedByWorkers() : 0},
                      {"workers_coins", ai ? ai->CoinsFromWorkers() : 0}};
    // The special key is left out when there is no CharactersManager, unlike served, which is
    // present in either case.
    if (const CharactersManager* characters = CharactersManager::Instance())
        dump["special"] = {{"active", characters->IsInSpecialMode()},
                           {"time_left", characters->SpecialTimeLeft()},
                           {"speed_factor", characters->SpeedFactor()},
                           {"payout_multiplier", characters->PayoutMultiplier()}};
    dump["services"] = ServicesDump();
    dump["view"] = ViewsDump();
    dump["buttons"] = ButtonsDump(scene);
    dump["time_scale"] = clock.timeScale;
    dump["audio"] = AudioDump();
    nlohmann::json stored = nlohmann::json::object();
    // Copies the whole store under the full keys, each value in the type it is stored as. The
    // currencies section repeats part of this with the prefix cut off and integers only. Starting
    // from an empty object makes an empty store read as {} and not as null.
    for (const auto& entry : prefs.Entries()) {
        std::visit([&](const auto& v) { stored[entry.key] = v; }, entry.value);
    }
    dump["prefs"] = stored;
    return dump;
}
