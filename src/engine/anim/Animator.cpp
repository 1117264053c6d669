/*
 * Runs one small state machine per controller layer and blends the clips of the playing states
 * into a pose. Public calls go through Ready(), which rebuilds the parameter values and layer runs
 * whenever the controller field has changed, so the indices used afterwards fit the current
 * controller. Setters only store values; Update() reads them when it tests transitions. Clip
 * events gather in one list across all layers and go out after the last pose is written.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

/// Problems already reported, so that a name misspelt in code called every frame logs
/// once, not sixty times a second. Keyed by controller and name: every enemy sharing a
/// controller shares the report.
std::set<std::string, std::less<>>& Reported() {
  // Shared by all animators and never emptied, so a problem logged once stays quiet for the rest
  // of the run.
  static std::set<std::string, std::less<>> reported;
  return reported;
}

}  // namespace

// --- readiness -----------------------------------------------------------------------

bool Animator::Ready() const {
  // Compares the pointers, not the contents. readyFor_ shares ownership, so the old controller
  // stays alive until the switch is noticed and a new one cannot turn up at the same address and
  // pass for it.
  if (controller != readyFor_) {
    readyFor_ = controller;
    values_.clear();
    if (controller) {
      for (const AnimatorParameter& p : controller->parameters) {
        Value v;
        v.b = p.defaultBool;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // values_ runs parallel to controller->parameters, so a parameter's index works in both.
        values_.push_back(v);
      }
    }
    ResetLayers();
    // The bindings are indexed by the old controller's layers and states, so Update() has to bind
    // again before it samples a pose.
    bound_ = false;
  }
  return controller != nullptr;
}

void Animator::ResetLayers() const {
  layers_.clear();
  if (!controller) return;
  for (const AnimatorLayer& layer : controller->layers) {
    LayerRun run;
    // -1 marks a layer without states; the code that uses a track's state tests for it before
    // indexing.
    run.current.state = layer.states.empty() ? -1 : layer.defaultState;
    layers_.push_back(run);
  }
}

// Needs a controller, so Update() calls it only after Ready(). Every state gets an entry, -1 when
// it has no clip, to keep stateBindings_[layer][state] aligned with the controller's own indices.
void Animator::Bind() {
  pose_.Clear();
  stateBindings_.clear();
  for (const AnimatorLayer& layer : controller->layers) {
    std::vector<int>& ids = stateBindings_.emplace_back();
    for (const AnimatorState& state : layer.states)
      ids.push_back(state.clip ? pose_.Bind(gameObject(), state.clip) : -1);
  }
  bound_ = true;
}

void Animator::OnEnable() {
  // Ready() resets the layers only when the controller changed, so the explicit reset covers
  // enabling again with the same one. values_ is left alone.
  if (Ready()) ResetLayers();
}

// --- parameters ------------------------------------------------------------------------

void Animator::Warn(std::string_view key, const std::string& message) const {
  // The newline keeps controller name and key apart. Without a controller the first part is empty,
  // so all such animators share one report per key.
  std::string k = (controller ? controller->name : std::string()) + '\n' + std::string(key);
  if (Reported().insert(std::move(k)).second) Log::Warning(engine::LogCategory::Anim, "Animator on \"", gameObject().name, "\": ", message);
}

Animator::ParameterId Animator::FindParameter(std::string_view name) const {
  if (!Ready()) {
    Warn(name, "no controller, so no parameter \"" + std::string(name) + "\"");
    return {};
  }
  int index = controller->FindParameter(name);
  if (index < 0) {
    Warn(name, "controller \"" + controller->name + "\" has no parameter \"" + std::string(name) + "\"");
    return {};
  }
  return {index, controller->serial.value()};
}

// Gate for every access by id: a non-null result means id.index_ is valid in values_ and the type
// fits. Calls that accept a single type pass it as both a and b.
const AnimatorParameter* Animator::Param(ParameterId id, AnimatorParameterType a, AnimatorParameterType b,
                                         const char* call) const {
  // An invalid id gets no warning here because FindParameter() has already logged the failed name;
  // the name overloads would otherwise report the same mistake twice.
  if (!Ready() || !id.valid()) return nullptr;
  // An index alone could hit an unrelated parameter of another controller, so the serial must
  // match as well.
  if (id.controller_ != controller->serial.value()) {
    Warn(std::string(call) + " with a foreign id",
         std::string(call) + " with a parameter id found in another controller than \"" + controller->name +
             "\" ignored");
    return nullptr;
  }
  // Only a controller changed after it was shared could fail this; not worth a crash.
  const size_t index = static_cast<size_t>(id.index_);
  if (index >= controller->parameters.size() || index >= values_.size()) return nullptr;
  const AnimatorParameter& p = controller->parameters[index];
  if (p.type != a && p.type != b) {
    Warn(std::string(call) + ' ' + p.name,
         std::string(call) + " on " + ParameterTypeName(p.type) + " parameter \"" + p.name + "\" ignored");
    return nullptr;
  }
  return &p;
}

// Bools and triggers share storage: a trigger is a bool that transitions reset.
void Animator::SetBool(ParameterId id, bool value) {
  if (Param(id, AnimatorParameterType::Bool, AnimatorParameterType::Bool, "SetBool")) values_[id.index_].b = value;
}
bool Animator::GetBool(ParameterId id) const {
  return Param(id, AnimatorParameterType::Bool, AnimatorParameterType::Trigger, "GetBool") && values_[id.index_].b;
}
void Animator::SetTrigger(ParameterId id) {
  if (Param(id, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger, "SetTrigger"))
    values_[id.index_].b = true;
}
void Animator::ResetTrigger(ParameterId id) {
  if (Param(id, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger, "ResetTrigger"))
    values_[id.index_].b = false;
}
void Animator::SetFloat(ParameterId id, float value) {
  if (Param(id, AnimatorParameterType::Float, AnimatorParameterType::Float, "SetFloat")) values_[id.index_].f = value;
}
float Animator::GetFloat(ParameterId id) const {
  return Param(id, AnimatorParameterType::Float, AnimatorParameterType::Float, "GetFloat") ? values_[id.index_].f
                                                                                           : 0.0f;
}
void Animator::SetInteger(ParameterId id, int value) {
  if (Param(id, AnimatorParameterType::Int, AnimatorParameterType::Int, "SetInteger")) values_[id.index_].i = value;
}
int Animator::GetInteger(ParameterId id) const {
  return Param(id, AnimatorParameterType::Int, AnimatorParameterType::Int, "GetInteger") ? values_[id.index_].i : 0;
}

// A failed lookup yields the default id, which the id overloads ignore, so setters do nothing and
// getters return false or 0.
void Animator::SetBool(std::string_view name, bool value) { SetBool(FindParameter(name), value); }
bool Animator::GetBool(std::string_view name) const { return GetBool(FindParameter(name)); }
void Animator::SetTrigger(std::string_view name) { SetTrigger(FindParameter(name)); }
void Animator::ResetTrigger(std::string_view name) { ResetTrigger(FindParameter(name)); }
void Animator::SetFloat(std::string_view name, float value) { SetFloat(FindParameter(name), value); }
float Animator::GetFloat(std::string_view name) const { return GetFloat(FindParameter(name)); }
void Animator::SetInteger(std::string_view name, int value) { SetInteger(FindParameter(name), value); }
int Animator::GetInteger(std::string_view name) const { return GetInteger(FindParameter(name)); }

// --- states ------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!Ready()) {
    Warn(stateName, "no controller, so no state \"" + std::string(stateName) + "\" to play");
    return;
  }
  if (layer < 0 || layer >= static_cast<int>(controller->layers.size())) {
    Warn("layer " + std::to_string(layer), "controller \"" + controller->name + "\" has no layer " +
                                                std::to_string(layer));
    return;
  }
  const AnimatorLayer& l = controller->layers[layer];
  int state = l.FindState(stateName);
  if (state < 0) {
    Warn(std::string(stateName) + " in layer " + std::to_string(layer),
         "layer \"" + l.name + "\" of controller \"" + controller->name + "\" has no state \"" +
             std::string(stateName) + "\"");
    return;
  }
  LayerRun& run = layers_[layer];
  run.fading = false;
  // Turns passes into seconds: 0.5 in a state 2 seconds long starts at 1.0. Negative values start
  // at 0, as do NaN and infinity.
  double start = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * l.states[state].length() : 0.0;
  // With time and prev both at start and fresh set, the next collection includes events exactly at
  // start but none before it.
  run.current = Track{state, start, start, true};
}

AnimatorStateInfo Animator::GetCurrentState(int layer) const {
  if (!Ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const LayerRun& run = layers_[layer];
  if (run.current.state < 0) return {};
  const AnimatorState& s = controller->layers[layer].states[run.current.state];
  // Time is unwrapped, so 5 seconds into a state of length 2 reads 2.5. During a cross-fade this
  // describes the state being left.
  return {s.name, static_cast<float>(run.current.time / s.length()), s.length(), run.fading};
}

bool Animator::IsInState(std::string_view stateName, int layer) const {
  AnimatorStateInfo info = GetCurrentState(layer);
  // The empty test keeps IsInState("") false when there is no controller, layer or state, where
  // the returned name is empty too.
  return !info.name.empty() && info.name == stateName;
}

bool Animator::IsInTransition(int layer) const { return GetCurrentState(layer).inTransition; }

// --- evaluation --------------------------------------------------------------------------

void Animator::Advance(Track& t, const AnimatorLayer& layer, float dt) {
  t.prev = t.time;
  if (t.state >= 0) t.time += static_cast<double>(dt) * layer.states[t.state].speed;
}

// A fresh track includes its start time in the range, a later call leaves it out. A state entered
// at 0 thus passes an event at 0 once: first the range is [0, 0], next frame it is (0, time]. Call
// it once per Advance(), or once on a track just entered.
void Animator::CollectEvents(Track& t, const AnimatorLayer& layer) {
  if (t.state < 0) return;
  const AnimatorState& s = layer.states[t.state];
  if (s.clip)
    s.clip->ForEachEventPassed(t.prev, t.time, t.fresh, s.clip->loop,
                               [&](const AnimationEventKey& e) { pendingEvents_.push_back(e.function); });
  t.fresh = false;
}

// Exit time counts passes. For a looping state of length 2 and exit time 0.75, time 3.6 is pass
// 1.8 and its fraction 0.8 qualifies, while time 4.2 is pass 2.1 and does not. An exit time of 1
// or more stays reached once passed.
bool Animator::ExitReached(const Track& t, const AnimatorLayer& layer, float exitTime) const {
  const AnimatorState& s = layer.states[t.state];
  double n = t.time / s.length();
  if (n < exitTime) return false;
  // A looping state meets an exit time below 1 again in every pass: the rest of each pass
  // after it counts. A clip that holds its last pose stays past its exit time.
  if (exitTime < 1 && s.loop()) return n - std::floor(n) >= exitTime;
  return true;
}

// All conditions must hold, and an empty list holds, which lets a transition depend on its exit
// time alone. Integers are compared as floats.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[c.parameter];
    bool isInt = controller->parameters[c.parameter].type == AnimatorParameterType::Int;
    float x = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = x > c.value; break;
      case AnimatorConditionMode::Less: ok = x < c.value; break;
      case AnimatorConditionMode::Equals: ok = x == c.value; break;
      case AnimatorConditionMode::NotEqual: ok = x != c.value; break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first transition that passes wins, so their order in the layer is their priority, and at
// most one fires per call.
void Animator::CheckTransitions(int layerIndex) {
  const AnimatorLayer& layer = controller->layers[layerIndex];
  LayerRun& run = layers_[layerIndex];
  if (run.current.state < 0) return;
  for (const AnimatorTransition& t : layer.transitions) {
    if (t.from == AnimatorTransition::kAnyState) {
      // Without this skip, an Any transition whose condition stays true would restart its own
      // target every frame.
      if (t.to == run.current.state && !t.canTransitionToSelf) continue;
    } else if (t.from != run.current.state) {
      continue;
    }
    if (t.hasExitTime && !ExitReached(run.current, layer, t.exitTime)) continue;
    if (!ConditionsHold(t)) continue;
    // Triggers are used up only once the whole transition has passed, so one that fails halfway
    // leaves them set. Layers share values_ and run in order, so a trigger used by layer 0 already
    // reads false in layer 1.
    for (const AnimatorCondition& c : t.conditions)
      if (controller->parameters[c.parameter].type == AnimatorParameterType::Trigger &&
          c.mode == AnimatorConditionMode::If)
        values_[c.parameter].b = false;
    Track next{t.to, 0, 0, true};
    // Fading is turned on only for a positive duration, which keeps the division by fadeDuration
    // in Update() away from zero.
    if (t.duration > 0) {
      run.next = next;
      run.fading = true;
      run.fadeElapsed = 0;
      run.fadeDuration = t.duration;
    } else {
      run.current = next;
    }
    return;
  }
}

void Animator::Update() {
  if (!Ready()) return;
  if (!bound_) Bind();
  // max() also turns NaN into 0, since the comparison with it is false; the test below catches
  // infinity.
  float dt = std::max(0.0f, Time::deltaTime() * speed);
  if (!std::isfinite(dt)) dt = 0;
  pendingEvents_.clear();
  for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
    const AnimatorLayer& layer = controller->layers[li];
    LayerRun& run = layers_[li];
    Advance(run.current, layer, dt);
    CollectEvents(run.current, layer);
    if (run.fading) {
      Advance(run.next, layer, dt);
      CollectEvents(run.next, layer);
      run.fadeElapsed += dt;
      // The incoming track moves over with its time and fresh flag, so its clip goes on without a
      // jump or repeated events. A 0.25 second fade stepped by 0.1 ends on the third step.
      if (run.fadeElapsed >= run.fadeDuration) {
        run.current = run.next;
        run.fading = false;
      }
    }
    // Transitions wait while a fade runs, and triggers set meanwhile stay set. A fade that ended
    // just above is tested in this same frame.
    if (!run.fading) CheckTransitions(li);
    // A state entered just now passes the events at its start time this frame.
    if (run.current.fresh) CollectEvents(run.current, layer);
    if (run.fading && run.next.fresh) CollectEvents(run.next, layer);

    pose_.BeginPose();
    // At 0.1 of a 0.25 second fade w is 0.4, so the old state weighs 0.6 and the new one 0.4. In
    // the frame a fade starts w is 0 and the old pose still shows in full.
    float w = run.fading ? std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f) : 0.0f;
    auto add = [&](const Track& t, float weight) {
      if (t.state < 0) return;
      const AnimatorState& s = layer.states[t.state];
      // Tracks keep unwrapped time for event ranges and exit times; LocalTime() wraps or clamps it
      // for sampling. A state without a clip adds nothing, so its -1 binding is never used.
      if (s.clip) pose_.Accumulate(stateBindings_[li][t.state], s.clip->LocalTime(t.time), weight);
    };
    add(run.current, 1 - w);
    if (run.fading) add(run.next, w);
    pose_.Apply();
  }
  // Sent after the loop because a receiver may call Play() or swap the controller, which would
  // change layers_ while the loop still holds references into it.
  Deliver();
}

void Animator::Deliver() {
  SendAnimationEvents(gameObject(), pendingEvents_, receivers_);
  pendingEvents_.clear();
}

}  // namespace engine
