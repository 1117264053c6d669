// Short game-driven camera moves (recoil kicks, push-ins) for a VirtualCamera on the same
// object: a position and rotation offset that the CameraBrain adds on top of the virtual
// camera's pose, after its noise. Like the noise, the rig itself never moves with them, so
// follow damping is not disturbed; unlike the noise, the offsets are whatever the game
// writes each frame (it shapes and fades them itself).
//
//   impulse->positionOffset = {0, 0, 0.4f};   // 0.4 units closer along the view
//   impulse->rotationOffset = {-1.5f, 0, 0};  // pitched 1.5 degrees up
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace packages {

class VirtualCameraImpulse : public engine::Component {
 public:
  /// Along the camera's right, up and forward axes, world units.
  engine::Vector3 positionOffset;
  /// Euler degrees about the camera's x (pitch), y (yaw) and z (roll) axes.
  engine::Vector3 rotationOffset;

  /// The camera pose with the offsets applied (unchanged when both are zero).
  void Apply(engine::Vector3& position, engine::Quaternion& rotation) const;
};

}  // namespace packages
