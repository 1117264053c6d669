// Puts the real Camera where the virtual cameras say: each LateUpdate it brings every
// enabled VirtualCamera of its world up to date (so their order in the frame does not
// matter), picks the one with the highest priority (on a tie, the one enabled most
// recently) and copies its pose, plus its noise and impulse offsets, to this object's
// Transform. With no enabled virtual camera the Transform is left alone. Cuts are instant
// (no blends).
//
// Put it on the object with the Camera, and keep the virtual cameras on objects of their
// own: a virtual camera on the brain's object (or under it) would follow its own shake.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "packages/vcam/VirtualCamera.h"

namespace packages {

class CameraBrain : public engine::Component {
 public:
  /// The virtual camera shown by the last LateUpdate, or nullptr.
  VirtualCamera* activeVirtualCamera() const { return active_.get(); }

  void LateUpdate() override;

 private:
  engine::Ref<VirtualCamera> active_;
  bool warnedOwnObject_ = false;
};

}  // namespace packages
