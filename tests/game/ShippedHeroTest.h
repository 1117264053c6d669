// A fixture for the shipped hero: the game's data loaded on first use, the PrefabManager
// holding the shipped player and weapons, and templates spawned live.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "common/PrefabManager.h"

namespace game_testing {

class ShippedHeroTest : public GameTest {
 protected:
  void TearDown() override {
    data_.reset();
    GameTest::TearDown();
  }
  /// The shipped data in the current world; made on first use.
  ShippedData& Data() {
    if (!data_) data_ = std::make_unique<ShippedData>(world());
    return *data_;
  }
  /// A fresh world (seed 7) with no data loaded yet.
  void NewWorld() {
    data_.reset();
    world_ = std::make_unique<engine::World>(7);
  }
  /// A live PrefabManager with the shipped player and the four weapons.
  void ShippedPrefabs() {
    auto* prefabs = world().CreateDormantObject("Prefabs")->AddComponent<game::PrefabManager>();
    prefabs->prefabPlayer = Data().Template("Player");
    prefabs->prefabWeaponPistol = Data().Template("weapons/Pistol");
    prefabs->prefabWeaponShotgun = Data().Template("weapons/Shotgun");
    prefabs->prefabWeaponMinigun = Data().Template("weapons/Minigun");
    prefabs->prefabWeaponBazooka = Data().Template("weapons/Bazooka");
    world().MakeLive(prefabs->gameObject());
  }
  /// A live copy of templates/name at a point; null (and a failure) when it cannot load.
  engine::GameObject* Spawn(const std::string& name, engine::Vector3 at = {0, 0, 0}) {
    engine::GameObject* tmpl = Data().Template(name);
    return tmpl ? world().Instantiate(*tmpl, at, engine::Quaternion::identity()) : nullptr;
  }

 private:
  std::unique_ptr<ShippedData> data_;
};

}  // namespace game_testing
