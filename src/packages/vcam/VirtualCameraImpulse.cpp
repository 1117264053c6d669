/*
 * Applies the two offsets to a camera pose in place.
 */
#include "packages/vcam/VirtualCameraImpulse.h"

namespace packages {

using namespace engine;

void VirtualCameraImpulse::Apply(Vector3& position, Quaternion& rotation) const {
  if (positionOffset == Vector3::zero() && rotationOffset == Vector3::zero()) return;
  // Uses the incoming rotation, so the shift is unaffected by the turn applied next.
  position += rotation * positionOffset;
  rotation = (rotation * Quaternion::Euler(rotationOffset)).normalized();
}

}  // namespace packages
