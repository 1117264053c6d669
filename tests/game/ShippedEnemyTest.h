// A fixture for the shipped enemy templates: the game's data loaded, a flat floor on the
// ground layer, a two-waypoint route, and one enemy from a template standing 100 m down the
// route, facing the player (-z), far enough away that it idles. Loads the shipped data, so a
// broken template or clip fails the test that uses it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "game/TagManager.h"
#include "packages/ragdoll/RegisterRagdoll.h"

namespace game_testing {

class ShippedEnemyTest : public GameTest {
 protected:
  /// Spawns templates/<templateName> and runs one frame; the test fails if it cannot load.
  engine::GameObject* SpawnShipped(const char* templateName) {
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    packages::RegisterRagdollComponents();
    loader_ = std::make_unique<engine::DataLoader>(world(),
                                                   engine::DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data"));
    std::vector<std::string> errors;
    EXPECT_TRUE(loader_->LoadProjectSettings(errors)) << (errors.empty() ? "" : errors.front());

    engine::GameObject* floor = world().CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 100});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    floor->SetLayer(game::TagManager::LayerGround);

    MakePrefabs(world());
    LevelBuilder level(world());
    level.AddWaypoint({0, 0, 0});
    level.AddWaypoint({0, 0, -50});
    engine::GameObject* tmpl = loader_->GetTemplate(templateName, errors);
    EXPECT_NE(tmpl, nullptr) << (errors.empty() ? "" : errors.front());
    if (!tmpl) return nullptr;
    engine::GameObject* o = world().InstantiateDormant(*tmpl, level.Group("Enemies"));
    o->transform().SetPositionAndRotation({0, 0, 100}, engine::Quaternion::Euler(0, 180, 0));
    level.Live();
    Frames(1);
    return o;
  }
  void TearDown() override {
    loader_.reset();  // its templates live in the world
    GameTest::TearDown();
  }
  engine::DataLoader& Loader() { return *loader_; }

 private:
  std::unique_ptr<engine::DataLoader> loader_;
};

}  // namespace game_testing
