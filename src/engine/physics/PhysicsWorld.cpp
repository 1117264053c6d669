#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

namespace {

// How far a collider must move against its body (m, and in quaternion dot) before its
// shape is moved: float noise from the pose write-back must not count.
constexpr float kPoseEpsilon = 1e-5f;
constexpr float kRotationDotEpsilon = 1e-9f;
// Convex hulls are rounded by this margin (Bullet's default 4 cm would visibly inflate
// small props), m.
constexpr float kHullMargin = 0.01f;

bool SamePose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > kPoseEpsilon * kPoseEpsilon) return false;
  return std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < kRotationDotEpsilon;
}

bool SameScale(Vector3 a, Vector3 b) {
  return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

int LayerBit(int layer) { return static_cast<int>(1u << (layer & 31)); }
int LayerMaskOf(int layer) { return static_cast<int>(LayerMask::CollisionMaskOf(layer)); }

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, float& volume) {
  volume = 0;
  switch (s.kind) {
    case ColliderShape::Kind::None:
      return nullptr;
    case ColliderShape::Kind::Box: {
      Vector3 h = s.halfExtents;
      volume = 8.0f * h.x * h.y * h.z;
      return std::make_unique<btBoxShape>(ToBt(h));  // keeps a safe margin for thin boxes
    }
    case ColliderShape::Kind::Sphere:
      volume = 4.0f / 3.0f * Mathf::PI * s.radius * s.radius * s.radius;
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule: {
      volume = Mathf::PI * s.radius * s.radius * (s.cylinderHeight + 4.0f / 3.0f * s.radius);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, s.cylinderHeight);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, s.cylinderHeight);
      return std::make_unique<btCapsuleShape>(s.radius, s.cylinderHeight);
    }
    case ColliderShape::Kind::ConvexHull: {
      if (s.points.empty()) return nullptr;
      auto hull = std::make_unique<btConvexHullShape>();
      Vector3 lo = s.points[0], hi = s.points[0];
      for (Vector3 p : s.points) {
        hull->addPoint(ToBt(p), false);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
      }
      // Interior points only slow the support function down.
      if (s.points.size() > 4) hull->optimizeConvexHull();
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      Vector3 d = hi - lo;
      volume = d.x * d.y * d.z;  // the box around the hull: enough to weigh a centre of mass
      return hull;
    }
  }
  return nullptr;
}

// Child shapes of a compound body may sit on objects of different layers, which Bullet's
// per-object filter cannot express: the compound algorithms ask this for each child pair.
// It is process-wide; shapes that are not ours (no record) always collide.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
  auto* ra = static_cast<const ColliderRecord*>(a->getUserPointer());
  auto* rb = static_cast<const ColliderRecord*>(b->getUserPointer());
  if (!ra || !rb) return true;
  return LayerMask::Collides(ra->layer, rb->layer);
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}

}  // namespace

// --- pair filter -------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  BodyRecord* a = RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  BodyRecord* b = RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;
  Rigidbody* ownerA = a->kind == BodyKind::Rigid ? a->rigidbody : (a->kind == BodyKind::Trigger ? a->single->attached : nullptr);
  Rigidbody* ownerB = b->kind == BodyKind::Rigid ? b->rigidbody : (b->kind == BodyKind::Trigger ? b->single->attached : nullptr);
  if (ownerA && ownerA == ownerB) return false;  // a body never touches its own triggers
  if (a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger) return ownerA || ownerB;
  const bool meets = a->dynamic || b->dynamic || (IsStandIn(*a) && IsKinematicMover(*b)) ||
                     (IsStandIn(*b) && IsKinematicMover(*a));
  return meets && !CrowdsApart(a, b);
}

namespace {

// The pair filter keeps new pairs of different crowds out; pairs made before their bodies
// joined crowds are dropped here, with their contact points, when their narrow phase is due.
void CrowdNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (CrowdsApart(RecordOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)),
                  RecordOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)))) {
    if (pair.m_algorithm) {
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// --- loose boxes -------------------------------------------------------------------------

// Bullet sets every active object's box each step, and a box that left its tree leaf
// searches the tree for new pairs. An animated limb in a crowd leaves its leaf every few
// steps; with the box widened a little and left alone while the object stays inside, most
// steps search nothing. (A much wider box costs more than it saves: more pairs to test.)
void LooseWorld::updateAabbs() {
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  const btVector3 loose(kLooseMargin, kLooseMargin, kLooseMargin);
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!o->isActive() && !m_forceUpdateAllAabbs) continue;
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || o->isStaticObject()) {
      updateSingleAabb(o);
      continue;
    }
    // The box Bullet would set: the shape now and where it is heading, plus the contact
    // threshold.
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    if (getDispatchInfo().m_useContinuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !o->isStaticOrKinematicObject()) {
      btVector3 lo2, hi2;
      o->getCollisionShape()->getAabb(o->getInterpolationWorldTransform(), lo2, hi2);
      lo.setMin(lo2);
      hi.setMax(hi2);
    }
    lo -= threshold;
    hi += threshold;
    if (!((hi - lo).length2() < btScalar(1e12))) {
      updateSingleAabb(o);  // a runaway object: Bullet takes it out and reports it
      continue;
    }
    const btVector3& was = proxy->m_aabbMin;
    const btVector3& wasHi = proxy->m_aabbMax;
    bool inside = was.x() <= lo.x() && was.y() <= lo.y() && was.z() <= lo.z() && wasHi.x() >= hi.x() &&
                  wasHi.y() >= hi.y() && wasHi.z() >= hi.z();
    if (!inside) getBroadphase()->setAabb(proxy, lo - loose, hi + loose, m_dispatcher1);
  }
}

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(World& w)
    : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
  dynamics.setGravity(btVector3(0, -9.81f, 0));
  dynamics.getPairCache()->setOverlapFilterCallback(&pairFilter);
  dispatcher.setNearCallback(&CrowdNearCallback);
  // Static colliders keep their box until we move them; only active objects are refreshed.
  dynamics.setForceUpdateAllAabbs(false);
  gCompoundChildShapePairCallback = &ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

PhysicsWorld::Impl::~Impl() {
  // The world's objects are gone by now (a World deletes its objects before its systems),
  // so only Bullet's side is left to take apart.
  for (auto& b : bodies) RemoveFromWorld(*b);
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* p = world.GetSystem<PhysicsWorld>()) return *p;
  return world.AddSystem(std::make_unique<PhysicsWorld>(world));
}

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

BodyRecord* PhysicsWorld::BodyOf(const Rigidbody& rb) const { return rb.physics_ == this ? rb.body_ : nullptr; }

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->dynamics.getGravity()); }

void PhysicsWorld::SetGravity(Vector3 g) {
  // Bullet hands new gravity to awake bodies only: sleepers are woken and given it here.
  impl_->dynamics.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->kind == BodyKind::Rigid && b->inWorld && b->dynamic) {
      b->rigid()->activate(true);
      if (b->rigidbody->useGravity()) b->rigid()->setGravity(ToBt(g));
    }
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

size_t PhysicsWorld::objectCount() {
  impl_->Sync();
  return static_cast<size_t>(impl_->dynamics.getNumCollisionObjects());
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.record_) return;
  c.physics_ = this;
  c.record_ = impl_->NewCollider(c);
  impl_->Reassign(*c.record_);
}

void PhysicsWorld::RemoveCollider(Collider& c, bool raiseExits) {
  if (!c.record_) return;
  if (raiseExits) impl_->ExitPairsOf(*c.record_);
  if (!c.record_) return;  // an exit callback removed it already
  impl_->Detach(*c.record_);
  impl_->DeleteCollider(c.record_);
  c.record_ = nullptr;
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
  if (!c.record_) return;
  c.record_->shapeDirty = true;
  if (c.record_->body) impl_->MarkDirty(*c.record_->body);
}

void PhysicsWorld::ColliderLayerChanged(Collider& c) {
  if (!c.record_) return;
  c.record_->layer = c.gameObject().layer();
  if (c.record_->body) impl_->Refilter(*c.record_->body);
}

void PhysicsWorld::ColliderParentChanged(Collider& c) {
  if (c.record_) impl_->Reassign(*c.record_);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.body_) return;
  rb.physics_ = this;
  BodyRecord* b = impl_->NewBody(BodyKind::Rigid);
  b->rigidbody = &rb;
  rb.body_ = b;
  BodyFilterChanged(rb);
  impl_->MarkDirty(*b);
  // Colliders below now belong to this body (down to the next body, which FindOwner
  // respects). Inactive ones included: a subtree being activated is flagged first.
  std::vector<Collider*> below;
  rb.gameObject().GetComponentsInChildren<Collider>(below, true);
  for (Collider* c : below)
    if (c->record_ && c->physics_ == this) impl_->Reassign(*c->record_);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyRecord* b = rb.body_;
  if (!b) return;
  if (b->object && b->dynamic) {
    rb.velocity_ = FromBt(b->rigid()->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->rigid()->getAngularVelocity());
  }
  rb.body_ = nullptr;  // FindOwner skips it from now on
  std::vector<ColliderRecord*> moving = b->parts;
  moving.insert(moving.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderRecord* c : moving) impl_->Reassign(*c);
  impl_->DeleteBody(b);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
  if (rb.body_) impl_->MarkDirty(*rb.body_);
}

void PhysicsWorld::BodyLayerChanged(Rigidbody& rb) {
  if (rb.body_) impl_->Refilter(*rb.body_);
}

void PhysicsWorld::BodyParentChanged(Rigidbody& rb) {
  if (rb.body_) impl_->orderDirty = true;
}

void PhysicsWorld::BodyFilterChanged(Rigidbody& rb) {
  if (!rb.body_) return;
  rb.body_->crowd = rb.crowd();
  rb.body_->pushListener = rb.hasPushListener();
}

// --- registration ------------------------------------------------------------------------

ColliderRecord* PhysicsWorld::Impl::NewCollider(Collider& c) {
  auto r = std::make_unique<ColliderRecord>();
  r->collider = &c;
  r->serial = nextColliderSerial++;
  r->trigger = c.isTrigger();
  r->layer = c.gameObject().layer();
  r->slot = colliders.size();
  colliders.push_back(std::move(r));
  return colliders.back().get();
}

void PhysicsWorld::Impl::DeleteCollider(ColliderRecord* c) {
  size_t slot = c->slot;
  std::swap(colliders[slot], colliders.back());
  colliders[slot]->slot = slot;
  colliders.pop_back();
}

BodyRecord* PhysicsWorld::Impl::NewBody(BodyKind kind) {
  auto b = std::make_unique<BodyRecord>();
  b->kind = kind;
  b->serial = nextBodySerial++;
  b->slot = bodies.size();
  bodies.push_back(std::move(b));
  return bodies.back().get();
}

void PhysicsWorld::Impl::DeleteBody(BodyRecord* b) {
  RemoveFromWorld(*b);
  if (b->dirty) EraseValue(dirty, b);
  watchDirty = true;
  size_t slot = b->slot;
  std::swap(bodies[slot], bodies.back());
  bodies[slot]->slot = slot;
  bodies.pop_back();
}

Rigidbody* PhysicsWorld::Impl::FindOwner(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_ && rb->physics_ == c.physics_) return rb;
  return nullptr;
}

void PhysicsWorld::Impl::Detach(ColliderRecord& c) {
  BodyRecord* b = c.body;
  if (!b) return;
  if (c.trigger) {
    if (c.attached && c.attached->body_) EraseValue(c.attached->body_->triggers, &c);
    DeleteBody(b);
  } else if (b->kind == BodyKind::Rigid) {
    EraseValue(b->parts, &c);
    MarkDirty(*b);
  } else {
    DeleteBody(b);
  }
  c.body = nullptr;
  c.attached = nullptr;
}

void PhysicsWorld::Impl::Reassign(ColliderRecord& c) {
  Rigidbody* owner = FindOwner(*c.collider);
  if (c.trigger) {
    // A trigger keeps its own object; only whom it follows changes.
    if (c.body && owner == c.attached) return;
    if (c.attached && c.attached->body_) EraseValue(c.attached->body_->triggers, &c);
    if (!c.body) {
      c.body = NewBody(BodyKind::Trigger);
      c.body->single = &c;
    }
    c.attached = owner;
    if (owner) owner->body_->triggers.push_back(&c);
    MarkDirty(*c.body);
    return;
  }
  BodyRecord* target = owner ? owner->body_ : nullptr;
  if (c.body && (target ? c.body == target : c.body->kind == BodyKind::Static)) return;
  Detach(c);
  c.attached = owner;
  if (target) {
    c.body = target;
    target->parts.push_back(&c);
  } else {
    c.body = NewBody(BodyKind::Static);
    c.body->single = &c;
  }
  MarkDirty(*c.body);
}

void PhysicsWorld::Impl::MarkDirty(BodyRecord& b) {
  RemoveFromWorld(b);
  // Bullet objects out of the world report nothing, so no part lookup can reach a record
  // that is about to go; forget the built order to be sure.
  b.shapeParts.clear();
  if (!b.dirty) {
    b.dirty = true;
    dirty.push_back(&b);
  }
  watchDirty = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& b) {
  if (!b.inWorld) return;
  // Whatever holds this body in Bullet (joints) lets go first; each unregisters itself.
  if (!b.users.empty()) {
    std::vector<BodyUser*> users;
    users.swap(b.users);
    for (BodyUser* u : users) u->BodyLeaving(b);
  }
  if (b.kind == BodyKind::Rigid) {
    dynamics.removeRigidBody(b.rigid());
    if (b.dynamic) Unorder(b);
  } else {
    dynamics.removeCollisionObject(b.object.get());
  }
  b.inWorld = false;
  watchDirty = true;
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord& b) {
  int group = 0, mask = 0;
  if (b.kind == BodyKind::Rigid) {
    for (ColliderRecord* p : b.shapeParts) {
      int layer = p->layer;
      group |= LayerBit(layer);
      mask |= LayerMaskOf(layer);
    }
    if (b.shapeParts.empty()) group = LayerBit(b.rigidbody->gameObject().layer());  // touches nothing
    dynamics.addRigidBody(b.rigid(), group, mask);
    if (b.dynamic) {
      b.rigid()->activate(true);
      Order(b);
    }
  } else {
    int layer = b.single->layer;
    dynamics.addCollisionObject(b.object.get(), LayerBit(layer), LayerMaskOf(layer));
    // Bodies asleep on or in it would otherwise never notice it.
    WakeAround(*b.object);
  }
  b.inWorld = true;
  watchDirty = true;
}

void PhysicsWorld::Impl::Refilter(BodyRecord& b) {
  // Bullet filters pairs when they are created, so a new filter needs a fresh proxy; this
  // also drops every contact of the object at once.
  if (!b.inWorld) return;
  RemoveFromWorld(b);
  AddToWorld(b);
}

// --- building ----------------------------------------------------------------------------

void PhysicsWorld::Impl::EnsureShape(ColliderRecord& c) {
  Vector3 scale = c.collider->transform().lossyScale();
  if (!c.shapeDirty && SameScale(scale, c.builtScale)) return;
  c.shape = MakeShape(c.collider->BuildShape(scale), c.volume);
  if (c.shape) c.shape->setUserPointer(&c);
  c.builtScale = scale;
  c.shapeDirty = false;
}

btTransform PhysicsWorld::Impl::ColliderPose(const ColliderRecord& c) const {
  const Transform& t = c.collider->transform();
  return btTransform(ToBt(t.rotation()), ToBt(c.collider->worldCenter()));
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& b) {
  RemoveFromWorld(b);
  b.dirty = false;
  if (b.kind == BodyKind::Rigid) {
    BuildRigid(b);
  } else {
    BuildStandalone(b);
  }
  watchDirty = true;
}

void PhysicsWorld::Impl::EnsureBuilt(BodyRecord& b) {
  if (!b.dirty) return;
  EraseValue(dirty, &b);
  Rebuild(b);
}

void PhysicsWorld::Impl::BuildStandalone(BodyRecord& b) {
  ColliderRecord& c = *b.single;
  EnsureShape(c);
  c.collider->transform().hasChanged = false;
  if (!c.shape) return;  // nothing to collide with (the collider reported why)
  if (!b.object) {
    b.object = std::make_unique<btCollisionObject>();
    b.object->setUserPointer(&b);
  }
  btCollisionObject& o = *b.object;
  o.setCollisionShape(c.shape.get());
  int flags = c.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (b.kind == BodyKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  btTransform pose = ColliderPose(c);
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  // A static object asleep is skipped against sleeping bodies (they keep their contacts);
  // a trigger riding on a body must always be tested.
  o.forceActivationState(c.attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  AddToWorld(b);
}

namespace {

/// The centre the parts of a compound body are placed around: volume-weighted, or the plain
/// mean when no part has a volume.
btVector3 CompoundCentre(const std::vector<ColliderRecord*>& parts) {
  btVector3 centre(0, 0, 0);
  float total = 0;
  for (const ColliderRecord* p : parts) {
    centre += p->localPose.getOrigin() * p->volume;
    total += p->volume;
  }
  if (total > 0) {
    centre /= total;
  } else if (!parts.empty()) {
    centre.setZero();
    for (const ColliderRecord* p : parts) centre += p->localPose.getOrigin();
    centre /= static_cast<float>(parts.size());
  }
  return centre;
}

/// The shape the body simulates, and its offset from the object (b.comOffset). One collider
/// sitting anywhere is simulated as itself, its pose folded into comOffset; otherwise a
/// compound around CompoundCentre, handed back in compound.
btCollisionShape* BodyShape(BodyRecord& b, std::unique_ptr<btCompoundShape>& compound) {
  if (b.shapeParts.size() == 1) {
    b.comOffset = b.shapeParts[0]->localPose;
    b.comOffsetInv = b.comOffset.inverse();
    return b.shapeParts[0]->shape.get();
  }
  b.comOffset = btTransform(btQuaternion::getIdentity(), CompoundCentre(b.shapeParts));
  b.comOffsetInv = b.comOffset.inverse();
  compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapeParts.size()));
  for (ColliderRecord* p : b.shapeParts) compound->addChildShape(b.comOffsetInv * p->localPose, p->shape.get());
  return compound.get();
}

/// A dynamic body's mass (at least 0.0001 kg, with an error line below that) and its local
/// inertia in inertia; a body without shapes gets that of a 1 m ball.
float DynamicMass(const BodyRecord& b, const btCollisionShape* shape, btVector3& inertia) {
  const Rigidbody& rb = *b.rigidbody;
  float mass = rb.mass();
  if (!(mass >= 1e-4f)) {
    Log::Error(LogCategory::Physics, "Rigidbody on \"", rb.gameObject().name, "\": mass ", mass,
               " is not above 0; using 0.0001");
    mass = 1e-4f;
  }
  if (b.shapeParts.empty()) {
    inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
  } else {
    shape->calculateLocalInertia(mass, inertia);
  }
  return mass;
}

/// Makes b's Bullet body on the first build, or gives the existing one its new shape and mass.
void CreateOrReshapeBody(BodyRecord& b, float mass, btCollisionShape* shape, const btVector3& inertia) {
  if (!b.object) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.object = std::make_unique<btRigidBody>(info);
    b.object->setUserPointer(&b);
  } else {
    b.rigid()->setCollisionShape(shape);
    b.rigid()->setMassProps(mass, inertia);
  }
}

}  // namespace

void PhysicsWorld::Impl::BuildRigid(BodyRecord& b) {
  Rigidbody& rb = *b.rigidbody;
  Transform& t = rb.transform();
  const btTransform objectPose = PoseOf(t);
  CollectShapeParts(b, objectPose.inverse());
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = BodyShape(b, compound);

  b.dynamic = !rb.isKinematic();
  btVector3 inertia(0, 0, 0);
  const float mass = b.dynamic ? DynamicMass(b, shape, inertia) : 0;
  const bool fresh = !b.object;
  CreateOrReshapeBody(b, mass, shape, inertia);
  b.compound = std::move(compound);  // the old compound goes only now: the body no longer uses it

  ApplyMotionKind(b, objectPose, fresh);
  ApplyGravityAndRotationLock(b);
  b.depth = Depth(t);
  t.hasChanged = false;
  AddToWorld(b);
  if (!b.dynamic && rb.kinematicAsleep_) b.rigid()->forceActivationState(ISLAND_SLEEPING);
  for (ColliderRecord* trig : b.triggers)
    if (trig->body && !trig->body->dirty) MarkDirty(*trig->body);  // their flags follow the body's kind
}

void PhysicsWorld::Impl::CollectShapeParts(BodyRecord& b, const btTransform& toObject) {
  b.shapeParts.clear();
  for (ColliderRecord* p : b.parts) {
    EnsureShape(*p);
    p->collider->transform().hasChanged = false;
    if (!p->shape) continue;
    p->localPose = toObject * ColliderPose(*p);
    p->localPosition = p->collider->transform().localPosition();
    p->localRotation = p->collider->transform().localRotation();
    b.shapeParts.push_back(p);
  }
}

void PhysicsWorld::Impl::ApplyMotionKind(BodyRecord& b, const btTransform& objectPose, bool fresh) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.rigid();
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (!b.dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setCenterOfMassTransform(objectPose * b.comOffset);
  if (b.dynamic) {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    if (fresh) {
      body.setLinearVelocity(ToBt(rb.velocity_));
      body.setAngularVelocity(ToBt(rb.angularVelocity_));
    }
  } else {
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::ApplyGravityAndRotationLock(BodyRecord& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.rigid();
  if (rb.useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(dynamics.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.setAngularFactor(btVector3(rb.freezeRotationX() ? 0.0f : 1.0f, rb.freezeRotationY() ? 0.0f : 1.0f,
                                  rb.freezeRotationZ() ? 0.0f : 1.0f));
  body.updateInertiaTensor();
}

namespace {

// Parents before children (a child's write-back must come after its parent moved it),
// then by creation: the same scene always steps in the same order.
bool StepsBefore(const BodyRecord* a, const BodyRecord* b) {
  return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
}

}  // namespace

// Bodies come and go every frame (bullets): the order is kept up to date one body at a time,
// and sorted anew only after a hierarchy change.
void PhysicsWorld::Impl::Order(BodyRecord& b) {
  if (orderDirty) return;
  dynamicOrder.insert(std::upper_bound(dynamicOrder.begin(), dynamicOrder.end(), &b, StepsBefore), &b);
}

void PhysicsWorld::Impl::Unorder(BodyRecord& b) {
  if (orderDirty) return;
  auto it = std::lower_bound(dynamicOrder.begin(), dynamicOrder.end(), &b, StepsBefore);
  if (it != dynamicOrder.end() && *it == &b) {
    dynamicOrder.erase(it);
  } else {
    orderDirty = true;  // not where its key says: sort everything again
  }
}

void PhysicsWorld::Impl::RefreshDynamicOrder() {
  if (!orderDirty) return;
  orderDirty = false;
  dynamicOrder.clear();
  for (auto& b : bodies)
    if (b->kind == BodyKind::Rigid && b->inWorld && b->dynamic) {
      b->depth = Depth(b->rigidbody->transform());
      dynamicOrder.push_back(b.get());
    }
  std::sort(dynamicOrder.begin(), dynamicOrder.end(), StepsBefore);
}

void PhysicsWorld::Impl::RebuildWatch() {
  watchDirty = false;
  watch.clear();
  // Sync skips its scan while no mirrored transform changed; these are the ones it reads.
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.inWorld) continue;
    if (b.kind == BodyKind::Rigid) {
      Transform& t = b.rigidbody->transform();
      watch.push_back({&t, &b, nullptr});
      for (ColliderRecord* p : b.shapeParts)
        if (&p->collider->transform() != &t) watch.push_back({&p->collider->transform(), &b, p});
    } else {
      watch.push_back({&b.single->collider->transform(), &b, nullptr});
    }
  }
  for (const Watch& w : watch) w.transform->MarkMirrored();
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& o, const btVector3* extraMin, const btVector3* extraMax) {
  struct Waker : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (other != self && !other->isStaticOrKinematicObject()) other->activate(true);
      return true;
    }
  } waker;
  waker.self = &o;
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  if (extraMin) lo.setMin(*extraMin);
  if (extraMax) hi.setMax(*extraMax);
  broadphase.aabbTest(lo, hi, waker);
}

void PhysicsWorld::Impl::HandleMoved(const Watch& w) {
  BodyRecord& b = *w.body;
  if (b.dirty || !b.inWorld) return;
  if (w.part) {
    // A compound part moved against its body (or only followed it: most common, nothing to do).
    ColliderRecord& p = *w.part;
    const Transform& pt = p.collider->transform();
    if (!SameScale(pt.lossyScale(), p.builtScale)) {
      MarkDirty(b);
      return;
    }
    if (pt.parent() == &b.rigidbody->transform() && pt.localPosition() == p.localPosition &&
        pt.localRotation() == p.localRotation)
      return;
    btTransform objectPose = PoseOf(b.rigidbody->transform());
    btTransform local = objectPose.inverse() * ColliderPose(p);
    if (SamePose(local, p.localPose)) return;
    p.localPose = local;
    p.localPosition = pt.localPosition();
    p.localRotation = pt.localRotation();
    if (b.isCompound()) {
      auto it = std::find(b.shapeParts.begin(), b.shapeParts.end(), &p);
      if (it == b.shapeParts.end()) return;
      b.compound->updateChildTransform(static_cast<int>(it - b.shapeParts.begin()), b.comOffsetInv * local, true);
    } else {
      // The body is that one shape: it moves as a whole (an animated child collider
      // must not rebuild its body every frame).
      b.comOffset = local;
      b.comOffsetInv = local.inverse();
      b.rigid()->setCenterOfMassTransform(objectPose * local);
    }
    b.rigid()->activate(true);
    dynamics.updateSingleAabb(b.object.get());
    return;
  }
  if (b.kind == BodyKind::Rigid) {
    Transform& t = *w.transform;
    for (ColliderRecord* p : b.shapeParts)
      if (&p->collider->transform() == &t && !SameScale(t.lossyScale(), p->builtScale)) {
        MarkDirty(b);
        return;
      }
    btRigidBody& body = *b.rigid();
    btVector3 oldMin, oldMax;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), oldMin, oldMax);
    body.setCenterOfMassTransform(PoseOf(t) * b.comOffset);
    dynamics.updateSingleAabb(&body);
    if (b.dynamic) {
      body.activate(true);  // its island (whatever rests on it) wakes with it
    } else if (body.isActive()) {
      WakeAround(body, &oldMin, &oldMax);  // a sleeping stand-in wakes nothing (Rigidbody::Sleep)
    }
    return;
  }
  ColliderRecord& c = *b.single;
  if (!SameScale(c.collider->transform().lossyScale(), c.builtScale)) {
    MarkDirty(b);
    return;
  }
  btCollisionObject& o = *b.object;
  btVector3 oldMin, oldMax;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), oldMin, oldMax);
  btTransform pose = ColliderPose(c);
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  dynamics.updateSingleAabb(&o);
  // Whatever rested on it where it was, or lies where it is now, has to react.
  if (b.kind == BodyKind::Static) WakeAround(o, &oldMin, &oldMax);
}

void PhysicsWorld::Impl::FollowTriggers(BodyRecord& b) {
  for (ColliderRecord* trig : b.triggers) {
    BodyRecord* tb = trig->body;
    if (!tb || !tb->inWorld) continue;
    btTransform pose = ColliderPose(*trig);
    tb->object->setWorldTransform(pose);
    tb->object->setInterpolationWorldTransform(pose);
    dynamics.updateSingleAabb(tb->object.get());
  }
}

void PhysicsWorld::Impl::Sync() {
  // Queries sync too, and a frame may run hundreds of them: when no mirrored transform (in
  // any world) changed since the last look and nothing is pending, there is nothing to find.
  const uint64_t changes = Transform::changeCount();
  if (changes == seenChanges && !watchDirty && dirty.empty()) return;
  if (watchDirty) RebuildWatch();
  // Flags are cleared only after every watcher looked: several colliders may share a transform.
  changed.clear();
  for (const Watch& w : watch) {
    if (!w.transform->hasChanged) continue;
    changed.push_back(w.transform);
    HandleMoved(w);
  }
  // Rebuilding may mark further records dirty (a body's triggers); loop until settled.
  while (!dirty.empty()) {
    std::vector<BodyRecord*> batch;
    batch.swap(dirty);
    for (BodyRecord* b : batch)
      if (b->dirty) Rebuild(*b);
  }
  for (Transform* t : changed) t->hasChanged = false;
  // A change made while this ran (none is expected) is looked for next time.
  seenChanges = changes;
}

}  // namespace engine
