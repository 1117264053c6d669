/*
 * Adds the ragdoll components to the engine's ComponentRegistry, each under a string equal to its
 * class name, the pose follower along with the controller and limb.
 */
#include "packages/ragdoll/RegisterRagdoll.h"

#include "engine/core/ComponentRegistry.h"
#include "packages/ragdoll/RagdollController.h"
#include "packages/ragdoll/RagdollLimb.h"
#include "packages/ragdoll/RagdollPoseFollower.h"

namespace packages {

void RegisterRagdollComponents() {
  engine::ComponentRegistry::Register<RagdollController>("RagdollController");
  engine::ComponentRegistry::Register<RagdollLimb>("RagdollLimb");
  engine::ComponentRegistry::Register<RagdollPoseFollower>("RagdollPoseFollower");
}

}  // namespace packages
