#include "packages/vcam/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "packages/vcam/VirtualCameraNoise.h"

namespace packages {

using namespace engine;

namespace {

// ln(100): a damping time closes 99% of the gap, 1% is left.
constexpr float kLogResidual = 4.605170186f;

// Enabled virtual cameras in enable order. Non-owning: a camera leaves in OnDisable, which
// runs before it is destroyed, and in its destructor as a safety net.
std::vector<VirtualCamera*>& Enabled() {
  static std::vector<VirtualCamera*> cameras;
  return cameras;
}

void Leave(VirtualCamera* v) {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), v), list.end());
}

// Fraction of a gap closed in dt seconds. Exponential decay composes exactly, so a frame of
// 1/30 s closes the same fraction as two frames of 1/60 s: damping does not depend on the
// frame rate (a fixed fraction per frame, or dt / dampTime, would).
float DampFraction(float dampTime, float dt) {
  if (!(dampTime > 0.0f)) return 1.0f;  // rigid (also for NaN or negative designer values)
  if (!(dt > 0.0f)) return 0.0f;
  return 1.0f - std::exp(-kLogResidual * dt / dampTime);
}

}  // namespace

VirtualCamera::~VirtualCamera() { Leave(this); }

void VirtualCamera::OnEnable() {
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  hasState_ = false;  // a camera coming back places itself rather than sweeping in
}

void VirtualCamera::OnDisable() { Leave(this); }

std::span<VirtualCamera* const> VirtualCamera::enabledCameras() { return Enabled(); }

VirtualCameraNoise* VirtualCamera::GetNoiseComponent() const { return GetComponent<VirtualCameraNoise>(); }

Quaternion VirtualCamera::BindingFrame(const Transform& target) {
  if (bindingMode == BindingMode::WorldSpace) return Quaternion::identity();
  Vector3 heading = target.forward();
  heading.y = 0;
  // Looking straight up or down has no heading: keep the last one instead of spinning.
  if (heading.sqrMagnitude() > 1e-8f) lastHeading_ = Quaternion::LookRotation(heading);
  return lastHeading_;
}

void VirtualCamera::UpdateCameraState() {
  const Clock& clock = gameObject().world().clock();
  if (updatedFrame_ == clock.frameCount) return;
  updatedFrame_ = clock.frameCount;
  const float dt = clock.deltaTime;

  Transform& self = transform();
  if (const Transform* target = follow_.get()) {
    const Quaternion frame = BindingFrame(*target);
    const Vector3 desired = target->position() + frame * followOffset;
    Vector3 position = desired;
    if (hasState_) {
      // Damped per axis of the binding frame: "lag behind the player sideways more than in
      // height" stays true whichever way the player faces.
      const Vector3 current = self.position();
      Vector3 gap = Quaternion::Inverse(frame) * (desired - current);
      gap.x *= DampFraction(damping.x, dt);
      gap.y *= DampFraction(damping.y, dt);
      gap.z *= DampFraction(damping.z, dt);
      position = current + frame * gap;
    }
    self.SetPosition(position);
  }
  if (const Transform* look = lookAt_.get()) {
    const Vector3 toTarget = look->position() - self.position();
    if (toTarget.sqrMagnitude() > 1e-10f) self.SetRotation(Quaternion::LookRotation(toTarget));
  }
  hasState_ = true;

  if (VirtualCameraNoise* noise = GetNoiseComponent(); noise && noise->isActiveAndEnabled()) noise->Advance(dt);
}

}  // namespace packages
