// The weight of kills and shots: hit-stop and slow motion in scaled and real time, their
// composition with a pause, reduce motion, the hit flash and the headshot notice, and a
// level whose outcome does not depend on any of it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "UiBuilder.h"
#include "camera/GameFeel.h"
#include "common/PlayerSettings.h"
#include "common/TagManager.h"
#include "effects/GameTimeScale.h"
#include "effects/HitFlash.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "packages/meshpaint/PaintRelay.h"
#include "packages/vcam/VirtualCameraImpulse.h"
#include "ui/UIGameMessage.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"

namespace {

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vector3;

/// Frames of a real second at the test world's 60 fps.
constexpr int kSecond = 60;

/// Notes the frame its waits end on, and counts the physics steps.
class Clocks : public engine::Component {
 public:
  int64_t scaledDone = -1, realDone = -1;
  int fixedSteps = 0;
  void FixedUpdate() override { ++fixedSteps; }
  void Begin(float seconds) {
    StartRoutine(WaitScaled(seconds));
    StartRoutine(WaitReal(seconds));
  }

 private:
  engine::Routine WaitScaled(float s) {
    co_await engine::WaitForSeconds(s);
    scaledDone = engine::Time::frameCount();
  }
  engine::Routine WaitReal(float s) {
    co_await engine::WaitForSecondsRealtime(s);
    realDone = engine::Time::frameCount();
  }
};

class GameFeelTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PlayerSettings::Current() = PlayerSettingsValues{};
  }
  void TearDown() override {
    PlayerSettings::Current() = PlayerSettingsValues{};  // shared by every test
    GameTest::TearDown();
  }

  /// A live camera rig carrying the feel (and its impulse) with the shipped defaults.
  GameFeel& MakeFeel(engine::World* in = nullptr) {
    engine::World& w = in ? *in : world();
    GameObject* rig = w.CreateDormantObject("Follow Camera");
    impulse = rig->AddComponent<packages::VirtualCameraImpulse>();
    auto* feel = rig->AddComponent<GameFeel>();
    rig->AddComponent<HitFlash>();
    w.MakeLive(*rig);
    return *feel;
  }
  float Scale() const { return engine::Time::timeScale(); }

  packages::VirtualCameraImpulse* impulse = nullptr;
};

TEST_F(GameFeelTest, AKillFreezesGameTimeForFiftyRealMilliseconds) {
  GameFeel& feel = MakeFeel();
  Frames(2);
  feel.Kill(false);
  EXPECT_EQ(Scale(), 0);  // the very next frame is frozen
  const float gameTime = engine::Time::time();
  const float realTime = engine::Time::unscaledTime();
  Frames(3);  // 50 ms
  EXPECT_EQ(engine::Time::time(), gameTime);
  EXPECT_NEAR(engine::Time::unscaledTime() - realTime, 0.05f, 1e-4f);
  EXPECT_EQ(Scale(), 1);  // an ordinary kill has no slow motion
  Frames(1);
  EXPECT_NEAR(engine::Time::time() - gameTime, 1.0f / kSecond, 1e-4f);
  EXPECT_EQ(feel.pushIn(), 0);
}

TEST_F(GameFeelTest, SlowMotionStretchesScaledWaitsAndPhysicsButNotRealtimeWaits) {
  GameFeel& feel = MakeFeel();
  auto* clocks = world().CreateObject("Clocks")->AddComponent<Clocks>();
  Frames(2);
  const int64_t start = engine::Time::frameCount();
  clocks->Begin(1.0f);
  clocks->fixedSteps = 0;
  feel.Kill(/*final=*/true);
  Frames(3);
  EXPECT_TRUE(feel.slowMotion());
  EXPECT_FLOAT_EQ(Scale(), 0.3f);
  Frames(15);
  EXPECT_GT(feel.pushIn(), 0);
  EXPECT_GT(impulse->positionOffset.z, 0);  // in along the view
  Frames(18);  // 0.6 s after the kill
  EXPECT_FALSE(feel.slowMotion());
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(feel.pushIn(), 0);
  // 0.55 s at 0.3 after the 50 ms stop: 0.165 s of game time, about 8 physics steps
  // where 30 would run at full speed.
  EXPECT_GE(clocks->fixedSteps, 7);
  EXPECT_LE(clocks->fixedSteps, 9);
  Frames(2 * kSecond);
  EXPECT_EQ(clocks->realDone - start, kSecond);
  // The scaled second: 0.165 s in slow motion, the remaining 0.835 s after it.
  EXPECT_GE(clocks->scaledDone - start, 36 + 50);
  EXPECT_LE(clocks->scaledDone - start, 36 + 52);
  EXPECT_GT(clocks->scaledDone, clocks->realDone + 20);
}

TEST_F(GameFeelTest, KillsDuringSlowMotionNeitherDeepenNorProlongIt) {
  GameFeel& feel = MakeFeel();
  Frames(2);
  feel.Kill(true);
  int slowFrames = 0, lastSlowFrame = -1;
  // A final kill every tenth of a second for a second.
  for (int frame = 0; frame < kSecond; ++frame) {
    if (frame % 6 == 5) feel.Kill(true);
    Frames(1);
    const float s = Scale();
    EXPECT_TRUE(s == 0 || s == 1 || std::abs(s - 0.3f) < 1e-6f) << "frame " << frame << ": " << s;
    if (std::abs(s - 0.3f) < 1e-6f) {
      ++slowFrames;
      lastSlowFrame = frame;
    }
    EXPECT_LE(feel.pushIn(), feel.pushInDistance + 1e-5f);
  }
  // The slow motion keeps the end the first kill gave it, and none follows at once.
  EXPECT_GT(slowFrames, 0);
  EXPECT_LT(lastSlowFrame, 36);
  EXPECT_FALSE(feel.slowMotion());
  // Once the cool-down is over, a final kill slows the game again.
  Frames(kSecond / 2);
  feel.Kill(true);
  EXPECT_TRUE(feel.slowMotion());
}

TEST_F(GameFeelTest, APauseComposesWithTheFeelAndHoldsIt) {
  GameFeel& feel = MakeFeel();
  Frames(2);
  GameTimeScale::Set(TimeScaleFactor::Designer, 0.5f);
  feel.Kill(true);
  Frames(4);
  EXPECT_FLOAT_EQ(Scale(), 0.5f * 0.3f);
  engine::Time::SetPaused(true);
  const float gameTime = engine::Time::time();
  Frames(2 * kSecond);  // far past the slow motion's real length
  EXPECT_EQ(engine::Time::time(), gameTime);
  EXPECT_TRUE(feel.slowMotion());  // it waited for the game
  engine::Time::SetPaused(false);
  EXPECT_FLOAT_EQ(Scale(), 0.5f * 0.3f);
  Frames(kSecond);
  EXPECT_FLOAT_EQ(Scale(), 0.5f);  // the designer's factor outlives the slow motion
  // A scale written past the factors is the designer's new wish.
  engine::Time::SetTimeScale(2);
  feel.Kill(false);
  Frames(3);
  EXPECT_FLOAT_EQ(Scale(), 2);
  EXPECT_FLOAT_EQ(GameTimeScale::Get(TimeScaleFactor::Designer), 2);
}

TEST_F(GameFeelTest, ReduceMotionMeansNoStopsSlowMotionKicksOrPushes) {
  GameFeel& feel = MakeFeel();
  Frames(2);
  // Turned on in the middle of a slow motion, it ends at once.
  feel.Kill(true);
  feel.Kick(1);
  Frames(6);
  ASSERT_TRUE(feel.slowMotion());
  PlayerSettings::Current().reduceMotion = true;
  Frames(1);
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(impulse->positionOffset, Vector3::zero());
  EXPECT_EQ(impulse->rotationOffset, Vector3::zero());
  // And nothing new starts.
  const float gameTime = engine::Time::time();
  feel.Kill(true);
  feel.Kick(2);
  Frames(6);
  EXPECT_EQ(Scale(), 1);
  EXPECT_NEAR(engine::Time::time() - gameTime, 6.0f / kSecond, 1e-4f);
  EXPECT_EQ(feel.kick(), 0);
  EXPECT_EQ(impulse->positionOffset, Vector3::zero());
}

TEST_F(GameFeelTest, KicksScaleWithTheShotPileUpToTheirCapAndFadeInRealTime) {
  GameFeel& feel = MakeFeel();
  Frames(2);
  feel.Kick(0.3f);
  Frames(1);
  const float pistolBack = -impulse->positionOffset.z;
  EXPECT_GT(pistolBack, 0);
  EXPECT_LT(impulse->rotationOffset.x, 0);  // pitched up
  Frames(kSecond);
  EXPECT_EQ(feel.kick(), 0);
  feel.Kick(1.5f);
  Frames(1);
  EXPECT_NEAR(-impulse->positionOffset.z / pistolBack, 5, 1e-3);  // a bazooka kicks five pistols
  for (int i = 0; i < 20; ++i) feel.Kick(1.5f);
  EXPECT_EQ(feel.kick(), feel.kickMax);
  // Frozen game time does not hold a kick: it fades by the real clock.
  engine::Time::SetPaused(true);
  Frames(kSecond / 2);
  EXPECT_EQ(feel.kick(), 0);
}

TEST_F(GameFeelTest, TheFeelGoesWithItsSceneAndGivesTimeBack) {
  GameFeel& feel = MakeFeel();
  Frames(2);
  feel.Kill(true);
  Frames(5);
  ASSERT_FLOAT_EQ(Scale(), 0.3f);
  engine::Destroy(&feel.gameObject());
  Frames(1);
  EXPECT_EQ(Scale(), 1);
}

// --- the hit flash ------------------------------------------------------------------------

class HitFlashTest : public GameFeelTest {
 protected:
  /// A live object with one renderer of the given slots' materials.
  MeshRenderer& Piece(const char* name, std::vector<std::shared_ptr<const Material>> materials) {
    GameObject* o = world().CreateObject(name);
    auto* r = o->AddComponent<MeshRenderer>();
    for (size_t i = 0; i < materials.size(); ++i) r->SetMaterial(static_cast<int>(i), materials[i]);
    return *r;
  }
  static std::shared_ptr<const Material> Lit(bool withEmission) {
    auto m = std::make_shared<Material>(engine::ShaderKind::Lit, "Skin");
    m->SetColor(Material::BaseColor, {0.9f, 0.7f, 0.6f, 1});
    if (withEmission) m->SetColor(Material::EmissionColor, {0.2f, 0.1f, 0, 1});
    return m;
  }
};

TEST_F(HitFlashTest, AFlashEndsWithTheExactEmissionAndLeavesPaintAlone) {
  MakeFeel();
  HitFlash& flash = *HitFlash::Instance();
  auto paint = std::make_shared<engine::Texture>(engine::Texture::Solid(Color::red(), 4, 4));
  MeshRenderer& glowing = Piece("Glowing", {Lit(true)});
  MeshRenderer& plain = Piece("Plain", {Lit(false), nullptr, Lit(true)});  // slot 1 draws nothing
  plain.material(0).SetTexture(Material::BaseMap, paint);  // painted, as meshpaint does
  Frames(1);

  flash.Flash(glowing);
  flash.Flash(plain);
  EXPECT_EQ(flash.flashingCount(), 3u);
  EXPECT_FALSE(plain.hasInstance(1));  // and still draws nothing
  for (MeshRenderer* r : {&glowing, &plain})
    EXPECT_EQ(r->material(0).GetColor(Material::EmissionColor), flash.flashColor) << r->gameObject().name;
  Frames(3);
  flash.Flash(plain);  // hit again mid-flash: it lasts longer, and white is not its colour
  Frames(3);
  EXPECT_FALSE(glowing.material(0).GetColor(Material::EmissionColor) == flash.flashColor);
  EXPECT_EQ(plain.material(0).GetColor(Material::EmissionColor), flash.flashColor);
  Frames(3);
  EXPECT_EQ(flash.flashingCount(), 0u);
  EXPECT_EQ(glowing.material(0).GetColor(Material::EmissionColor), (Color{0.2f, 0.1f, 0, 1}));
  EXPECT_FALSE(plain.material(0).HasProperty(Material::EmissionColor));  // none, as before
  EXPECT_EQ(plain.material(2).GetColor(Material::EmissionColor), (Color{0.2f, 0.1f, 0, 1}));
  EXPECT_FALSE(plain.hasInstance(1));
  EXPECT_EQ(plain.material(0).GetTexture(Material::BaseMap), paint);
  EXPECT_EQ(plain.material(0).GetColor(Material::BaseColor), (Color{0.9f, 0.7f, 0.6f, 1}));
}

TEST_F(HitFlashTest, ALimbFlashesThroughItsRelayAndADeadLookIsNotUndone) {
  MakeFeel();
  HitFlash& flash = *HitFlash::Instance();
  MeshRenderer& torso = Piece("Torso", {Lit(false)});
  MeshRenderer& hidden = Piece("HiddenTorso", {Lit(false)});
  hidden.gameObject().SetActive(false);  // a body model not shown
  GameObject* limb = world().CreateObject("Spine");
  limb->AddComponent<packages::PaintRelay>()->targets = {&torso.gameObject(), &hidden.gameObject()};
  Frames(1);
  flash.Flash(*limb);
  EXPECT_EQ(flash.flashingCount(), 1u);
  EXPECT_TRUE(torso.material(0).HasProperty(Material::EmissionColor));
  EXPECT_FALSE(hidden.hasInstance(0));
  // The enemy dies mid-flash and takes its dead material: the flash's end leaves it be.
  auto dead = Lit(true);
  torso.SetMaterial(0, dead);
  Frames(6);
  EXPECT_EQ(flash.flashingCount(), 0u);
  EXPECT_FALSE(torso.hasInstance(0));
  EXPECT_EQ(torso.sharedMaterial(0), dead);
}

// --- headshots, through the game manager's messages ------------------------------------------

/// An animator controller whose one state is the messages' "Show".
std::shared_ptr<engine::AnimatorController> ShowController() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "Message";
  controller->layers.emplace_back();
  controller->layers[0].states.emplace_back();
  controller->layers[0].states[0].name = UIGameMessage::kShowState;
  return controller;
}

class HeadshotTest : public GameFeelTest {
 protected:
  void SetUp() override {
    GameFeelTest::SetUp();
    // Scene "L0": a two-stop route held by one enemy with a head, the UI with its messages
    // and the camera rig with the feel.
    world().SetSceneLoader([this](engine::World& w, const std::string&)
                               -> engine::Result<std::vector<GameObject*>, engine::LoadErrors> {
      game_testing::LevelBuilder b(w);
      b.AddWaypoint({0, 0, 0});
      game::Waypoint* stop = b.AddWaypoint({0, 0, 3});
      GameObject* enemyObj = w.CreateDormantObject("Enemy", b.Group("Enemies"));
      enemyObj->transform().SetPosition({0, 0, 30});  // out of reach: it stands still
      auto* enemy = enemyObj->AddComponent<Enemy>();
      GameObject* head = w.CreateDormantObject("Head", &enemyObj->transform());
      head->SetLayer(TagManager::LayerEnemyBodyCollider);
      head->transform().SetLocalPosition({0, 1.6f, 0});
      head->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
      head->AddComponent<EnemyBodyPart>()->bodyPartType = EnemyBodyPartType::Head;
      head->AddComponent<MeshRenderer>()->SetMaterial(0, std::make_shared<Material>(engine::ShaderKind::Lit));
      stop->enemies.emplace_back(enemy);

      game_testing::Ui ui = game_testing::BuildUi(w);
      GameObject* messagesObj = w.CreateDormantObject("Messages", &ui.controller->screenGame->transform());
      auto* messages = messagesObj->AddComponent<UIGameMessage>();
      for (int i = 0; i <= static_cast<int>(UIGameMessageType::Headshot); ++i) {
        GameObject* m = w.CreateDormantObject("Message" + std::to_string(i), &messagesObj->transform());
        m->AddComponent<engine::Animator>()->controller = ShowController();
        messages->messageAnimators.emplace_back(m->GetComponent<engine::Animator>());
        messages->messageViews.emplace_back(m->AddComponent<engine::Text>());
      }
      ui.controller->screenGame->gameMessage = messages;

      GameObject* rig = w.CreateDormantObject("Follow Camera");
      rig->AddComponent<packages::VirtualCameraImpulse>();
      rig->AddComponent<GameFeel>();
      rig->AddComponent<HitFlash>();
      return std::vector<GameObject*>{b.root, ui.root, rig};
    });
    game_testing::MakePrefabs(world());
    GameObject* o = world().CreateDormantObject("GameManager");
    manager = o->AddComponent<GameManager>();
    manager->levels.push_back({"L0", SceneLevelType::Nothing});
    world().MakeLive(*o);
    Frames(2);
    manager->uiController->StartLevel();
    Frames(1);
  }

  /// A gun 10 units before the enemy's head, firing bulletsPerShot bullets of damage each.
  Weapon& Gun(int bulletsPerShot, float damage) {
    GameObject* b = world().CreateDormantObject("Bullet");
    b->SetLayer(TagManager::LayerBullet);
    b->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    b->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    auto* bullet = b->AddComponent<Bullet>();
    bullet->speed = 60;
    bullet->damage = damage;
    GameObject* w = world().CreateDormantObject("Gun");
    w->transform().SetPosition({0, 1.6f, 20});
    GameObject* model = world().CreateDormantObject("Model", &w->transform());
    world().CreateDormantObject("ShootingPoint", &model->transform());
    auto* weapon = w->AddComponent<Weapon>();
    weapon->prefabBullet = b;
    weapon->bulletsPerShot = bulletsPerShot;
    world().MakeLive(*w);
    return *weapon;
  }
  Enemy& TheEnemy() { return *world().Find("Level/LevelCore/Enemies/Enemy")->GetComponent<Enemy>(); }
  UIGameMessage& Messages() { return *manager->uiController->screenGame->gameMessage; }
  bool Shown(UIGameMessageType type) {
    return Messages().messageAnimators[static_cast<size_t>(type)]->gameObject().activeSelf();
  }

  GameManager* manager = nullptr;
};

TEST_F(HeadshotTest, AKillingHeadshotShowsItsNoticeOnceBesideTheKillMessage) {
  int headshots = 0;
  GameFeel& feel = *GameFeel::Instance();
  feel.OnHeadshot.AddListener([&] { ++headshots; });
  Enemy& enemy = TheEnemy();
  const Vector3 head = enemy.transform().position() + Vector3{0, 1.6f, 0};

  // A hit that does not kill: a flash, no headshot.
  Weapon& pistol = Gun(1, 40);
  ASSERT_TRUE(pistol.Shoot(head));
  ASSERT_TRUE(FramesUntil([&] { return enemy.Health < 100; }, kSecond));
  EXPECT_GT(HitFlash::Instance()->flashingCount(), 0u);
  EXPECT_EQ(headshots, 0);
  EXPECT_FALSE(Shown(UIGameMessageType::Headshot));

  // Three pellets through the head together: the first kills, the others strike a dying man.
  Weapon& shotgun = Gun(3, 100);
  ASSERT_TRUE(shotgun.Shoot(head));
  ASSERT_TRUE(FramesUntil([&] { return enemy.state == EnemyState::Die; }, kSecond));
  EXPECT_TRUE(feel.slowMotion());  // the last kill of the stop and of the level
  Frames(kSecond / 2);
  EXPECT_EQ(headshots, 1);
  EXPECT_TRUE(Shown(UIGameMessageType::Headshot));
  EXPECT_EQ(Messages().messageViews[static_cast<size_t>(UIGameMessageType::Headshot)]->text, "Headshot");
  EXPECT_TRUE(Shown(UIGameMessageType::Type1));  // "First Kill" beside it
  EXPECT_EQ(manager->gameLevel->EnemiesKilled(), 1);

  // Shooting the corpse in the head is no headshot.
  shotgun.shootCooldownCurrent = 0;
  ASSERT_TRUE(shotgun.Shoot(head));
  Frames(kSecond);
  EXPECT_EQ(headshots, 1);
}

// --- the outcome ----------------------------------------------------------------------------

/// Kills the level's enemies one after another at fixed moments of game time.
class ScheduledKills : public engine::Component {
 public:
  std::vector<Enemy*> enemies;  // non-owning: they live in the same test scene
  std::vector<float> at;        // game seconds after Start
  void Start() override { StartRoutine(Run()); }

 private:
  engine::Routine Run() {
    float elapsed = 0;
    for (size_t i = 0; i < enemies.size(); ++i) {
      co_await engine::WaitForSeconds(at[i] - elapsed);
      elapsed = at[i];
      enemies[i]->GetHit(nullptr, Vector3::forward(), 1000, 0);
    }
  }
};

struct Outcome {
  int kills = 0;
  bool won = false;
  float gameSeconds = 0, realSeconds = 0;
};

/// A route of three stops held by two, one and two enemies; the enemies die on a schedule
/// of game time, and the run lasts until the win (or 30 real seconds).
Outcome PlayScheduledLevel(bool reduceMotion) {
  PlayerSettings::Current().reduceMotion = reduceMotion;
  engine::World w(3);
  game_testing::MakePrefabs(w);
  game_testing::LevelBuilder b(w);
  b.AddWaypoint({0, 0, 0});
  game::Waypoint* stops[] = {b.AddWaypoint({0, 0, 4}), b.AddWaypoint({0, 0, 8}), b.AddWaypoint({0, 0, 12})};
  const int holders[] = {0, 0, 1, 2, 2};
  auto* killer = w.CreateDormantObject("Killer")->AddComponent<ScheduledKills>();
  for (int i = 0; i < 5; ++i) {
    GameObject* o = w.CreateDormantObject("Enemy" + std::to_string(i), b.Group("Enemies"));
    o->transform().SetPosition({50, 0, 0});  // far away: they stand still
    auto* e = o->AddComponent<Enemy>();
    stops[holders[i]]->enemies.emplace_back(e);
    killer->enemies.push_back(e);
    killer->at.push_back(0.5f + 0.8f * i);
  }
  GameObject* rig = w.CreateDormantObject("Follow Camera");
  rig->AddComponent<packages::VirtualCameraImpulse>();
  auto* feel = rig->AddComponent<GameFeel>();
  GameLevel& level = b.Live();
  w.MakeLive(*rig);
  bool won = false;
  level.OnWin.AddListener([&] { won = true; });
  w.Step(1.0 / 60);
  level.StartLevel();
  feel->Watch(level.enemies, *level.waypoints);
  w.MakeLive(killer->gameObject());
  for (int frame = 0; frame < 30 * kSecond && !won; ++frame) w.Step(1.0 / 60);
  PlayerSettings::Current().reduceMotion = false;
  return {level.EnemiesKilled(), won, engine::Time::time(), engine::Time::unscaledTime()};
}

TEST_F(GameFeelTest, TheFeelChangesHowFastALevelPlaysNeverHowItEnds) {
  const Outcome plain = PlayScheduledLevel(/*reduceMotion=*/true);
  const Outcome felt = PlayScheduledLevel(/*reduceMotion=*/false);
  ASSERT_TRUE(plain.won);
  EXPECT_TRUE(felt.won);
  EXPECT_EQ(plain.kills, 5);
  EXPECT_EQ(felt.kills, plain.kills);
  // The same moment of game time ends both; the felt one took longer to watch: five
  // stops and three slow motions.
  EXPECT_NEAR(felt.gameSeconds, plain.gameSeconds, 2.0f / kSecond);
  EXPECT_GT(felt.realSeconds - plain.realSeconds, 5 * 0.05f + 3 * 0.3f);
}

}  // namespace
