// The game's shipped data folder in a test world: the engine's components registered, the
// project settings loaded, and templates (and whole scenes) taken from it. One that cannot load fails
// the test that asked for it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "packages/destruction/RegisterDestruction.h"
#include "packages/meshpaint/RegisterMeshpaint.h"
#include "packages/ragdoll/RegisterRagdoll.h"
#include "packages/slicing/RegisterSlicing.h"

namespace game_testing {

class ShippedData {
 public:
  /// Destroy before the world: the loaded templates live in it.
  explicit ShippedData(engine::World& world)
      : world_(world), loader_(world, engine::DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data")) {
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    packages::RegisterRagdollComponents();
    packages::RegisterMeshpaintComponents();
    packages::RegisterDestructionComponents();
    packages::RegisterSlicingComponents();
    auto settings = loader_.LoadProjectSettings();
    EXPECT_TRUE(settings) << (settings ? "" : settings.error().Joined().ToString());
  }

  /// templates/<name>, or null (and a failure) when it cannot load.
  engine::GameObject* Template(const std::string& name) {
    auto root = loader_.GetTemplate(name);
    engine::GameObject* t = root.value_or(nullptr);
    EXPECT_NE(t, nullptr) << name << ": " << (root ? "" : root.error().Joined().ToString());
    return t;
  }

  /// Builds scenes/<name>.json and wakes its roots; false (and a failure) when it cannot load.
  bool LoadScene(const std::string& name) {
    auto roots = loader_.LoadScene(name);
    EXPECT_TRUE(roots) << name << ": " << (roots ? "" : roots.error().Joined().ToString());
    if (!roots) return false;
    for (engine::GameObject* root : *roots) world_.MakeLive(*root);
    return true;
  }

 private:
  engine::World& world_;
  engine::DataLoader loader_;
};

}  // namespace game_testing
