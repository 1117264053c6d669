#include "engine/physics/CharacterJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Natural frequency of the drive at strength 1, rad/s. Bullet's spring limiter caps the
// stiffness at a quarter of the step rate (12.5 rad/s at 0.02 s) anyway: a stiffer drive
// would only be cut back, so strength 1 sits just under that cap.
constexpr float kDriveFrequency = 12.0f;
// Share of a limit overshoot corrected per step. Bullet's 0.2 lets a swinging limb sink far
// past its stop; most of it back in one step is still free of jitter.
constexpr float kStopErp = 0.8f;

btTransform FrameFromAxes(Vector3 anchor, Vector3 axis, Vector3 swingAxis) {
  btVector3 x = ToBt(axis);
  if (x.length2() < 1e-8f) x.setValue(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(swingAxis);
  y -= x * x.dot(y);
  if (y.length2() < 1e-8f) y = btFabs(x.x()) < 0.9f ? btVector3(1, 0, 0).cross(x) : btVector3(0, 1, 0).cross(x);
  y.normalize();
  btVector3 z = x.cross(y);
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return btTransform(basis, ToBt(anchor));
}

/// A dynamic body's resistance to turning about world axis `axis` through `pivot`: its
/// inertia about its centre of mass plus mass × distance², kg·m²; 0 for a fixed body. This is
/// the measure Bullet's joint spring divides its torque by, so a spring sized with it rings at
/// the frequency asked for whatever the limb's shape and where its pivot sits.
float TurningInertia(const btRigidBody& body, const btVector3& axis, const btVector3& pivot) {
  if (body.getInvMass() <= 0) return 0;
  float inverse = (body.getInvInertiaTensorWorld() * axis).length();
  float aboutCentre = inverse > 0 ? 1.0f / inverse : 0.0f;
  return aboutCentre + (pivot - body.getCenterOfMassPosition()).length2() / body.getInvMass();
}

/// The inertia the spring on one axis moves: both bodies' turning inertias in series, or the
/// free one's when the other is fixed (as Bullet combines them).
float JointInertia(const btRigidBody& a, const btRigidBody& b, const btVector3& axis, const btVector3& pivotA,
                   const btVector3& pivotB) {
  float ia = TurningInertia(a, axis, pivotA);
  float ib = TurningInertia(b, axis, pivotB);
  if (ia <= 0) return ib;
  if (ib <= 0) return ia;
  return ia * ib / (ia + ib);
}

}  // namespace

struct CharacterJoint::Built {
  // Joint frames in each object's own frame (unscaled): the centre of mass may move when
  // colliders change, so the Bullet frames are derived from these before every step.
  btTransform frameInParent;
  btTransform frameInLimb;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  const btRigidBody* parentBody = nullptr;  // what the constraint was made for (identity only)
  const btRigidBody* limbBody = nullptr;
  bool limitsReported = false;
};

/// The joints of one world. Bullet constraints point straight at the bodies, and the
/// engine deletes a body the moment its Rigidbody is disabled, from any callback; so a
/// constraint is in the Bullet world only inside the step itself (Bullet's tick callbacks,
/// where no game code runs) and is rebuilt against the live bodies each step.
struct CharacterJoint::Solver final : EngineSystem {
  explicit Solver(PhysicsWorld& physics) : impl(physics.impl()) {
    impl.dynamics.setInternalTickCallback(&PreTick, this, true);
    impl.dynamics.setInternalTickCallback(&PostTick, this, false);
  }

  static Solver& Of(World& world) {
    if (Solver* s = world.GetSystem<Solver>()) return *s;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    return world.AddSystem(std::make_unique<Solver>(physics));
  }

  static void PreTick(btDynamicsWorld* w, btScalar) { static_cast<Solver*>(w->getWorldUserInfo())->AddJoints(); }
  static void PostTick(btDynamicsWorld* w, btScalar) { static_cast<Solver*>(w->getWorldUserInfo())->RemoveJoints(); }

  BodyRecord* RecordFor(const Rigidbody* rb) const {
    if (!rb) return nullptr;
    // A linear search: a handful of joints against the bodies of one scene, once a step.
    for (const auto& b : impl.bodies)
      if (b->kind == BodyKind::Rigid && b->rigidbody == rb) return b->inWorld && b->object ? b.get() : nullptr;
    return nullptr;
  }

  void AddJoints() {
    inWorld.clear();
    for (CharacterJoint* j : joints) {
      j->active_ = false;
      Rigidbody* limb = j->GetComponent<Rigidbody>();
      Rigidbody* parent = j->connectedBody.get();
      if (!limb || limb == parent) continue;
      BodyRecord* pb = RecordFor(parent);
      BodyRecord* lb = RecordFor(limb);
      if (!pb || !lb || (!pb->dynamic && !lb->dynamic)) continue;
      if (btGeneric6DofSpring2Constraint* c = Prepare(*j, *pb, *lb)) {
        impl.dynamics.addConstraint(c, true);
        inWorld.push_back(j);
      }
    }
  }

  void RemoveJoints() {
    for (CharacterJoint* j : inWorld) {
      btGeneric6DofSpring2Constraint& c = *j->built_->constraint;
      c.calculateTransforms();
      j->angles_ = Vector3{c.getAngle(0), c.getAngle(1), c.getAngle(2)} * -kRadToDeg;
      j->active_ = true;
      impl.dynamics.removeConstraint(&c);
    }
    inWorld.clear();
  }

  btGeneric6DofSpring2Constraint* Prepare(CharacterJoint& j, BodyRecord& pb, BodyRecord& lb) {
    if (!j.built_) {
      // The rest pose: the joint frame where the limb is now, seen from both objects.
      j.built_ = std::make_unique<Built>();
      btTransform jointWorld = PoseOf(j.transform()) * FrameFromAxes(Vector3{}, j.axis, j.swingAxis);
      jointWorld.setOrigin(ToBt(j.transform().TransformPoint(j.anchor)));
      j.built_->frameInParent = PoseOf(pb.rigidbody->transform()).inverse() * jointWorld;
      j.built_->frameInLimb = PoseOf(lb.rigidbody->transform()).inverse() * jointWorld;
    }
    Built& st = *j.built_;
    btRigidBody& parentBody = *pb.rigid();
    btRigidBody& limbBody = *lb.rigid();
    btTransform frameA = pb.comOffsetInv * st.frameInParent;
    btTransform frameB = lb.comOffsetInv * st.frameInLimb;
    if (!st.constraint || st.parentBody != &parentBody || st.limbBody != &limbBody) {
      st.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(parentBody, limbBody, frameA, frameB, RO_XYZ);
      st.parentBody = &parentBody;
      st.limbBody = &limbBody;
    } else {
      st.constraint->setFrames(frameA, frameB);
    }
    btGeneric6DofSpring2Constraint& c = *st.constraint;
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));

    float low = j.twistLowLimit, high = j.twistHighLimit;
    float s1 = j.swing1Limit, s2 = j.swing2Limit;
    bool bad = !(low <= high) || !(low >= -180 && high <= 180) || !(s1 >= 0 && s1 <= 89) || !(s2 >= 0 && s2 <= 180);
    if (low > high) std::swap(low, high);
    low = std::clamp(std::isfinite(low) ? low : 0.0f, -180.0f, 180.0f);
    high = std::clamp(std::isfinite(high) ? high : 0.0f, -180.0f, 180.0f);
    s1 = std::clamp(std::isfinite(s1) ? s1 : 0.0f, 0.0f, 89.0f);
    s2 = std::clamp(std::isfinite(s2) ? s2 : 0.0f, 0.0f, 180.0f);
    if (bad && !st.limitsReported) {
      Log::Error("CharacterJoint on \"", j.gameObject().name, "\": limits out of range; using twist ", low, "..",
                 high, ", swing ", s1, " and ", s2, " degrees");
    }
    st.limitsReported = bad;
    // Bullet measures each angle the other way round from the engine's rotations (a limb
    // turned +10° about the twist axis reads -10°), so the twist range is mirrored for it.
    c.setAngularLowerLimit(btVector3(-high, -s1, -s2) * kDegToRad);
    c.setAngularUpperLimit(btVector3(-low, s1, s2) * kDegToRad);

    // The drive: a spring per angular axis towards the target's euler angles (the same
    // XYZ decomposition the constraint measures its angles in), sized per axis by the
    // inertia it turns so every limb answers alike.
    bool on = j.drive_ > 0;
    btVector3 target(0, 0, 0);
    if (on) {
      btMatrix3x3 rel = st.frameInParent.getBasis().transpose() * btMatrix3x3(ToBt(j.targetRotation_)) *
                        st.frameInLimb.getBasis();
      btGeneric6DofSpring2Constraint::matrixToEulerXYZ(rel, target);
      c.calculateTransforms(parentBody.getCenterOfMassTransform(), limbBody.getCenterOfMassTransform());
    }
    for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
      int dof = 3 + axisIndex;
      c.setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, dof);
      float inertia = on ? JointInertia(parentBody, limbBody, c.getAxis(axisIndex),
                                        c.getCalculatedTransformA().getOrigin(),
                                        c.getCalculatedTransformB().getOrigin())
                         : 0.0f;
      bool spring = on && inertia > 0;
      c.enableSpring(dof, spring);
      if (!spring) continue;
      c.setStiffness(dof, j.drive_ * inertia * kDriveFrequency * kDriveFrequency, true);
      c.setDamping(dof, 2.0f * std::sqrt(j.drive_) * inertia * kDriveFrequency, true);
      c.setEquilibriumPoint(dof, target[axisIndex]);
    }
    return &c;
  }

  PhysicsWorld::Impl& impl;
  std::vector<CharacterJoint*> joints;   // non-owning: enabled joints, in the order enabled
  std::vector<CharacterJoint*> inWorld;  // non-owning: joints in the current step
};

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
  if (solver_) std::erase(solver_->joints, this);
}

void CharacterJoint::OnEnable() {
  solver_ = &Solver::Of(gameObject().world());
  solver_->joints.push_back(this);
}

void CharacterJoint::OnDisable() {
  if (solver_) std::erase(solver_->joints, this);
  active_ = false;
}

}  // namespace engine
