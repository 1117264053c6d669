// Base of the reactions added to an active ragdoll (get up, stagger, fall on a big hit...).
// Put them on the RagdollController's object; the controller finds them at its Awake and
// calls the hooks below from its FixedUpdate and from the limbs' contact callbacks.
#pragma once

#include "engine/core/Component.h"

namespace engine {
struct Collision;
}

namespace packages {

/// A limb of the ragdoll started touching something other than the ragdoll itself.
struct MuscleCollision {
  int muscleIndex = -1;  // index into RagdollController::muscles
  /// Valid for the duration of the call only, like any OnCollisionEnter argument.
  const engine::Collision* collision = nullptr;
};

class RagdollBehaviour : public engine::Component {
 public:
  /// The pin weight rose from limp (below 0.1) to active: the ragdoll is being stood up
  /// again. Called from the controller's FixedUpdate, once per rise.
  virtual void OnReactivate() {}
  /// A limb collider got OnCollisionEnter with something outside this ragdoll.
  virtual void OnMuscleCollision(const MuscleCollision& /*collision*/) {}
};

}  // namespace packages
