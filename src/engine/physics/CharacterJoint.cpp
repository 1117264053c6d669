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
// Bullet's own iteration count, which the engine's world keeps.
constexpr int kWorldSolverIterations = 10;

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

struct CharacterJoint::Built final : BodyUser {
  // Joint frames in each object's own frame (unscaled): the centre of mass may move when
  // colliders change, so the Bullet frames are derived from these whenever the constraint
  // enters the world (a body whose colliders change leaves the world first).
  btTransform frameInParent;
  btTransform frameInLimb;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  const btRigidBody* parentBody = nullptr;  // what the constraint was made for (identity only)
  const btRigidBody* limbBody = nullptr;
  // The two bodies while the constraint is in the Bullet world, else null. Non-owning:
  // either tells BodyLeaving before it leaves the world.
  BodyRecord* parentRecord = nullptr;
  BodyRecord* limbRecord = nullptr;
  CharacterJoint* joint = nullptr;  // non-owning: the owner of this state
  // Both bodies' centre-of-mass poses after the last step, for measuring the angles.
  btTransform afterA, afterB;
  // The limits as last handed to Bullet (designer values, before mending), to notice edits.
  float low = NAN, high = NAN, swing1 = NAN, swing2 = NAN;
  bool limitsReported = false;

  bool inWorld() const { return parentRecord != nullptr; }
  void BodyLeaving(BodyRecord&) override;
};

/// The joints of one world. Bullet constraints point straight at the bodies, and the
/// engine deletes or rebuilds a body the moment its Rigidbody or colliders change, from
/// any callback. A constraint therefore stays in the Bullet world only while both its
/// bodies do: each body tells its joints (BodyUser) before it leaves, and they take their
/// constraint out at once; the next step puts it back against the live bodies. In a steady
/// scene the constraints stay put, so a step costs no adding and removing.
struct CharacterJoint::Solver final : EngineSystem {
  explicit Solver(PhysicsWorld& physics) : physics(physics), impl(physics.impl()) {
    impl.dynamics.setInternalTickCallback(&PreTick, this, true);
    impl.dynamics.setInternalTickCallback(&PostTick, this, false);
  }

  static Solver& Of(World& world) {
    if (Solver* s = world.GetSystem<Solver>()) return *s;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    return world.AddSystem(std::make_unique<Solver>(physics));
  }

  static void PreTick(btDynamicsWorld* w, btScalar) { static_cast<Solver*>(w->getWorldUserInfo())->BeforeStep(); }
  static void PostTick(btDynamicsWorld* w, btScalar) { static_cast<Solver*>(w->getWorldUserInfo())->AfterStep(); }

  /// The body's record when it is in the simulation, else nullptr.
  BodyRecord* LiveRecord(const Rigidbody* rb) const {
    BodyRecord* b = rb ? physics.BodyOf(*rb) : nullptr;
    return b && b->kind == BodyKind::Rigid && b->inWorld && b->object ? b : nullptr;
  }

  void BeforeStep() {
    for (CharacterJoint* j : joints) {
      j->active_ = false;
      Rigidbody* limb = j->limbBody_.get();
      if (!limb) {
        limb = j->GetComponent<Rigidbody>();
        j->limbBody_ = limb;
      }
      Rigidbody* parent = j->connectedBody.get();
      BodyRecord* pb = limb != parent ? LiveRecord(parent) : nullptr;
      BodyRecord* lb = pb ? LiveRecord(limb) : nullptr;
      bool usable = lb && (pb->dynamic || lb->dynamic);
      Built* st = j->built_.get();
      if (st && st->inWorld() && (!usable || st->parentRecord != pb || st->limbRecord != lb)) Detach(*st);
      if (!usable) continue;
      if (!st || !st->inWorld()) st = &Attach(*j, *pb, *lb);
      Drive(*j, *st);
    }
  }

  void AfterStep() {
    for (CharacterJoint* j : joints) {
      Built* st = j->built_.get();
      if (!st || !st->inWorld()) continue;
      st->afterA = st->parentRecord->rigid()->getCenterOfMassTransform();
      st->afterB = st->limbRecord->rigid()->getCenterOfMassTransform();
      j->anglesPending_ = true;
      j->active_ = true;
    }
  }

  /// Measures the angles of the last step. Bullet reads the bodies' masses there too, so
  /// this runs while both are alive: at the latest when one leaves the world (Detach).
  static void MeasureAngles(const CharacterJoint& j) {
    j.anglesPending_ = false;
    Built& st = *j.built_;
    btGeneric6DofSpring2Constraint& c = *st.constraint;
    c.calculateTransforms(st.afterA, st.afterB);
    j.angles_ = Vector3{c.getAngle(0), c.getAngle(1), c.getAngle(2)} * -kRadToDeg;
  }

  /// Puts j's constraint into the Bullet world between the two live bodies, making it (and
  /// the rest pose, the first time) as needed.
  Built& Attach(CharacterJoint& j, BodyRecord& pb, BodyRecord& lb) {
    if (!j.built_) {
      // The rest pose: the joint frame where the limb is now, seen from both objects.
      j.built_ = std::make_unique<Built>();
      j.built_->joint = &j;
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
      btGeneric6DofSpring2Constraint& c = *st.constraint;
      c.setLinearLowerLimit(btVector3(0, 0, 0));
      c.setLinearUpperLimit(btVector3(0, 0, 0));
      for (int dof = 3; dof < 6; ++dof) c.setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, dof);
      st.low = st.high = st.swing1 = st.swing2 = NAN;  // a new constraint has Bullet's limits
    } else {
      st.constraint->setFrames(frameA, frameB);
    }
    impl.dynamics.addConstraint(st.constraint.get(), true);
    st.parentRecord = &pb;
    st.limbRecord = &lb;
    pb.users.push_back(&st);
    lb.users.push_back(&st);
    return st;
  }

  /// Takes st's constraint out of the Bullet world; both bodies are still there.
  void Detach(Built& st) {
    if (!st.inWorld()) return;
    if (st.joint->anglesPending_) MeasureAngles(*st.joint);
    impl.dynamics.removeConstraint(st.constraint.get());
    std::erase(st.parentRecord->users, static_cast<BodyUser*>(&st));
    std::erase(st.limbRecord->users, static_cast<BodyUser*>(&st));
    st.parentRecord = st.limbRecord = nullptr;
  }

  void ApplyLimits(CharacterJoint& j, Built& st) {
    float low = j.twistLowLimit, high = j.twistHighLimit;
    float s1 = j.swing1Limit, s2 = j.swing2Limit;
    // Unchanged settings (the usual case) are already in Bullet. NaN never compares equal,
    // so a NaN setting is mended again each step; it is reported once.
    if (low == st.low && high == st.high && s1 == st.swing1 && s2 == st.swing2) return;
    st.low = low;
    st.high = high;
    st.swing1 = s1;
    st.swing2 = s2;
    bool bad = !(low <= high) || !(low >= -180 && high <= 180) || !(s1 >= 0 && s1 <= 89) || !(s2 >= 0 && s2 <= 180);
    if (low > high) std::swap(low, high);
    low = std::clamp(std::isfinite(low) ? low : 0.0f, -180.0f, 180.0f);
    high = std::clamp(std::isfinite(high) ? high : 0.0f, -180.0f, 180.0f);
    s1 = std::clamp(std::isfinite(s1) ? s1 : 0.0f, 0.0f, 89.0f);
    s2 = std::clamp(std::isfinite(s2) ? s2 : 0.0f, 0.0f, 180.0f);
    if (bad && !st.limitsReported) {
      Log::Error(engine::LogCategory::Physics, "CharacterJoint on \"", j.gameObject().name, "\": limits out of range; using twist ", low, "..",
                 high, ", swing ", s1, " and ", s2, " degrees");
    }
    st.limitsReported = bad;
    // Bullet measures each angle the other way round from the engine's rotations (a limb
    // turned +10° about the twist axis reads -10°), so the twist range is mirrored for it.
    btGeneric6DofSpring2Constraint& c = *st.constraint;
    c.setAngularLowerLimit(btVector3(-high, -s1, -s2) * kDegToRad);
    c.setAngularUpperLimit(btVector3(-low, s1, s2) * kDegToRad);
  }

  void Drive(CharacterJoint& j, Built& st) {
    ApplyLimits(j, st);
    btGeneric6DofSpring2Constraint& c = *st.constraint;
    c.setOverrideNumSolverIterations(j.solverIterations_ > 0 ? j.solverIterations_ : -1);
    const btRigidBody& parentBody = *st.parentRecord->rigid();
    const btRigidBody& limbBody = *st.limbRecord->rigid();
    // The drive: a spring per angular axis towards the target's euler angles (the same
    // XYZ decomposition the constraint measures its angles in), sized per axis by the
    // inertia it turns so every limb answers alike.
    bool on = j.drive_ > 0;
    btVector3 target(0, 0, 0);
    btVector3 axes[3];
    btVector3 pivotA, pivotB;
    if (on) {
      btMatrix3x3 rel = st.frameInParent.getBasis().transpose() * btMatrix3x3(ToBt(j.targetRotation_)) *
                        st.frameInLimb.getBasis();
      btGeneric6DofSpring2Constraint::matrixToEulerXYZ(rel, target);
      // The constraint's angular axes for the XYZ order, as Bullet derives them from the
      // two joint frames (its calculateTransforms would also measure every angle, which
      // the drive does not need): the parent frame's z, the limb frame's x, and the line
      // between them.
      const btTransform& ta = parentBody.getCenterOfMassTransform();
      const btTransform& tb = limbBody.getCenterOfMassTransform();
      btVector3 zA = ta.getBasis() * c.getFrameOffsetA().getBasis().getColumn(2);
      btVector3 xB = tb.getBasis() * c.getFrameOffsetB().getBasis().getColumn(0);
      axes[1] = zA.cross(xB);
      axes[0] = axes[1].cross(zA);
      axes[2] = xB.cross(axes[1]);
      pivotA = ta * c.getFrameOffsetA().getOrigin();
      pivotB = tb * c.getFrameOffsetB().getOrigin();
    }
    for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
      int dof = 3 + axisIndex;
      btVector3& axis = axes[axisIndex];
      // A frame turned to the euler singularity has no such axis this step: no drive on it.
      float inertia =
          on && axis.length2() > 1e-12f ? JointInertia(parentBody, limbBody, axis.normalize(), pivotA, pivotB) : 0.0f;
      bool spring = on && inertia > 0;
      c.enableSpring(dof, spring);
      if (!spring) continue;
      c.setStiffness(dof, j.drive_ * inertia * kDriveFrequency * kDriveFrequency, true);
      c.setDamping(dof, 2.0f * std::sqrt(j.drive_) * inertia * kDriveFrequency, true);
      c.setEquilibriumPoint(dof, target[axisIndex]);
    }
  }

  PhysicsWorld& physics;
  PhysicsWorld::Impl& impl;
  std::vector<CharacterJoint*> joints;  // non-owning: enabled joints, in the order enabled
};

// Only an enabled joint gets into the Bullet world, so its solver_ is set.
void CharacterJoint::Built::BodyLeaving(BodyRecord&) { joint->solver_->Detach(*this); }

CharacterJoint::CharacterJoint() = default;

void CharacterJoint::SetSolverIterations(int iterations) {
  solverIterations_ = std::clamp(iterations, 0, kWorldSolverIterations);
}

Vector3 CharacterJoint::angles() const {
  if (anglesPending_) Solver::MeasureAngles(*this);
  return angles_;
}

CharacterJoint::~CharacterJoint() {
  if (!solver_) return;
  std::erase(solver_->joints, this);
  if (built_) solver_->Detach(*built_);
}

void CharacterJoint::OnEnable() {
  solver_ = &Solver::Of(gameObject().world());
  solver_->joints.push_back(this);
}

void CharacterJoint::OnDisable() {
  if (solver_) {
    std::erase(solver_->joints, this);
    if (built_) solver_->Detach(*built_);
  }
  active_ = false;
}

}  // namespace engine
