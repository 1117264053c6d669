// The enemy explosion: the inward throw with its extra direction, the reach of its radius
// on the enemies' walk colliders, one hit per collider, the clip event that sets it off, and
// a radius that cannot work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyExplosion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_testing::ExpectNear;

/// An enemy that remembers every whole-body hit it takes.
class ThrownEnemy : public Enemy {
 public:
  struct Hit {
    float damage;
    Vector3 direction;
    float force;
  };
  // Filled in call order, including hits that arrive after death, so its size counts calls and not
  // damage taken.
  std::vector<Hit> hits;
  void GetHitAllBody(float damage, Vector3 direction, float explosionForce) override {
    hits.push_back({damage, direction, explosionForce});
    // The base still runs after the recording, so health and state change as they do for an
    // ordinary enemy.
    Enemy::GetHitAllBody(damage, direction, explosionForce);
  }
};

// Puts one blast at (0, 1, 0) with radius 5 and force 7, and collects logged errors so that tests
// can count them. Tests place their enemies relative to that centre.
class EnemyExplosionTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::RegisterPhysicsComponents();
    engine::Log::SetStderr(false);
    // The sink captures this fixture and writes to errors_, so TearDown has to remove it before
    // the fixture is destroyed.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Error) errors_.emplace_back(line);
    });
    blast_ = world().CreateObject("Blast")->AddComponent<EnemyExplosion>();
    blast_->transform().SetPosition({0, 1, 0});
    blast_->explosionRadius = 5;
    blast_->explosionForce = 7;
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    engine::Log::SetStderr(true);
    GameTest::TearDown();
  }

  /// A floating enemy with `colliders` walk spheres of radius 0.3 on its root (the first at
  /// its position), optionally on another layer.
  ThrownEnemy& MakeEnemy(Vector3 position, int colliders = 1, int layer = TagManager::LayerEnemyWalkCollider) {
    // Built dormant so that the layer, body and colliders are all set before the enemy goes live.
    GameObject* root = world().CreateDormantObject("Enemy");
    root->transform().SetPosition(position);
    root->SetLayer(layer);
    // Without gravity the enemy stays at the given position while frames pass, which keeps the
    // distances in the tests exact.
    root->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    for (int i = 0; i < colliders; ++i) {
      auto* sphere = root->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(0.3f);
      // Spheres stack upwards in steps of 0.5, so the second sits half a metre above the root and
      // overlaps the first, both having radius 0.3.
      sphere->SetCenter({0, 0.5f * static_cast<float>(i), 0});
    }
    auto* enemy = root->AddComponent<ThrownEnemy>();
    world().MakeLive(*root);
    return *enemy;
  }

  EnemyExplosion* blast_ = nullptr;
  std::vector<std::string> errors_;
  int sink_ = 0;
};

TEST_F(EnemyExplosionTest, EnemiesAreThrownTowardsTheCentreBentByTheExtraDirectionAndKilled) {
  blast_->additionalDirection = {0, 2, 0};
  ThrownEnemy& right = MakeEnemy({3, 1, 0});
  ThrownEnemy& behind = MakeEnemy({0, 1, -4});
  Frames(1);
  blast_->Explode();
  ASSERT_EQ(right.hits.size(), 1u);
  ASSERT_EQ(behind.hits.size(), 1u);
  // From (3, 1, 0) the way to the centre is (-3, 0, 0), which has unit length (-1, 0, 0). Adding
  // (0, 2, 0) gives (-1, 2, 0), and the sum is not normalized again.
  ExpectNear(right.hits[0].direction, {-1, 2, 0});
  ExpectNear(behind.hits[0].direction, {0, 2, 1});
  EXPECT_EQ(right.hits[0].damage, EnemyExplosion::kDamage);
  // The force arrives as set, not reduced for the 3 m between the enemy and the centre.
  EXPECT_EQ(right.hits[0].force, 7);
  Frames(1);
  EXPECT_EQ(right.state, EnemyState::Die);
  EXPECT_EQ(behind.state, EnemyState::Die);
}

TEST_F(EnemyExplosionTest, TheRadiusReachesWalkCollidersWhoseSurfaceLiesWithinIt) {
  struct Case {
    Vector3 position;
    int layer;
    bool hit;
  };
  // Reach is measured to the sphere's surface, 0.3 nearer than its centre. The last two cases lie
  // well inside the radius, so only their layer keeps them from being hit.
  const Case cases[] = {
      {{1, 1, 0}, TagManager::LayerEnemyWalkCollider, true},
      {{0, 1, 5.2f}, TagManager::LayerEnemyWalkCollider, true},  // surface 4.9 m away
      {{0, 1, -5.4f}, TagManager::LayerEnemyWalkCollider, false},  // surface 5.1 m away
      {{1, 1, 1}, TagManager::LayerEnemyBodyCollider, false},   // limbs are not looked for
      {{-1, 1, 0}, 0, false},
  };
  std::vector<ThrownEnemy*> enemies;
  for (const Case& c : cases) enemies.push_back(&MakeEnemy(c.position, 1, c.layer));
  Frames(1);
  // One explosion covers all the cases at once, so enemies[i] has to stay in step with cases[i].
  blast_->Explode();
  for (size_t i = 0; i < enemies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(enemies[i]->hits.size(), cases[i].hit ? 1u : 0u);
  }
}

TEST_F(EnemyExplosionTest, AnEnemyIsHitOncePerColliderAndADeadOneTakesNoDamage) {
  ThrownEnemy& twice = MakeEnemy({2, 1, 0}, 2);
  Frames(1);
  blast_->Explode();
  EXPECT_EQ(twice.hits.size(), 2u);
  Frames(1);
  ASSERT_EQ(twice.state, EnemyState::Die);
  // Read after death, so the comparison below holds whatever value the first blast left.
  const float health = twice.Health;
  blast_->Explode();
  // The second blast still calls the dead enemy once per collider, 2 + 2 = 4, but its health no
  // longer changes.
  EXPECT_EQ(twice.hits.size(), 4u);
  EXPECT_EQ(twice.Health, health);
}

TEST_F(EnemyExplosionTest, AWalkColliderWithoutAnEnemyIsSkipped) {
  GameObject* crate = world().CreateDormantObject("Crate");
  crate->SetLayer(TagManager::LayerEnemyWalkCollider);
  crate->transform().SetPosition({1, 1, 0});
  // The search finds this collider as it would an enemy's, at the same distance from the centre as
  // the real enemy opposite, which must still get its single hit.
  crate->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);  // static: no body at all
  world().MakeLive(*crate);
  ThrownEnemy& enemy = MakeEnemy({-1, 1, 0});
  Frames(1);
  blast_->Explode();
  EXPECT_EQ(enemy.hits.size(), 1u);
}

TEST_F(EnemyExplosionTest, TheClipEventExplodeSetsItOffAndOtherEventsDoNot) {
  ThrownEnemy& enemy = MakeEnemy({1, 1, 0});
  Frames(1);
  blast_->OnAnimationEvent("SoundPlay");
  EXPECT_TRUE(enemy.hits.empty());
  blast_->OnAnimationEvent("Explode");
  // A total of one also shows that the earlier event added nothing.
  EXPECT_EQ(enemy.hits.size(), 1u);
}

TEST_F(EnemyExplosionTest, ARadiusThatCannotReachLogsOnceAndThrowsNobody) {
  ThrownEnemy& enemy = MakeEnemy({0, 1, 0});
  Frames(1);
  for (float radius : {0.0f, -2.0f}) {
    SCOPED_TRACE(radius);
    // Cleared for each radius, because every pass makes a new component that may log its own
    // single error; the second Explode must add none.
    errors_.clear();
    auto* bad = world().CreateObject("Bad")->AddComponent<EnemyExplosion>();
    bad->explosionRadius = radius;
    bad->Explode();
    bad->Explode();
    EXPECT_TRUE(enemy.hits.empty());
    ASSERT_EQ(errors_.size(), 1u) << "once per component";
    // The text is matched in two parts around the number, so the way the radius is printed is left
    // open.
    EXPECT_NE(errors_[0].find("EnemyExplosion on \"Bad\": explosionRadius "), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(" must be above 0; it throws nobody"), std::string::npos) << errors_[0];
  }
}

}  // namespace
