// CharacterJoint on its own: a kinematic parent holding a dynamic limb with no gravity,
// so only the joint (its limits and its drive) decides how the limb turns.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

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

TEST(CharacterJoint, TwistStaysWithinItsRange) {
  struct Case {
    float low, high;
  } cases[] = {{-15, 25}, {-60, 10}, {0, 0}};
  for (const Case& c : cases) {
    World world;
    JointRig rig(world, c.low, c.high, 20);
    float least = 0, most = 0;
    for (float spin : {12.0f, -12.0f}) {
      for (int i = 0; i < 60; ++i) {
        rig.limb->SetAngularVelocity({0, spin, 0});  // keeps forcing the limit
        world.Step(0.02);
        least = std::min(least, rig.joint->angles().x);
        most = std::max(most, rig.joint->angles().x);
      }
    }
    EXPECT_GE(least, c.low - 3) << c.low << ".." << c.high;
    EXPECT_LE(most, c.high + 3) << c.low << ".." << c.high;
    if (c.low < c.high) {
      EXPECT_NE(least, most) << "the limb turns inside its range";
    }
    // The anchor holds: the limb's top stays at the parent.
    EXPECT_NEAR(rig.limb->transform().TransformPoint(rig.joint->anchor).y, -0.5f, 0.02f);
  }
}

TEST(CharacterJoint, SwingStaysWithinItsCone) {
  World world;
  JointRig rig(world, -10, 10, 25);
  float widest = 0;
  for (int i = 0; i < 80; ++i) {
    rig.limb->SetAngularVelocity({0, 0, 8});
    world.Step(0.02);
    widest = std::max(widest, std::abs(rig.joint->angles().z));
  }
  EXPECT_LE(widest, 28.0f);
  EXPECT_GT(widest, 5.0f);
}

TEST(CharacterJoint, DriveTurnsTheLimbToTheTargetAndLimpDriveDoesNot) {
  Quaternion target = Quaternion::Euler(15, 30, 0);
  for (float drive : {0.0f, 1.0f}) {
    World world;
    JointRig rig(world, -60, 60, 40);
    rig.joint->SetTargetRotation(target);
    rig.joint->SetDrive(drive);
    for (int i = 0; i < 75; ++i) world.Step(0.02);
    Quaternion rel = Quaternion::Inverse(rig.parent->transform().rotation()) * rig.limb->transform().rotation();
    if (drive > 0) {
      EXPECT_LT(Quaternion::Angle(rel, target), 0.6f * Quaternion::Angle(Quaternion::identity(), target));
    } else {
      EXPECT_LT(Quaternion::Angle(rel, Quaternion::identity()), 0.5f);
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
  EXPECT_LE(rig.joint->angles().x, 33.0f);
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

}  // namespace
