// Bodies that cost little: crowds whose members pass through each other, and kinematic
// stand-ins that sleep while code moves them and hand a push over to whoever listens.
#include "PhysicsTestWorld.h"

namespace {

using namespace physics_test;

class CrowdTest : public PhysicsTest {};

// A box dropped onto a box resting on the floor lands on it, or falls through it when the
// two belong to different crowds.
TEST_F(CrowdTest, BodiesOfDifferentCrowdsPassThroughEachOther) {
  struct Case {
    uint32_t lower, upper;
    bool touch;
  } const cases[] = {{0, 0, true}, {3, 3, true}, {0, 3, true}, {3, 0, true}, {3, 4, false}};
  Floor();
  std::vector<GameObject*> uppers;
  float x = -10;
  for (const Case& c : cases) {  // side by side, 4 m apart
    GameObject* lower = DynamicBox("Lower", {x, 0.5f, 0});
    GameObject* upper = DynamicBox("Upper", {x, 2, 0});
    lower->GetComponent<Rigidbody>()->SetCrowd(c.lower);
    upper->GetComponent<Rigidbody>()->SetCrowd(c.upper);
    uppers.push_back(upper);
    x += 4;
  }
  Steps(80);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const float top = uppers[i]->transform().position().y;
    if (c.touch)
      EXPECT_NEAR(top, 1.5f, 0.05f) << c.lower << " / " << c.upper;
    else
      EXPECT_NEAR(top, 0.5f, 0.05f) << c.lower << " / " << c.upper << ": on the floor, inside the lower box";
  }
}

TEST_F(CrowdTest, BodiesAlreadyTouchingPartWhenTheyJoinDifferentCrowds) {
  Floor();
  GameObject* lower = DynamicBox("Lower", {0, 0.5f, 0});
  GameObject* upper = DynamicBox("Upper", {0, 1.5f, 0});
  Steps(20);
  ASSERT_NEAR(upper->transform().position().y, 1.5f, 0.05f);
  lower->GetComponent<Rigidbody>()->SetCrowd(1);
  upper->GetComponent<Rigidbody>()->SetCrowd(2);
  upper->GetComponent<Rigidbody>()->WakeUp();
  Steps(60);
  EXPECT_NEAR(upper->transform().position().y, 0.5f, 0.05f);
}

/// Makes its body dynamic when a push reaches it while kinematic.
class Waker : public Component, public KinematicPushListener {
 public:
  int calls = 0;
  void OnPushedWhileKinematic(Rigidbody& body) override {
    ++calls;
    body.SetKinematic(false);
  }
};

class StandInTest : public PhysicsTest {};

TEST_F(StandInTest, ASleepingKinematicBodyMovedByCodeStaysAsleepAndWakesNothing) {
  Floor();
  GameObject* standIn = Make("StandIn", {0, 0.5f, 0});
  standIn->AddComponent<BoxCollider>();
  auto* body = standIn->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  GameObject* sleeper = DynamicBox("Sleeper", {1.2f, 0.5f, 0});
  Steps(150);  // the box on the floor falls asleep
  ASSERT_TRUE(sleeper->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_FALSE(body->IsSleeping()) << "kinematic bodies sleep only when told";
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  for (int i = 0; i < 10; ++i) {
    standIn->transform().SetPosition({0.01f * static_cast<float>(i), 0.5f, 0});
    Steps(1);
  }
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_TRUE(sleeper->GetComponent<Rigidbody>()->IsSleeping());
  body->WakeUp();
  EXPECT_FALSE(body->IsSleeping());
}

TEST_F(StandInTest, APushOnAKinematicBodyReachesItsListenerAndLandsWhenItTurnsDynamic) {
  GameObject* o = Make("StandIn", {0, 5, 0});
  o->AddComponent<BoxCollider>();
  auto* body = o->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  body->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_EQ(body->velocity(), Vector3{}) << "no listener: the push is dropped";

  auto* waker = o->AddComponent<Waker>();
  body->SetPushListener(waker);
  body->AddForce({}, ForceMode::VelocityChange);
  EXPECT_EQ(waker->calls, 0) << "a zero push is no push";
  body->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_EQ(waker->calls, 1);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_NEAR(body->velocity().z, 3, 1e-4f);
  Steps(1);
  EXPECT_NEAR(o->transform().position().z, 0.06f, 1e-3f);
}

}  // namespace
