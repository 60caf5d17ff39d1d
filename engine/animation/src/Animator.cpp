/*
 * Plays the states of a shared, read-only AnimatorController for one game object and sends the
 * clips' events to that object's receivers. The Animator keeps its own layer weights, current
 * states and parameter values, indexed in parallel with the controller's lists. EnsureLoaded runs
 * ahead of the playing, query and parameter calls, so a changed controller field takes effect
 * first. CrossFade finds a state and enters it, Update advances the layers in order, and
 * FireBetween passes the events crossed to Deliver. Layer and controller serials let a receiver
 * change either one during delivery.
 */
#include "Engine/Animator.h"

#include "Engine/AnimationEventReceiver.h"
#include "Engine/GameObject.h"
#include "Engine/LoadError.h"
#include "Engine/Log.h"
#include "Engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// A stall longer than this many loops of one clip fires the events of the last ones only.
constexpr long long kMaxLoopsPerStep = 1000;
}  // namespace

std::string Animator::Describe() const {
    return "Animator on '" + gameObject().name() + "'";
}

// ---------------------------------------------------------------------------------------------
// Controller

void Animator::Awake() {
    EnsureLoaded();
}

// The controller loads in Awake or at the first call before it (a parent's Awake may already
// play a state), and again after the `controller` field has been changed.
void Animator::EnsureLoaded() const {
    // A name that failed to load is recorded too, so later calls stop at this comparison instead
    // of loading and logging again.
    if (controller != m_loadedName) const_cast<Animator*>(this)->SetController(controller);
}

// Replaces the controller and restarts all run-time state, even when the name is unchanged. An
// empty name clears the controller and counts as success; a missing or malformed asset is logged,
// leaves no controller and returns false.
bool Animator::SetController(const std::string& name) {
    controller = name;
    m_loadedName = name;
    if (name.empty()) {
        UseController(nullptr);
        return true;
    }
    try {
        auto built = AnimatorController::Load(name);
        if (!built) {
            Log::Error(Describe() + ": controller \"" + name +
                       "\" not found (Resources/Animations/" + name + ".json)");
            UseController(nullptr);
            return false;
        }
        UseController(std::move(built));
        return true;
    } catch (const LoadError& e) {
        Log::Error(e.what());
        UseController(nullptr);
        return false;
    }
}

// Rebuilds the run-time lists from the controller's defaults; null leaves them empty, so index
// checks against them fail cleanly.
void Animator::UseController(std::shared_ptr<const AnimatorController> built) {
    m_loadedName = controller;
    m_controller = std::move(built);
    // Cleared before the resize below, so the layers start afresh and keep no time or fade from
    // the old controller.
    m_layers.clear();
    m_floats.clear();
    m_bools.clear();
    // Tells an Update or FireBetween still running further up the stack that its layers and clips
    // are out of date.
    ++m_controllerSerial;
    if (!m_controller) return;
    for (const auto& p : m_controller->floatParameters)
        m_floats.push_back(p.value);
    for (const auto& p : m_controller->boolParameters)
        m_bools.push_back(p.value);
    m_layers.resize(m_controller->layers.size());
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        m_layers[i].weight = m_controller->layers[i].weight;
        m_layers[i].state = m_controller->layers[i].defaultStateIndex;
    }
}

// Puts weights, states and parameters back to their defaults without loading the asset again. The
// serial still moves on, so a reset made by an event receiver ends the current Update.
void Animator::ResetState() {
    EnsureLoaded();
    UseController(m_controller);
}

// ---------------------------------------------------------------------------------------------
// Layers and states

int Animator::layerCount() const {
    EnsureLoaded();
    return static_cast<int>(m_layers.size());
}

const AnimatorController* Animator::GetController() const {
    EnsureLoaded();
    return m_controller.get();
}

int Animator::GetLayerIndex(std::string_view name) const {
    EnsureLoaded();
    if (!m_controller) return -1;
    for (std::size_t i = 0; i < m_controller->layers.size(); ++i)
        if (m_controller->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    EnsureLoaded();
    if (layer < 0 || layer >= layerCount()) return 0.f;
    return m_layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureLoaded();
    if (layer < 0 || layer >= layerCount()) {
        Log::Warning(Describe() + ": no layer " + std::to_string(layer));
        return;
    }
    m_layers[layer].weight = std::clamp(weight, 0.f, 1.f);
}

// Null for a bad layer index or a layer without a state. Without a controller there are no layers,
// so the range check also guards the dereference below.
const AnimatorState* Animator::StateOf(int layer) const {
    if (layer < 0 || layer >= layerCount() || m_layers[layer].state < 0) return nullptr;
    return &m_controller->layers[layer].states[m_layers[layer].state];
}

const AnimationClip* Animator::ClipOf(const AnimatorState& state) const {
    return state.clipIndex >= 0 ? &m_controller->clips[state.clipIndex] : nullptr;
}

// Finds a state's layer and index. A negative layer searches from layer 0 up and takes the first
// match; otherwise just the given layer is searched. Failure logs a warning under the caller's
// name in `what` and returns -1.
int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex,
                           const char* what) const {
    stateIndex = -1;
    if (m_controller) {
        if (layer < 0) {
            for (int l = 0; l < layerCount() && stateIndex < 0; ++l)
                if ((stateIndex = m_controller->FindState(l, state)) >= 0) layer = l;
        } else {
            stateIndex = m_controller->FindState(layer, state);
        }
    }
    if (stateIndex < 0) {
        Log::Warning(Describe() + ": " + what + ": no state \"" + std::string(state) + "\"" +
                     (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
        return -1;
    }
    return layer;
}

// Makes a state current; both indexes must already be valid. A fade needs a positive duration and
// a different state to fade from, so re-entering the current state restarts it without one.
// Entering during a fade fades from the current state and forgets the older one.
void Animator::Enter(int layer, int state, std::optional<float> normalizedTime, float fadeSeconds) {
    LayerRuntime& l = m_layers[layer];
    l.previousState = (fadeSeconds > 0.f && l.state >= 0 && l.state != state) ? l.state : -1;
    l.fadeSeconds = l.previousState >= 0 ? fadeSeconds : 0.f;
    l.fadeElapsed = 0.f;
    l.state = state;
    const AnimationClip* clip = ClipOf(m_controller->layers[layer].states[state]);
    float nt = std::max(normalizedTime.value_or(0.f), 0.f);
    // A one-shot clip cannot start past its end, while a looping one keeps whole loops: with
    // length 0.8, a normalized time of 1.5 becomes 0.8 s for the former and 1.2 s for the latter.
    if (clip && !clip->loop) nt = std::min(nt, 1.f);
    l.time = clip ? static_cast<double>(nt) * clip->length : 0.0;
    // Lets the next Advance include events exactly at the start time, which its half-open range
    // would otherwise miss, such as one at 0.
    l.startEventsDue = true;
    // Changes even when the same state is re-entered, so FireBetween notices a restart as well.
    ++l.serial;
}

void Animator::Play(std::string_view state, int layer, std::optional<float> normalizedTime) {
    CrossFade(state, 0.f, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer,
                         std::optional<float> normalizedTime) {
    EnsureLoaded();
    int stateIndex;
    layer = ResolveLayer(state, layer, stateIndex, seconds > 0.f ? "CrossFade" : "Play");
    if (layer < 0) return;
    // Calling this every frame with the same state therefore does not restart it; passing a
    // normalized time, even 0, does.
    if (m_layers[layer].state == stateIndex && !normalizedTime) return;  // already playing
    Enter(layer, stateIndex, normalizedTime, seconds);
}

bool Animator::HasState(std::string_view state, int layer) const {
    EnsureLoaded();
    if (!m_controller) return false;
    if (layer >= 0) return m_controller->FindState(layer, state) >= 0;
    for (int l = 0; l < layerCount(); ++l)
        if (m_controller->FindState(l, state) >= 0) return true;
    return false;
}

std::string_view Animator::CurrentStateName(int layer) const {
    EnsureLoaded();
    const AnimatorState* s = StateOf(layer);
    return s ? std::string_view(s->name) : std::string_view();
}

// Counts whole loops too: 3.375 s into a looping clip of 1.5 s gives 2.25, the third loop a
// quarter through. A state without a clip gives 0.
float Animator::NormalizedTime(int layer) const {
    EnsureLoaded();
    const AnimatorState* s = StateOf(layer);
    const AnimationClip* clip = s ? ClipOf(*s) : nullptr;
    return clip ? static_cast<float>(m_layers[layer].time / clip->length) : 0.f;
}

bool Animator::IsInTransition(int layer) const {
    EnsureLoaded();
    return layer >= 0 && layer < layerCount() && m_layers[layer].previousState >= 0;
}

float Animator::TransitionProgress(int layer) const {
    if (!IsInTransition(layer)) return 1.f;
    const LayerRuntime& l = m_layers[layer];
    // The divisor is above 0 here, because Enter sets a previous state only for a positive fade.
    // 0.1 s into a 0.4 s fade gives 0.25.
    return std::clamp(l.fadeElapsed / l.fadeSeconds, 0.f, 1.f);
}

std::string_view Animator::PreviousStateName(int layer) const {
    EnsureLoaded();
    if (!IsInTransition(layer)) return {};
    return m_controller->layers[layer].states[m_layers[layer].previousState].name;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::SetFloat(std::string_view name, float value) {
    EnsureLoaded();
    const int i = m_controller ? m_controller->FindFloatParameter(name) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no float parameter \"" + std::string(name) + "\"");
        return;
    }
    m_floats[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
    EnsureLoaded();
    const int i = m_controller ? m_controller->FindFloatParameter(name) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no float parameter \"" + std::string(name) + "\"");
        return 0.f;
    }
    return m_floats[i];
}

void Animator::SetBool(std::string_view name, bool value) {
    EnsureLoaded();
    const int i = m_controller ? m_controller->FindBoolParameter(name) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no bool parameter \"" + std::string(name) + "\"");
        return;
    }
    m_bools[i] = value;
}

bool Animator::GetBool(std::string_view name) const {
    EnsureLoaded();
    const int i = m_controller ? m_controller->FindBoolParameter(name) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no bool parameter \"" + std::string(name) + "\"");
        return false;
    }
    return m_bools[i];
}

// Looks in both lists, since names are unique per list and a float and a bool may share one.
bool Animator::HasParameter(std::string_view name) const {
    EnsureLoaded();
    return m_controller && (m_controller->FindFloatParameter(name) >= 0 ||
                            m_controller->FindBoolParameter(name) >= 0);
}

// ---------------------------------------------------------------------------------------------
// Playing

void Animator::Update() {
    EnsureLoaded();
    // Held here: a receiver may switch controllers while its events are delivered.
    const auto keep = m_controller;
    if (!keep) return;
    const unsigned controllerSerial = m_controllerSerial;
    const float seconds = Time::deltaTime() * speed;
    for (int layer = 0; layer < layerCount(); ++layer) {
        Advance(layer, seconds);
        // The layer indexes now belong to another controller or a fresh start, which begins
        // advancing at the next Update.
        if (m_controllerSerial != controllerSerial) return;
    }
}

// Moves one layer on by `seconds`, already scaled by the Animator's speed, then fires the events
// passed.
void Animator::Advance(int layer, float seconds) {
    LayerRuntime& l = m_layers[layer];
    if (l.state < 0) return;
    if (l.previousState >= 0) {
        // Fades ignore the state's own speed and its speed parameter, which affect just the clip
        // time below.
        l.fadeElapsed += seconds;
        if (l.fadeElapsed >= l.fadeSeconds) l.previousState = -1;
    }
    const AnimatorState& state = m_controller->layers[layer].states[l.state];
    float rate = state.speed;
    // With speed 1.2 and a parameter of 0.5 the rate is 0.6, so 0.1 s moves the state by 0.06 s.
    if (state.speedParameterIndex >= 0) rate *= m_floats[state.speedParameterIndex];
    // Time never runs backwards here.
    const double step = std::max(0.0, static_cast<double>(seconds) * rate);
    const AnimationClip* clip = ClipOf(state);
    const double from = l.time;
    double to = from + step;
    // Once a one-shot clip rests at its end, from equals to and the range is empty, so its last
    // event does not fire again.
    if (clip && !clip->loop) to = std::min(to, static_cast<double>(clip->length));
    const bool inclusive = l.startEventsDue;
    // Stored before any event fires: a receiver that calls Play sets a new time and start flag,
    // which a later write here would overwrite.
    l.time = to;
    l.startEventsDue = false;
    // At weight 0 time still runs, so events passed meanwhile are dropped, not held until the
    // weight rises.
    if (clip && !clip->events.empty() && l.weight > 0.f)
        FireBetween(layer, *clip, from, to, inclusive);
}

// Fires the clip's events whose time lies in (from, to], or [from, to] when inclusive, loop
// after loop for a looping clip, in time order.
void Animator::FireBetween(int layer, const AnimationClip& clip, double from, double to,
                           bool inclusive) {
    const unsigned serial = m_layers[layer].serial;
    const unsigned controllerSerial = m_controllerSerial;
    auto due = [&](double at) { return (at > from || (inclusive && at >= from)) && at <= to; };
    auto deliver = [&](const AnimationEvent& e) {
        Deliver(e);
        // A receiver that changed this layer's state (or the controller) ends the batch.
        return m_controllerSerial == controllerSerial && m_layers[layer].serial == serial;
    };
    if (!clip.loop) {
        for (const AnimationEvent& e : clip.events)
            if (due(e.time) && !deliver(e)) return;
        return;
    }
    const double length = clip.length;
    // For length 0.8, an event at 0.4 and a step from 0.7 to 2.1, loops 0 to 2 are visited. The
    // event falls at 0.4, 1.2 and 2.0, and the last two fire.
    long long first = static_cast<long long>(std::floor(from / length));
    const long long last = static_cast<long long>(std::floor(to / length));
    first = std::max(first, last - kMaxLoopsPerStep);
    for (long long k = first; k <= last; ++k)
        for (const AnimationEvent& e : clip.events) {
            const double at = static_cast<double>(k) * length + e.time;
            // Relies on the events being sorted by time, as loading leaves them.
            if (at > to) break;
            if (due(at) && !deliver(e)) return;
        }
}

// Hands one event to the object's active receivers in component order. A state change by one of
// them does not keep this event from the rest; it stops the events after it.
void Animator::Deliver(const AnimationEvent& event) {
    const auto& components = gameObject().components();
    // Index loop: a receiver may add components to the object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        // Checked just before each call, so a receiver disabled by an earlier one is skipped.
        if (!c->isActiveAndEnabled()) continue;
        if (auto* receiver = ComponentCast<AnimationEventReceiver>(c))
            receiver->OnAnimationEvent(event);
    }
}

}  // namespace Engine
