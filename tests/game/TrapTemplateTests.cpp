// The shipped trap templates (templates/traps/*.json) in a small world with a plain enemy:
// the soldier woken by two hits shoots the enemy it fights, the giant's blast kills an enemy
// at its strike point, and the wolf trap kills the enemy in its jaws and no other.
#include <gtest/gtest.h>

#include <memory>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ShippedData.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/meshpaint/RegisterMeshpaint.h"
#include "paint/PaintableSurface.h"
#include "traps/TrapBullet.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"
#include "traps/TriggerSoldierTrap.h"
#include "traps/TriggerTrapGiant.h"
#include "traps/TriggerWolfTrap.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// A test places dormant copies of shipped templates, sets links such as the soldier's enemies, and
// then calls Live, which starts the whole level together. After that, hits or Activate calls drive
// the traps, and the enemies' states show the result.
class TrapTemplateTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    packages::RegisterMeshpaintComponents();  // the grey parts take paint
    data_ = std::make_unique<game_testing::ShippedData>(world());
    GameObject* floor = world().CreateObject("Floor");
    // The box is 1 m high and centred at -0.5, so its top lies at y = 0, where the traps and
    // enemies stand. It spans z from 80 to 120, around the traps at 100.
    floor->transform().SetPosition({0, -0.5f, 100});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    floor->SetLayer(TagManager::LayerGround);
    game_testing::MakePrefabs(world());
    // The player stays 100 m away, so the enemies idle where they stand.
    level_ = std::make_unique<game_testing::LevelBuilder>(world());
    level_->AddWaypoint({0, 0, 0});
    level_->AddWaypoint({0, 0, -50});
  }
  void TearDown() override {
    // The shipped data was built on the world, so it is let go before the base class tears down.
    data_.reset();
    GameTest::TearDown();
  }

  /// A dormant copy of a shipped template at `at`, facing +z; traps stand among the
  /// level's static pieces.
  GameObject* Place(const char* name, Vector3 at, Quaternion facing = Quaternion::identity(),
                    const char* group = "Platforms") {
    GameObject* t = data_->Template(name);
    // A missing template gives null, which the tests catch with an assertion before they use the
    // copy.
    if (!t) return nullptr;
    GameObject* o = world().InstantiateDormant(*t, level_->Group(group));
    o->transform().SetPositionAndRotation(at, facing);
    return o;
  }
  Enemy* PlaceEnemy(Vector3 at) {
    // Turned by 180 degrees, the enemy faces -z, towards a trap placed before it.
    GameObject* o = Place("enemies/Plain", at, Quaternion::Euler(0, 180, 0), "Enemies");
    return o ? o->GetComponent<Enemy>() : nullptr;
  }
  void Live() {
    level_->Live();
    Frames(2);  // surfaces set up a frame after their first
  }
  bool Dies(Enemy& e, int frames) {
    // Stops at the first frame in which the enemy is dying, so the number is an upper limit and
    // not a fixed wait.
    return FramesUntil([&] { return e.state == EnemyState::Die; }, frames);
  }

  std::unique_ptr<game_testing::ShippedData> data_;
  std::unique_ptr<game_testing::LevelBuilder> level_;
};

TEST_F(TrapTemplateTest, TwoHitsWakeTheSoldierAndItsBulletsKillTheEnemyInFront) {
  GameObject* trap = Place("traps/SoldierTrap", {0, 0, 100});
  Enemy* enemy = PlaceEnemy({0, 0, 106});
  ASSERT_TRUE(trap && enemy);
  auto* soldier = trap->GetComponent<TriggerSoldierTrap>();
  ASSERT_NE(soldier, nullptr);
  soldier->enemies.emplace_back(enemy);
  Live();
  auto* activator = trap->GetComponent<TrapsActivator>();
  ASSERT_FALSE(activator->trapParts.empty());
  TrapPart& part = *activator->trapParts.front();
  part.GetHit();
  // Half a second gives the single hit ample time to show an effect if it had one.
  Frames(30);
  EXPECT_FALSE(soldier->alreadyActivated) << "one hit leaves it asleep";
  EXPECT_FALSE(soldier->shootEffect->activeSelf());
  part.GetHit();
  // The hit reaches the soldier by way of the part and the activator, so a few frames are allowed
  // for it.
  ASSERT_TRUE(FramesUntil([&] { return soldier->alreadyActivated; }, 5));
  EXPECT_TRUE(soldier->shootEffect->activeSelf());
  EXPECT_FALSE(soldier->effect->activeSelf());
  EXPECT_EQ(soldier->surface->gameObject().layer(), TagManager::LayerColoredSurface);
  EXPECT_TRUE(Dies(*enemy, 90)) << "shot within 1.5 s";
  // The enemy's death takes it off the soldier's list, after which nothing is left to shoot at.
  EXPECT_TRUE(soldier->enemies.empty());
  engine::Ref<GameObject> root(trap);
  // These 10 s come on top of the frames since the soldier woke; by then the whole trap must have
  // removed itself.
  Frames(60 * 10);
  EXPECT_FALSE(root);
}

TEST_F(TrapTemplateTest, AWokenGiantClubsTheGroundAndItsBlastKillsTheEnemyThere) {
  GameObject* trap = Place("traps/GiantTrap", {0, 0, 100});
  Enemy* struck = PlaceEnemy({0, 0, 103.2f});
  // Eight metres to the side, against 3.2 in front for the enemy that is meant to die.
  Enemy* spared = PlaceEnemy({8, 0, 100});
  ASSERT_TRUE(trap && struck && spared);
  Live();
  auto* giant = trap->GetComponent<TriggerTrapGiant>();
  GameObject* blast = giant->explosion.get();
  ASSERT_NE(blast, nullptr);
  TrapPart& part = *trap->GetComponent<TrapsActivator>()->trapParts.front();
  // Three hits are one short of what wakes the giant.
  for (int i = 0; i < 3; ++i) part.GetHit();
  Frames(10);
  EXPECT_FALSE(giant->alreadyActivated);
  part.GetHit();
  // 0.75 s after the fourth hit the club has not yet landed. The next 20 frames reach about 1.08 s
  // and must include the blast.
  Frames(45);
  EXPECT_FALSE(blast->activeSelf());
  EXPECT_NE(struck->state, EnemyState::Die);
  EXPECT_TRUE(Dies(*struck, 20));
  EXPECT_TRUE(blast->activeSelf());
  Frames(30);
  EXPECT_NE(spared->state, EnemyState::Die);
}

TEST_F(TrapTemplateTest, TheWolfTrapKillsTheEnemyInItsJawsAndNoOther) {
  GameObject* trap = Place("traps/WolfTrap", {0, 0, 100});
  Enemy* caught = PlaceEnemy({0, 0.1f, 100});
  Enemy* beside = PlaceEnemy({3, 0, 100});
  ASSERT_TRUE(trap && caught && beside);
  Live();
  Frames(30);
  EXPECT_NE(caught->state, EnemyState::Die) << "an open trap harms nobody";
  // Called directly, so this test covers the bite and not the hit count.
  trap->GetComponent<TriggerWolfTrap>()->Activate();
  EXPECT_TRUE(Dies(*caught, 30));
  // The second enemy is checked well after the bite, so a late or lingering kill would also be
  // noticed.
  Frames(60);
  EXPECT_NE(beside->state, EnemyState::Die);
  EXPECT_FALSE(trap->transform().Find("Bite")->gameObject().activeSelf()) << "the bite is over";
}

TEST_F(TrapTemplateTest, TheTrapBulletFliesWithoutGravityAndLeavesAfterItsLife) {
  GameObject* t = data_->Template("traps/TrapBullet");
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->GetComponent<TrapBullet>()->lifeTime, 3);
  GameObject* b = world().Instantiate(*t, {0, 5, 100}, Quaternion::identity());
  engine::Ref<GameObject> bullet(b);
  // At 14 m/s, 60 frames carry the bullet from z = 100 to 114. With gravity it would have dropped
  // nearly 5 m in that second.
  b->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 14});
  Frames(60);
  EXPECT_NEAR(b->transform().position().y, 5, 1e-3f);
  EXPECT_NEAR(b->transform().position().z, 114, 0.3f);
  // 185 frames in all are just past the 180 of its 3 s life.
  Frames(125);
  EXPECT_FALSE(bullet);
}

}  // namespace
