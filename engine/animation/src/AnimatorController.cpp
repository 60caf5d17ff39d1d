/*
 * Turns animation assets into checked controllers and finds their parts by name. Load looks in a
 * cache first, then has the JSON read and passed to FromJson, which fills the fields and runs
 * Resolve. Resolve rejects bad data with a LoadError and turns names into indexes, so Animator can
 * use clip, state and speed-parameter indexes without checking them against the lists. After that
 * the controller is shared as const.
 */
#include "Engine/AnimatorController.h"

#include "Engine/JsonReader.h"
#include "Engine/Resources.h"

#include <algorithm>
#include <map>

namespace Engine {

namespace {

// Linear search that returns the first match, or -1; CheckNames depends on getting the first.
template <class T>
int IndexByName(const std::vector<T>& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

// Names must be non-empty and unique within their list.
template <class T>
void CheckNames(const std::vector<T>& list, const std::string& file, const std::string& at) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string here = at + "/" + std::to_string(i) + "/name";
        if (list[i].name.empty()) throw LoadError(file, here, "a name is needed");
        // A repeat finds the earlier entry: in Idle, Walk, Idle, the entry at 2 finds index 0, so
        // the error points at the second use.
        if (IndexByName(list, list[i].name) != static_cast<int>(i))
            throw LoadError(file, here, "the name \"" + list[i].name + "\" is used twice");
    }
}

// Checks the whole controller and fills in its indexes. Names are checked before they are looked
// up, so each reference can mean just one entry.
void Resolve(AnimatorController& c, const std::string& file) {
    CheckNames(c.floatParameters, file, "/floatParameters");
    CheckNames(c.boolParameters, file, "/boolParameters");
    CheckNames(c.clips, file, "/clips");
    CheckNames(c.layers, file, "/layers");
    for (std::size_t i = 0; i < c.clips.size(); ++i) {
        AnimationClip& clip = c.clips[i];
        const std::string at = "/clips/" + std::to_string(i);
        // Animator divides by the length, so 0 must not get through; the negated test also rejects
        // NaN.
        if (!(clip.length > 0.f)) throw LoadError(file, at + "/length", "must be above 0");
        // Both ends are allowed: with length 0.8, events at 0 and 0.8 pass and one at 0.9 fails.
        // This runs before the sort so that the index in the message matches the file.
        for (std::size_t k = 0; k < clip.events.size(); ++k)
            if (!(clip.events[k].time >= 0.f && clip.events[k].time <= clip.length))
                throw LoadError(file, at + "/events/" + std::to_string(k) + "/time",
                                "must lie within the clip (0 to its length)");
        // FireBetween stops at the first event that is too late, so order matters. The stable sort
        // keeps events with equal times in file order.
        std::stable_sort(
            clip.events.begin(), clip.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        AnimatorLayer& layer = c.layers[l];
        const std::string at = "/layers/" + std::to_string(l);
        if (!(layer.weight >= 0.f && layer.weight <= 1.f))
            throw LoadError(file, at + "/weight", "must lie between 0 and 1");
        // Checked per layer, so two layers may each have a state of the same name.
        CheckNames(layer.states, file, at + "/states");
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorState& state = layer.states[s];
            const std::string sat = at + "/states/" + std::to_string(s);
            // An empty clip name keeps the index at -1, which Animator treats as a state that
            // plays nothing.
            if (!state.clip.empty()) {
                state.clipIndex = IndexByName(c.clips, state.clip);
                if (state.clipIndex < 0)
                    throw LoadError(file, sat + "/clip", "no clip named \"" + state.clip + "\"");
            }
            if (!state.speedParameter.empty()) {
                state.speedParameterIndex = IndexByName(c.floatParameters, state.speedParameter);
                if (state.speedParameterIndex < 0)
                    throw LoadError(file, sat + "/speedParameter",
                                    "no float parameter named \"" + state.speedParameter + "\"");
            }
        }
        if (!layer.defaultState.empty()) {
            layer.defaultStateIndex = IndexByName(layer.states, layer.defaultState);
            if (layer.defaultStateIndex < 0)
                throw LoadError(file, at + "/defaultState",
                                "no state named \"" + layer.defaultState + "\" in this layer");
        } else {
            // The first state is the fallback; -1 makes Animator skip a layer that has no states.
            layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
        }
    }
}

}  // namespace

// The controller can be changed only until it is returned; a LoadError from either step leaves the
// caller with nothing half-built.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                       const std::string& file) {
    auto controller = std::make_shared<AnimatorController>();
    ReadAsset(json, *controller, file);
    Resolve(*controller, file);
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name) {
    // Built controllers by name, valid while the resources' cache serial stays the same.
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> built;
    static unsigned builtSerial = Resources::CacheSerial();
    if (builtSerial != Resources::CacheSerial()) {
        // Drops just the cache's references. An Animator still holding an old controller keeps it
        // alive and goes on playing it.
        built.clear();
        builtSerial = Resources::CacheSerial();
    }
    // The map's transparent comparison lets a string_view be looked up without building a string.
    if (auto it = built.find(name); it != built.end()) return it->second;
    const std::string resource = "Animations/" + std::string(name);
    const nlohmann::json* json = Resources::LoadJson(resource);
    // A missing asset is not remembered here, so the next call for that name asks the resources
    // again; the same holds when FromJson throws.
    if (!json) return nullptr;
    auto controller =
        FromJson(*json, (Resources::AssetsRoot() / "Resources" / (resource + ".json")).string());
    built.emplace(std::string(name), controller);
    return controller;
}

// The layer may come straight from an Animator caller, so an index out of range gives -1, the same
// as an unknown name.
int AnimatorController::FindState(int layer, std::string_view state) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    return IndexByName(layers[layer].states, state);
}

int AnimatorController::FindFloatParameter(std::string_view name) const {
    return IndexByName(floatParameters, name);
}

int AnimatorController::FindBoolParameter(std::string_view name) const {
    return IndexByName(boolParameters, name);
}

}  // namespace Engine
