// Trigger exit events: one per delivered enter, when the pair stops overlapping or when a
// side leaves the world (then only the living side hears it).
#include "PhysicsTestWorld.h"

namespace physics_test {
namespace {

using TriggerExitTest = PhysicsTest;

TEST_F(TriggerExitTest, BodyPassingThroughEntersThenExitsOnceOnBothSides) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* ball = DynamicSphere("Ball", {0, 6.05f, 0});
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  ball->GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
  auto* ballLog = ball->AddComponent<ContactLog>();

  Steps(60);  // inside from step 37 until its top passes y = -2 at about step 85
  EXPECT_EQ(zoneLog->triggers.size(), 1u);
  EXPECT_TRUE(zoneLog->exits.empty()) << "still inside";
  Steps(60);
  ASSERT_EQ(zoneLog->exits.size(), 1u);
  ASSERT_EQ(ballLog->exits.size(), 1u);
  EXPECT_EQ(zoneLog->exits[0].other.get(), ball->GetComponent<SphereCollider>());
  EXPECT_EQ(ballLog->exits[0].other.get(), zone->GetComponent<BoxCollider>());
  EXPECT_EQ(zoneLog->exits[0].frame, ballLog->exits[0].frame);
  EXPECT_GE(zoneLog->exits[0].frame, 85);
  EXPECT_LE(zoneLog->exits[0].frame, 90) << "within Bullet's contact margin of leaving";
  Steps(60);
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

    c.leave(*ball);
    Steps(3);
    ASSERT_EQ(zoneLog->exits.size(), 1u);
    EXPECT_TRUE(ballLog->exits.empty() || !Ref<GameObject>(ball)) << "the side that left hears nothing";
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
