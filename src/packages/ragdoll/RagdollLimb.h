// Put by RagdollController on each limb's object at Awake: forwards the limb's new
// contacts, and pushes that reach it while it is dormant (kinematic), to the controller.
// Not meant to be added by hand.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace packages {

class RagdollController;

class RagdollLimb : public engine::Component, public engine::KinematicPushListener {
 public:
  engine::Ref<RagdollController> controller;
  int muscleIndex = -1;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnPushedWhileKinematic(engine::Rigidbody& body) override;
};

}  // namespace packages
