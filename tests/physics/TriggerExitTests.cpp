// Trigger exit events: one per delivered enter, when the pair stops overlapping or when a
// side leaves the world (then only the living side hears it).
#include "PhysicsTestWorld.h"

namespace physics_test {
namespace {

using TriggerExitTest = PhysicsTest;

TEST_F(TriggerExitTest, BodyPassingThroughEntersThenExitsOnceOnBothSides) {
  // A kinematic crate carried across a 4 m zone, 0.1 m a step, from x = -4 to x = 4.
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  GameObject* crate = DynamicBox("Crate", {-4, 0, 0});
  crate->GetComponent<Rigidbody>()->SetKinematic(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  auto* crateLog = crate->AddComponent<ContactLog>();
  auto carry = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      crate->transform().SetPosition(crate->transform().position() + Vector3{0.1f, 0, 0});
      Steps(1);
    }
  };
  carry(40);  // at x = 0, well inside
  ASSERT_EQ(zoneLog->triggers.size(), 1u);
  EXPECT_TRUE(zoneLog->exits.empty()) << "still inside";
  carry(40);  // its left face leaves x = 2 when the crate passes x = 2.5 (step 65)
  ASSERT_EQ(zoneLog->exits.size(), 1u);
  ASSERT_EQ(crateLog->exits.size(), 1u);
  EXPECT_EQ(zoneLog->exits[0].other.get(), crate->GetComponent<BoxCollider>());
  EXPECT_EQ(crateLog->exits[0].other.get(), zone->GetComponent<BoxCollider>());
  EXPECT_EQ(zoneLog->exits[0].frame, crateLog->exits[0].frame);
  EXPECT_GE(zoneLog->exits[0].frame - zoneLog->triggers[0].frame, 40) << "not before it has crossed";
  EXPECT_LE(zoneLog->exits[0].frame, 67) << "within Bullet's contact margin of leaving";
  carry(20);
  EXPECT_EQ(zoneLog->exits.size(), 1u) << "far away: nothing more";
}

TEST_F(TriggerExitTest, LeavingTheWorldInsideRaisesTheExitOnTheLivingSideOnly) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> leave;
  };
  const Case cases[] = {
      {"destroyed", [](GameObject& g) { Destroy(&g); }},
      {"deactivated", [](GameObject& g) { g.SetActive(false); }},
      {"collider disabled", [](GameObject& g) { g.GetComponent<SphereCollider>()->SetEnabled(false); }},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* zone = Trigger("Zone", {x, 0, 0}, {4, 4, 4});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = DynamicSphere("Ball", {x, 0, 0});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(3);
    ASSERT_EQ(zoneLog->triggers.size(), 1u);

    const Ref<GameObject> ballRef(ball);
    c.leave(*ball);
    Steps(3);
    ASSERT_EQ(zoneLog->exits.size(), 1u);
    // A destroyed ball's log went with it; one still there heard nothing.
    EXPECT_TRUE(!ballRef || ballLog->exits.empty()) << "the side that left hears nothing";
    Steps(10);
    EXPECT_EQ(zoneLog->exits.size(), 1u) << "no second exit when the pair is dropped";
    x += 20;
  }
}

TEST_F(TriggerExitTest, ExitNamesTheLeavingColliderDuringTheCall) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  std::string seen;
  struct NameOnExit : Component {
    std::string* out = nullptr;
    void OnTriggerExit(Collider& other) override { *out = other.gameObject().name; }
  };
  zone->AddComponent<NameOnExit>()->out = &seen;
  GameObject* ball = DynamicSphere("Doomed", {0, 0, 0});
  Ref<GameObject> ballRef(ball);
  Steps(2);
  Destroy(ball);
  Steps(2);
  EXPECT_FALSE(ballRef);
  EXPECT_EQ(seen, "Doomed");
}

TEST_F(TriggerExitTest, ExitOwedToASideWhoseEnterRemovedTheOther) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* ball = DynamicSphere("Ball", {0, 0, 0});
  zoneLog->onTrigger = [&](Collider&) { ball->SetActive(false); };
  Steps(2);
  EXPECT_EQ(zoneLog->triggers.size(), 1u);
  EXPECT_EQ(zoneLog->exits.size(), 1u);
}

TEST_F(TriggerExitTest, WorldTeardownRaisesNoExits) {
  int exits = 0;
  struct CountExits : Component {
    int* count = nullptr;
    void OnTriggerExit(Collider&) override { ++*count; }
  };
  {
    World doomed;
    GameObject* ball = doomed.CreateObject("Ball");
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* zone = doomed.CreateObject("Zone");
    zone->AddComponent<BoxCollider>()->SetTrigger(true);
    zone->AddComponent<CountExits>()->count = &exits;
    for (int i = 0; i < 3; ++i) doomed.Step(kStep);
  }
  world.MakeCurrent();
  EXPECT_EQ(exits, 0);
}

TEST_F(TriggerExitTest, NoExitWithoutAnEnter) {
  // A static trigger over a static box never enters (no body), so removing the box owes nothing.
  auto* staticLog = Trigger("Zone", {0, 0, 0}, {4, 4, 4})->AddComponent<ContactLog>();
  GameObject* wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
  Steps(3);
  Destroy(wall);
  Steps(3);
  EXPECT_TRUE(staticLog->triggers.empty());
  EXPECT_TRUE(staticLog->exits.empty());

  // A body that skims past within Bullet's margin but never overlaps.
  auto* skimLog = Trigger("Skimmed", {10, 0, 0}, {2, 2, 2})->AddComponent<ContactLog>();
  GameObject* ball = DynamicSphere("Ball", {10, 1.51f, -5});
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 2});
  Steps(300);
  EXPECT_TRUE(skimLog->triggers.empty());
  EXPECT_TRUE(skimLog->exits.empty());
}

}  // namespace
}  // namespace physics_test
