// Aiming, firing, spread and the bullet's flight and impact.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ShippedData.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "player/Player.h"
#include "weapons/Bullet.h"
#include "weapons/Coin.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSocket.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_testing::RecordingTrigger;

/// An enemy that only records the hits it receives.
class TargetEnemy : public Enemy {
 public:
  std::vector<std::string>* log = nullptr;
  void GetHit(EnemyBodyPart* part, Vector3, float damage, float) override {
    log->push_back("enemy hit on " + part->gameObject().name + " for " + std::to_string(int(damage)));
  }
};

class WeaponTest : public game_testing::GameTest {
 protected:
  /// A bullet template: a small gravity-free body with a sphere collider on the bullet layer.
  GameObject* BulletTemplate(float speed) {
    GameObject* b = world().CreateDormantObject("Bullet");
    b->SetLayer(TagManager::LayerBullet);
    auto* body = b->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    b->AddComponent<engine::SphereCollider>();
    auto* bullet = b->AddComponent<Bullet>();
    bullet->speed = speed;
    bullet->damage = 7;
    bullet->prefabEffect = world().CreateDormantObject("Spark");
    return b;
  }
  /// A live weapon at the origin facing +z with its muzzle at the origin.
  Weapon& MakeWeapon(float bulletSpeed = 50) { return MakeWeaponFiring(BulletTemplate(bulletSpeed)); }
  /// The same weapon with bulletTemplate as its prefabBullet (may be null), and without
  /// its "Model" or "ShootingPoint" when asked.
  Weapon& MakeWeaponFiring(GameObject* bulletTemplate, bool withModel = true, bool withMuzzle = true) {
    GameObject* w = world().CreateDormantObject("Gun");
    if (withModel) {
      GameObject* model = world().CreateDormantObject("Model", &w->transform());
      if (withMuzzle) world().CreateDormantObject("ShootingPoint", &model->transform());
    }
    auto* weapon = w->AddComponent<Weapon>();
    weapon->prefabBullet = bulletTemplate;
    world().MakeLive(*w);
    return *weapon;
  }
  std::vector<Bullet*> Bullets() {
    std::vector<Bullet*> out;
    for (GameObject* r : world().rootObjects())
      if (auto* b = r->GetComponent<Bullet>()) out.push_back(b);
    return out;
  }
  GameObject* Wall(Vector3 at, int layer) {
    GameObject* wall = world().CreateObject("Wall");
    wall->SetLayer(layer);
    wall->transform().SetPosition(at);
    wall->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 0.2f});
    return wall;
  }
  /// Bullets made while script plays and frames frames run.
  template <class Script>
  size_t ShotsDuring(Script script, int frames) {
    size_t before = Bullets().size();
    script();
    Frames(frames);
    return Bullets().size() - before;
  }
  /// What the socket tests share: a main camera, a button over the bottom-left quarter of the
  /// screen, and an unarmed socket holding a weapon without cooldown.
  struct SocketScene {
    engine::ScriptedPointer& pointer;
    Weapon& weapon;
    WeaponSocket& socket;
    engine::Vector2 sky, onButton;  // screen pixels
  };
  SocketScene SocketUnderAButton() {
    engine::UISystem::Of(world());
    auto& pointer = engine::ScriptedPointer::Of(world());
    GameObject* camObj = world().CreateObject("Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<engine::Camera>();
    GameObject* canvas = world().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* buttonObj = world().CreateObject("Button", &canvas->transform());
    auto* rect = buttonObj->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0.5f, 0.5f});
    rect->sizeDelta = {0, 0};
    buttonObj->AddComponent<engine::Image>();
    buttonObj->AddComponent<engine::Button>();

    Weapon& w = MakeWeapon();
    w.shootCooldown = 0;
    GameObject* socketObj = world().CreateObject("Socket");
    auto* socket = socketObj->AddComponent<WeaponSocket>();
    socket->weapon = &w;
    return {pointer, w, *socket, {engine::Screen::width() * 0.75f, engine::Screen::height() * 0.75f},
            {engine::Screen::width() * 0.25f, engine::Screen::height() * 0.25f}};
  }
  static float DistanceToLine(Vector3 p, Vector3 origin, Vector3 dir) {
    Vector3 d = dir.normalized();
    Vector3 v = p - origin;
    return (v - d * Vector3::Dot(v, d)).magnitude();
  }
};

TEST_F(WeaponTest, SpreadGrowsWithDistanceUpToItsCap) {
  struct Case {
    float distance, radius;
  };
  for (Case c : {Case{0, 0.05f}, Case{10, 1.05f}, Case{19.5f, 2}, Case{20, 2}, Case{100, 2}})
    EXPECT_NEAR(Weapon::SpreadRadius(c.distance), c.radius, 1e-5) << c.distance;

  struct Aim {
    float accuracy, distance;
  };
  for (Aim a : {Aim{0.5f, 10}, Aim{0.8f, 10}, Aim{0.5f, 20}, Aim{1, 30}}) {
    world_ = std::make_unique<engine::World>(11);
    Weapon& w = MakeWeapon();
    w.bulletsPerShot = 8;
    w.accuracy = a.accuracy;
    Vector3 target{0, 0, a.distance};
    ASSERT_TRUE(w.Shoot(target));
    auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 8u);
    float radius = Weapon::SpreadRadius(a.distance) * (1 - a.accuracy);
    float widest = 0;
    for (Bullet* b : bullets) {
      float miss = DistanceToLine(target, {0, 0, 0}, b->velocity);
      EXPECT_LE(miss, radius + 1e-4f) << a.accuracy << " at " << a.distance;
      widest = std::max(widest, miss);
    }
    // The spread is really there: eight points drawn inside the sphere all land within 30% of
    // its radius of the aim line less than once in a million draws.
    EXPECT_GE(widest, 0.3f * radius) << a.accuracy << " at " << a.distance;
  }
}

// Whatever piece a weapon lacks, it still takes its shots (the cooldown runs, Shoot says it
// fired) but makes no objects, and it says once what is missing.
TEST_F(WeaponTest, AWeaponMissingAPieceMakesNothingAndSaysSoOnce) {
  enum class Missing { BulletComponent, BulletBody, BulletTemplate, Muzzle, Model };
  struct Case {
    Missing missing;
    const char* said;
  };
  for (Case c : {Case{Missing::BulletComponent, "bullet template \"Dud\" has no Bullet component"},
                 Case{Missing::BulletBody, "bullet template \"Dud\" has no Rigidbody"},
                 Case{Missing::BulletTemplate, "has no prefabBullet"},
                 Case{Missing::Muzzle, "has no \"ShootingPoint\""}, Case{Missing::Model, "has no \"Model\""}}) {
    world_ = std::make_unique<engine::World>(3);
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning && line.find("Weapon \"Gun\"") != std::string_view::npos)
        lines.emplace_back(line);
    });
    GameObject* dud = world().CreateDormantObject("Dud");
    if (c.missing != Missing::BulletBody) dud->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    dud->AddComponent<engine::SphereCollider>();
    if (c.missing != Missing::BulletComponent) dud->AddComponent<Bullet>();
    Weapon& w = MakeWeaponFiring(c.missing == Missing::BulletTemplate ? nullptr : dud, c.missing != Missing::Model,
                                 c.missing != Missing::Muzzle);
    w.bulletsPerShot = 3;
    size_t objects = world().rootObjects().size();
    for (int shot = 0; shot < 4; ++shot) {
      EXPECT_TRUE(w.Shoot({0, 0, 10}));
      EXPECT_FALSE(w.Shoot({0, 0, 10}));  // the cooldown still runs
      w.shootCooldownCurrent = 0;
      Frames(2);
    }
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(world().rootObjects().size(), objects) << c.said;
    ASSERT_EQ(lines.size(), 1u) << c.said;
    EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
  }
}

TEST_F(WeaponTest, CooldownAllowsOneShotPerInterval) {
  Weapon& w = MakeWeapon();
  EXPECT_TRUE(w.Shoot({0, 0, 10}));
  EXPECT_FALSE(w.Shoot({0, 0, 10}));  // same frame
  w.shootCooldown = 0.1f;
  w.shootCooldownCurrent = 0;
  int shots = 0;
  for (int frame = 0; frame < 60; ++frame) {
    shots += w.Shoot({0, 0, 10});
    Frames(1);
  }
  EXPECT_NEAR(shots, 9, 1);  // about ten a second, counted down in whole frames
}

TEST_F(WeaponTest, AimRayStopsOnlyOnAimLayersAndFallsBackFiftyUnitsDeep) {
  GameObject* camObj = world().CreateObject("Camera");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<engine::Camera>();
  GameObject* socketObj = world().CreateObject("Socket");
  auto* socket = socketObj->AddComponent<WeaponSocket>();
  engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};

  GameObject* plain = Wall({0, 0, 20}, 0);  // not an aim layer: the ray passes through
  Frames(1);
  EXPECT_NEAR(socket->AimPoint(centre).z, 50, 0.01f);
  plain->SetLayer(TagManager::LayerGround);
  EXPECT_NEAR(socket->AimPoint(centre).z, 19.9f, 0.01f);
}

TEST_F(WeaponTest, AFastBulletHitsAThinWallItWouldJumpOver) {
  std::vector<std::string> log;
  GameObject* wall = Wall({0, 0, 6}, TagManager::LayerGround);
  auto* trigger = wall->AddComponent<RecordingTrigger>();
  trigger->log = &log;
  Weapon& w = MakeWeapon(/*bulletSpeed=*/300);  // 6 units a step: the wall is thinner
  ASSERT_TRUE(w.Shoot({0, 0, 30}));
  engine::Ref<Bullet> bullet(Bullets().front());
  Frames(3);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(log, (std::vector<std::string>{"Wall.Activate"}));
  EXPECT_NE(world().Find("Spark(Clone)"), nullptr);  // the impact effect
}

TEST_F(WeaponTest, ImpactReportsTheMissingPaintTriggerHitsThePartThenTheTriggersOnceAndMissesDieUnseen) {
  std::vector<std::string> log;
  GameObject* enemyObj = world().CreateDormantObject("Enemy");
  auto* enemy = enemyObj->AddComponent<TargetEnemy>();
  enemy->log = &log;
  GameObject* head = world().CreateDormantObject("Head", &enemyObj->transform());
  head->SetLayer(TagManager::LayerEnemyBodyCollider);
  head->transform().SetPosition({0, 0, 8});
  head->AddComponent<engine::SphereCollider>();
  auto* part = head->AddComponent<EnemyBodyPart>();
  part->enemy = enemy;
  auto* trigger = head->AddComponent<RecordingTrigger>();
  trigger->log = &log;
  world().MakeLive(*enemyObj);
  int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) {
    if (line == "No PaintTrigger script") log.emplace_back(line);
  });
  Weapon& w = MakeWeapon(40);
  ASSERT_TRUE(w.Shoot({0, 0, 8}));
  Frames(30);
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(log, (std::vector<std::string>{"No PaintTrigger script", "enemy hit on Head for 7", "Head.Activate"}));

  // A bullet that finds nothing dies after its lifetime, without an effect.
  w.shootCooldownCurrent = 0;
  ASSERT_TRUE(w.Shoot({0, 10, 0}));
  engine::Ref<Bullet> stray(Bullets().front());
  int sparksBefore = 0;
  for (GameObject* r : world().rootObjects()) sparksBefore += r->name == "Spark(Clone)";
  Frames(3 * 60 + 2);
  EXPECT_FALSE(stray);
  int sparksAfter = 0;
  for (GameObject* r : world().rootObjects()) sparksAfter += r->name == "Spark(Clone)";
  EXPECT_EQ(sparksAfter, sparksBefore);
}

TEST_F(WeaponTest, ABulletsFirstStepTakesItsSpawnPointAsTheEarlierPosition) {
  Weapon& w = MakeWeapon();
  w.transform().SetPosition({4, 2, -3});  // away from the world origin
  ASSERT_TRUE(w.Shoot({4, 2, 20}));
  engine::Ref<Bullet> b(Bullets().front());
  const Vector3 spawn = b->transform().position();
  // At most one physics step runs per 60 fps frame: stop after the first one has moved it.
  ASSERT_TRUE(FramesUntil([&] { return Vector3::Distance(b->transform().position(), spawn) > 1e-3f; }, 10));
  EXPECT_LT(Vector3::Distance(b->previousPosition, spawn), 1e-4f);
}

TEST_F(WeaponTest, ABulletCollectsACoinItFliesThroughOnceAndFliesOn) {
  auto* player = world().CreateObject("Player")->AddComponent<Player>();
  int pickUps = 0;
  player->OnCoinPickUp.AddListener([&] { ++pickUps; });
  GameObject* coinObj = world().CreateDormantObject("Coin");
  coinObj->SetTag(TagManager::TagCoin);
  coinObj->transform().SetPosition({0, 0, 5});
  auto* body = coinObj->AddComponent<engine::Rigidbody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  auto* trigger = coinObj->AddComponent<engine::SphereCollider>();
  trigger->SetTrigger(true);
  trigger->SetRadius(0.6f);
  engine::Ref<Coin> coin(coinObj->AddComponent<Coin>());
  world().MakeLive(*coinObj);

  Weapon& w = MakeWeapon(/*bulletSpeed=*/20);  // 0.4 units a step: inside the coin for three steps
  w.SetPlayer(player);
  ASSERT_TRUE(w.Shoot({0, 0, 30}));
  engine::Ref<Bullet> bullet(Bullets().front());
  Frames(40);
  EXPECT_EQ(pickUps, 1);
  EXPECT_FALSE(coin);  // used, so it removed itself
  ASSERT_TRUE(bullet);
  EXPECT_GT(bullet->transform().position().z, 10);
}

TEST_F(WeaponTest, TheSocketFiresInItsModeOnceArmedAndNeverForAButtonTap) {
  auto [pointer, w, socket, sky, onButton] = SocketUnderAButton();
  socket.ActivateWeapon();
  EXPECT_EQ(ShotsDuring([&] { pointer.Tap(sky); }, 4), 0u);  // not armed in the first 0.25 s
  Frames(12);
  ASSERT_TRUE(socket.isActive);
  EXPECT_EQ(ShotsDuring([&] { pointer.Tap(sky); }, 4), 1u);
  EXPECT_EQ(ShotsDuring([&] { pointer.Tap(onButton); }, 4), 0u);
  w.shootingMode = WeaponShootingMode::OnKeyPress;
  EXPECT_EQ(ShotsDuring([&] { pointer.Hold(sky, 10); }, 12), 10u);
  w.shootingMode = WeaponShootingMode::OnKeyUp;
  EXPECT_EQ(ShotsDuring([&] { pointer.Hold(sky, 10); }, 12), 1u);
}

// The start button is pressed before the socket is armed and may be let go after it: a
// weapon that fires on release must not take that release for a shot.
TEST_F(WeaponTest, APressBegunOnAButtonBeforeArmingFiresNothingWhenItLiftsAfter) {
  auto [pointer, w, socket, sky, onButton] = SocketUnderAButton();
  w.shootingMode = WeaponShootingMode::OnKeyUp;
  socket.ActivateWeapon();
  EXPECT_EQ(ShotsDuring([&] { pointer.Hold(onButton, 30); }, 32), 0u);  // lifts half a second in
  ASSERT_TRUE(socket.isActive);
  EXPECT_EQ(ShotsDuring([&] { pointer.Hold(sky, 3); }, 5), 1u);
}

/// The shipped data: weapon templates with their models and animation, and the player.
class ShippedWeaponTest : public WeaponTest {
 protected:
  void SetUp() override {
    WeaponTest::SetUp();
    data_ = std::make_unique<game_testing::ShippedData>(world());
  }
  void TearDown() override {
    data_.reset();
    WeaponTest::TearDown();
  }
  /// A live copy of templates/name at the origin; null (and a failure) when it cannot load.
  GameObject* Spawn(const std::string& name) {
    GameObject* tmpl = data_->Template(name);
    return tmpl ? world().Instantiate(*tmpl, {0, 0, 0}, engine::Quaternion::identity()) : nullptr;
  }

 private:
  std::unique_ptr<game_testing::ShippedData> data_;
};

// A shot kicks the gun's body, the reload follows, and it comes to rest again; the model the
// weapon turns to the target is not the one the animation moves, so the aim holds meanwhile.
TEST_F(ShippedWeaponTest, EveryWeaponKicksOnAShotReloadsAndRestsWhileItsModelHoldsTheAim) {
  std::vector<std::string> complaints;
  int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
    if (level >= engine::LogLevel::Warning) complaints.emplace_back(line);
  });
  for (const char* name : {"weapons/Pistol", "weapons/Shotgun", "weapons/Minigun", "weapons/Bazooka"}) {
    GameObject* obj = Spawn(name);
    ASSERT_NE(obj, nullptr);
    Weapon* w = obj->GetComponent<Weapon>();
    ASSERT_NE(w, nullptr) << name;
    engine::Animator* animator = w->animator.get();
    ASSERT_NE(animator, nullptr) << name;
    engine::Transform* body = w->model->Find("Body");
    ASSERT_NE(body, nullptr) << name;
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Idle")) << name;

    const Vector3 target{3, 1, 10};  // off the weapon's axis, so the model has to turn
    ASSERT_TRUE(w->Shoot(target));
    Frames(3);
    EXPECT_TRUE(animator->IsInState("Shoot")) << name;
    EXPECT_GT(engine::Quaternion::Angle(body->localRotation(), engine::Quaternion::identity()), 3) << name;
    EXPECT_LT(Vector3::Angle(w->model->forward(), target - w->model->position()), 0.5f) << name;

    bool reloaded = false;
    EXPECT_TRUE(FramesUntil(
        [&] {
          reloaded = reloaded || animator->IsInState("Reload");
          return animator->IsInState("Idle") && !animator->IsInTransition();
        },
        120))
        << name;
    EXPECT_TRUE(reloaded) << name;
    EXPECT_LT(body->localPosition().magnitude(), 0.01f) << name;
    engine::Destroy(obj);
    Frames(1);
  }
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(complaints, std::vector<std::string>{});  // every parameter and animated path exists
}

TEST_F(ShippedWeaponTest, ThePlayersStartingWeaponKnowsItsPlayer) {
  GameObject* obj = Spawn("Player");
  ASSERT_NE(obj, nullptr);
  auto* player = obj->GetComponent<Player>();
  ASSERT_NE(player, nullptr);
  WeaponSocket* socket = player->weaponSocket.get();
  ASSERT_NE(socket, nullptr);
  Weapon* w = socket->weapon.get();
  ASSERT_NE(w, nullptr);  // the template's own child, no SetWeapon call
  EXPECT_EQ(w->player.get(), player);
  ASSERT_TRUE(w->Shoot(w->transform().position() + Vector3{0, 0, 10}));
  std::vector<Bullet*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0]->player.get(), player);  // so the coins it shoots are the player's
}

}  // namespace
