// Raw Bullet copies of the game's bodies, for the benchmarks that weigh a game scene against
// a plain btDiscreteDynamicsWorld stepping the same bodies: shapes, masses, poses, layer
// filters and joints read from the game's components, and the pieces of broken props as
// they fly. Header-only: each benchmark is one source file.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/destruction/FractureBody.h"

namespace bench {

inline btVector3 Bt(engine::Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(engine::Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform PoseOf(const engine::Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }

/// Bullet's shape for a box, sphere or capsule collider at its world scale, and its volume
/// (m³) for the centre of mass of a compound; nullptr (volume 0) for other kinds.
inline std::unique_ptr<btCollisionShape> ShapeOf(const engine::Collider& c, float& volume) {
  using engine::ColliderShape;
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
inline btMatrix3x3 JointBasis(engine::Vector3 axis, engine::Vector3 swingAxis) {
  btVector3 x = Bt(axis).normalized();
  btVector3 y = Bt(swingAxis);
  y = (y - x * x.dot(y)).normalized();
  btVector3 z = x.cross(y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

/// A body's resistance to turning about axis through pivot (the measure the springs are
/// sized by), kg·m².
inline float TurningInertia(const btRigidBody& b, const btVector3& axis, const btVector3& pivot) {
  if (b.getInvMass() <= 0) return 0;
  float inverse = (b.getInvInertiaTensorWorld() * axis).length();
  return (inverse > 0 ? 1 / inverse : 0) + (pivot - b.getCenterOfMassPosition()).length2() / b.getInvMass();
}

/// A piece of a broken prop as it flies: what raw Bullet starts it from.
struct PieceState {
  std::vector<engine::Vector3> hull;  // scaled, local to the centre of mass
  float mass;
  engine::Vector3 position, velocity, spin;
  engine::Quaternion rotation;
  int layer;
};

/// Appends the state of body's pieces that are set loose and not gone.
inline void AppendLoosePieces(const packages::FractureBody& body, std::vector<PieceState>& out) {
  for (const auto& ref : body.pieces()) {
    engine::GameObject* p = ref.get();
    if (!p || !p->activeInHierarchy()) continue;
    auto* rb = p->GetComponent<engine::Rigidbody>();
    engine::Vector3 scale = p->transform().lossyScale();
    PieceState s{{}, rb->mass(), p->transform().position(), rb->velocity(), rb->angularVelocity(),
                 p->transform().rotation(), p->layer()};
    for (engine::Vector3 v : p->GetComponent<engine::MeshCollider>()->vertices())
      s.hull.push_back(engine::Vector3::Scale(v, scale));
    out.push_back(std::move(s));
  }
}

/// Bullet's collision filter of a body: the groups it is in and the groups it meets.
struct Filter {
  int group, mask;
  /// The filter of a game layer, from the project's collision matrix.
  static Filter OfLayer(int layer) {
    return {1 << layer, static_cast<int>(engine::LayerMask::CollisionMaskOf(layer))};
  }
};

/// The broadphase filter a careful Bullet program installs once it gives bodies groups of
/// its own (which drops Bullet's default static filter): the groups and masks, and no pair
/// of two static or kinematic bodies, which can never push each other.
struct MovingPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
  }
};

/// A plain Bullet world and the bodies, shapes and joints it owns, with the settings a
/// careful user would choose: the pair filter above, and only active objects' boxes
/// updated each step (static ones stay where they are). A body added without a filter
/// gets Bullet's default one.
class RawWorld {
 public:
  RawWorld() : dispatcher_(&config_), dynamics(&dispatcher_, &broadphase_, &solver_, &config_) {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    dynamics.getPairCache()->setOverlapFilterCallback(&pairFilter_);
    dynamics.setForceUpdateAllAabbs(false);
  }
  ~RawWorld() {
    for (auto& c : joints_) dynamics.removeConstraint(c.get());
    for (auto& b : bodies) dynamics.removeRigidBody(b.get());
  }
  RawWorld(const RawWorld&) = delete;
  RawWorld& operator=(const RawWorld&) = delete;

  /// A fixed box, half extents and centre in m.
  btRigidBody* AddStaticBox(btVector3 halfExtents, btVector3 centre, const Filter* filter = nullptr) {
    auto shape = std::make_unique<btBoxShape>(halfExtents);
    auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape.get()));
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    shapes_.push_back(std::move(shape));
    return Own(std::move(b), filter);
  }

  /// A copy of a game body with its colliders (one shape, or a compound about their volume
  /// centre) at its pose, filtered by their layers. Dynamic: its mass, its drag over steps
  /// of step seconds, never asleep (the game drives it every step); kinematic: a kinematic
  /// body that stays where it is. asDynamic copies a body that is kinematic for the moment
  /// (a dormant ragdoll limb) as the dynamic body it stands in for. Gravity is the world's:
  /// set a body's own after this.
  btRigidBody* AddCopyOf(const engine::Rigidbody& rb, float step, bool asDynamic = false) {
    std::vector<engine::Collider*> colliders;
    rb.gameObject().GetComponentsInChildren(colliders);
    btTransform objectPose = PoseOf(rb.transform());
    struct Part {
      btCollisionShape* shape;
      btTransform pose;  // in the object's frame
      float volume;
    };
    std::vector<Part> parts;
    Filter filter{0, 0};
    for (engine::Collider* c : colliders) {
      if (c->attachedRigidbody() != &rb) continue;
      float volume;
      auto shape = ShapeOf(*c, volume);
      if (!shape) continue;
      btTransform pose(Bt(c->transform().rotation()), Bt(c->transform().TransformPoint(c->center())));
      parts.push_back({shape.get(), objectPose.inverse() * pose, volume});
      shapes_.push_back(std::move(shape));
      Filter layer = Filter::OfLayer(c->gameObject().layer());
      filter.group |= layer.group;
      filter.mask |= layer.mask;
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
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
      for (const Part& p : parts) compound->addChildShape(com.inverse() * p.pose, p.shape);
      shape = compound.get();
      shapes_.push_back(std::move(compound));
    }
    bool dynamic = asDynamic || !rb.isKinematic();
    float mass = dynamic ? rb.mass() : 0;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    b->setWorldTransform(objectPose * com);
    if (dynamic)
      b->setDamping(rb.drag() * step, rb.angularDrag() * step);
    else
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setActivationState(DISABLE_DEACTIVATION);
    return Own(std::move(b), &filter);
  }

  /// The game's CharacterJoint j between two copied bodies, as a 6-dof spring joint: the
  /// same frames and limits, its drive at strength drive (0..1) holding the rest pose.
  void Join(const engine::CharacterJoint& j, btRigidBody& parent, btRigidBody& limb, float drive) {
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
    // Sized like the game's drive.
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
    joints_.push_back(std::move(c));
  }

  /// A flying piece: one hull shape with the physics layer's margin (m), no compound, the
  /// piece's state and the given damping (Bullet's, per second).
  btRigidBody* AddPiece(const PieceState& p, float margin, float linearDamping, float angularDamping,
                        const Filter* filter = nullptr) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (engine::Vector3 v : p.hull) hull->addPoint(Bt(v), false);
    hull->optimizeConvexHull();
    hull->recalcLocalAabb();
    hull->setMargin(margin);
    btVector3 inertia;
    hull->calculateLocalInertia(p.mass, inertia);
    auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(p.mass, nullptr, hull.get(), inertia));
    b->setWorldTransform(btTransform(Bt(p.rotation), Bt(p.position)));
    b->setLinearVelocity(Bt(p.velocity));
    b->setAngularVelocity(Bt(p.spin));
    b->setDamping(linearDamping, angularDamping);
    shapes_.push_back(std::move(hull));
    return Own(std::move(b), filter);
  }

  size_t jointCount() const { return joints_.size(); }

 private:
  btRigidBody* Own(std::unique_ptr<btRigidBody> b, const Filter* filter) {
    if (filter)
      dynamics.addRigidBody(b.get(), filter->group, filter->mask);
    else
      dynamics.addRigidBody(b.get());
    bodies.push_back(std::move(b));
    return bodies.back().get();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  MovingPairFilter pairFilter_;  // before dynamics: it outlives the world that calls it

 public:
  btDiscreteDynamicsWorld dynamics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;  // in the order added

 private:
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints_;
};

}  // namespace bench
