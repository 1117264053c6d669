// Explosions, barrels and breakables: what a blast strikes at once and what it pushes a
// moment later, the chain of "explosively" objects, a collision bomb's threshold, the push
// trigger's layers, mass, falloff and countdown forms, the barrel's fuse, breaking once, and
// bad set-ups that log one line and do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "camera/GameCamera.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "traps/Breakable.h"
#include "traps/CollideExplosion.h"
#include "traps/Explosion.h"
#include "traps/ExplosionTrigger.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"
#include "traps/TriggerBarrelExplosion.h"
#include "traps/TriggerExplosion.h"
#include "traps/ZodoziBarrelTrap.h"
#include "ui/UIScreenEffectPaint.h"
#include "ui/UIScreenEffects.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using game_testing::RecordingTrigger;

/// An enemy that remembers the damage of every whole-body hit it takes.
class CountingEnemy : public Enemy {
 public:
  // One entry per call, in call order, so the size counts how many times a blast struck and not
  // only whether it did.
  std::vector<float> hits;
  void GetHitAllBody(float damage, Vector3 direction, float explosionForce) override {
    // Recorded before the base class handles the hit, which still runs, so the enemy reacts as an
    // ordinary one would.
    hits.push_back(damage);
    Enemy::GetHitAllBody(damage, direction, explosionForce);
  }
};

// Fixture for the blast tests: a camera and a screen-effect object to read shake and splashes
// from, and a log sink that keeps error lines. The helpers build each object dormant, set it up
// fully and only then make it live, so components start with their final values. Time moves only
// through Frames(), so a check placed before the next Frames() call sees what happened inside the
// call itself.
class ExplosionTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The lambda holds this fixture, so the sink must come off in TearDown. Lines below Error are
    // dropped, which lets a test count errors exactly.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Error) errors_.emplace_back(line);
    });
    camera_ = world().CreateObject("Camera")->AddComponent<GameCamera>();
    GameObject* screen = world().CreateDormantObject("ScreenEffects");
    screen_ = screen->AddComponent<UIScreenEffects>();
    // Overlays start switched off, so Splashes() is 0 until an effect turns one on. They are
    // attached before the screen goes live, so they are in place when its component starts.
    for (int i = 0; i < 8; ++i) {
      GameObject* overlay = world().CreateDormantObject("Overlay", &screen->transform());
      overlay->AddComponent<UIScreenEffectPaint>();
      overlay->SetActive(false);
    }
    world().MakeLive(*screen);
  }
  void TearDown() override {
    // Removed first, so that nothing logged while the world is torn down is appended through the
    // fixture.
    engine::Log::RemoveSink(sink_);
    GameTest::TearDown();
  }

  /// A floating body (no gravity) with a sphere collider of radius 0.3 on its own object.
  Rigidbody& Body(const std::string& name, Vector3 position, float mass = 1, int layer = 0) {
    GameObject* o = world().CreateDormantObject(name);
    o->transform().SetPosition(position);
    o->SetLayer(layer);
    auto* body = o->AddComponent<Rigidbody>();
    body->SetMass(mass);
    // Without gravity the body rests until something pushes it, so tests can compare its speed
    // directly with the push it should have received.
    body->SetUseGravity(false);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    world().MakeLive(*o);
    return *body;
  }
  /// An enemy floating at position: a walk collider on its root (tagged "Enemy" like the
  /// shipped ones, without a body part) and `parts` body-part colliders below it.
  CountingEnemy& MakeEnemy(Vector3 position, int parts = 2) {
    GameObject* root = world().CreateDormantObject("Enemy");
    root->transform().SetPosition(position);
    root->SetTag(TagManager::TagEnemy);
    root->SetLayer(TagManager::LayerEnemyWalkCollider);
    root->AddComponent<Rigidbody>()->SetUseGravity(false);
    root->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    auto* enemy = root->AddComponent<CountingEnemy>();
    for (int i = 0; i < parts; ++i) {
      GameObject* part = world().CreateDormantObject("Part" + std::to_string(i), &root->transform());
      // Parts stack upwards at 0.4 per step: with two parts they sit at 0.4 and 0.8 above the
      // root. A test that expects one hit per part collider relies on each of them being in range.
      part->transform().SetLocalPosition({0, 0.4f * static_cast<float>(i + 1), 0});
      part->SetTag(TagManager::TagEnemy);
      part->SetLayer(TagManager::LayerEnemyBodyCollider);
      part->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
      part->AddComponent<EnemyBodyPart>();
    }
    world().MakeLive(*root);
    return *enemy;
  }
  /// A static "explosively" object whose default clip switches on its child "Blast" (an
  /// Explosion), or a clip with nothing in it when blast is false.
  engine::Animation& MakeExplosively(Vector3 position, bool blast) {
    // The object has a collider but no Rigidbody, so a blast can find it but has no body to push.
    // Its place in a chain stays fixed.
    GameObject* o = world().CreateDormantObject("Explosively");
    o->transform().SetPosition(position);
    o->SetTag(TagManager::TagExplosively);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    auto* animation = o->AddComponent<engine::Animation>();
    // With automatic play off, isPlaying() turns true only when something sets the object off,
    // which is what the tests wait for.
    animation->playAutomatically = false;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "test/Detonate";
    if (blast) {
      GameObject* child = world().CreateDormantObject("Blast", &o->transform());
      child->AddComponent<Explosion>();
      // Switched off before the parent goes live, so this second blast waits for the clip instead
      // of going off with the scene.
      child->SetActive(false);
      engine::AnimationCurve on;
      on.path = "Blast";
      on.property = engine::AnimatedProperty::Active;
      on.times = {0};
      // A single key at time 0 with a first component of 1 turns the child on as soon as the clip
      // is sampled. The path must match the child's name.
      on.values = {{1, 0, 0, 0}};
      clip->curves.push_back(on);
    }
    animation->clip = clip;
    world().MakeLive(*o);
    return *animation;
  }
  // Builds an object with one component of type T and runs setUp before it goes live. The returned
  // reference dies with the object, so a test that outlives a self-removing trap takes an
  // engine::Ref to its game object first.
  template <class T>
  T& Spawn(Vector3 position, const std::function<void(T&)>& setUp = {}) {
    GameObject* o = world().CreateDormantObject("Spawned");
    o->transform().SetPosition(position);
    auto* c = o->AddComponent<T>();
    if (setUp) setUp(*c);
    world().MakeLive(*o);
    return *c;
  }
  int Splashes() const {
    int n = 0;
    // Reads each overlay's own active flag, so the count is right whatever the state of its
    // parents.
    for (const auto& p : screen_->paintEffects) n += p->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  static float Speed(const Rigidbody& b) { return b.velocity().magnitude(); }
  /// Frames until cond holds, as seconds (at most 10 s; -1 when it never does).
  template <class Cond>
  float SecondsUntil(Cond cond) {
    // The condition is tested before each step, so one that already holds gives 0. Callers need a
    // lower bound as well as an upper one, since -1 would slip under an upper bound alone.
    for (int i = 0; i <= 600; ++i) {
      if (cond()) return static_cast<float>(i * kFrame);
      Frames(1);
    }
    return -1;
  }

  GameCamera* camera_ = nullptr;
  UIScreenEffects* screen_ = nullptr;
  std::vector<std::string> errors_;
  // Shared by the RecordingTriggers of a test, which append to it through a pointer. Entries read
  // as object name and call, such as "On.Activate".
  std::vector<std::string> log_;
  int sink_ = -1;
};

// The near enemy stands 3 away and the far one 8, on either side of the blast's reach. The player
// is only 2 away, as close as the crate, so distance cannot be what spares it.
TEST_F(ExplosionTest, EnemiesInRadiusAreHitAtOnceAndBodiesPushedAMomentLaterButNeverThePlayer) {
  CountingEnemy& near = MakeEnemy({3, 0, 0});
  CountingEnemy& far = MakeEnemy({8, 0, 0});
  Rigidbody& crate = Body("Crate", {-2, 0, 0});
  // The player's collider sits on an untagged child of its tagged body.
  GameObject* player = world().CreateDormantObject("Player");
  player->SetTag(TagManager::TagPlayer);
  player->transform().SetPosition({0, 0, 2});
  auto* playerBody = player->AddComponent<Rigidbody>();
  playerBody->SetUseGravity(false);
  world().CreateDormantObject("Capsule", &player->transform())->AddComponent<engine::SphereCollider>();
  world().MakeLive(*player);
  Frames(1);

  Spawn<Explosion>({0, 0, 0});
  Frames(1);
  EXPECT_EQ(near.hits, (std::vector<float>{1000, 1000}));  // once per body-part collider in range
  EXPECT_TRUE(far.hits.empty());
  // Three frames at 60 a second have now passed since the blast appeared, right at the end of the
  // 0.05 s wait. Four more frames carry the test clearly past it.
  Frames(2);
  EXPECT_EQ(Speed(crate), 0) << "the push waits 0.05 s";
  EXPECT_EQ(camera_->shakePower, 0);
  Frames(4);
  // The crate lies at x = -2 and the enemy at x = 3, so being pushed away from the origin means
  // opposite signs.
  EXPECT_LT(crate.velocity().x, 0);
  EXPECT_GT(near.rigidBody->velocity().x, 0);
  EXPECT_EQ(far.rigidBody->velocity(), Vector3{});
  EXPECT_EQ(playerBody->velocity(), Vector3{});
  EXPECT_FLOAT_EQ(camera_->shakePower, 5);
  EXPECT_FLOAT_EQ(camera_->shakeDurationBase, 1);
  EXPECT_EQ(Splashes(), 1);
}

TEST_F(ExplosionTest, AnExplosivelyObjectInRangeIsSetOffAfterTheTriggerTime) {
  engine::Animation& nearby = MakeExplosively({2, 0, 0}, false);
  // Tagged and with a collider, but without an Animation to play. The blast has to pass over it
  // and still set off the neighbour.
  GameObject* withoutClip = world().CreateObject("NoClip");
  withoutClip->SetTag(TagManager::TagExplosively);
  withoutClip->AddComponent<engine::SphereCollider>();
  Spawn<Explosion>({0, 0, 0});
  Frames(1);  // the blast's first frame
  const float seconds = SecondsUntil([&] { return nearby.isPlaying(); });
  // The lower bound rejects both an early start and the -1 of a start that never comes. The upper
  // one allows two frames of rounding, about 0.033 s.
  EXPECT_GE(seconds, 0.3f - 1e-4f);
  EXPECT_LE(seconds, 0.3f + 2 * kFrame);
}

// The gaps are 4 from the blast to the first crate, 4.5 to the second and 3.5 to the enemy. The
// enemy is 8 from the first crate, so only the second crate's blast can explain its hit.
TEST_F(ExplosionTest, ExplosivelyObjectsSetEachOtherOffInAChain) {
  // The first blast reaches only the first crate; each crate's own blast reaches the next.
  engine::Animation& first = MakeExplosively({4, 0, 0}, true);
  engine::Animation& second = MakeExplosively({8.5f, 0, 0}, true);
  CountingEnemy& enemy = MakeEnemy({12, 0, 0}, 1);
  Frames(1);
  Spawn<Explosion>({0, 0, 0});
  Frames(1);
  EXPECT_TRUE(enemy.hits.empty());
  EXPECT_GT(SecondsUntil([&] { return first.isPlaying(); }), 0.25f);
  // Counted from the moment the first crate began to play, so each link of the chain must show its
  // own delay.
  EXPECT_GT(SecondsUntil([&] { return second.isPlaying(); }), 0.25f);
  EXPECT_TRUE(enemy.hits.empty()) << "out of reach of the first two blasts";
  // The enemy was unhurt a line earlier, so a hit takes at least one frame. The comparison
  // therefore fails only if the hit never comes.
  EXPECT_GT(SecondsUntil([&] { return !enemy.hits.empty(); }), 0);
  EXPECT_EQ(enemy.hits.front(), 1000);
}

// The contact is handed to the bomb directly, so its speed is exact: 0.4 lies under the threshold
// and 0.5 on it, which must count as enough.
TEST_F(ExplosionTest, ACollisionBombExplodesFromTheTriggerSpeedOn) {
  struct Case {
    float speed;
    bool explodes;
  };
  int i = 0;
  for (const Case c : {Case{0.4f, false}, Case{0.5f, true}}) {
    // Cases lie 100 units apart, so objects left over from one are far outside the reach of the
    // next.
    const Vector3 at{100.0f * static_cast<float>(i++), 0, 0};
    CountingEnemy& enemy = MakeEnemy(at + Vector3{2, 0, 0}, 1);
    Rigidbody& crate = Body("Crate", at + Vector3{-2, 0, 0});
    engine::Animation& explosively = MakeExplosively(at + Vector3{0, 0, 2}, false);
    camera_->shakePower = 0;
    Frames(1);
    auto& bomb = Spawn<CollideExplosion>(at);
    // Taken before the hit, because the bomb may remove itself. The Ref reads null afterwards,
    // where the plain reference would dangle.
    engine::Ref<GameObject> bombObject = &bomb.gameObject();
    engine::Collision hit;
    hit.relativeVelocity = {0, c.speed, 0};
    bomb.OnCollisionEnter(hit);
    // No frame has run since the contact, so the damage must be dealt inside OnCollisionEnter. The
    // push on the crate is checked only after two frames.
    EXPECT_EQ(enemy.hits.size(), c.explodes ? 1u : 0u) << c.speed;
    EXPECT_EQ(explosively.isPlaying(), c.explodes) << "at once, with no delay";
    Frames(2);
    EXPECT_EQ(bombObject.get() == nullptr, c.explodes) << c.speed;
    EXPECT_EQ(Speed(crate) > 0, c.explodes) << c.speed;
    EXPECT_FLOAT_EQ(camera_->shakePower, c.explodes ? 5 : 0);
  }
}

// The floor's top is at y = 0. A box half a unit high centred at 0.25 just rests on it, while one
// centred at 1.5 has 1.25 to fall and lands with real speed.
TEST_F(ExplosionTest, ACollisionBombRestingOnTheFloorStaysAndOneDroppedOnItExplodes) {
  GameObject* floor = world().CreateObject("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
  auto bomb = [&](const char* name, Vector3 at) {
    GameObject* o = world().CreateDormantObject(name);
    o->transform().SetPosition(at);
    o->AddComponent<Rigidbody>();
    o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    // With a radius this small and the bombs 10 apart, the dropped one's blast cannot disturb the
    // resting one.
    o->AddComponent<CollideExplosion>()->_explosionRadius = 0.5f;
    world().MakeLive(*o);
    return engine::Ref<GameObject>(o);
  };
  engine::Ref<GameObject> resting = bomb("Resting", {-5, 0.25f, 0});
  engine::Ref<GameObject> dropped = bomb("Dropped", {5, 1.5f, 0});
  // More than 0.3 s rules out a bomb that goes off as it appears, and also the -1 of one that
  // never does.
  EXPECT_GT(SecondsUntil([&] { return !dropped; }), 0.3f);
  Frames(30);
  EXPECT_TRUE(resting);
}

// With force 1, mass 1 and no falloff, each push adds 1 m/s, so speed counts pushes. An empty list
// reaches both bodies, {9} only the trap one, {9, 9} that one twice, and {9, 10} each once.
TEST_F(ExplosionTest, APushTriggerQueriesItsLayersInOrderAndAListedTwiceLayerPushesTwice) {
  struct Case {
    std::vector<int32_t> layers;
    float onTrapLayer, onTriggerLayer;  // m/s of speed gained
  };
  const Case cases[] = {{{}, 1, 1}, {{9}, 1, 0}, {{9, 9}, 2, 0}, {{9, 10}, 1, 1}};
  int i = 0;
  for (const Case& c : cases) {
    const Vector3 at{100.0f * static_cast<float>(i++), 0, 0};
    // The two bodies differ only in layer and side, so a difference in speed can come only from
    // the layer list.
    Rigidbody& trap = Body("OnTrap", at + Vector3{2, 0, 0}, 1, TagManager::LayerTrap);
    Rigidbody& trigger = Body("OnTrigger", at + Vector3{-2, 0, 0}, 1, TagManager::LayerTrigger);
    Spawn<TriggerExplosion>(at, [&](TriggerExplosion& t) {
      t.force = 1;
      t.reduceWithDistance = false;
      t.layers = c.layers;
    });
    Frames(2);
    EXPECT_NEAR(Speed(trap), c.onTrapLayer, 1e-4) << c.layers.size();
    EXPECT_NEAR(Speed(trigger), c.onTriggerLayer, 1e-4) << c.layers.size();
  }
}

TEST_F(ExplosionTest, TheDirectPushIgnoresMassAsAVelocityChangeAndNotAsAnImpulse) {
  int i = 0;
  // As a velocity change, force 3 gives both bodies 3 m/s. As an impulse it is divided by mass: 3
  // / 1 = 3 for the light body and 3 / 100 = 0.03 for the heavy one.
  for (auto [ignoreMass, heavySpeed] : {std::pair{true, 3.0f}, {false, 0.03f}}) {
    const Vector3 at{100.0f * static_cast<float>(i++), 0, 0};
    Rigidbody& light = Body("Light", at + Vector3{0, 0, 2}, 1);
    Rigidbody& heavy = Body("Heavy", at + Vector3{0, 0, -2}, 100);
    Spawn<TriggerExplosion>(at, [&](TriggerExplosion& t) {
      t.force = 3;
      t.reduceWithDistance = false;
      t.ignoreMass = ignoreMass;
    });
    Frames(2);
    EXPECT_NEAR(light.velocity().z, 3, 1e-4);
    EXPECT_NEAR(heavy.velocity().z, -heavySpeed, 1e-4) << ignoreMass;
  }
}

TEST_F(ExplosionTest, TheFalloffPushShrinksLinearlyToNothingAtTheRadius) {
  Rigidbody& at2 = Body("At2", {2, 0, 0});
  Rigidbody& at6 = Body("At6", {-6, 0, 0});
  Rigidbody& at11 = Body("At11", {0, 0, 11});
  Spawn<TriggerExplosion>({0, 0, 0});  // force 100 over one step, radius 10
  Frames(3);
  // The share left at distance d is 1 - d / 10. At 2 that is 0.8, and 100 * 0.8 over a 0.02 s step
  // gives 1.6 m/s. At 6 it is 0.4, giving 0.8 m/s.
  EXPECT_NEAR(at2.velocity().x, 100 * 0.8f * 0.02f, 1e-3);
  EXPECT_NEAR(at6.velocity().x, -100 * 0.4f * 0.02f, 1e-3);
  EXPECT_EQ(at11.velocity(), Vector3{});
}

// Two seconds are 120 frames. The checks fall at frame 115, before the first push, at 125, after
// it, and at 245, after the second, due at 240. The last wait is long enough for two more pushes
// if Deactivate failed to stop them.
TEST_F(ExplosionTest, AKeptPushTriggerRepeatsEveryTimerSecondsWhileActivated) {
  Rigidbody& body = Body("Body", {1, 0, 0});
  auto& t = Spawn<TriggerExplosion>({0, 0, 0}, [](TriggerExplosion& e) {
    e.force = 1;
    e.reduceWithDistance = false;
    e.destroyAfterExplosion = false;
    e.timerBeforeExplosion = 2;
  });
  Frames(115);
  EXPECT_NEAR(Speed(body), 0, 1e-4);
  Frames(10);
  EXPECT_NEAR(Speed(body), 1, 1e-4);
  Frames(120);
  EXPECT_NEAR(Speed(body), 2, 1e-4);
  t.Deactivate();
  Frames(240);
  EXPECT_NEAR(Speed(body), 2, 1e-4);
}

// Each case counts one of its two seconds, is interrupted and then activated. Pause leaves 1 s to
// go and Deactivate the full 2. Activating a running countdown leaves 1, so a repeated call does
// not restart it.
TEST_F(ExplosionTest, PauseKeepsTheCountdownDeactivateWindsItBackAndActivateNeverPushesInTheCall) {
  struct Case {
    const char* form;
    float timer;
    std::function<void(TriggerExplosion&)> interrupt;  // after a second of counting
    float secondsAfterResume;                         // to the push
  };
  const Case cases[] = {
      {"pause", 2, [](TriggerExplosion& t) { t.Pause(); }, 1},
      {"deactivate", 2, [](TriggerExplosion& t) { t.Deactivate(); }, 2},
      {"activate again", 2, [](TriggerExplosion& t) { t.Activate(); }, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    const Vector3 at{100.0f * static_cast<float>(i++), 0, 0};
    Rigidbody& body = Body("Body", at + Vector3{1, 0, 0});
    auto& t = Spawn<TriggerExplosion>(at, [&](TriggerExplosion& e) {
      e.force = 1;
      e.reduceWithDistance = false;
      // Starts switched off, so the countdown begins at the Activate() call below and the 60
      // frames measure exactly one second of it.
      e.activated = false;
      e.timerBeforeExplosion = c.timer;
    });
    t.Activate();
    Frames(60);
    c.interrupt(t);
    t.Activate();
    const float seconds = SecondsUntil([&] { return Speed(body) > 0; });
    EXPECT_NEAR(seconds, c.secondsAfterResume, 3 * kFrame) << c.form;
  }
  // With no time to count, Activate still leaves the push to a frame's step.
  Rigidbody& body = Body("Body", {-100, 0, 1});
  auto& now = Spawn<TriggerExplosion>({-100, 0, 0}, [](TriggerExplosion& e) {
    e.force = 1;
    e.reduceWithDistance = false;
    e.activated = false;
  });
  engine::Ref<GameObject> nowObject = &now.gameObject();
  now.Activate();
  // Read before any frame runs: a push made inside Activate() would already show here.
  EXPECT_EQ(Speed(body), 0);
  Frames(2);
  EXPECT_NEAR(Speed(body), 1, 1e-4);
  EXPECT_FALSE(nowObject) << "removed after its push";
}

TEST_F(ExplosionTest, ABarrelLitByABulletBlowsUpTwoSecondsAfterTheFirstHit) {
  GameObject* nuke = world().CreateDormantObject("Nuke");
  nuke->SetTag("NukeEffect");
  auto* prefabs = world().CreateDormantObject("Prefabs")->AddComponent<PrefabManager>();
  prefabs->prefabParticleNukeExplosion = nuke;
  world().MakeLive(prefabs->gameObject());
  CountingEnemy& near = MakeEnemy({3, 0, 0});
  CountingEnemy& far = MakeEnemy({7, 0, 0});
  auto trigger = [&](const char* name) {
    auto* t = world().CreateObject(name)->AddComponent<RecordingTrigger>();
    t->log = &log_;
    return t;
  };
  GameObject* sparks = world().CreateDormantObject("Sparks");
  auto& barrel = Spawn<ZodoziBarrelTrap>({0, 0, 0}, [&](ZodoziBarrelTrap& b) {
    // Sparks hang under the barrel and are off before it goes live, so finding them on later
    // proves that the hit lit them.
    sparks->transform().SetParent(&b.transform());
    sparks->SetActive(false);
    b.sparks = sparks;
    b.activateTriggers = {trigger("On")};
    b.deactivateTriggers = {trigger("Off")};
  });
  engine::Ref<GameObject> barrelObject = &barrel.gameObject();
  Rigidbody& bullet = Body("Bullet", {0, 0, -5});
  bullet.gameObject().SetTag(TagManager::TagBullet);
  Rigidbody& crate = Body("Crate", {0, 0, 5});
  Frames(1);

  engine::Collision bump;
  // The contact names the body that struck. The crate has no bullet tag, so this one must leave
  // the barrel unlit.
  bump.rigidbody = &crate;
  barrel.OnCollisionEnter(bump);
  EXPECT_FALSE(barrel.activated) << "only bullets light it";
  engine::Collision shot;
  shot.rigidbody = &bullet;
  barrel.OnCollisionEnter(shot);
  EXPECT_TRUE(sparks->activeSelf());
  Frames(60);
  barrel.OnCollisionEnter(shot);  // a second hit a second later does not restart the fuse
  // Adds the second already run. A fuse restarted by the second hit would give about 3, and a
  // barrel that never blew up would give 1 - 1 = 0, so both fail.
  const float seconds = 1 + SecondsUntil([&] { return !barrelObject; });
  EXPECT_NEAR(seconds, 2, 2 * kFrame);
  // One entry for each trigger although two bullets struck: a lit barrel does not fire its
  // triggers again.
  EXPECT_EQ(log_, (std::vector<std::string>{"On.Activate", "Off.Deactivate"}));
  EXPECT_EQ(near.hits, (std::vector<float>{1000}));  // once, through its walk collider
  EXPECT_TRUE(far.hits.empty());
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("NukeEffect").size(), 1u);
  EXPECT_FLOAT_EQ(camera_->shakePower, 5);
  EXPECT_EQ(Splashes(), 1);
}

// One second is 60 frames, so the trigger is still running at 30 and finished at 65, with its
// counter wound back to the full 1 s. The linked barrel must stay unlit with its own 2 s
// untouched.
TEST_F(ExplosionTest, TheBarrelsTimedTriggerCountsDownAndLeavesTheBarrelAlone) {
  auto& barrel = Spawn<ZodoziBarrelTrap>({0, 0, 0});
  auto& t = Spawn<TriggerBarrelExplosion>({0, 0, 3}, [&](TriggerBarrelExplosion& b) {
    b.timer = 1;
    b.barrel = &barrel.gameObject();
  });
  t.Activate();
  Frames(30);
  EXPECT_TRUE(t.activated);
  Frames(35);
  EXPECT_FALSE(t.activated) << "one shot";
  EXPECT_FLOAT_EQ(t.timerCurrent, 1);
  EXPECT_FALSE(barrel.activated);
  EXPECT_FLOAT_EQ(barrel.timer, 2);
}

// The intact and broken versions are siblings under one shelf, below a trap that counts hits.
// Touch, blast and both together must each end the same way: intact gone, broken shown, one hit
// counted and one trigger call.
TEST_F(ExplosionTest, ABreakableBreaksOnceByTouchOrByExplosionAndShowsItsBrokenVersion) {
  struct Case {
    const char* how;
    bool touch, explosion;
  };
  int i = 0;
  for (const Case c : {Case{"touch", true, false}, Case{"explosion", false, true}, Case{"both", true, true}}) {
    log_.clear();
    const Vector3 at{100.0f * static_cast<float>(i++), 0, 0};
    GameObject* root = world().CreateDormantObject("Trap");
    auto* trap = root->AddComponent<TrapsActivator>();
    // Well above the single hit expected, so the count can be read without the trap reaching its
    // limit.
    trap->hitsToActivate = 5;
    GameObject* shelf = world().CreateDormantObject("Shelf", &root->transform());
    GameObject* broken = world().CreateDormantObject("Broken", &shelf->transform());
    auto* pieces = broken->AddComponent<Rigidbody>();
    pieces->SetUseGravity(false);
    broken->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    broken->SetActive(false);
    GameObject* intact = world().CreateDormantObject("Intact", &shelf->transform());
    intact->SetTag(TagManager::TagBreakable);
    // Two colliders: a blast reaches both, and still breaks it once.
    for (float x : {-0.2f, 0.2f}) {
      auto* collider = intact->AddComponent<engine::SphereCollider>();
      collider->SetTrigger(true);
      collider->SetCenter({x, 0, 0});
    }
    intact->AddComponent<Breakable>()->otherTag = "Coin";
    intact->AddComponent<TrapPart>();
    intact->AddComponent<RecordingTrigger>()->log = &log_;
    // Moved after the children are attached, so the whole set-up travels with the root to its own
    // case position.
    root->transform().SetPosition(at);
    world().MakeLive(*root);
    engine::Ref<GameObject> intactRef = intact;
    Body("Untagged", at + Vector3{0, 0.2f, 0});
    Frames(2);
    ASSERT_TRUE(intactRef) << "a touch of another tag leaves it";
    // The tag is set after the body goes live but before any frame runs, so the first contact
    // already sees it.
    if (c.touch) Body("Coin", at + Vector3{0.2f, 0, 0}).gameObject().SetTag(TagManager::TagCoin);
    // Placed one unit to the left, so a push on the broken pieces shows as positive x.
    if (c.explosion) Spawn<Explosion>(at + Vector3{-1, 0, 0});
    Frames(6);
    EXPECT_FALSE(intactRef) << c.how;
    EXPECT_TRUE(broken->activeSelf()) << c.how;
    EXPECT_EQ(trap->hits, 1) << c.how;
    EXPECT_EQ(log_, (std::vector<std::string>{"Intact.Activate"})) << c.how;
    if (c.explosion) {
      // The pieces were inactive when the blast struck. They can be moving only because the break
      // comes at once and the push later.
      EXPECT_GT(pieces->velocity().x, 0) << "the blast's push finds the broken version";
    }
  }
}

// Each case runs beside an enemy one unit away, which a working blast would hit. It must leave the
// enemy unhurt and log exactly one error naming its component.
TEST_F(ExplosionTest, ABadSetUpLogsOneLineAndDoesNothing) {
  struct Case {
    const char* what;  // named in the log line
    std::function<void(Vector3, CountingEnemy&)> run;
  };
  // Every ordered comparison with NaN is false, so a plain "radius <= 0" test would let it
  // through. It needs a case of its own beside zero.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"Explosion", [this](Vector3 at, CountingEnemy&) {
         Spawn<Explosion>(at, [](Explosion& e) { e._explosionRadius = 0; });
         Frames(5);
       }},
      {"Explosion", [this, nan](Vector3 at, CountingEnemy&) {
         Spawn<Explosion>(at, [nan](Explosion& e) { e._explosionRadius = nan; });
         Frames(5);
       }},
      {"CollideExplosion", [this](Vector3 at, CountingEnemy&) {
         auto& bomb = Spawn<CollideExplosion>(at, [](CollideExplosion& e) { e._explosionRadius = -1; });
         engine::Collision hit;
         hit.relativeVelocity = {0, 5, 0};
         bomb.OnCollisionEnter(hit);
         // A second contact must add no second line, and the bomb must still be there afterwards.
         bomb.OnCollisionEnter(hit);
         engine::Ref<GameObject> o = &bomb.gameObject();
         Frames(2);
         EXPECT_TRUE(o);
       }},
      {"TriggerExplosion", [this](Vector3 at, CountingEnemy& enemy) {
         auto& t = Spawn<TriggerExplosion>(at, [](TriggerExplosion& e) {
           // The first layer is the enemy root's own, so it alone would push the enemy. One bad
           // entry must stop the whole list, not just itself.
           e.layers = {TagManager::LayerEnemyWalkCollider, 40};
           e.destroyAfterExplosion = false;
         });
         Frames(5);
         EXPECT_EQ(enemy.rigidBody->velocity(), Vector3{});
         EXPECT_TRUE(t.isActiveAndEnabled());
       }},
      {"Breakable", [this](Vector3 at, CountingEnemy&) {
         // Without a parent there is no sibling to show as the broken version. Both calls must
         // leave the object in place and log one line between them.
         GameObject* lone = world().CreateDormantObject("Lone");
         lone->transform().SetPosition(at);
         lone->AddComponent<Breakable>()->otherTag = "Coin";
         world().MakeLive(*lone);
         lone->GetComponent<Breakable>()->ActivateBreakable();
         lone->GetComponent<Breakable>()->ActivateBreakable();
         engine::Ref<GameObject> o = lone;
         Frames(2);
         EXPECT_TRUE(o) << "no broken version to show: it stays";
       }},
      {"Breakable", [this](Vector3 at, CountingEnemy&) {
         GameObject* parent = world().CreateDormantObject("Shelf");
         world().CreateDormantObject("Broken", &parent->transform())->SetActive(false);
         world().CreateDormantObject("Intact", &parent->transform())->AddComponent<Breakable>();
         parent->transform().SetPosition(at);
         world().MakeLive(*parent);  // no otherTag: only blasts break it
       }},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Cleared before the enemy is built, so an error from the case's own preparation would be
    // counted too.
    errors_.clear();
    const Vector3 at{100.0f * static_cast<float>(i++), 0, 0};
    CountingEnemy& enemy = MakeEnemy(at + Vector3{1, 0, 0});
    Frames(1);
    c.run(at, enemy);
    EXPECT_TRUE(enemy.hits.empty()) << c.what;
    // Fatal on a mismatch, because the next line reads the first entry and an empty list has none.
    ASSERT_EQ(errors_.size(), 1u) << c.what;
    EXPECT_NE(errors_[0].find(c.what), std::string::npos) << errors_[0];
  }
}

}  // namespace
