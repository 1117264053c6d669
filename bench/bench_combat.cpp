// What a combat frame costs: the game's components and physics layer against raw Bullet
// stepping the same bodies.
//
// Scene: a ground box on the Ground layer; 100 ragdoll enemies (templates/enemies/Ragdoll: a
// kinematic root capsule, an animated skeleton, eleven dynamic limbs joined by ten
// CharacterJoints, body models following the limbs) in a jittered 10 × 10 grid 2 m apart,
// idling (no player to chase); 200 bullets in flight, made from the four bullet templates and
// fired from a ring of spots around the crowd at random points of it.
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
//          times at 0.02 s (the same simulated second). It does the least any Bullet program
//          needs to keep the same picture: limbs never sleep and are pulled towards their
//          standing pose by a velocity change, the lift is folded into their gravity, and a
//          bullet is launched again when it has hit something or outlived its lifetime.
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
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/RegisterGame.h"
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

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
btTransform PoseOf(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }

std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c, float& volume) {
  ColliderShape s = c.BuildShape(c.transform().lossyScale());
  volume = 0;
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      volume = 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
      return std::make_unique<btBoxShape>(Bt(s.halfExtents));
    case ColliderShape::Kind::Sphere:
      volume = 4.18879f * s.radius * s.radius * s.radius;
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule:
      volume = 3.14159265f * s.radius * s.radius * (s.cylinderHeight + 4.0f / 3.0f * s.radius);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, s.cylinderHeight);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, s.cylinderHeight);
      return std::make_unique<btCapsuleShape>(s.radius, s.cylinderHeight);
    default:
      return nullptr;
  }
}

/// Bullet's frame for a joint: x along axis, y along swingAxis made perpendicular.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 swingAxis) {
  btVector3 x = Bt(axis).normalized();
  btVector3 y = Bt(swingAxis);
  y = (y - x * x.dot(y)).normalized();
  btVector3 z = x.cross(y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

/// A body's resistance to turning about axis through pivot (the measure the springs are
/// sized by), kg·m².
float TurningInertia(const btRigidBody& b, const btVector3& axis, const btVector3& pivot) {
  if (b.getInvMass() <= 0) return 0;
  float inverse = (b.getInvInertiaTensorWorld() * axis).length();
  return (inverse > 0 ? 1 / inverse : 0) + (pivot - b.getCenterOfMassPosition()).length2() / b.getInvMass();
}

struct RawScene {
  struct Body {
    std::unique_ptr<btRigidBody> body;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    btVector3 restCom{0, 0, 0};  // where the standing pose puts the centre of mass (limbs)
    float pinShare = 0;          // share of the gap to restCom closed per step (limbs)
    bool limb = false;
  };
  struct Shell {
    btRigidBody* body;
    float speed, lifetime, age;
    btVector3 launch;
  };

  explicit RawScene(const GameScene& scene)
      : dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config), ground(btVector3(60, 0.5f, 60)) {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    groundBody = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &ground));
    groundBody->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    int g = game::TagManager::LayerGround;
    dynamics.addRigidBody(groundBody.get(), 1 << g, static_cast<int>(LayerMask::CollisionMaskOf(g)));

    std::map<const Rigidbody*, btRigidBody*> made;
    for (const Ref<GameObject>& e : scene.enemies) {
      // The controller's weights as the game would apply them to a standing enemy.
      const auto& controller = *e->GetComponent<packages::RagdollController>();
      float pin = controller.pinWeight(), muscle = controller.muscleWeight();
      std::vector<Rigidbody*> bodies;
      e->GetComponentsInChildren(bodies);
      for (Rigidbody* rb : bodies) made[rb] = Add(*rb, 0.5f * pin * pin * pin);
      std::vector<CharacterJoint*> joints;
      e->GetComponentsInChildren(joints);
      for (CharacterJoint* j : joints)
        Join(*j, *made.at(j->connectedBody.get()), *made.at(j->GetComponent<Rigidbody>()), muscle);
    }
    for (int i = 0; i < kBulletsInFlight; ++i) {
      const GameObject& t = *scene.bulletTemplates[i % scene.bulletTemplates.size()];
      const auto* sphere = t.GetComponent<SphereCollider>();
      auto shape = std::make_unique<btSphereShape>(sphere->radius());
      float mass = t.GetComponent<Rigidbody>()->mass();
      btVector3 inertia;
      shape->calculateLocalInertia(mass, inertia);
      auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape.get(), inertia));
      b->setGravity(btVector3(0, 0, 0));
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      int layer = game::TagManager::LayerBullet;
      dynamics.addRigidBody(b.get(), 1 << layer, static_cast<int>(LayerMask::CollisionMaskOf(layer)));
      const auto* bullet = t.GetComponent<game::Bullet>();
      shells.push_back({b.get(), bullet->speed, bullet->lifetime, 0, {}});
      Launch(shells.back());
      Body record;
      record.body = std::move(b);
      record.shapes.push_back(std::move(shape));
      bodies.push_back(std::move(record));
    }
  }

  ~RawScene() {
    for (auto& c : joints) dynamics.removeConstraint(c.get());
    for (auto& b : bodies) dynamics.removeRigidBody(b.body.get());
    dynamics.removeRigidBody(groundBody.get());
  }

  btRigidBody* Add(const Rigidbody& rb, float pinShare) {
    Body record;
    std::vector<Collider*> colliders;
    rb.gameObject().GetComponentsInChildren(colliders);
    btTransform objectPose = PoseOf(rb.transform());
    struct Part {
      btCollisionShape* shape;
      btTransform pose;  // in the object's frame
      float volume;
    };
    std::vector<Part> parts;
    int group = 0, mask = 0;
    for (Collider* c : colliders) {
      if (c->attachedRigidbody() != &rb) continue;
      float volume;
      auto shape = ShapeOf(*c, volume);
      if (!shape) continue;
      btTransform pose(Bt(c->transform().rotation()), Bt(c->transform().TransformPoint(c->center())));
      parts.push_back({shape.get(), objectPose.inverse() * pose, volume});
      record.shapes.push_back(std::move(shape));
      group |= 1 << c->gameObject().layer();
      mask |= static_cast<int>(LayerMask::CollisionMaskOf(c->gameObject().layer()));
    }
    btTransform com = btTransform::getIdentity();
    btCollisionShape* shape = nullptr;
    if (parts.size() == 1) {
      com = parts[0].pose;
      shape = parts[0].shape;
    } else {
      btVector3 centre(0, 0, 0);
      float total = 0;
      for (const Part& p : parts) {
        centre += p.pose.getOrigin() * p.volume;
        total += p.volume;
      }
      com.setOrigin(centre / total);
      record.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
      for (const Part& p : parts) record.compound->addChildShape(com.inverse() * p.pose, p.shape);
      shape = record.compound.get();
    }
    bool dynamic = !rb.isKinematic();
    float mass = dynamic ? rb.mass() : 0;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    record.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    btRigidBody& b = *record.body;
    b.setWorldTransform(objectPose * com);
    if (dynamic) {
      // What the game's limbs get: drag, the lift against gravity, never asleep.
      b.setDamping(rb.drag() * kStep, rb.angularDrag() * kStep);
      b.setActivationState(DISABLE_DEACTIVATION);
      record.limb = true;
      record.restCom = b.getCenterOfMassPosition();
      record.pinShare = pinShare;
    } else {
      b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.setActivationState(DISABLE_DEACTIVATION);
    }
    dynamics.addRigidBody(&b, group, mask);
    if (dynamic) b.setGravity(btVector3(0, -9.81f + game::EnemyRagdoll::kLimbLift, 0));
    bodies.push_back(std::move(record));
    return &b;
  }

  void Join(const CharacterJoint& j, btRigidBody& parent, btRigidBody& limb, float drive) {
    btTransform jointWorld(PoseOf(j.transform()).getBasis() * JointBasis(j.axis, j.swingAxis),
                           Bt(j.transform().TransformPoint(j.anchor)));
    btTransform frameA = parent.getCenterOfMassTransform().inverse() * jointWorld;
    btTransform frameB = limb.getCenterOfMassTransform().inverse() * jointWorld;
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(parent, limb, frameA, frameB, RO_XYZ);
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    constexpr float kDeg = 3.14159265f / 180;
    c->setAngularLowerLimit(btVector3(-j.twistHighLimit, -j.swing1Limit, -j.swing2Limit) * kDeg);
    c->setAngularUpperLimit(btVector3(-j.twistLowLimit, j.swing1Limit, j.swing2Limit) * kDeg);
    c->calculateTransforms();
    // The drive at the enemy's muscle weight, sized like the game's, holding the rest pose.
    constexpr float kFrequency = 12;
    for (int axis = 0; axis < 3; ++axis) {
      int dof = 3 + axis;
      c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, dof);
      float ia = TurningInertia(parent, c->getAxis(axis), c->getCalculatedTransformA().getOrigin());
      float ib = TurningInertia(limb, c->getAxis(axis), c->getCalculatedTransformB().getOrigin());
      float inertia = ia * ib / (ia + ib);
      c->enableSpring(dof, true);
      c->setStiffness(dof, drive * inertia * kFrequency * kFrequency, true);
      c->setDamping(dof, 2 * std::sqrt(drive) * inertia * kFrequency, true);
      c->setEquilibriumPoint(dof, 0);
    }
    dynamics.addConstraint(c.get(), true);
    joints.push_back(std::move(c));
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
    for (Body& b : bodies) {
      if (!b.limb) continue;
      btRigidBody& body = *b.body;
      btVector3 v = body.getLinearVelocity();
      body.setLinearVelocity(v + ((b.restCom - body.getCenterOfMassPosition()) / kStep - v) * b.pinShare);
    }
    for (Shell& s : shells) {
      s.age += kStep;
      if (s.age > s.lifetime || (s.body->getLinearVelocity() - s.launch).length2() > 1) Launch(s);
    }
    dynamics.stepSimulation(kStep, 0, kStep);
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  btBoxShape ground;
  std::unique_ptr<btRigidBody> groundBody;
  std::vector<Body> bodies;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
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
// then raw first), so that a machine that speeds up or slows down weighs on both alike. The
// time is the game's; the raw second and the ratio are counters.
void BM_CombatFrame(benchmark::State& state) {
  if (!gScenes) gScenes = std::make_unique<Scenes>();
  double game = 0, raw = 0;
  bool gameFirst = true;
  for (auto _ : state) {
    double g = 0, r = 0;
    if (gameFirst) {
      g = GameSecond(*gScenes->game);
      r = RawSecond(*gScenes->raw);
    } else {
      r = RawSecond(*gScenes->raw);
      g = GameSecond(*gScenes->game);
    }
    gameFirst = !gameFirst;
    state.SetIterationTime(g);
    game += g;
    raw += r;
  }
  state.counters["bullet_ms"] = benchmark::Counter(raw * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(raw > 0 ? game / raw : 0);
}

BENCHMARK(BM_CombatFrame)->UseManualTime()->Iterations(4)->Repetitions(7)->Unit(benchmark::kMillisecond);

/// Keeps each repetition's ratio.
class Recorder : public benchmark::ConsoleReporter {
 public:
  // No colours: the headline lines must start at the beginning of their line.
  Recorder() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && r.counters.count("ratio"))
        ratios.push_back(r.counters.at("ratio").value);
    ConsoleReporter::ReportRuns(runs);
  }
  double MedianRatio() const {
    std::vector<double> v = ratios;
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  }
  std::vector<double> ratios;
};

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  packages::RegisterRagdollComponents();
  game::RegisterGameComponents();
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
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
