/*
 * Chooses a camera in one pass over the list shared by all worlds, skipping those of other worlds
 * or under this object. Noise and impulse then alter local copies of the winner's pose, and only
 * this object's transform receives the result.
 */
#include "packages/vcam/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "packages/vcam/VirtualCameraImpulse.h"
#include "packages/vcam/VirtualCameraNoise.h"

namespace packages {

using namespace engine;

void CameraBrain::LateUpdate() {
  World& world = gameObject().world();
  VirtualCamera* best = nullptr;
  // UpdateCameraState only moves transforms: the enabled list cannot change under this loop.
  for (VirtualCamera* vcam : VirtualCamera::enabledCameras()) {
    if (&vcam->gameObject().world() != &world) continue;
    if (vcam->transform().IsChildOf(&transform())) {
      if (!warnedOwnObject_) {
        Log::Warning(engine::LogCategory::Render, "CameraBrain on \"", gameObject().name, "\": ignoring virtual camera \"", vcam->gameObject().name,
                     "\", which sits on the brain's own object or below it");
        warnedOwnObject_ = true;
      }
      continue;
    }
    // Losing cameras are updated too, so their damping keeps running and a later switch finds them
    // in place.
    vcam->UpdateCameraState();
    if (!best || vcam->priority >= best->priority) best = vcam;  // later in the list = enabled more recently
  }
  // Stored before the early return, so activeVirtualCamera() turns null when no camera qualifies.
  active_ = best;
  if (!best) return;

  Vector3 position = best->transform().position();
  Quaternion rotation = best->transform().rotation();
  if (const VirtualCameraNoise* noise = best->GetNoiseComponent(); noise && noise->isActiveAndEnabled())
    noise->Apply(position, rotation);
  if (const auto* impulse = best->GetComponent<VirtualCameraImpulse>(); impulse && impulse->isActiveAndEnabled())
    impulse->Apply(position, rotation);
  transform().SetPositionAndRotation(position, rotation);
}

}  // namespace packages
