// An animator controller: parameters and layers of states joined by transitions.
//
// An immutable shared asset (data/animations/controllers/NAME.json; format in AnimationData.h).
// Every name in the file is resolved when it loads: states, parameters and clips are
// indices and pointers here, so that an Animator's frame compares no strings.
//
// Semantics (what Animator does with it):
//   - Each layer plays one state (or cross-fades between two). Later layers override the
//     properties they animate on top of earlier ones.
//   - Transitions are checked in file order, the "Any" ones first, only while the layer is
//     not cross-fading. A transition fires when all its conditions hold and, with
//     hasExitTime, once the source state's normalized time has reached exitTime: for a
//     looping state with exitTime < 1, in each pass from exitTime to the pass's end;
//     otherwise from then on.
//   - The triggers a fired transition tested are reset (consumed); other triggers stay set.
//   - duration is the cross-fade in seconds of scaled time (0 = switch at once).
//   - An Any-state transition does not restart the state already playing unless
//     canTransitionToSelf.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Bool, Trigger, Float, Int };

/// "bool", "trigger", "float" or "int", as data files name them.
inline const char* ParameterTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
  }
  return "?";
}
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  int parameter = -1;  // index into AnimatorController::parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float value = 0;     // threshold for float and int parameters
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be null: an empty state that poses nothing
  float speed = 1;                            // multiplies the animator's speed, >= 0

  /// Seconds of one pass; an empty state counts as one second.
  float length() const { return clip ? clip->length : 1.0f; }
  bool loop() const { return clip && clip->loop; }
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index in the layer, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state
  float duration = 0;  // cross-fade, seconds
  bool canTransitionToSelf = false;  // Any-state transitions only
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  int defaultState = 0;
  std::vector<AnimatorTransition> transitions;  // Any-state ones first, then the file's order

  /// Index of the named state, or -1.
  int FindState(std::string_view stateName) const;
};

/// Tells controllers apart for the parameter ids that index into them (Animator::ParameterId):
/// every controller made in this run gets a number of its own, never 0. A copy gets a new
/// one, as it may be changed before it is shared.
class ControllerSerial {
 public:
  ControllerSerial() : value_(Next()) {}
  ControllerSerial(const ControllerSerial&) : value_(Next()) {}
  ControllerSerial& operator=(const ControllerSerial&) {
    value_ = Next();
    return *this;
  }
  uint32_t value() const { return value_; }

 private:
  static uint32_t Next();
  uint32_t value_;
};

/// Filled in once, then shared read-only: an Animator sizes its parameter values and
/// layers from it when it first plays it, and ids index its parameter table.
struct AnimatorController {
  std::string name;  // the asset name
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;  // at least one
  ControllerSerial serial;

  /// Index of the named parameter, or -1.
  int FindParameter(std::string_view parameterName) const;
};

}  // namespace engine
