/*
 * Sets up what the data loader and the validator need before any data is read.
 * RegisterAllComponents runs the engine, package and game registrations once per process, then
 * gives the validator one callback for templates and one for scenes. Each callback loads the named
 * file through the DataLoader it receives and sends its trees through CheckTree, with one problems
 * list passed along to all the checks. Scene objects are deleted again once they have been
 * checked.
 */
#include "app/Registration.h"

#include <filesystem>

#include "app/RegisterGame.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"
#include "engine/physics/PhysicsDataCheck.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderDataCheck.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/draw/RegisterUiDraw.h"
#include "packages/destruction/RegisterDestruction.h"
#include "packages/meshpaint/RegisterMeshpaint.h"
#include "packages/ragdoll/RegisterRagdoll.h"
#include "packages/slicing/RegisterSlicing.h"
#include "packages/vcam/RegisterVcam.h"
#include "enemies/EnemyDataCheck.h"
#include "game/SceneDataCheck.h"
#include "paint/PaintDataCheck.h"
#include "traps/TrapDataCheck.h"
#include "weapons/WeaponDataCheck.h"

namespace app {
namespace {

// The game's own checks of templates and scenes, beside the engine's (which report files
// that do not load: those are skipped here). Every tree of a file is walked by each
// per-tree check; a scene is also checked as a whole.
void CheckTree(engine::GameObject& root, const std::string& file, bool isScene, engine::LoadErrors& problems) {
  game::CheckPaintData(root, file, problems);
  game::CheckTrapData(root, file, problems);
  // Of these checks, this one alone is told whether the tree comes from a scene or a template.
  game::CheckEnemyData(root, file, isScene, problems);
  game::CheckWeaponData(root, file, problems);
  engine::CheckPhysicsData(root, file, problems);
  engine::CheckRenderData(root, file, problems);
}

void RegisterGameDataChecks() {
  using engine::DataLoader, engine::DataPaths, engine::LoadErrors;
  engine::Validator::RegisterKind("templates", ".json", [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
    if (auto root = loader.GetTemplate(name))
      CheckTree(**root, DataPaths::DisplayName("templates", name, ".json"), /*isScene=*/false, problems);
  });
  engine::Validator::RegisterKind("scenes", ".json", [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
    auto roots = loader.LoadScene(name);
    if (!roots) return;
    const std::string file = DataPaths::DisplayName("scenes", name, ".json");
    // Lets the scene check test a reference to another scene without loading it: the name must
    // resolve to a path and that path must be a regular file, so a folder of that name does not
    // count. It borrows loader, so it must not be kept beyond this callback.
    auto sceneExists = [&loader](const std::string& scene) {
      auto path = loader.paths().Resolve("scenes", scene, ".json");
      return path && std::filesystem::is_regular_file(*path);
    };
    // Runs before the loop because it needs all the roots together, and the loop deletes them one
    // by one.
    game::CheckSceneData(*roots, file, sceneExists, problems);
    for (engine::GameObject* root : *roots) {
      CheckTree(*root, file, /*isScene=*/true, problems);
      engine::World::Current().DeleteDormant(root);
    }
  });
}

}  // namespace

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  // Set before the calls below, so a repeated call returns at once and nothing, the validator
  // callbacks included, is registered twice.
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
  packages::RegisterSlicingComponents();
  game::RegisterGameComponents();
  RegisterGameDataChecks();
}

}  // namespace app
