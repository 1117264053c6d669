// Put by RagdollController on each limb's object at Awake: forwards the limb's new
// contacts to the controller (which tells its behaviours). Not meant to be added by hand.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace packages {

class RagdollController;

class RagdollLimb : public engine::Component {
 public:
  engine::Ref<RagdollController> controller;
  int muscleIndex = -1;

  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace packages
