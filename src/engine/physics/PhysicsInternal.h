// Engine internal: the Bullet side of the physics components. Included only by the .cpp
// files of this folder; never by game code.
//
// Every enabled collider has a ColliderRecord (its scaled Bullet shape). Records are
// grouped into Bullet collision objects, each a BodyRecord:
//   Rigid    one btRigidBody per enabled Rigidbody: its solid colliders, as the shape
//            itself (one collider) or as the children of a btCompoundShape;
//   Static   one btCollisionObject per solid collider that has no Rigidbody above it;
//   Trigger  one btCollisionObject (no contact response) per trigger; a trigger under a
//            Rigidbody follows that body after each step.
// Changes only mark records dirty (and take them out of the Bullet world at once, so that
// Bullet never sees a half-changed body); PhysicsWorld::Impl::Sync rebuilds them before
// the next step or query.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
/// Position and rotation of a transform (scale is baked into the shapes).
inline btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

struct BodyRecord;

/// Something in the Bullet world that points at bodies (a joint's constraint). The engine
/// rebuilds or deletes a body from any callback, so a user is told before a body it
/// holds leaves the Bullet world, and lets go of it there: it takes its own Bullet objects
/// out and unregisters from every body it holds.
struct BodyUser {
  virtual void BodyLeaving(BodyRecord& b) = 0;

 protected:
  ~BodyUser() = default;
};

struct ColliderRecord {
  Collider* collider = nullptr;  // non-owning: a collider unregisters before it goes away
  uint32_t serial = 0;           // registration order in this world: the stable sort key
  bool trigger = false;          // isTrigger when registered (a change re-registers)
  int layer = 0;                 // its object's layer, kept current: Bullet's filters read it
  std::unique_ptr<btCollisionShape> shape;  // scaled to the world; null when unusable
  float volume = 0;              // m³ of the shape, weighs the centre of mass
  Vector3 builtScale;            // lossy scale the shape was built for
  bool shapeDirty = true;
  Rigidbody* attached = nullptr; // the body this collider belongs to or follows
  BodyRecord* body = nullptr;    // the collision object it is simulated in
  btTransform localPose = btTransform::getIdentity();  // parts: pose in the body object's frame
  // Parts: the transform's own local pose when localPose was taken. A part right under its
  // body's object whose local pose still reads the same has only followed the body.
  Vector3 localPosition;
  Quaternion localRotation;
  size_t slot = 0;               // index in Impl::colliders
};

enum class BodyKind : uint8_t { Rigid, Static, Trigger };

struct BodyRecord {
  BodyKind kind = BodyKind::Static;
  uint32_t serial = 0;
  Rigidbody* rigidbody = nullptr;          // Rigid: non-owning, unregisters before deletion
  ColliderRecord* single = nullptr;        // Static, Trigger: the collider
  std::vector<ColliderRecord*> parts;      // Rigid: solid colliders
  std::vector<ColliderRecord*> triggers;   // Rigid: triggers following it
  std::vector<ColliderRecord*> shapeParts; // Rigid: parts as built, in compound child order
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Rigid
  std::unique_ptr<btCompoundShape> compound;  // Rigid with several (or no) parts
  btTransform comOffset = btTransform::getIdentity();     // object frame -> simulated frame
  btTransform comOffsetInv = btTransform::getIdentity();
  bool dynamic = false;  // Rigid and not kinematic, as built
  uint32_t crowd = 0;    // Rigid: Rigidbody::crowd(), kept current
  bool pushListener = false;  // Rigid: Rigidbody::hasPushListener(), kept current
  bool dirty = false;
  bool inWorld = false;
  int depth = 0;         // Rigid: hierarchy depth, parents write their pose first
  btVector3 preVelocity{0, 0, 0};  // before the current step
  bool wasActive = false;
  size_t slot = 0;       // index in Impl::bodies
  std::vector<BodyUser*> users;  // non-owning: each unregisters before it goes

  btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
  bool isCompound() const { return compound != nullptr; }
  /// The collider of a contact or ray on this object (childIndex from Bullet: the
  /// compound child, ignored otherwise); nullptr when there is none.
  ColliderRecord* RecordAt(int childIndex) const {
    if (kind != BodyKind::Rigid) return single;
    if (compound) return childIndex >= 0 && childIndex < static_cast<int>(shapeParts.size()) ? shapeParts[childIndex] : nullptr;
    return shapeParts.empty() ? nullptr : shapeParts[0];
  }
  btVector3 velocityBeforeStep() const { return dynamic ? preVelocity : btVector3(0, 0, 0); }
};

inline BodyRecord* RecordOf(const btCollisionObject* o) {
  return o ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

/// Bodies of two different non-zero crowds (Rigidbody::SetCrowd) do not touch.
inline bool CrowdsApart(const BodyRecord* a, const BodyRecord* b) {
  return a && b && a->crowd && b->crowd && a->crowd != b->crowd;
}

/// A kinematic body that listens for pushes stands in for a dynamic one (Rigidbody::
/// SetPushListener): moving kinematic bodies must meet it, or they would pass through
/// unnoticed. Two stand-ins never meet; neither does a stand-in and a static collider.
inline bool IsStandIn(const BodyRecord& r) { return r.kind == BodyKind::Rigid && !r.dynamic && r.pushListener; }
inline bool IsKinematicMover(const BodyRecord& r) { return r.kind == BodyKind::Rigid && !r.dynamic && !r.pushListener; }

/// Broadphase pair filter: layers (group/mask), then only pairs that can matter: at least
/// one dynamic body, a stand-in and a kinematic mover, or a trigger with a body on either
/// side; never a body against its own triggers, nor bodies of different crowds.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Contact state of one collider pair, kept while Bullet has a manifold for it.
struct PairState {
  uint64_t key = 0;       // lower serial << 32 | higher serial
  bool touching = false;  // enter already reported
  bool entered = false;   // a trigger pair whose enter reached a side: it owes an exit
  Ref<Collider> lo, hi;   // the pair's colliders, for that exit
  btVector3 velocityLo{0, 0, 0}, velocityHi{0, 0, 0};  // before the step it was first seen
};

/// One manifold's (or one point's) share of a collider pair, gathered after a step.
struct ContactEntry {
  uint64_t key;
  float distance;
  uint32_t order;   // manifold index << 8 | point: a total order within equal keys
  const btPersistentManifold* manifold;
  int point;        // -1: every point of the manifold
  ColliderRecord* lo;
  ColliderRecord* hi;
  bool loIsBody0;
};

struct PendingPoint {
  Vector3 point;
  Vector3 normalTowardsLo;
  float separation;
};

struct PendingContact {
  bool trigger;
  bool exit;     // a trigger pair that stopped overlapping
  uint64_t key;
  Ref<Collider> lo, hi;
  Vector3 velocityLo, velocityHi;
  uint32_t firstPoint, pointCount;  // in Impl::pendingPoints
};

/// A transform physics mirrors: a body's or standalone collider's own (part == nullptr),
/// or a compound part on a descendant object.
struct Watch {
  Transform* transform;
  BodyRecord* body;
  ColliderRecord* part;
};

/// Bullet's world with loose boxes for moving objects: an object's box in the broadphase is
/// widened by kLooseMargin when it is set, and left as it is while the object stays inside.
class LooseWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  static constexpr float kLooseMargin = 0.05f;  // m
  void updateAabbs() override;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  // --- registration (eager bookkeeping, lazy Bullet work) ---
  physics_detail::ColliderRecord* NewCollider(Collider& c);
  void DeleteCollider(physics_detail::ColliderRecord* c);
  physics_detail::BodyRecord* NewBody(physics_detail::BodyKind kind);
  void DeleteBody(physics_detail::BodyRecord* b);
  void Reassign(physics_detail::ColliderRecord& c);
  void Detach(physics_detail::ColliderRecord& c);
  Rigidbody* FindOwner(Collider& c) const;
  void MarkDirty(physics_detail::BodyRecord& b);
  void RemoveFromWorld(physics_detail::BodyRecord& b);
  void AddToWorld(physics_detail::BodyRecord& b);
  void Refilter(physics_detail::BodyRecord& b);

  // --- building ---
  void Sync();
  void EnsureBuilt(physics_detail::BodyRecord& b);
  void Rebuild(physics_detail::BodyRecord& b);
  void BuildRigid(physics_detail::BodyRecord& b);
  // The steps of BuildRigid that need the world.
  void CollectShapeParts(physics_detail::BodyRecord& b, const btTransform& toObject);
  void ApplyMotionKind(physics_detail::BodyRecord& b, const btTransform& objectPose, bool fresh);
  void ApplyGravityAndRotationLock(physics_detail::BodyRecord& b);
  void BuildStandalone(physics_detail::BodyRecord& b);
  void EnsureShape(physics_detail::ColliderRecord& c);
  btTransform ColliderPose(const physics_detail::ColliderRecord& c) const;
  void RebuildWatch();
  void HandleMoved(const physics_detail::Watch& w);
  void FollowTriggers(physics_detail::BodyRecord& b);
  void WakeAround(const btCollisionObject& o, const btVector3* extraMin = nullptr, const btVector3* extraMax = nullptr);
  void Order(physics_detail::BodyRecord& b);    // a dynamic body entered the world
  void Unorder(physics_detail::BodyRecord& b);  // ... or left it
  void RefreshDynamicOrder();

  // --- stepping and contacts (PhysicsContacts.cpp) ---
  void Step(float dt);
  void CollectContacts();
  void Dispatch();
  /// Raises the exits a leaving collider owes to the other sides of its entered pairs.
  void ExitPairsOf(const physics_detail::ColliderRecord& c);
  void MarkEntered(uint64_t key);
  /// Sends self's object (and its body's object) the exit of other while self is alive.
  void ExitOne(const Ref<Collider>& self, const Ref<Collider>& other);

  World& world;
  physics_detail::PairFilter pairFilter;  // before the broadphase: it must outlive it
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::LooseWorld dynamics;

  // Records are declared after the Bullet world: ~Impl takes their objects out first.
  std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;
  std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;
  std::vector<physics_detail::BodyRecord*> dirty;
  std::vector<physics_detail::BodyRecord*> dynamicOrder;  // dynamic bodies in the world, parents first
  bool orderDirty = true;
  std::vector<physics_detail::Watch> watch;
  bool watchDirty = true;
  uint64_t seenChanges = 0;         // Transform::changeCount() at the last full Sync
  std::vector<Transform*> changed;  // scratch of Sync
  uint32_t nextColliderSerial = 1;
  uint32_t nextBodySerial = 1;
  float stepDt = 0.02f;

  std::vector<physics_detail::PairState> pairs, nextPairs;
  std::vector<physics_detail::ContactEntry> entries;
  std::vector<physics_detail::PendingContact> pending;
  std::vector<physics_detail::PendingPoint> pendingPoints;
  Collision scratchCollision;

  btSphereShape querySphere{1.0f};
  struct OverlapHit {
    physics_detail::ColliderRecord* record;
    float distance;
  };
  std::vector<OverlapHit> overlapHits;  // scratch of OverlapSphere
};

}  // namespace engine
