// What a combat frame costs: the game's components and physics layer against raw Bullet
// stepping the same bodies.
//
// Scene: a ground box on the Ground layer; 100 ragdoll enemies in a jittered 10 × 10 grid,
// 2 m apart, standing (an 80 kg kinematic root capsule and eleven dynamic limbs joined by ten
// CharacterJoints, driven towards their standing pose); 200 bullets in flight, made from the
// four bullet templates and fired from a ring of spots around the crowd at random limbs.
// Bullets that hit or expire are replaced after every frame, as a player would keep firing.
// Enemies are given more health than any burst takes, so that the crowd keeps standing and
// every measured second looks alike.
//
//   game   World::Step at 60 fps (1/60 s frames, 0.02 s physics step): the enemies' state
//          machines, ragdoll controllers and limb lift, the bullets' look-ahead rays and
//          lifetimes, impact effects, transform sync, the Bullet step, pose write-back and
//          contact events; plus the refill of the bullets. 60 frames (1 s) per iteration.
//   raw    a plain btDiscreteDynamicsWorld with the same rigid bodies (shapes, masses, poses,
//          layer filters) and the same joints as btGeneric6DofSpring2Constraint (the same
//          frames, limits and springs), copied from a freshly built game scene, stepped 50
//          times at 0.02 s (the same simulated second). It does the least any Bullet program
//          needs to keep the same picture: limbs never sleep and are pulled towards their
//          standing pose by a velocity change, the lift is folded into their gravity, and a
//          bullet is launched again when it has hit something or outlived its lifetime.
//
// Headline lines (besides Google Benchmark's table, medians over the repetitions):
//   ratio combat_frame_vs_bullet <v>   game second / raw Bullet second (aim: <= 1.2)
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

#include "enemies/EnemyBehaviour.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RegisterRender.h"
#include "game/RegisterGame.h"
#include "game/TagManager.h"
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

// --- the enemy (built in code until the shipped template lands) ----------------------------

/// One limb of the humanoid: its body, shape, hit zone and joint to its parent limb.
struct LimbSpec {
  const char* name;
  const char* parent;  // the limb its joint connects to; null: the pelvis, free
  Vector3 position;    // standing pose, relative to the enemy's root, m
  float mass;          // kg
  enum Shape { Box, Sphere, Capsule } shape;
  Vector3 center;      // collider centre, limb local, m
  Vector3 size;        // Box: size; Sphere: x = radius; Capsule: x = radius, y = height
  game::EnemyBodyPartType part;
  Vector3 axis, swingAxis;
  float twistLow, twistHigh, swing1, swing2;  // degrees
  // An extra hit zone on a child object (hand, foot), offset from the limb, m.
  enum Extra { None, Hand, Foot } extra = None;
};

using PT = game::EnemyBodyPartType;
constexpr Vector3 kX{1, 0, 0}, kY{0, 1, 0}, kMinusX{-1, 0, 0}, kMinusY{0, -1, 0};
const LimbSpec kLimbs[] = {
    {"Pelvis", nullptr, {0, 1.0f, 0}, 12, LimbSpec::Box, {}, {0.34f, 0.22f, 0.22f}, PT::Pelvis, kY, kX, 0, 0, 0, 0},
    {"Spine", "Pelvis", {0, 1.1f, 0}, 14, LimbSpec::Box, {0, 0.2f, 0}, {0.36f, 0.4f, 0.24f}, PT::Body, kY, kX, -30, 30, 30, 25},
    {"Head", "Spine", {0, 1.52f, 0}, 5, LimbSpec::Sphere, {0, 0.16f, 0}, {0.14f, 0, 0}, PT::Head, kY, kX, -50, 50, 40, 30},
    {"UpperArmL", "Spine", {-0.26f, 1.46f, 0}, 2.5f, LimbSpec::Capsule, {0, -0.15f, 0}, {0.06f, 0.3f, 0}, PT::Body, kX, kMinusY, -150, 50, 60, 80},
    {"LowerArmL", "UpperArmL", {-0.26f, 1.16f, 0}, 1.5f, LimbSpec::Capsule, {0, -0.13f, 0}, {0.05f, 0.26f, 0}, PT::Body, kMinusX, kMinusY, -5, 140, 10, 5, LimbSpec::Hand},
    {"UpperArmR", "Spine", {0.26f, 1.46f, 0}, 2.5f, LimbSpec::Capsule, {0, -0.15f, 0}, {0.06f, 0.3f, 0}, PT::Body, kX, kMinusY, -150, 50, 60, 80},
    {"LowerArmR", "UpperArmR", {0.26f, 1.16f, 0}, 1.5f, LimbSpec::Capsule, {0, -0.13f, 0}, {0.05f, 0.26f, 0}, PT::Body, kMinusX, kMinusY, -5, 140, 10, 5, LimbSpec::Hand},
    {"UpperLegL", "Pelvis", {-0.1f, 0.92f, 0}, 7, LimbSpec::Capsule, {0, -0.21f, 0}, {0.08f, 0.42f, 0}, PT::Body, kX, kMinusY, -100, 30, 30, 40},
    {"LowerLegL", "UpperLegL", {-0.1f, 0.5f, 0}, 4, LimbSpec::Capsule, {0, -0.2f, 0}, {0.065f, 0.4f, 0}, PT::Body, kX, kMinusY, -5, 140, 5, 5, LimbSpec::Foot},
    {"UpperLegR", "Pelvis", {0.1f, 0.92f, 0}, 7, LimbSpec::Capsule, {0, -0.21f, 0}, {0.08f, 0.42f, 0}, PT::Body, kX, kMinusY, -100, 30, 30, 40},
    {"LowerLegR", "UpperLegR", {0.1f, 0.5f, 0}, 4, LimbSpec::Capsule, {0, -0.2f, 0}, {0.065f, 0.4f, 0}, PT::Body, kX, kMinusY, -5, 140, 5, 5, LimbSpec::Foot},
};

/// A dormant enemy tree like the shipped ragdoll enemy: the root (kinematic body, walk
/// capsule, the enemy and its controller), the pose to follow under "Model" as plain
/// transforms, and the limbs under "Ragdoll".
GameObject* BuildEnemy(World& world) {
  GameObject* root = world.CreateDormantObject("Enemy");
  root->SetTag("Enemy");
  root->SetLayer(game::TagManager::LayerEnemyWalkCollider);
  auto* body = root->AddComponent<Rigidbody>();
  body->SetMass(80);
  body->SetKinematic(true);
  body->SetUseGravity(false);
  body->SetFreezeRotation(true);
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 0.9f, 0});
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.8f);
  auto* enemy = root->AddComponent<game::EnemyRagdoll>();
  root->AddComponent<game::EnemyBehaviour>();
  auto* controller = root->AddComponent<packages::RagdollController>();
  controller->SetPinWeight(0.8f);
  controller->SetMuscleWeight(0.9f);
  enemy->ragdollController = controller;

  Transform& model = world.CreateDormantObject("Model", &root->transform())->transform();
  Transform& limbs = world.CreateDormantObject("Ragdoll", &root->transform())->transform();
  std::map<std::string, Rigidbody*> byName;
  for (const LimbSpec& s : kLimbs) {
    Transform& target = world.CreateDormantObject(s.name, &model)->transform();
    target.SetLocalPosition(s.position);
    GameObject* limb = world.CreateDormantObject(s.name, &limbs);
    limb->SetTag("Enemy");
    limb->SetLayer(game::TagManager::LayerEnemyBodyCollider);
    limb->transform().SetLocalPosition(s.position);
    auto* rb = limb->AddComponent<Rigidbody>();
    rb->SetMass(s.mass);
    rb->SetDrag(0.1f);
    rb->SetAngularDrag(0.5f);
    Collider* collider = nullptr;
    if (s.shape == LimbSpec::Box) {
      auto* c = limb->AddComponent<BoxCollider>();
      c->SetSize(s.size);
      collider = c;
    } else if (s.shape == LimbSpec::Sphere) {
      auto* c = limb->AddComponent<SphereCollider>();
      c->SetRadius(s.size.x);
      collider = c;
    } else {
      auto* c = limb->AddComponent<CapsuleCollider>();
      c->SetRadius(s.size.x);
      c->SetHeight(s.size.y);
      collider = c;
    }
    collider->SetCenter(s.center);
    limb->AddComponent<game::EnemyBodyPart>()->bodyPartType = s.part;
    if (s.parent) {
      auto* j = limb->AddComponent<CharacterJoint>();
      j->connectedBody = byName.at(s.parent);
      j->axis = s.axis;
      j->swingAxis = s.swingAxis;
      j->twistLowLimit = s.twistLow;
      j->twistHighLimit = s.twistHigh;
      j->swing1Limit = s.swing1;
      j->swing2Limit = s.swing2;
    }
    if (s.extra != LimbSpec::None) {
      GameObject* zone = world.CreateDormantObject(s.extra == LimbSpec::Hand ? "Hand" : "Foot", &limb->transform());
      zone->SetTag("Enemy");
      zone->SetLayer(game::TagManager::LayerEnemyBodyCollider);
      if (s.extra == LimbSpec::Hand) {
        zone->transform().SetLocalPosition({0, -0.29f, 0});
        zone->transform().SetLocalScale({0.12f, 0.12f, 0.12f});
        zone->AddComponent<SphereCollider>();
        zone->AddComponent<game::EnemyBodyPart>()->bodyPartType = PT::Hand;
      } else {
        zone->transform().SetLocalPosition({0, -0.45f, 0.05f});
        zone->transform().SetLocalScale({0.1f, 0.06f, 0.22f});
        zone->AddComponent<BoxCollider>();
        zone->AddComponent<game::EnemyBodyPart>()->bodyPartType = PT::Foot;
      }
    }
    byName[s.name] = rb;
    controller->muscles.push_back({&target, rb, 1, 1});
  }
  return root;
}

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
    std::vector<std::string> errors;
    if (!loader.LoadProjectSettings(errors)) Fail("project settings", errors);
    for (const char* name : kBulletTemplates) {
      GameObject* t = loader.GetTemplate(name, errors);
      if (!t) Fail(name, errors);
      bulletTemplates.push_back(t);
    }
    GameObject* ground = world.CreateObject("Ground");
    ground->SetTag("Ground");
    ground->SetLayer(game::TagManager::LayerGround);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({120, 1, 120});

    for (const Placement& p : Crowd()) {
      GameObject* e = BuildEnemy(world);
      e->transform().SetPositionAndRotation(p.position, p.rotation);
      // A burst must not end the scene: the crowd stays standing however often it is hit.
      e->GetComponent<game::EnemyRagdoll>()->Health = 1e9f;
      world.MakeLive(*e);
      enemies.emplace_back(e);
    }
    Refill();
  }
  [[noreturn]] static void Fail(const char* what, const std::vector<std::string>& errors) {
    std::fprintf(stderr, "bench_combat: cannot load %s: %s\n", what, errors.empty() ? "?" : errors.front().c_str());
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
      std::vector<Rigidbody*> bodies;
      e->GetComponentsInChildren(bodies);
      for (Rigidbody* rb : bodies) made[rb] = Add(*rb);
    }
    for (const Ref<GameObject>& e : scene.enemies) {
      std::vector<CharacterJoint*> joints;
      e->GetComponentsInChildren(joints);
      for (CharacterJoint* j : joints) Join(*j, *made.at(j->connectedBody.get()), *made.at(j->GetComponent<Rigidbody>()));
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

  btRigidBody* Add(const Rigidbody& rb) {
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
    } else {
      b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.setActivationState(DISABLE_DEACTIVATION);
    }
    dynamics.addRigidBody(&b, group, mask);
    if (dynamic) b.setGravity(btVector3(0, -9.81f + game::EnemyRagdoll::kLimbLift, 0));
    bodies.push_back(std::move(record));
    return &b;
  }

  void Join(const CharacterJoint& j, btRigidBody& parent, btRigidBody& limb) {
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
    // The drive at the template's muscle weight, sized like the game's, holding the rest pose.
    constexpr float kDrive = 0.9f, kFrequency = 12;
    for (int axis = 0; axis < 3; ++axis) {
      int dof = 3 + axis;
      c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, dof);
      float ia = TurningInertia(parent, c->getAxis(axis), c->getCalculatedTransformA().getOrigin());
      float ib = TurningInertia(limb, c->getAxis(axis), c->getCalculatedTransformB().getOrigin());
      float inertia = ia * ib / (ia + ib);
      c->enableSpring(dof, true);
      c->setStiffness(dof, kDrive * inertia * kFrequency * kFrequency, true);
      c->setDamping(dof, 2 * std::sqrt(kDrive) * inertia * kFrequency, true);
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
    // The pin at the template's weight (0.8): a share of the gap to the pose each step.
    constexpr float kShare = 0.5f * 0.8f * 0.8f * 0.8f;
    for (Body& b : bodies) {
      if (!b.limb) continue;
      btRigidBody& body = *b.body;
      btVector3 v = body.getLinearVelocity();
      body.setLinearVelocity(v + ((b.restCom - body.getCenterOfMassPosition()) / kStep - v) * kShare);
    }
    for (Shell& s : shells) {
      s.age += kStep;
      if (s.age > s.lifetime || (s.body->getLinearVelocity() - s.launch).length2() > 1) Launch(s);
    }
    dynamics.stepSimulation(kStep, 0, kStep);
  }

  size_t BodyCount() const { return bodies.size(); }
  size_t JointCount() const { return joints.size(); }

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

// --- benchmarks --------------------------------------------------------------------------------

void BM_CombatGame(benchmark::State& state) {
  GameScene scene;
  for (int i = 0; i < kWarmUpFrames; ++i) scene.Frame();
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kFramesPerIteration; ++i) scene.Frame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_CombatRawBullet(benchmark::State& state) {
  std::unique_ptr<RawScene> raw;
  {
    GameScene scene;
    scene.world.Step(kFrame);  // every Awake and Start has run: the scene as it stands
    raw = std::make_unique<RawScene>(scene);
  }
  gBodies = raw->BodyCount();
  gJoints = raw->JointCount();
  for (int i = 0; i < kStepsPerIteration; ++i) raw->Step();
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kStepsPerIteration; ++i) raw->Step();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

BENCHMARK(BM_CombatGame)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombatRawBullet)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);

/// Keeps each benchmark's per-iteration times (seconds), one per repetition.
class Recorder : public benchmark::ConsoleReporter {
 public:
  // No colours: the headline lines must start at the beginning of their line.
  Recorder() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        seconds[r.run_name.function_name].push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
    ConsoleReporter::ReportRuns(runs);
  }
  double Median(const std::string& name) {
    std::vector<double> v = seconds[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  }
  std::map<std::string, std::vector<double>> seconds;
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
  double game = recorder.Median("BM_CombatGame"), raw = recorder.Median("BM_CombatRawBullet");
  if (game > 0 && raw > 0) std::printf("ratio combat_frame_vs_bullet %.3f\n", game / raw);
  if (gBodies > 0) {
    std::printf("count combat_bodies %zu\n", gBodies);
    std::printf("count combat_joints %zu\n", gJoints);
  }
  benchmark::Shutdown();
  return 0;
}
