// Trigger and collision enter events: once per new pair, on both sides, with the contact's
// data, and nothing from objects that are gone or no longer collide.
#include "PhysicsTestWorld.h"

namespace physics_test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, TriggerEnterReachesBothSidesExactlyOnceWhileInside) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* ball = DynamicSphere("Ball", {0, 6.05f, 0});
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  ball->GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
  auto* ballLog = ball->AddComponent<ContactLog>();

  auto* zoneCollider = zone->GetComponent<BoxCollider>();
  auto* ballCollider = ball->GetComponent<SphereCollider>();
  Steps(30);  // 5 m/s: the ball's surface crosses the zone's top (y = 2) at t = 0.71 s
  EXPECT_TRUE(zoneLog->triggers.empty());
  Steps(60);  // through the zone: out at the bottom at t = 1.7 s
  EXPECT_EQ(zoneLog->TriggersWith(ballCollider), 1u);
  EXPECT_EQ(ballLog->TriggersWith(zoneCollider), 1u);
  ASSERT_EQ(ballLog->triggers.size(), 1u);
  EXPECT_EQ(zoneLog->triggers[0].frame, ballLog->triggers[0].frame);
  // After 36 steps the ball is 5 cm into the zone; the 37th step sees it.
  EXPECT_EQ(zoneLog->triggers[0].frame, 37);

  // Back inside and still: one new enter, then nothing however long it stays.
  ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  ball->transform().SetPosition({0, 0, 0});
  Steps(200);
  EXPECT_EQ(zoneLog->TriggersWith(ballCollider), 2u);
  EXPECT_EQ(ballLog->TriggersWith(zoneCollider), 2u);
  EXPECT_EQ(zoneLog->triggers.size(), 2u);
  EXPECT_TRUE(zoneLog->collisions.empty()) << "a trigger never collides";
  EXPECT_NEAR(ball->transform().position().y, 0.0f, 1e-4f) << "a trigger never pushes";
}

TEST_F(ContactTest, StaticTriggerIgnoresStaticColliders) {
  auto* log = Trigger("Zone", {0, 0, 0}, {4, 4, 4})->AddComponent<ContactLog>();
  StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
  Steps(5);
  EXPECT_TRUE(log->triggers.empty());
}

TEST_F(ContactTest, KinematicBodyMovedByCodeEntersTrigger) {
  auto* log = Trigger("Zone", {0, 0, 0}, {2, 2, 2})->AddComponent<ContactLog>();
  GameObject* mover = DynamicBox("Mover", {10, 0, 0});
  mover->GetComponent<Rigidbody>()->SetKinematic(true);
  Steps(3);
  mover->transform().SetPosition({0.5f, 0, 0});
  Steps(3);
  EXPECT_EQ(log->TriggersWith(mover->GetComponent<BoxCollider>()), 1u);
}

TEST_F(ContactTest, CollisionEnterCarriesTheImpactOnBothSides) {
  GameObject* floor = Floor();
  auto* floorLog = floor->AddComponent<ContactLog>();
  GameObject* ball = DynamicSphere("Ball", {0, 3, 0});
  auto* ballLog = ball->AddComponent<ContactLog>();
  auto* body = ball->GetComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({0, -8, 0});

  Steps(50);  // lands after ~0.31 s (Bullet pushes it back out of the floor afterwards)

  ASSERT_EQ(ballLog->collisions.size(), 1u);
  ASSERT_EQ(floorLog->collisions.size(), 1u);
  const auto& hit = ballLog->collisions[0];
  EXPECT_EQ(hit.other.get(), floor->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.self.get(), ball->GetComponent<SphereCollider>());
  EXPECT_EQ(hit.otherBody.get(), nullptr) << "the floor is static";
  EXPECT_EQ(hit.otherObject.get(), floor);
  // Other minus this, before the impact: the floor comes at the ball at 8 m/s.
  EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.relativeVelocity.y, 8.0f, 1e-3f);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
  EXPECT_NEAR(hit.contacts[0].point.x, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.1f) << "on the floor's surface, within the step's penetration";
  EXPECT_LE(hit.contacts[0].separation, 0.0f);
  EXPECT_EQ(hit.contacts[0].thisCollider, ball->GetComponent<SphereCollider>());

  const auto& seen = floorLog->collisions[0];
  EXPECT_EQ(seen.other.get(), ball->GetComponent<SphereCollider>());
  EXPECT_EQ(seen.otherBody.get(), body);
  EXPECT_NEAR(seen.relativeVelocity.y, -8.0f, 1e-3f);
  ASSERT_FALSE(seen.contacts.empty());
  EXPECT_NEAR(seen.contacts[0].normal.y, -1.0f, 1e-3f);
}

TEST_F(ContactTest, RestingBodyReportsOnceThroughSleep) {
  auto* floorLog = Floor()->AddComponent<ContactLog>();
  GameObject* crate = DynamicBox("Crate", {0, 1.2f, 0});
  Steps(400);  // lands, settles and falls asleep
  EXPECT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
  crate->GetComponent<Rigidbody>()->WakeUp();
  Steps(50);
  // Rebuilt by a settings change, it still rests on the same contact.
  crate->GetComponent<Rigidbody>()->SetMass(5);
  Steps(10);
  EXPECT_EQ(floorLog->CollisionsWith(crate->GetComponent<BoxCollider>()), 1u);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
}

TEST_F(ContactTest, RelativeVelocityOfTwoMovingBodies) {
  GameObject* a = DynamicSphere("A", {-3, 0, 0});
  GameObject* b = DynamicSphere("B", {3, 0, 0});
  for (GameObject* g : {a, b}) g->GetComponent<Rigidbody>()->SetUseGravity(false);
  a->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
  b->GetComponent<Rigidbody>()->SetVelocity({-2, 0.5f, 0});
  auto* logA = a->AddComponent<ContactLog>();
  auto* logB = b->AddComponent<ContactLog>();
  Steps(60);
  ASSERT_EQ(logA->collisions.size(), 1u);
  ASSERT_EQ(logB->collisions.size(), 1u);
  Vector3 va = logA->collisions[0].relativeVelocity;
  EXPECT_NEAR(va.x, -6.0f, 1e-3f);
  EXPECT_NEAR(va.y, 0.5f, 1e-3f);
  EXPECT_NEAR(logB->collisions[0].relativeVelocity.x, 6.0f, 1e-3f);
  EXPECT_EQ(logA->collisions[0].otherBody.get(), b->GetComponent<Rigidbody>());
}

TEST_F(ContactTest, ChildColliderContactReachesItsObjectAndTheBodyObject) {
  Floor();
  GameObject* root = Make("Crate", {0, 2, 0});
  root->AddComponent<Rigidbody>();
  auto* rootLog = root->AddComponent<ContactLog>();
  GameObject* leg = Make("Leg", {0, 1.5f, 0}, &root->transform());
  leg->AddComponent<BoxCollider>();
  auto* legLog = leg->AddComponent<ContactLog>();
  Steps(100);
  ASSERT_EQ(legLog->collisions.size(), 1u);
  ASSERT_EQ(rootLog->collisions.size(), 1u);
  EXPECT_EQ(rootLog->collisions[0].self.get(), leg->GetComponent<BoxCollider>());
  EXPECT_EQ(leg->GetComponent<BoxCollider>()->attachedRigidbody(), root->GetComponent<Rigidbody>());
}

TEST_F(ContactTest, NoCollisionLayerStopsContactsAtOnce) {
  // The project settings give this layer an empty matrix row; physics only sees the row.
  const int kGhost = 6;
  for (int other = 0; other < LayerMask::Count; ++other) LayerMask::SetCollides(kGhost, other, false);

  GameObject* floor = Floor();
  auto* floorLog = floor->AddComponent<ContactLog>();
  auto* zoneLog = Trigger("Zone", {0, -3, 0}, {4, 2, 4})->AddComponent<ContactLog>();
  GameObject* crate = DynamicBox("Crate", {0, 0.5f, 0});
  auto* crateLog = crate->AddComponent<ContactLog>();
  Steps(30);
  ASSERT_EQ(crateLog->collisions.size(), 1u);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "resting on the floor";

  crate->SetLayer(kGhost);
  Steps(60);  // falls through the floor and the trigger below it
  EXPECT_LT(crate->transform().position().y, -5.0f);
  EXPECT_EQ(crateLog->collisions.size(), 1u);
  EXPECT_TRUE(crateLog->triggers.empty());
  EXPECT_EQ(floorLog->collisions.size(), 1u);
  EXPECT_TRUE(zoneLog->triggers.empty());

  // And back: it collides again with what it meets.
  crate->SetLayer(0);
  StaticBox("Net", {0, -20, 0}, {10, 1, 10});
  Steps(100);
  EXPECT_EQ(crateLog->collisions.size(), 2u);
}

TEST_F(ContactTest, ChildOnNoCollisionLayerStopsTouchingAlone) {
  // The body carries layers 0 and 6; only the child on 6 must pass through the floor.
  for (int other = 0; other < LayerMask::Count; ++other) LayerMask::SetCollides(6, other, false);
  auto* floorLog = Floor()->AddComponent<ContactLog>();
  GameObject* cart = Make("Cart", {0, 1.5f, 0});
  cart->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  auto* upper = Make("Upper", {0, 1.5f, 0}, &cart->transform())->AddComponent<BoxCollider>();
  GameObject* lower = Make("Lower", {0, 0.5f, 0}, &cart->transform());
  lower->AddComponent<BoxCollider>();
  Steps(30);
  EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.02f) << "standing on the lower box";

  lower->SetLayer(6);
  Steps(60);
  EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.02f) << "now standing on the upper box";
  EXPECT_EQ(floorLog->CollisionsWith(upper), 1u);
  EXPECT_EQ(floorLog->collisions.size(), 2u);
}

TEST_F(ContactTest, SolidColliderTurnedIntoATriggerLetsBodiesThrough) {
  GameObject* lid = StaticBox("Lid", {0, -0.5f, 0}, {4, 1, 4});
  auto* lidLog = lid->AddComponent<ContactLog>();
  GameObject* crate = DynamicBox("Crate", {0, 0.5f, 0});
  Steps(20);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  lid->GetComponent<BoxCollider>()->SetTrigger(true);
  Steps(30);
  EXPECT_LT(crate->transform().position().y, -1.0f);
  EXPECT_EQ(lidLog->collisions.size(), 1u);
  EXPECT_EQ(lidLog->TriggersWith(crate->GetComponent<BoxCollider>()), 1u) << "already inside when it became a trigger";
}

TEST_F(ContactTest, TriggerOnABodyRidesAlongAndIgnoresItsOwnBody) {
  auto* postLog = StaticBox("Post", {3, 0.5f, 0}, {0.5f, 4, 0.5f})->AddComponent<ContactLog>();
  GameObject* player = DynamicBox("Player", {0, 0.5f, 0});
  player->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* playerLog = player->AddComponent<ContactLog>();
  GameObject* sensor = Make("Sensor", {0, 0.5f, 0}, &player->transform());
  auto* sensorBox = sensor->AddComponent<BoxCollider>();
  sensorBox->SetSize({3, 3, 3});
  sensorBox->SetTrigger(true);
  EXPECT_EQ(sensorBox->attachedRigidbody(), player->GetComponent<Rigidbody>());
  Steps(20);
  EXPECT_TRUE(playerLog->triggers.empty()) << "its own box lies inside its sensor";

  player->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
  Steps(40);  // the sensor's edge (1.5 m out) reaches the post's face (2.75) after ~0.6 s
  EXPECT_EQ(postLog->TriggersWith(sensorBox), 1u);
  EXPECT_EQ(playerLog->TriggersWith(GameObject::Find("Post")->GetComponent<BoxCollider>()), 1u)
      << "the body's object hears about its child's trigger";
}

TEST_F(ContactTest, CollisionMatrixPairFiltersOnlyThatPair) {
  const int kA = 8, kB = 9;
  LayerMask::SetCollides(kA, kB, false);
  StaticBox("FloorB", {0, -0.5f, 0}, {10, 1, 10}, kB);
  StaticBox("FloorDefault", {0, -5.5f, 0}, {10, 1, 10}, 0);
  GameObject* crate = DynamicBox("Crate", {0, 1, 0}, 1, kA);
  Steps(120);
  EXPECT_NEAR(crate->transform().position().y, -4.5f, 0.02f) << "passes B, lands on Default";
}

TEST_F(ContactTest, DestroyedOrDeactivatedObjectGetsNoFurtherEvents) {
  // Two triggers entered in the same step: the first callback destroys the ball.
  GameObject* zoneA = Trigger("ZoneA", {0, 0, 0}, {2, 2, 2});
  GameObject* zoneB = Trigger("ZoneB", {0, 0, 0.5f}, {2, 2, 2});
  GameObject* ball = DynamicSphere("Ball", {0, 5, 0});
  auto* logA = zoneA->AddComponent<ContactLog>();
  auto* logB = zoneB->AddComponent<ContactLog>();
  int ballEnters = 0;
  ball->AddComponent<ContactLog>()->onTrigger = [&](Collider&) {
    ++ballEnters;
    Destroy(ball);
  };
  Ref<GameObject> ballRef(ball);

  Steps(120);
  EXPECT_FALSE(ballRef) << "destroyed at the end of its frame";
  EXPECT_EQ(ballEnters, 1);
  // ZoneA's pair comes first (enabled first) and reaches both sides; ZoneB's pair, in the
  // same step, finds the ball on its way out.
  EXPECT_EQ(logA->triggers.size(), 1u);
  EXPECT_EQ(logB->triggers.size(), 0u);

  // Deactivating the other side from a callback: its half of the pair is not delivered.
  GameObject* crate = DynamicBox("Crate", {5, 5, 0});
  auto* crateLog = crate->AddComponent<ContactLog>();
  GameObject* pad = StaticBox("Pad", {5, 0, 0}, {2, 1, 2});
  auto* padLog = pad->AddComponent<ContactLog>();
  crateLog->onCollision = [&](const Collision&) { pad->SetActive(false); };
  Steps(120);
  EXPECT_EQ(crateLog->collisions.size(), 1u);
  EXPECT_EQ(padLog->collisions.size(), 0u);
  EXPECT_LT(crate->transform().position().y, -1.0f) << "the inactive pad holds nothing up";
}

TEST_F(ContactTest, CallbacksMayCreateAndDestroyBodies) {
  Floor();
  std::vector<Ref<GameObject>> spawned;
  GameObject* crate = DynamicBox("Crate", {0, 2, 0});
  auto* log = crate->AddComponent<ContactLog>();
  log->onCollision = [&](const Collision& c) {
    if (c.collider->gameObject().name != "Floor") return;
    // Replace the crate by a new body above it, from inside the callback.
    GameObject* extra = DynamicBox("Extra", crate->transform().position() + Vector3{0, 3, 0});
    extra->AddComponent<ContactLog>();
    spawned.push_back(extra);
    Destroy(crate);
  };
  Steps(100);
  ASSERT_EQ(spawned.size(), 1u);
  ASSERT_TRUE(spawned[0]);
  EXPECT_NEAR(spawned[0]->transform().position().y, 0.5f, 0.02f) << "the spawned body simulates and lands";
  EXPECT_EQ(spawned[0]->GetComponent<ContactLog>()->collisions.size(), 1u);
}

TEST_F(ContactTest, DispatchOrderFollowsEnableOrder) {
  // Three balls land in the same step; events come in the order the colliders were enabled,
  // whatever the positions.
  Floor();
  std::vector<std::string> order;
  for (const char* name : {"C", "A", "B"}) {
    float x = name[0] == 'A' ? -4.0f : (name[0] == 'B' ? 0.0f : 4.0f);
    GameObject* g = DynamicSphere(name, {x, 0.6f, 0});
    g->AddComponent<ContactLog>()->onCollision = [&order, g](const Collision&) { order.push_back(g->name); };
  }
  Steps(10);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B"}));
}

}  // namespace
}  // namespace physics_test
