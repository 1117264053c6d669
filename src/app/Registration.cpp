#include "app/Registration.h"

#include "app/RegisterGame.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/draw/RegisterUiDraw.h"
#include "packages/meshpaint/RegisterMeshpaint.h"
#include "packages/ragdoll/RegisterRagdoll.h"
#include "packages/vcam/RegisterVcam.h"

namespace app {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterUiDrawComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  packages::RegisterVcamComponents();
  packages::RegisterRagdollComponents();
  packages::RegisterMeshpaintComponents();
  game::RegisterGameComponents();
}

}  // namespace app
