// CharacterJoint on its own: a kinematic parent holding a dynamic limb with no gravity,
// so only the joint (its limits and its drive) decides how the limb turns.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

struct JointRig {
  explicit JointRig(World& w, float low, float high, float swing) {
    GameObject* p = w.CreateObject("Parent");
    p->AddComponent<BoxCollider>();
    parent = p->AddComponent<Rigidbody>();
    parent->SetKinematic(true);
    GameObject* l = w.CreateObject("Limb");
    l->transform().SetPosition({0, -1.0f, 0});
    l->AddComponent<BoxCollider>()->SetSize({0.2f, 0.8f, 0.2f});
    limb = l->AddComponent<Rigidbody>();
    limb->SetUseGravity(false);
    limb->SetAngularDrag(0);
    joint = l->AddComponent<CharacterJoint>();
    joint->connectedBody = parent;
    joint->anchor = {0, 0.5f, 0};
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->twistLowLimit = low;
    joint->twistHighLimit = high;
    joint->swing1Limit = swing;
    joint->swing2Limit = swing;
  }
  Rigidbody* parent;
  Rigidbody* limb;
  CharacterJoint* joint;
};

// Swings the limb about the joint one way, then the other, about `spinAxis` (world), and
// records the lowest and highest reading of one joint angle. Bullet stops a limb up to one
// step's travel (2.3° here) before its limit.
struct AngleSweep {
  float least = 0, most = 0;
};
AngleSweep Sweep(World& world, JointRig& rig, Vector3 spinAxis, int angleIndex) {
  AngleSweep sweep;
  for (float spin : {2.0f, -2.0f}) {
    Vector3 pivot = rig.limb->transform().TransformPoint(rig.joint->anchor);
    rig.limb->SetAngularVelocity(spinAxis * spin);
    rig.limb->SetVelocity(Vector3::Cross(spinAxis * spin, rig.limb->worldCenterOfMass() - pivot));
    for (int i = 0; i < 60; ++i) {
      world.Step(0.02);
      Vector3 a = rig.joint->angles();
      float v = angleIndex == 0 ? a.x : angleIndex == 1 ? a.y : a.z;
      sweep.least = std::min(sweep.least, v);
      sweep.most = std::max(sweep.most, v);
    }
  }
  return sweep;
}

TEST(CharacterJoint, TwistReachesBothEndsOfItsRangeAndNoFurther) {
  // A positive twist is a positive turn about the axis (world y here): a one-sided range like
  // a knee's must not come out mirrored.
  struct Case {
    float low, high;
  } cases[] = {{-15, 25}, {-60, 10}, {0, 40}, {0, 0}};
  for (const Case& c : cases) {
    World world;
    JointRig rig(world, c.low, c.high, 20);
    AngleSweep sweep = Sweep(world, rig, {0, 1, 0}, 0);
    EXPECT_NEAR(sweep.least, c.low, 2.5f) << c.low << ".." << c.high;
    EXPECT_NEAR(sweep.most, c.high, 2.5f) << c.low << ".." << c.high;
    EXPECT_GE(sweep.least, c.low - 0.5f);
    EXPECT_LE(sweep.most, c.high + 0.5f);
    // The anchor holds: the limb's top stays at the parent.
    EXPECT_NEAR(rig.limb->transform().TransformPoint(rig.joint->anchor).y, -0.5f, 0.02f);
  }
}

TEST(CharacterJoint, SwingStopsAtItsCone) {
  // swingAxis is world x; the second swing axis is axis × swingAxis = world -z.
  struct Case {
    Vector3 spinAxis;
    int angleIndex;
  } cases[] = {{{1, 0, 0}, 1}, {{0, 0, 1}, 2}};
  for (const Case& c : cases) {
    World world;
    JointRig rig(world, -10, 10, 25);
    AngleSweep sweep = Sweep(world, rig, c.spinAxis, c.angleIndex);
    EXPECT_NEAR(sweep.least, -25, 2.5f) << "angle " << c.angleIndex;
    EXPECT_NEAR(sweep.most, 25, 2.5f) << "angle " << c.angleIndex;
    EXPECT_LE(std::max(-sweep.least, sweep.most), 25.5f) << "angle " << c.angleIndex;
  }
}

TEST(CharacterJoint, DriveSettlesTheLimbOnItsTargetAndLimpDriveDoesNot) {
  // Targets on each joint axis and one mixed; strength 1 settles in about a quarter second.
  Quaternion targets[] = {Quaternion::Euler(0, 50, 0), Quaternion::Euler(40, 0, 0), Quaternion::Euler(0, 0, 35),
                          Quaternion::Euler(15, 30, 0)};
  for (Quaternion target : targets) {
    for (float drive : {0.0f, 1.0f}) {
      World world;
      JointRig rig(world, -60, 60, 60);
      rig.joint->SetTargetRotation(target);
      rig.joint->SetDrive(drive);
      for (int i = 0; i < 25; ++i) world.Step(0.02);
      Quaternion rel = Quaternion::Inverse(rig.parent->transform().rotation()) * rig.limb->transform().rotation();
      if (drive > 0) {
        EXPECT_LT(Quaternion::Angle(rel, target), 2.0f) << target.x << " " << target.y << " " << target.z;
      } else {
        EXPECT_LT(Quaternion::Angle(rel, Quaternion::identity()), 0.5f);
      }
    }
  }
}

TEST(CharacterJoint, ReversedAndOutOfRangeLimitsAreMended) {
  World world;
  JointRig rig(world, 30, -10, 120);  // reversed twist, swing1 past 89
  world.Step(0.02);
  EXPECT_TRUE(rig.joint->isActive());
  for (int i = 0; i < 60; ++i) {
    rig.limb->SetAngularVelocity({0, 12, 0});
    world.Step(0.02);
  }
  EXPECT_LE(rig.joint->angles().x, 30.5f);
}

TEST(CharacterJoint, JointWithoutAConnectedBodyOrWhoseParentIsGoneIsInactive) {
  World world;
  JointRig rig(world, -10, 10, 10);
  world.Step(0.02);
  EXPECT_TRUE(rig.joint->isActive());
  rig.parent->SetEnabled(false);
  world.Step(0.02);
  EXPECT_FALSE(rig.joint->isActive());
  rig.parent->SetEnabled(true);
  world.Step(0.02);
  EXPECT_TRUE(rig.joint->isActive());
  world.Destroy(&rig.parent->gameObject());
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_FALSE(rig.joint->isActive());
  rig.limb->SetAngularVelocity({0, 5, 0});
  world.Step(0.02);  // free limb: no use of the deleted body
}

// The joint stays in the simulation between steps; whatever rebuilds or removes one of its
// bodies in between must leave it consistent.
TEST(CharacterJoint, HoldsItsAnchorWhenTheLimbIsRebuiltBetweenSteps) {
  World world;
  JointRig rig(world, -10, 10, 10);
  world.Step(0.02);
  // A weight below moves the limb's centre of mass: its body is rebuilt around it.
  GameObject* weight = world.CreateObject("Weight", &rig.limb->transform());
  weight->transform().SetLocalPosition({0, -0.6f, 0});
  weight->AddComponent<SphereCollider>()->SetRadius(0.2f);
  rig.limb->SetVelocity({2, 0, 0});
  for (int i = 0; i < 30; ++i) world.Step(0.02);
  EXPECT_TRUE(rig.joint->isActive());
  Vector3 top = rig.limb->transform().TransformPoint(rig.joint->anchor);
  EXPECT_NEAR((top - Vector3{0, -0.5f, 0}).magnitude(), 0, 0.02f);
  EXPECT_LE(std::fabs(rig.joint->angles().y), 10.5f);
}

/// Disables a body as soon as its own object touches something.
class DisableOnContact : public Component {
 public:
  Rigidbody* victim = nullptr;
  void OnCollisionEnter(const Collision&) override {
    if (victim) victim->SetEnabled(false);
    victim = nullptr;
  }
};

TEST(CharacterJoint, ParentDisabledFromAContactCallbackFreesTheLimb) {
  World world;
  JointRig rig(world, -10, 10, 10);
  GameObject* ball = world.CreateObject("Ball");
  ball->transform().SetPosition({0, 0.9f, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<DisableOnContact>()->victim = rig.parent;
  for (int i = 0; i < 30 && rig.parent->isActiveAndEnabled(); ++i) world.Step(0.02);
  ASSERT_FALSE(rig.parent->isActiveAndEnabled()) << "the ball never landed on the parent";
  // The angles of the step the joint last held in stay readable.
  EXPECT_LE(std::fabs(rig.joint->angles().x), 10.5f);
  rig.limb->SetVelocity({0, -1, 0});
  for (int i = 0; i < 10; ++i) world.Step(0.02);
  EXPECT_FALSE(rig.joint->isActive());
  EXPECT_LT(rig.limb->transform().position().y, -1.15f) << "the limb moves off freely";
}

}  // namespace
