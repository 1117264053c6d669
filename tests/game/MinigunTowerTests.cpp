// The minigun tower: how long a turn takes, the firing cone of an aiming step, the
// controller's countdown and what wakes it, the muzzle effect between shots, bullets that
// hurt only the boss, set-ups missing a piece, the test driver, and the shipped tower
// template killing the shipped boss.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBigBoss.h"
#include "enemies/EnemyBigBossWaypoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "traps/MinigunBullet.h"
#include "traps/MinigunTower.h"
#include "traps/MinigunTowerController.h"
#include "traps/MinigunTowerTest.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class TowerTest : public game_testing::GameTest {
 protected:
  static constexpr double kStep = 0.125;  // whole numbers of steps for every turn below
  static constexpr Vector3 kPivot{0, 1, 0};

  void SetUp() override {
    GameTest::SetUp();
    engine::RegisterPhysicsComponents();  // bullet copies keep their bodies and colliders
    engine::Log::SetStderr(false);
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) warnings_.emplace_back(line);
    });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    engine::Log::SetStderr(true);
    GameTest::TearDown();
  }

  /// A bullet template: a floating body with a small trigger sphere.
  GameObject* BulletTemplate(float lifetime = 1000) {
    GameObject* round = world().CreateDormantObject("Round");
    round->SetLayer(TagManager::LayerBullet);
    round->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* sphere = round->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetTrigger(true);
    round->AddComponent<MinigunBullet>()->lifetime = lifetime;
    return round;
  }
  /// A live tower at the origin: turret "Turret" at kPivot facing +z, its muzzle 1 m ahead,
  /// and a controller aiming at target (none when null).
  MinigunTower& Make(GameObject* target, bool muzzle = true, bool bullet = true) {
    GameObject* root = world().CreateDormantObject("Tower");
    tower_ = root->AddComponent<MinigunTower>();
    controller_ = root->AddComponent<MinigunTowerController>();
    controller_->target = target;
    GameObject* turret = world().CreateDormantObject("Turret", &root->transform());
    turret->transform().SetPosition(kPivot);
    tower_->tower = turret;
    if (muzzle) {
      GameObject* m = world().CreateDormantObject("Muzzle", &turret->transform());
      m->transform().SetLocalPosition({0, 0, 1});
      auto* effect = m->AddComponent<engine::ParticleSystem>();
      effect->playOnAwake = false;
      tower_->shootParticles = effect;
    }
    if (bullet) tower_->prefabBullet = template_ = BulletTemplate();
    world().MakeLive(*root);
    return *tower_;
  }
  /// A point `degrees` to the right of +z, `distance` from the pivot, level with it.
  static Vector3 Bearing(float degrees, float distance = 1000) {
    const float r = degrees * engine::Mathf::Deg2Rad;
    return kPivot + Vector3{std::sin(r), 0, std::cos(r)} * distance;
  }
  std::vector<MinigunBullet*> Bullets() {
    std::vector<MinigunBullet*> out;
    for (GameObject* r : world().rootObjects())
      if (r != template_)
        if (auto* b = r->GetComponent<MinigunBullet>()) out.push_back(b);
    return out;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world().Step(kStep);
  }
  /// A boss standing at position with a box body of the given size tagged "EnemyBigBoss".
  EnemyBigBoss& Boss(Vector3 position, Vector3 size = {2, 4, 2}) {
    GameObject* root = world().CreateDormantObject("Boss");
    root->transform().SetPosition(position);
    root->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* boss = root->AddComponent<EnemyBigBoss>();
    GameObject* body = world().CreateDormantObject("Body", &root->transform());
    body->SetTag(TagManager::TagEnemyBigBoss);
    body->SetLayer(TagManager::LayerEnemyBodyCollider);
    body->AddComponent<engine::BoxCollider>()->SetSize(size);
    world().MakeLive(*root);
    return *boss;
  }

  std::vector<std::string> warnings_;
  int sink_ = 0;
  MinigunTower* tower_ = nullptr;
  MinigunTowerController* controller_ = nullptr;
  GameObject* template_ = nullptr;
};

TEST_F(TowerTest, ATurnLastsItsAngleOverTheTurningSpeedAndEndsFacingThePoint) {
  struct Case {
    float degrees, modifier;
    int steps;  // steps of 1/8 s the turn lasts
  };
  const Case cases[] = {{45, 1, 36}, {90, 1, 72}, {90, 2, 36}, {20, 0.5f, 32}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees, modifier " + std::to_string(c.modifier));
    MinigunTower& tower = Make(nullptr);
    Steps(1);
    const Vector3 point = Bearing(c.degrees);
    tower.LookAt(point, c.modifier);
    EXPECT_NEAR(tower.timeDefault, static_cast<float>(c.steps * kStep), 1e-3f);
    Steps(c.steps / 2);
    if (c.steps > 0) {
      EXPECT_NEAR(tower.GetAngle(point), c.degrees / 2, 0.5f);
    }
    Steps(c.steps - c.steps / 2);
    EXPECT_NEAR(tower.GetAngle(point), 0, 0.05f);
    Steps(1);
    EXPECT_FALSE(tower.rotating) << "the turn ends in the first frame past its length";
    engine::Destroy(&tower.gameObject());
    Steps(1);
  }
}

TEST_F(TowerTest, AnAimingStepFiresOnlyWhenTheHeadingIsWithinTenDegreesOfItsAimPoint) {
  // 1 km away the 5 m scatter of the aim point moves its bearing by under 0.3°.
  struct Case {
    float degrees;
    bool fires;
  };
  const Case cases[] = {{0, true}, {5, true}, {-9.5f, true}, {10.5f, false}, {-12, false}, {45, false}, {170, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    GameObject* target = world().CreateObject("Target");
    target->transform().SetPosition(Bearing(c.degrees));
    MinigunTower& tower = Make(target);
    Steps(1);
    controller_->AimStep();
    ASSERT_EQ(Bullets().size(), c.fires ? 1u : 0u);
    EXPECT_TRUE(tower.rotating) << "every step starts a turn towards its aim point";
    if (c.fires) {
      // Straight at the target itself, not at the aim point.
      engine::Rigidbody* body = Bullets()[0]->rigidBody.get();
      const Vector3 expected = (target->transform().position() - (kPivot + Vector3{0, 0, 1})).normalized() * 25;
      EXPECT_NEAR(Vector3::Distance(body->velocity(), expected), 0, 1e-3f);
      EXPECT_LT(Quaternion::Angle(Bullets()[0]->transform().rotation(), Quaternion::LookRotation(expected)), 0.1f);
    }
    for (MinigunBullet* b : Bullets()) engine::Destroy(&b->gameObject());
    engine::Destroy(target);
    engine::Destroy(&tower.gameObject());
    Steps(1);
  }
}

TEST_F(TowerTest, ATowerTwelveDegreesOffTurnsFirstAndFiresOnceItPointsCloseEnough) {
  GameObject* target = world().CreateObject("Target");
  target->transform().SetPosition(Bearing(12));
  Make(target);
  controller_->timer = controller_->timerCurrent = 0.5f;
  Steps(1);
  controller_->Activate();
  EXPECT_FALSE(tower_->rotating) << "Activate only arms the controller";
  Steps(1);  // 0.125 of 0.5 s gone: no step yet
  EXPECT_FALSE(tower_->rotating);
  Steps(3);  // the first step, 12° off: a turn, no shot
  EXPECT_TRUE(tower_->rotating);
  EXPECT_TRUE(Bullets().empty());
  Steps(4);  // 0.5 s later the heading has turned 5°: within 10° of the next aim point
  EXPECT_EQ(Bullets().size(), 1u);
  controller_->Deactivate();
  Steps(20);
  EXPECT_EQ(Bullets().size(), 1u);
  EXPECT_FLOAT_EQ(controller_->timerCurrent, 0.5f);
}

TEST_F(TowerTest, ABulletStrikingTheTowerWakesItAndOtherBodiesDoNot) {
  Make(world().CreateObject("Target"));
  auto hitBy = [&](const char* tag) {
    GameObject* o = world().CreateObject(std::string("Shot ") + tag);
    if (*tag) o->SetTag(tag);
    engine::Collision collision;
    collision.rigidbody = o->AddComponent<engine::Rigidbody>();
    controller_->OnCollisionEnter(collision);
    return controller_->activated;
  };
  EXPECT_FALSE(hitBy(""));
  EXPECT_FALSE(hitBy("Enemy"));
  EXPECT_TRUE(hitBy("Bullet"));
}

TEST_F(TowerTest, TheMuzzleEffectPlaysOnBetweenShotsUnderAQuarterSecondApart) {
  MinigunTower& tower = Make(nullptr);
  engine::ParticleSystem* effect = tower.shootParticles.get();
  struct Case {
    int gapSteps;  // of 1/60 s between the two shots
    int stops;     // times the effect stopped between the shots
  };
  for (Case c : {Case{12, 0}, Case{18, 1}}) {
    SCOPED_TRACE(c.gapSteps);
    tower.Shoot(Bearing(0));
    Frames(1);
    ASSERT_TRUE(effect->isPlaying());
    int stops = 0;
    for (int i = 1; i < c.gapSteps; ++i) {
      Frames(1);
      stops += effect->isPlaying() ? 0 : 1;
    }
    tower.Shoot(Bearing(0));
    Frames(1);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(stops > 0 ? 1 : 0, c.stops);
    Frames(30);
    EXPECT_FALSE(effect->isPlaying()) << "0.25 s after the last shot it stops";
  }
}

TEST_F(TowerTest, BulletsFlyThroughEverythingButTheBossAndTheBossLosesOneLifeEach) {
  MinigunTower& tower = Make(nullptr);
  GameObject* spark = world().CreateDormantObject("Spark");
  template_->GetComponent<MinigunBullet>()->explosionPrefab = spark;
  // An ordinary enemy stands between the tower and the boss.
  GameObject* enemy = world().CreateDormantObject("Enemy");
  enemy->transform().SetPosition(kPivot + Vector3{0, 0, 5});
  enemy->SetTag(TagManager::TagEnemy);
  enemy->SetLayer(TagManager::LayerEnemyBodyCollider);
  enemy->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  enemy->AddComponent<engine::BoxCollider>()->SetSize({1, 2, 1});
  auto* plain = enemy->AddComponent<Enemy>();
  world().MakeLive(*enemy);
  EnemyBigBoss& boss = Boss(kPivot + Vector3{0, 0, 12});
  Frames(1);
  for (int shot = 0; shot < 3; ++shot) tower.Shoot(boss.transform().position());
  Frames(30);  // 11 m at 25 m/s: under half a second
  EXPECT_FLOAT_EQ(boss.life, 17);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FLOAT_EQ(plain->Health, 100) << "an enemy that is not the boss is not hurt";
  int sparks = 0;
  for (GameObject* r : world().rootObjects()) sparks += r != spark && r->name.rfind("Spark", 0) == 0 ? 1 : 0;
  EXPECT_EQ(sparks, 3);
  // Aimed past the boss, a bullet flies on until its lifetime ends.
  template_->GetComponent<MinigunBullet>()->lifetime = 1;
  tower.Shoot(Bearing(30));
  Frames(30);
  ASSERT_EQ(Bullets().size(), 1u);
  Frames(31);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FLOAT_EQ(boss.life, 17);
}

TEST_F(TowerTest, ATowerMissingAPieceLogsOneLineAndFiresNothing) {
  struct Case {
    const char* name;
    bool target, muzzle, bullet;
    const char* line;
  };
  const Case cases[] = {
      {"no target", false, true, true, "MinigunTowerController \"Tower\": no target: it never aims"},
      {"no muzzle", true, false, true, "MinigunTower \"Tower\": no shootParticles (the muzzle): it fires nothing"},
      {"no bullet", true, true, false, "MinigunTower \"Tower\": no prefabBullet: it fires nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings_.clear();
    GameObject* target = world().CreateObject("Target");
    target->transform().SetPosition(Bearing(0));
    Make(c.target ? target : nullptr, c.muzzle, c.bullet);
    ASSERT_EQ(warnings_.size(), 1u) << (warnings_.empty() ? "" : warnings_.front());
    EXPECT_NE(warnings_[0].find(c.line), std::string::npos) << warnings_[0];
    controller_->Activate();
    Steps(10);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(warnings_.size(), 1u);
    engine::Destroy(&tower_->gameObject());
    engine::Destroy(target);
    Steps(1);
  }
}

TEST_F(TowerTest, TheTestDriverTurnsEveryFiveSecondsAndFiresWhilePointingAtTheTarget) {
  GameObject* target = world().CreateObject("Target");
  target->transform().SetPosition(Bearing(20, 50));
  MinigunTower& tower = Make(nullptr);
  auto* driver = tower.gameObject().AddComponent<game::MinigunTowerTest>();
  driver->tower = &tower;
  driver->target = target;
  Steps(40);  // 5 s, not more: no turn yet
  EXPECT_TRUE(Bullets().empty());
  EXPECT_NEAR(driver->angle, 20, 0.1f);
  Steps(18);  // the 2 s turn, within 5° for its last half second
  const size_t fired = Bullets().size();
  EXPECT_GE(fired, 3u);
  Steps(1);
  EXPECT_EQ(Bullets().size(), fired + 1) << "once per frame while it points at the target";
  EXPECT_NEAR(driver->angle, 0, 0.05f);
}

/// The shipped tower and boss templates.
class ShippedTowerTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    data_ = std::make_unique<game_testing::ShippedData>(world());
  }
  void TearDown() override {
    data_.reset();
    GameTest::TearDown();
  }
  std::unique_ptr<game_testing::ShippedData> data_;
};

TEST_F(ShippedTowerTest, TheWokenTowersBulletsKillTheBossAndOnlyTheBoss) {
  GameObject* bossTemplate = data_->Template("enemies/BigBoss");
  GameObject* towerTemplate = data_->Template("traps/MinigunTower");
  GameObject* enemyTemplate = data_->Template("enemies/Plain");
  ASSERT_TRUE(bossTemplate && towerTemplate && enemyTemplate);
  // The boss stands on a one-stop route 20 m in front of the tower, facing it.
  GameObject* route = world().CreateDormantObject("BossRoute");
  GameObject* stop = world().CreateDormantObject("Stop", &route->transform());
  stop->transform().SetPositionAndRotation({0, 0, 20}, Quaternion::Euler(0, 180, 0));
  stop->AddComponent<EnemyBigBossWaypoint>();
  world().MakeLive(*route);
  GameObject* bossObject = world().InstantiateDormant(*bossTemplate, nullptr);
  auto* boss = bossObject->GetComponent<EnemyBigBoss>();
  ASSERT_NE(boss, nullptr);
  boss->waypointsParent = &route->transform();
  world().MakeLive(*bossObject);
  // An ordinary enemy in the line of fire is left unharmed.
  GameObject* enemyObject = world().InstantiateDormant(*enemyTemplate, nullptr);
  enemyObject->transform().SetPosition({0, 0, 10});
  enemyObject->GetComponent<engine::Rigidbody>()->SetKinematic(true);
  world().MakeLive(*enemyObject);
  GameObject* towerObject = world().InstantiateDormant(*towerTemplate, nullptr);
  auto* controller = towerObject->GetComponent<MinigunTowerController>();
  ASSERT_NE(controller, nullptr);
  engine::Transform* aimPoint = bossObject->transform().Find("AimPoint");
  ASSERT_NE(aimPoint, nullptr);
  controller->target = &aimPoint->gameObject();
  world().MakeLive(*towerObject);
  Frames(2);
  EXPECT_FLOAT_EQ(boss->life, 20);
  controller->Activate();
  int frames = 0;
  ASSERT_TRUE(FramesUntil([&] { return ++frames, boss->IsDead(); }, 60 * 120)) << "life left " << boss->life;
  EXPECT_GE(frames, 20 * 6) << "twenty shots, at most one every 0.1 s";
  EXPECT_FLOAT_EQ(boss->life, 0);
  EXPECT_EQ(enemyObject->GetComponent<Enemy>()->state, EnemyState::Idle);
  EXPECT_FLOAT_EQ(enemyObject->GetComponent<Enemy>()->Health, 100);
}

}  // namespace
