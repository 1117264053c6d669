// Plays an AnimatorController on its object: parameters drive transitions between states,
// each state plays a clip, and the pose is written to the object and its descendants.
//
//   auto* animator = enemy->AddComponent<Animator>();
//   animator->controller = assets.Get<AnimatorController>("enemy/Soldier", error);
//   int run = animator->ParameterId("Run");    // resolve once, at Start
//   animator->SetBool(run, true);              // each frame: no string compares
//   animator->SetTrigger("Hit");               // by name: a lookup, fine for rare calls
//
// Evaluated in Update with scaled time (Time::deltaTime() * speed * the state's speed).
// Per layer and frame: the playing state(s) advance and pass their clip events, a
// finished cross-fade completes, then (when not cross-fading) the first transition whose
// conditions hold fires (Any-state transitions first; see AnimatorController.h); the pose
// is sampled and written; events are then delivered as OnAnimationEvent(function) to every
// component of this object, in the order they were passed.
//
// Curve targets resolve the first time the animator runs with a controller (Rebind after
// changing the hierarchy below it). Unknown parameter or state names log one warning per
// name and are otherwise ignored. Enabling the component again restarts each layer at its
// default state; parameters keep their values.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseBinding.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
  std::string_view name;      // empty without a controller; valid while the controller lives
  /// Passes through the state: 0 at its start, 1 at the end of the first pass, 2.5 midway
  /// through the third loop (it keeps counting past 1 for a clip that holds its last pose).
  float normalizedTime = 0;
  float length = 0;           // seconds of one pass of the state's clip
  bool inTransition = false;  // cross-fading to another state
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  /// Multiplies the playback rate of every layer; 1 is normal, 0 freezes, negative counts as 0.
  float speed = 1;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
  }

  // --- parameters ---
  /// Index of the named parameter for the id overloads; -1 (and a warning) when unknown.
  int ParameterId(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  /// Set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;

  // --- states ---
  /// Jumps to the named state of layer at normalizedTime (0 = its start), cancelling any
  /// cross-fade; restarts the state when it is already playing. Events from that time on
  /// fire again.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentState(int layer = 0) const;
  /// The state playing (or being faded out of) in layer is the named one.
  bool IsInState(std::string_view stateName, int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }

  /// Resolves the curve targets again on the next evaluation.
  void Rebind() { bound_ = false; }

  void OnEnable() override;
  void Update() override;

 private:
  struct Value {  // the one matching the parameter's type is used
    bool b = false;
    float f = 0;
    int i = 0;
  };
  struct Track {
    int state = -1;
    double time = 0;  // seconds into the state (unwrapped, already multiplied by speeds)
    double prev = 0;  // time before this frame's advance
    bool fresh = true;  // events at its start time have not been passed yet
  };
  struct LayerRun {
    Track current, next;
    bool fading = false;
    float fadeElapsed = 0, fadeDuration = 0;  // seconds
  };

  /// Follows a change of controller (parameters to defaults, layers to default states);
  /// false without a controller.
  bool Ready() const;
  void ResetLayers() const;
  void Bind();
  const AnimatorParameter* Param(int id, AnimatorParameterType a, AnimatorParameterType b, const char* call) const;
  int Resolve(std::string_view name) const;
  void Warn(std::string_view key, const std::string& message) const;
  void Advance(Track& t, const AnimatorLayer& layer, float dt);
  void CollectEvents(Track& t, const AnimatorLayer& layer);
  bool ExitReached(const Track& t, const AnimatorLayer& layer, float exitTime) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void CheckTransitions(int layerIndex);
  void Deliver();

  // Run-time state follows the controller lazily (mutable: the const getters may be the
  // first calls after a controller was assigned).
  mutable std::shared_ptr<const AnimatorController> readyFor_;
  mutable std::vector<Value> values_;
  mutable std::vector<LayerRun> layers_;
  std::vector<std::vector<int>> stateBindings_;  // [layer][state] -> PoseBinding index or -1
  PoseBinding pose_;
  mutable bool bound_ = false;
  std::vector<std::string> pendingEvents_;     // reused each frame
  std::vector<Ref<Component>> receivers_;      // reused each delivery
};

}  // namespace engine
