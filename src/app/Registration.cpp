#include "app/Registration.h"

#include "app/RegisterGame.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/draw/RegisterUiDraw.h"
#include "packages/destruction/RegisterDestruction.h"
#include "packages/meshpaint/RegisterMeshpaint.h"
#include "packages/ragdoll/RegisterRagdoll.h"
#include "packages/vcam/RegisterVcam.h"
#include "enemies/EnemyDataCheck.h"
#include "paint/PaintDataCheck.h"
#include "traps/TrapDataCheck.h"

namespace app {
namespace {

// The game's own checks of templates and scenes, beside the engine's (which report files
// that do not load: those are skipped here).
void RegisterGameDataChecks() {
  using engine::DataLoader, engine::DataPaths, engine::LoadErrors;
  engine::Validator::RegisterKind("templates", ".json", [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
    if (auto root = loader.GetTemplate(name)) game::CheckPaintData(**root, DataPaths::DisplayName("templates", name, ".json"), problems);
    if (auto root = loader.GetTemplate(name)) game::CheckTrapData(**root, DataPaths::DisplayName("templates", name, ".json"), problems);
    if (auto root = loader.GetTemplate(name))
      game::CheckEnemyData(**root, DataPaths::DisplayName("templates", name, ".json"), /*isScene=*/false, problems);
  });
  engine::Validator::RegisterKind("scenes", ".json", [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
    auto roots = loader.LoadScene(name);
    if (!roots) return;
    for (engine::GameObject* root : *roots) {
      game::CheckPaintData(*root, DataPaths::DisplayName("scenes", name, ".json"), problems);
      game::CheckTrapData(*root, DataPaths::DisplayName("scenes", name, ".json"), problems);
      game::CheckEnemyData(*root, DataPaths::DisplayName("scenes", name, ".json"), /*isScene=*/true, problems);
      engine::World::Current().DeleteDormant(root);
    }
  });
}

}  // namespace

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
  packages::RegisterDestructionComponents();
  game::RegisterGameComponents();
  RegisterGameDataChecks();
}

}  // namespace app
