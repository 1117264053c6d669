// The shipped explosive templates (templates/traps/*) on a floor among shipped enemies, shot
// with the shipped pistol round: a barrel lit by a bullet blows up two seconds later, the
// gas-tank trap goes off at its third hit, and its blast sets off a chain of crates.
#include <gtest/gtest.h>

#include <memory>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "weapons/Bullet.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;

// Fixture that places copies of the shipped templates on a floor whose top is at y = 0. Tests let
// them settle, fire real rounds and watch the outcome, so contacts and timing come from the
// simulation and not from hand-made calls.
class ExplosiveTemplateTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    data_ = std::make_unique<game_testing::ShippedData>(world());
    GameObject* floor = world().CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->SetLayer(TagManager::LayerGround);
    floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
    auto* prefabs = world().CreateDormantObject("Prefabs")->AddComponent<PrefabManager>();
    prefabs->prefabParticleNukeExplosion = data_->Template("effects/NukeExplosion");
    world().MakeLive(prefabs->gameObject());
  }
  void TearDown() override {
    // Released before the base class tears down, since it was built on that world.
    data_.reset();
    GameTest::TearDown();
  }

  GameObject* Place(const char* name, Vector3 at) {
    GameObject* t = data_->Template(name);
    // A missing template gives null instead of a crash. Tests therefore assert on the placed
    // objects before using them.
    return t ? world().Instantiate(*t, at, engine::Quaternion::identity()) : nullptr;
  }
  Enemy* PlaceEnemy(Vector3 at) {
    GameObject* o = Place("enemies/Plain", at);
    return o ? o->GetComponent<Enemy>() : nullptr;
  }
  /// A pistol round fired from `from` along +z.
  void Shoot(Vector3 from) {
    GameObject* bullet = Place("bullets/PistolBullet", from);
    // A fatal assertion leaves only this helper, not the calling test, which then fails at its
    // later checks.
    ASSERT_NE(bullet, nullptr);
    bullet->GetComponent<Bullet>()->SetDirection({0, 0, 1});
  }

  std::unique_ptr<game_testing::ShippedData> data_;
};

TEST_F(ExplosiveTemplateTest, ABarrelShotByAPistolRoundBlowsUpAndKillsTheEnemiesNearIt) {
  // Held as a Ref because the barrel removes itself, and the wait below watches for it to read
  // null.
  engine::Ref<GameObject> barrel = Place("traps/ExplosiveBarrel", {0, 0, 0});
  ASSERT_TRUE(barrel);
  Enemy* near = PlaceEnemy({3, 0, 0});
  Enemy* far = PlaceEnemy({9, 0, 0});
  ASSERT_TRUE(near && far);
  Frames(30);  // everything settles on the floor
  ASSERT_FALSE(barrel->transform().Find("Sparks")->gameObject().activeSelf());
  Shoot({0, 0.7f, -6});
  Frames(15);
  ASSERT_TRUE(barrel->transform().Find("Sparks")->gameObject().activeSelf()) << "the round lit the fuse";
  // 150 frames are 2.5 s, which leaves slack over the two-second fuse, part of which has already
  // burned.
  EXPECT_TRUE(FramesUntil([&] { return !barrel; }, 150));
  Frames(2);
  EXPECT_EQ(near->state, EnemyState::Die);
  EXPECT_NE(far->state, EnemyState::Die);
  EXPECT_NE(GameObject::Find("NukeExplosion(Clone)"), nullptr);
}

// The crates at 4 and 8.5 carry the blast to the enemy at 12, while the one at -10 has no crate on
// its side to pass it on. Its survival shows that the chain, and not a wider blast, killed the
// distant enemy.
TEST_F(ExplosiveTemplateTest, TheGasTankTrapGoesOffAtItsThirdHitAndItsBlastSetsOffAChainOfCrates) {
  GameObject* trap = Place("traps/ExplosionTrap", {0, 0, 0});
  ASSERT_NE(trap, nullptr);
  GameObject* firstCrate = Place("traps/ExplosiveCrate", {4, 0, 0});
  GameObject* secondCrate = Place("traps/ExplosiveCrate", {8.5f, 0, 0});
  ASSERT_TRUE(firstCrate && secondCrate);
  Enemy* nearTrap = PlaceEnemy({-3, 0, 0});
  Enemy* pastTheCrates = PlaceEnemy({12, 0, 0});
  Enemy* outOfReach = PlaceEnemy({-10, 0, 0});
  ASSERT_TRUE(nearTrap && pastTheCrates && outOfReach);
  Frames(30);
  GameObject& tank = trap->transform().Find("Tank")->gameObject();
  for (int shot = 0; shot < 2; ++shot) {
    Shoot({0, 0.9f, -6});
    // A third of a second lets each round arrive before the next is fired, so they count as
    // separate hits.
    Frames(20);
  }
  ASSERT_TRUE(tank.activeSelf()) << "two hits leave it";
  EXPECT_NE(nearTrap->state, EnemyState::Die);
  Shoot({0, 0.9f, -6});
  Frames(20);
  // The tank is switched off and not removed, so the reference taken before the shots can still be
  // read.
  EXPECT_FALSE(tank.activeSelf());
  EXPECT_EQ(nearTrap->state, EnemyState::Die);
  // Up to two seconds, since each crate adds its own delay before its blast.
  EXPECT_TRUE(FramesUntil([&] { return pastTheCrates->state == EnemyState::Die; }, 120)) << "the chain reached it";
  EXPECT_FALSE(firstCrate->transform().Find("Model")->gameObject().activeSelf());
  EXPECT_FALSE(secondCrate->transform().Find("Model")->gameObject().activeSelf());
  EXPECT_NE(outOfReach->state, EnemyState::Die);
}

}  // namespace
