// Plays an AnimatorController on its object: parameters drive transitions between states,
// each state plays a clip, and the pose is written to the object and its descendants.
//
//   auto* animator = enemy->AddComponent<Animator>();
//   animator->controller = assets.Get<AnimatorController>("enemy/Soldier").value_or(nullptr);
//   Animator::ParameterId run = animator->FindParameter("Run");  // resolve once, in Awake
//   animator->SetBool(run, true);                                  // each frame: no string compares
//   animator->SetTrigger("Hit");                                   // by name: a lookup, fine for rare calls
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

#include <cstdint>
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
  /// A parameter resolved once for per-frame calls: its place in the controller it was
  /// found in, and which controller that was. Used while another controller plays (the
  /// controller field changed since), an id is ignored with one warning, never taken for
  /// that controller's parameter; it works again if its own controller comes back. The
  /// default id is invalid and ignored silently. Any Animator playing the same controller
  /// accepts it. 8 bytes, trivially copyable.
  class ParameterId {
   public:
    ParameterId() = default;
    bool valid() const { return controller_ != 0; }
    bool operator==(const ParameterId&) const = default;

   private:
    friend class Animator;
    ParameterId(int32_t index, uint32_t controller) : index_(index), controller_(controller) {}
    int32_t index_ = -1;
    uint32_t controller_ = 0;  // ControllerSerial of its controller; 0 = invalid
  };

  /// The named parameter of the controller playing now; an invalid id (and one warning)
  /// when it has no such parameter or there is no controller.
  ParameterId FindParameter(std::string_view name) const;

  // Each call below ignores (with one warning) a parameter of another type; getters then
  // return false / 0. The name overloads look the name up on every call.
  void SetBool(ParameterId id, bool value);
  void SetBool(std::string_view name, bool value);
  /// Also reads a trigger: true while it is set.
  bool GetBool(ParameterId id) const;
  bool GetBool(std::string_view name) const;
  /// Set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(ParameterId id);
  void SetTrigger(std::string_view name);
  void ResetTrigger(ParameterId id);
  void ResetTrigger(std::string_view name);
  void SetFloat(ParameterId id, float value);
  void SetFloat(std::string_view name, float value);
  float GetFloat(ParameterId id) const;
  float GetFloat(std::string_view name) const;
  void SetInteger(ParameterId id, int value);
  void SetInteger(std::string_view name, int value);
  int GetInteger(ParameterId id) const;
  int GetInteger(std::string_view name) const;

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
  /// The parameter id names when it is of type a or b, else nullptr (with a warning).
  const AnimatorParameter* Param(ParameterId id, AnimatorParameterType a, AnimatorParameterType b,
                                 const char* call) const;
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
