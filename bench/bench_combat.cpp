// What a combat frame costs: the game's components and physics layer against raw Bullet
// stepping the same bodies.
//
// Scene: a ground box on the Ground layer; 100 ragdoll enemies (templates/enemies/Ragdoll: a
// kinematic root capsule, an animated skeleton, eleven dynamic limbs joined by ten
// CharacterJoints, body models following the limbs) in a jittered 10 × 10 grid 2 m apart,
// idling (no player to chase); 200 bullets in flight, made from the four bullet templates and
// fired from a ring of spots around the crowd at random points of it. Hits splash paint on
// the enemies' body models as in a level (the paint explosion and splash templates are set).
// Bullets that hit or expire are replaced after every frame, as a player would keep firing.
// Enemies are given more health than any burst takes, so that the crowd keeps standing and
// every measured second looks alike.
//
//   game   World::Step at 60 fps (1/60 s frames, 0.02 s physics step): the enemies' state
//          machines, animators, ragdoll controllers, limb lift and body models following
//          the limbs, the bullets' look-ahead rays and
//          lifetimes, impact effects, transform sync, the Bullet step, pose write-back and
//          contact events; plus the refill of the bullets. 60 frames (1 s).
//   raw    a plain btDiscreteDynamicsWorld with the same rigid bodies (shapes, masses, poses,
//          layer filters) and the same joints as btGeneric6DofSpring2Constraint (the same
//          frames, limits and springs), copied from a freshly built game scene, stepped 50
//          times at 0.02 s (the same simulated second), with the pair filter and box updates
//          a careful Bullet program would choose (bench::RawWorld). It does the least any
//          Bullet program needs to keep the same picture: limbs never sleep and are pulled
//          towards their standing pose by a velocity change, the lift is folded into their
//          gravity, and a bullet is launched again when it has hit something or outlived its
//          lifetime.
//
// One benchmark, BM_CombatFrame: each iteration runs a second of both, back to back; its time
// is the game's, its counters the raw second (bullet_ms) and the ratio of the two (the CPU
// column counts both sides).
//
// Headline lines (besides Google Benchmark's table):
//   ratio combat_frame_vs_bullet <v>   game second / raw Bullet second, median over the
//                                      repetitions (aim: <= 1.2)
//   count combat_bodies <n>            rigid bodies in the scene (roots, limbs, bullets)
//   count combat_joints <n>            joints in the scene
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HeadlineRecorder.h"
#include "InTurns.h"
#include "RawBulletCopy.h"
#include "app/RegisterGame.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RegisterRender.h"
#include "packages/meshpaint/RegisterMeshpaint.h"
#include "packages/ragdoll/RagdollController.h"
#include "packages/ragdoll/RegisterRagdoll.h"
#include "weapons/Bullet.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kEnemyRows = 10, kEnemyColumns = 10;
constexpr float kEnemySpacing = 2.0f;  // m
constexpr int kBulletsInFlight = 200;
constexpr float kRingRadius = 16.0f;   // m from the crowd's centre to the firing spots
constexpr float kMuzzleHeight = 1.3f;  // m
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerIteration = 60;
constexpr float kStep = 0.02f;
constexpr int kStepsPerIteration = 50;  // the same simulated second
constexpr int kWarmUpFrames = 60;
const char* const kBulletTemplates[] = {"bullets/PistolBullet", "bullets/MinigunBullet", "bullets/Pellet",
                                        "bullets/Rocket"};

// --- shared layout ---------------------------------------------------------------------------

struct Placement {
  Vector3 position;
  Quaternion rotation;
};

std::vector<Placement> Crowd() {
  RandomSource rnd(11);
  std::vector<Placement> out;
  for (int r = 0; r < kEnemyRows; ++r)
    for (int c = 0; c < kEnemyColumns; ++c) {
      Vector3 p{(c - (kEnemyColumns - 1) * 0.5f) * kEnemySpacing + rnd.Range(-0.3f, 0.3f), 0,
                (r - (kEnemyRows - 1) * 0.5f) * kEnemySpacing + rnd.Range(-0.3f, 0.3f)};
      out.push_back({p, Quaternion::Euler(0, rnd.Range(0.0f, 360.0f), 0)});
    }
  return out;
}

/// Where the next shot starts and where it flies, both m in the world: from a random spot on
/// the ring at muzzle height towards a random point of the crowd's body height.
struct Shot {
  Vector3 from, direction;
};

class Gunner {
 public:
  explicit Gunner(uint64_t seed) : rnd_(seed) {}
  Shot Next() {
    float angle = rnd_.Range(0.0f, 2.0f * 3.14159265f);
    Vector3 from{std::cos(angle) * kRingRadius, kMuzzleHeight, std::sin(angle) * kRingRadius};
    float half = kEnemyColumns * kEnemySpacing * 0.5f;
    Vector3 at{rnd_.Range(-half, half), rnd_.Range(0.3f, 1.7f), rnd_.Range(-half, half)};
    return {from, (at - from).normalized()};
  }

 private:
  RandomSource rnd_;
};

// --- the game side ------------------------------------------------------------------------------

struct GameScene {
  GameScene() : loader(world, DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data")) {
    if (auto settings = loader.LoadProjectSettings(); !settings) Fail("project settings", settings.error());
    auto enemy = loader.GetTemplate("enemies/Ragdoll");
    if (!enemy) Fail("enemies/Ragdoll", enemy.error());
    GameObject* enemyTemplate = *enemy;
    for (const char* name : kBulletTemplates) {
      auto t = loader.GetTemplate(name);
      if (!t) Fail(name, t.error());
      bulletTemplates.push_back(*t);
    }
    SetUpPaintTemplates();
    GameObject* ground = world.CreateObject("Ground");
    ground->SetTag("Ground");
    ground->SetLayer(game::TagManager::LayerGround);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({120, 1, 120});

    for (const Placement& p : Crowd()) {
      GameObject* e = Instantiate(*enemyTemplate, p.position, p.rotation);
      // A burst must not end the scene: the crowd stays standing however often it is hit.
      e->GetComponent<game::EnemyRagdoll>()->Health = 1e9f;
      enemies.emplace_back(e);
    }
    Refill();
  }
  [[noreturn]] static void Fail(const char* what, const LoadErrors& errors) {
    std::fprintf(stderr, "bench_combat: cannot load %s: %s\n", what, errors.empty() ? "?" : errors.front().ToString().c_str());
    std::exit(1);
  }

  /// The templates a limb's paint trigger spawns, as the level's start scene gives them.
  void SetUpPaintTemplates() {
    auto explosion = loader.GetTemplate("paint/PaintExplosionSphere");
    if (!explosion) Fail("paint/PaintExplosionSphere", explosion.error());
    auto splash = loader.GetTemplate("paint/PaintSplash");
    if (!splash) Fail("paint/PaintSplash", splash.error());
    auto* prefabs = world.CreateObject("PrefabManager")->AddComponent<game::PrefabManager>();
    prefabs->prefabPaintExplosionSphere = *explosion;
    prefabs->prefabParticlePaintExplosion = *splash;
  }

  /// Keeps kBulletsInFlight bullets alive: the ones that hit or expired are replaced.
  void Refill() {
    std::erase_if(bullets, [](const Ref<GameObject>& b) { return !b || b->destroyRequested(); });
    while (bullets.size() < kBulletsInFlight) {
      Shot s = gunner.Next();
      const GameObject& t = *bulletTemplates[nextTemplate++ % bulletTemplates.size()];
      GameObject* b = Instantiate(t, s.from, Quaternion::identity());
      b->GetComponent<game::Bullet>()->SetDirection(s.direction);
      bullets.emplace_back(b);
    }
  }

  void Frame() {
    world.Step(kFrame);
    Refill();
  }

  World world{7};
  DataLoader loader;  // after the world: its templates live in it
  std::vector<GameObject*> bulletTemplates;
  std::vector<Ref<GameObject>> enemies;
  std::vector<Ref<GameObject>> bullets;
  Gunner gunner{3};
  size_t nextTemplate = 0;
};

// --- the raw Bullet side -------------------------------------------------------------------------

using bench::Bt;

struct RawScene {
  /// A limb pulled towards its standing pose.
  struct Pin {
    btRigidBody* body;
    btVector3 restCom;  // where the standing pose puts the centre of mass
    float share;        // of the gap to restCom closed per step
  };
  struct Shell {
    btRigidBody* body;
    float speed, lifetime, age;
    btVector3 launch;
  };

  explicit RawScene(const GameScene& scene) {
    bench::Filter ground = bench::Filter::OfLayer(game::TagManager::LayerGround);
    raw.AddStaticBox(btVector3(60, 0.5f, 60), btVector3(0, -0.5f, 0), &ground);

    std::map<const Rigidbody*, btRigidBody*> made;
    for (const Ref<GameObject>& e : scene.enemies) {
      // The controller's weights as the game would apply them to a standing enemy.
      const auto& controller = *e->GetComponent<packages::RagdollController>();
      float pin = controller.pinWeight(), muscle = controller.muscleWeight();
      std::vector<Rigidbody*> bodies;
      e->GetComponentsInChildren(bodies);
      for (Rigidbody* rb : bodies) made[rb] = AddLimbOrRoot(*rb, 0.5f * pin * pin * pin);
      std::vector<CharacterJoint*> joints;
      e->GetComponentsInChildren(joints);
      for (CharacterJoint* j : joints)
        raw.Join(*j, *made.at(j->connectedBody.get()), *made.at(j->GetComponent<Rigidbody>()), muscle);
    }
    for (int i = 0; i < kBulletsInFlight; ++i) {
      const GameObject& t = *scene.bulletTemplates[i % scene.bulletTemplates.size()];
      const auto* sphere = t.GetComponent<SphereCollider>();
      shellShapes.push_back(std::make_unique<btSphereShape>(sphere->radius()));
      btSphereShape& shape = *shellShapes.back();
      float mass = t.GetComponent<Rigidbody>()->mass();
      btVector3 inertia;
      shape.calculateLocalInertia(mass, inertia);
      auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &shape, inertia));
      b->setGravity(btVector3(0, 0, 0));
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      int layer = game::TagManager::LayerBullet;
      raw.dynamics.addRigidBody(b.get(), 1 << layer, static_cast<int>(LayerMask::CollisionMaskOf(layer)));
      const auto* bullet = t.GetComponent<game::Bullet>();
      shells.push_back({b.get(), bullet->speed, bullet->lifetime, 0, {}});
      Launch(shells.back());
      raw.bodies.push_back(std::move(b));
    }
  }

  /// A copy of one of an enemy's bodies; a limb also gets the lift folded into its gravity
  /// and the pin of the given share.
  btRigidBody* AddLimbOrRoot(const Rigidbody& rb, float pinShare) {
    btRigidBody* b = raw.AddCopyOf(rb, kStep);
    if (rb.isKinematic()) return b;
    pins.push_back({b, b->getCenterOfMassPosition(), pinShare});
    b->setGravity(btVector3(0, -9.81f + game::EnemyRagdoll::kLimbLift, 0));
    return b;
  }

  void Launch(Shell& s) {
    Shot shot = gunner.Next();
    s.launch = Bt(shot.direction) * s.speed;
    s.age = 0;
    s.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(shot.from)));
    s.body->setLinearVelocity(s.launch);
    s.body->setAngularVelocity(btVector3(0, 0, 0));
    s.body->activate(true);
  }

  void Step() {
    // The pin: a share of the gap to the standing pose each step.
    for (const Pin& p : pins) {
      btRigidBody& body = *p.body;
      btVector3 v = body.getLinearVelocity();
      body.setLinearVelocity(v + ((p.restCom - body.getCenterOfMassPosition()) / kStep - v) * p.share);
    }
    for (Shell& s : shells) {
      s.age += kStep;
      if (s.age > s.lifetime || (s.body->getLinearVelocity() - s.launch).length2() > 1) Launch(s);
    }
    raw.dynamics.stepSimulation(kStep, 0, kStep);
  }

  std::vector<std::unique_ptr<btSphereShape>> shellShapes;  // before raw: they outlive its bodies
  bench::RawWorld raw;
  std::vector<Pin> pins;
  std::vector<Shell> shells;
  Gunner gunner{3};
};

size_t gBodies = 0, gJoints = 0;

/// The scale of the scene for the headline: its rigid bodies (bullets too) and its joints.
void CountScene(const GameScene& scene) {
  std::vector<Rigidbody*> bodies;
  std::vector<CharacterJoint*> joints;
  for (const Ref<GameObject>& e : scene.enemies) {
    e->GetComponentsInChildren(bodies);
    e->GetComponentsInChildren(joints);
  }
  gBodies = bodies.size() + scene.bullets.size();
  gJoints = joints.size();
}

// --- benchmark --------------------------------------------------------------------------------

/// Both scenes, built on first use and kept across repetitions: the raw one is copied from the
/// game one once all its Awakes and Starts have run, then each is warmed up on its own.
struct Scenes {
  Scenes() {
    game = std::make_unique<GameScene>();
    game->world.Step(kFrame);
    raw = std::make_unique<RawScene>(*game);
    for (int i = 1; i < kWarmUpFrames; ++i) game->Frame();
    for (int i = 0; i < kStepsPerIteration; ++i) raw->Step();
    CountScene(*game);
  }
  std::unique_ptr<GameScene> game;
  std::unique_ptr<RawScene> raw;
};
std::unique_ptr<Scenes> gScenes;  // reset at the end of main, while the engine is still up

double GameSecond(GameScene& scene) {
  auto start = Clock::now();
  for (int i = 0; i < kFramesPerIteration; ++i) scene.Frame();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double RawSecond(RawScene& scene) {
  auto start = Clock::now();
  for (int i = 0; i < kStepsPerIteration; ++i) scene.Step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One iteration is a simulated second of each side, back to back and in turns (game first,
// then raw first: bench::TimeInTurns). The time is the game's; the raw second and the ratio
// are counters.
void BM_CombatFrame(benchmark::State& state) {
  if (!gScenes) gScenes = std::make_unique<Scenes>();
  bench::TimeInTurns(state, [] { return GameSecond(*gScenes->game); }, [] { return RawSecond(*gScenes->raw); });
}

BENCHMARK(BM_CombatFrame)->UseManualTime()->Iterations(4)->Repetitions(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  packages::RegisterRagdollComponents();
  packages::RegisterMeshpaintComponents();
  game::RegisterGameComponents();
  benchmark::Initialize(&argc, argv);
  HeadlineRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  if (double ratio = recorder.MedianRatio(); ratio > 0) std::printf("ratio combat_frame_vs_bullet %.3f\n", ratio);
  if (gBodies > 0) {
    std::printf("count combat_bodies %zu\n", gBodies);
    std::printf("count combat_joints %zu\n", gJoints);
  }
  gScenes.reset();
  benchmark::Shutdown();
  return 0;
}
