/*
 * Enters the four camera component types in the component registry; the strings are the names data
 * files use, so they must stay as they are even if a class is renamed.
 */
#include "packages/vcam/RegisterVcam.h"

#include "engine/core/ComponentRegistry.h"
#include "packages/vcam/CameraBrain.h"
#include "packages/vcam/VirtualCamera.h"
#include "packages/vcam/VirtualCameraImpulse.h"
#include "packages/vcam/VirtualCameraNoise.h"

namespace packages {

void RegisterVcamComponents() {
  engine::ComponentRegistry::Register<VirtualCamera>("VirtualCamera");
  engine::ComponentRegistry::Register<VirtualCameraNoise>("VirtualCameraNoise");
  engine::ComponentRegistry::Register<VirtualCameraImpulse>("VirtualCameraImpulse");
  engine::ComponentRegistry::Register<CameraBrain>("CameraBrain");
}

}  // namespace packages
