// A fixture for the shipped enemy templates: the game's data loaded, a flat floor on the
// ground layer, a two-waypoint route, and one enemy from a template standing 100 m down the
// route, facing the player (-z), far enough away that it idles. Loads the shipped data, so a
// broken template or clip fails the test that uses it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ShippedData.h"
#include "common/TagManager.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/physics/BoxCollider.h"

namespace game_testing {

class ShippedEnemyTest : public GameTest {
 protected:
  /// Spawns templates/<templateName> and runs one frame; null (and a failure) when it cannot load.
  engine::GameObject* SpawnShipped(const char* templateName) {
    data_ = std::make_unique<ShippedData>(world());
    engine::GameObject* floor = world().CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 100});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    floor->SetLayer(game::TagManager::LayerGround);

    MakePrefabs(world());
    LevelBuilder level(world());
    level.AddWaypoint({0, 0, 0});
    level.AddWaypoint({0, 0, -50});
    engine::GameObject* tmpl = data_->Template(templateName);
    if (!tmpl) return nullptr;
    engine::GameObject* o = world().InstantiateDormant(*tmpl, level.Group("Enemies"));
    o->transform().SetPositionAndRotation({0, 0, 100}, engine::Quaternion::Euler(0, 180, 0));
    level.Live();
    Frames(1);
    return o;
  }
  /// Spawns the shipped ragdoll enemy into enemy and its ragdoll into ragdoll; a failure
  /// when either is missing (check HasFatalFailure or use ASSERT_NO_FATAL_FAILURE).
  void SpawnRagdollEnemy(game::EnemyRagdoll*& enemy, packages::RagdollController*& ragdoll) {
    engine::GameObject* o = SpawnShipped("enemies/Ragdoll");
    ASSERT_NE(o, nullptr);
    enemy = o->GetComponent<game::EnemyRagdoll>();
    ASSERT_NE(enemy, nullptr);
    ragdoll = enemy->ragdollController.get();
    ASSERT_NE(ragdoll, nullptr);
  }
  void TearDown() override {
    data_.reset();
    GameTest::TearDown();
  }
  ShippedData& Data() { return *data_; }

 private:
  std::unique_ptr<ShippedData> data_;
};

}  // namespace game_testing
