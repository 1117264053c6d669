// A virtual camera: a camera rig that places itself (its own Transform) relative to a
// follow target each frame, optionally aims at a look-at target, and competes by priority
// for the real Camera, which a CameraBrain moves to the winner's pose.
//
//   auto* vcam = rig->AddComponent<VirtualCamera>();
//   vcam->SetFollow(&player->transform());
//   vcam->followOffset = {0, 6, -8};        // behind and above, in the player's heading
//   vcam->damping = {0.3f, 0.3f, 0.6f};     // seconds
//
// Position: target position + followOffset, the offset taken in world axes (WorldSpace) or
// turned with the target's heading (LockToTargetWithWorldUp: the target's yaw only, so the
// rig never rolls or pitches with it). The camera closes the gap to that point per axis of
// the same frame with exponential damping: damping.x/y/z seconds is the time to close 99%
// of a gap, 0 is rigid. The first update after the camera is enabled (or after Snap) is
// rigid. With no follow target (none set, or destroyed) the position stays where it is.
// Rotation: looks at the LookAt target when there is one, else keeps its own rotation.
//
// The pose is computed once per frame, in LateUpdate, or earlier in that LateUpdate pass
// when a CameraBrain asks for it first (so the brain never shows last frame's pose).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace packages {

class VirtualCameraNoise;

/// The frame followOffset and damping are taken in.
enum class BindingMode {
  WorldSpace,               // world axes
  LockToTargetWithWorldUp,  // the target's heading (yaw), world up
};

inline std::span<const engine::EnumEntry<BindingMode>> EnumValueNames(BindingMode) {
  static constexpr engine::EnumEntry<BindingMode> entries[] = {
      {"WorldSpace", BindingMode::WorldSpace},
      {"LockToTargetWithWorldUp", BindingMode::LockToTargetWithWorldUp}};
  return entries;
}

class VirtualCamera : public engine::Component {
 public:
  /// Where the camera sits relative to the follow target, in world units (see BindingMode).
  engine::Vector3 followOffset{0, 0, -10};
  BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;
  /// Seconds to close 99% of a gap along each axis of the binding frame; 0 = rigid.
  engine::Vector3 damping{1, 1, 1};
  /// The enabled camera with the highest priority drives the Camera; on a tie, the one
  /// enabled most recently.
  int priority = 10;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("Follow", &VirtualCamera::follow_)
        .Field("LookAt", &VirtualCamera::lookAt_)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("bindingMode", &VirtualCamera::bindingMode)
        .Field("damping", &VirtualCamera::damping)
        .Field("priority", &VirtualCamera::priority);
  }

  ~VirtualCamera() override;

  /// The follow target, or nullptr (none, or destroyed).
  engine::Transform* follow() const { return follow_.get(); }
  void SetFollow(engine::Transform* target) { follow_ = target; }
  /// The look-at target, or nullptr.
  engine::Transform* lookAt() const { return lookAt_.get(); }
  void SetLookAt(engine::Transform* target) { lookAt_ = target; }
  /// The next update places the camera on its target without damping (after the target
  /// was teleported, or on a cut).
  void Snap() { hasState_ = false; }

  /// The noise component on the same object, or nullptr.
  VirtualCameraNoise* GetNoiseComponent() const;

  /// Computes this frame's pose unless that was done already this frame. Called by
  /// LateUpdate and by CameraBrain.
  void UpdateCameraState();

  /// Enabled virtual cameras of every world, in the order they were enabled. Valid until
  /// a camera is next enabled, disabled or destroyed.
  static std::span<VirtualCamera* const> enabledCameras();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { UpdateCameraState(); }

 private:
  /// The rotation followOffset and damping are expressed in.
  engine::Quaternion BindingFrame(const engine::Transform& target);

  engine::Ref<engine::Transform> follow_;
  engine::Ref<engine::Transform> lookAt_;
  engine::Quaternion lastHeading_;  // kept for a target that looks straight up or down
  int64_t updatedFrame_ = -1;       // the world frame of the last UpdateCameraState
  bool hasState_ = false;           // false: the next update is rigid
};

}  // namespace packages
