// Rigidbody behaviour: force modes, the explosion push, kinematic bodies, teleports, locks,
// drag, compound bodies rebuilt at run time, and determinism.
#include <bit>
#include <cstring>

#include "PhysicsTestWorld.h"

namespace physics_test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  GameObject* FloatingBody(const char* name, Vector3 p, float mass) {
    GameObject* g = DynamicBox(name, p, mass);
    g->GetComponent<Rigidbody>()->SetUseGravity(false);
    return g;
  }
};

TEST_F(BodyTest, ForceModesScaleWithMassOrNot) {
  struct Case {
    ForceMode mode;
    float mass;
    float immediate;  // x velocity right after AddForce((2, 0, 0))
    float afterStep;  // and after one step
  };
  const Case cases[] = {
      {ForceMode::Force, 1, 0, 0.04f},          {ForceMode::Force, 4, 0, 0.01f},
      {ForceMode::Acceleration, 1, 0, 0.04f},   {ForceMode::Acceleration, 4, 0, 0.04f},
      {ForceMode::Impulse, 1, 2, 2},            {ForceMode::Impulse, 4, 0.5f, 0.5f},
      {ForceMode::VelocityChange, 1, 2, 2},     {ForceMode::VelocityChange, 4, 2, 2},
  };
  std::vector<Rigidbody*> bodies;
  float z = 0;
  for (const Case& c : cases) {
    bodies.push_back(FloatingBody("Body", {0, 0, z += 3}, c.mass)->GetComponent<Rigidbody>());
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(i));
    bodies[i]->AddForce({2, 0, 0}, cases[i].mode);
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].immediate, 1e-5f);
  }
  Steps(1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(i));
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].afterStep, 1e-5f);
    EXPECT_NEAR(bodies[i]->velocity().y, 0.0f, 1e-6f);
  }
  Steps(1);  // a force lasts one step only
  for (size_t i = 0; i < bodies.size(); ++i) EXPECT_NEAR(bodies[i]->velocity().x, cases[i].afterStep, 1e-5f);
}

TEST_F(BodyTest, ExplosionPushFallsLinearlyToTheRadius) {
  const float force = 100, radius = 4, mass = 2;
  const Vector3 centre{0, 5, 0};
  struct Case {
    Vector3 offset;
    float share;  // of the full push
  };
  const Case cases[] = {
      {{1, 0, 0}, 0.75f},      // a quarter of the radius
      {{0, 0, -2}, 0.5f},      // half the radius: half the push
      {{0, -3.2f, 0}, 0.2f},   // downwards too: no upward bias
      {{4.01f, 0, 0}, 0.0f},   // just past the radius
      {{0, 4, 0}, 0.0f},       // exactly at it
  };
  std::vector<Rigidbody*> bodies;
  for (const Case& c : cases)
    bodies.push_back(FloatingBody("Body", centre + c.offset, mass)->GetComponent<Rigidbody>());
  for (Rigidbody* b : bodies) b->AddExplosionForce(force, centre, radius);
  Steps(1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(i));
    // A force over one step: dv = force × share / mass × dt, along centre → body.
    Vector3 expected = cases[i].offset.normalized() * (force * cases[i].share / mass * 0.02f);
    Vector3 v = bodies[i]->velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, expected.y, 1e-4f);
    EXPECT_NEAR(v.z, expected.z, 1e-4f);
  }
  // Measured from the centre of mass, for a body whose only collider sits off its origin.
  GameObject* offCentre = FloatingBody("Off", {10, 5, 0}, mass);
  offCentre->GetComponent<BoxCollider>()->SetCenter({0, 0, 2});
  auto* body = offCentre->GetComponent<Rigidbody>();
  EXPECT_NEAR(body->worldCenterOfMass().z, 2.0f, 1e-5f);
  body->AddExplosionForce(force, {10, 5, 4}, radius, ForceMode::VelocityChange);
  EXPECT_NEAR(body->velocity().z, -force * 0.5f, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyIgnoresForcesGravityAndContacts) {
  GameObject* platform = DynamicBox("Platform", {0, 0, 0}, 1);
  auto* body = platform->GetComponent<Rigidbody>();
  body->SetKinematic(true);
  for (ForceMode mode : {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange})
    body->AddForce({0, 50, 0}, mode);
  body->AddExplosionForce(1000, {0, -1, 0}, 5);
  body->SetVelocity({3, 0, 0});
  GameObject* crate = DynamicBox("Crate", {0, 3, 0}, 50);
  Steps(120);
  EXPECT_EQ(platform->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
  EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.01f) << "the crate rests on it";

  // Made dynamic again it falls, and forces work.
  body->SetKinematic(false);
  body->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->velocity().z, 3.0f, 1e-5f);
  Steps(30);
  EXPECT_LT(platform->transform().position().y, -1.0f);
}

TEST_F(BodyTest, MovingTheTransformTeleportsTheBody) {
  GameObject* ball = DynamicSphere("Ball", {0, 50, 0});
  auto* body = ball->GetComponent<Rigidbody>();
  Steps(10);
  Vector3 v = body->velocity();
  ASSERT_LT(v.y, -1.0f);
  ball->transform().SetPosition({20, 10, 0});
  Steps(1);
  EXPECT_NEAR(ball->transform().position().x, 20.0f, 1e-4f);
  EXPECT_NEAR(ball->transform().position().y, 10.0f + (v.y - 9.81f * 0.02f) * 0.02f, 1e-4f) << "velocity kept";

  // A body asleep on the floor wakes when moved, and falls from the new place.
  Floor();
  ball->transform().SetPosition({0, 0.5f, 0});
  Steps(300);
  ASSERT_TRUE(body->IsSleeping());
  ball->transform().SetPosition({0, 3, 0});
  Steps(10);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_LT(ball->transform().position().y, 2.9f);

  // A static collider moved from under a sleeping body wakes it.
  GameObject* shelf = StaticBox("Shelf", {30, 1, 0}, {2, 0.2f, 2});
  GameObject* cup = DynamicBox("Cup", {30, 1.6f, 0});
  Steps(300);
  ASSERT_TRUE(cup->GetComponent<Rigidbody>()->IsSleeping());
  shelf->transform().SetPosition({30, 1, 10});
  Steps(20);
  EXPECT_LT(cup->transform().position().y, 1.0f);

  // Moving a parent moves a kinematic child body with it.
  GameObject* arm = Make("Arm", {0, 0, 0});
  GameObject* hand = DynamicBox("Hand", {0, 10, 0});
  hand->transform().SetParent(&arm->transform());
  hand->GetComponent<Rigidbody>()->SetKinematic(true);
  arm->transform().SetPosition({5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 20, 0}, {0, -1, 0}, 100, LayerMask::Everything, hit));
  EXPECT_EQ(hit.collider, hand->GetComponent<BoxCollider>());
}

TEST_F(BodyTest, RotationLockKeepsATiltedBoxTilted) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    GameObject* floor = Floor();
    GameObject* box = DynamicBox("Box", {0, 1.5f, 0});
    box->transform().SetEulerAngles({0, 0, 30});
    box->GetComponent<Rigidbody>()->SetFreezeRotation(false, false, locked);
    Steps(150);
    float angle = Quaternion::Angle(box->transform().rotation(), Quaternion::Euler(0, 0, 30));
    if (locked) {
      EXPECT_LT(angle, 0.01f);
    } else {
      EXPECT_GT(angle, 20.0f) << "it topples onto a face";
    }
    Destroy(box);
    Destroy(floor);
    Steps(1);
  }
}

TEST_F(BodyTest, GravityIsSettableAndWakesSleepers) {
  Floor();
  GameObject* crate = DynamicBox("Crate", {0, 0.5f, 0});
  GameObject* balloon = DynamicBox("Balloon", {5, 3, 0});
  balloon->GetComponent<Rigidbody>()->SetUseGravity(false);
  Steps(300);
  ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  Physics::SetGravity({1, 0, 0});
  Steps(50);
  EXPECT_GT(crate->transform().position().x, 0.5f) << "slides along the floor";
  EXPECT_NEAR(balloon->transform().position().x, 5.0f, 1e-5f) << "a body without gravity ignores it";
}

TEST_F(BodyTest, DragSlowsBySteps) {
  auto* body = FloatingBody("Body", {0, 0, 0}, 1)->GetComponent<Rigidbody>();
  body->SetDrag(5);
  body->SetAngularDrag(0);
  body->SetVelocity({10, 0, 0});
  Steps(2);
  EXPECT_NEAR(body->velocity().x, 10.0f / 1.1f / 1.1f, 1e-4f);
}

TEST_F(BodyTest, ChildBodyKeepsItsOwnMotionWhileItsParentBodyComesAndGoes) {
  // Poses are written back parents first: a child written before its parent would be carried
  // off by the parent's move. The parent's body is made anew before every step, so it joins
  // the stepping order anew each time.
  GameObject* parent = FloatingBody("Parent", {0, 0, 0}, 1);
  GameObject* child = FloatingBody("Child", {0, 5, 0}, 1);
  child->transform().SetParent(&parent->transform());
  auto* parentBody = parent->GetComponent<Rigidbody>();
  parentBody->SetVelocity({1, 0, 0});
  child->GetComponent<Rigidbody>()->SetVelocity({0, 1, 0});
  for (int i = 0; i < 20; ++i) {
    parentBody->SetEnabled(false);
    parentBody->SetEnabled(true);
    Steps(1);
  }
  EXPECT_NEAR(parent->transform().position().x, 0.4f, 1e-3f);
  Vector3 c = child->transform().position();
  EXPECT_NEAR(c.x, 0, 1e-3f);
  EXPECT_NEAR(c.y, 5.4f, 1e-3f);
}

TEST_F(BodyTest, CompoundBodyFollowsItsCollidersAtRunTime) {
  GameObject* floor = Floor();
  GameObject* root = Make("Cart", {0, 5, 0});
  auto* body = root->AddComponent<Rigidbody>();
  auto* left = Make("Left", {-1, 5, 0}, &root->transform())->AddComponent<BoxCollider>();
  auto* right = Make("Right", {3, 5, 0}, &root->transform())->AddComponent<BoxCollider>();
  EXPECT_EQ(left->attachedRigidbody(), body);
  EXPECT_EQ(right->attachedRigidbody(), body);
  // A static collider moved under the body joins it.
  auto* spare = StaticBox("Spare", {9, 9, 9}, {1, 1, 1})->GetComponent<BoxCollider>();
  EXPECT_EQ(spare->attachedRigidbody(), nullptr);
  spare->transform().SetParent(&root->transform());
  EXPECT_EQ(spare->attachedRigidbody(), body);
  spare->transform().SetParent(nullptr);
  EXPECT_EQ(spare->attachedRigidbody(), nullptr);
  // Equal volumes: the centre of mass lies between them.
  EXPECT_NEAR(body->centerOfMass().x, 1.0f, 1e-5f);
  EXPECT_NEAR(body->worldCenterOfMass().x, 1.0f, 1e-5f);
  body->SetFreezeRotation(true);
  Steps(200);
  EXPECT_NEAR(root->transform().position().y, 0.5f, 0.01f) << "both boxes rest on the floor";
  EXPECT_NEAR(left->transform().position().x, -1.0f, 1e-3f);

  // A collider added below the body: lifted by code, it now lands on the new, lower box.
  root->transform().SetPosition({0, 3, 0});
  GameObject* leg = Make("Leg", root->transform().position() + Vector3{1, -1, 0}, &root->transform());
  auto* legBox = leg->AddComponent<BoxCollider>();
  Steps(100);
  EXPECT_EQ(legBox->attachedRigidbody(), body);
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.02f);

  // Without its body the colliders are static: nothing falls any more.
  body->SetEnabled(false);
  EXPECT_EQ(left->attachedRigidbody(), nullptr);
  Destroy(floor);
  StaticBox("Deep", {0, -30.5f, 0}, {40, 1, 40});
  Steps(50);
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.02f);
  // With it again, it falls onto the lower floor; a child body takes its own colliders along.
  GameObject* wheel = Make("Wheel", {8, 1, 0}, &root->transform());
  wheel->AddComponent<SphereCollider>();
  auto* wheelBody = wheel->AddComponent<Rigidbody>();
  body->SetEnabled(true);
  EXPECT_EQ(left->attachedRigidbody(), body);
  EXPECT_EQ(wheel->GetComponent<SphereCollider>()->attachedRigidbody(), wheelBody);
  Steps(200);
  EXPECT_NEAR(root->transform().position().y, -28.5f, 0.05f) << "standing on the leg";
  EXPECT_NEAR(wheel->transform().position().y, -29.5f, 0.05f);
}

TEST_F(BodyTest, ObjectScaleScalesTheShape) {
  Floor();
  GameObject* big = DynamicBox("Big", {0, 3, 0});
  big->transform().SetLocalScale({2, 3, 2});
  GameObject* ball = DynamicSphere("Ball", {5, 3, 0});
  ball->transform().SetLocalScale({1, 4, 1});  // a sphere takes the largest axis
  Steps(150);
  EXPECT_NEAR(big->transform().position().y, 1.5f, 0.01f);
  EXPECT_NEAR(ball->transform().position().y, 2.0f, 0.01f);
}

TEST_F(BodyTest, BadSettingsAreReportedAndReplaced) {
  LogCapture log;
  Floor();
  GameObject* g = DynamicBox("Broken", {0, 2, 0}, -3);
  g->GetComponent<BoxCollider>()->SetSize({-1, std::nanf(""), 1});
  Steps(100);
  EXPECT_NEAR(g->transform().position().y, 0.5f, 0.01f) << "a 1 m box of tiny mass";
  ASSERT_GE(log.errors.size(), 3u);
  bool mass = false, size = false;
  for (const std::string& e : log.errors) {
    mass |= e.find("mass") != std::string::npos && e.find("\"Broken\"") != std::string::npos;
    size |= e.find("BoxCollider") != std::string::npos;
  }
  EXPECT_TRUE(mass);
  EXPECT_TRUE(size);

  auto* mesh = Make("Empty", {0, 5, 0})->AddComponent<MeshCollider>();
  Steps(1);
  EXPECT_EQ(mesh->attachedRigidbody(), nullptr);
  EXPECT_NE(log.errors.back().find("no vertices"), std::string::npos);
}

// --- determinism -------------------------------------------------------------------------

/// Pushes its body a little each step, from the world's random source.
class Shaker : public Component {
 public:
  void FixedUpdate() override {
    if (auto* b = GetComponent<Rigidbody>()) b->AddForce(Random::insideUnitSphere() * 20.0f);
  }
};

uint64_t RunPile(uint64_t seed) {
  World world(seed);
  GameObject* floor = world.CreateObject("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
  RandomSource& rnd = world.random();
  std::vector<GameObject*> all;
  for (int i = 0; i < 40; ++i) {
    GameObject* g = world.CreateObject("Piece");
    g->transform().SetPosition({rnd.Range(-3.0f, 3.0f), rnd.Range(1.0f, 8.0f), rnd.Range(-3.0f, 3.0f)});
    g->transform().SetRotation(rnd.Rotation());
    if (i % 3 == 0) {
      g->AddComponent<SphereCollider>()->SetRadius(rnd.Range(0.2f, 0.6f));
    } else if (i % 3 == 1) {
      g->AddComponent<BoxCollider>()->SetSize({rnd.Range(0.3f, 1.0f), 0.5f, 0.8f});
    } else {
      g->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
    }
    g->AddComponent<Rigidbody>()->SetMass(rnd.Range(0.5f, 3.0f));
    g->AddComponent<Shaker>();
    all.push_back(g);
  }
  for (int i = 0; i < 300; ++i) world.Step(0.02);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    h ^= std::bit_cast<uint32_t>(f);
    h *= 1099511628211ull;
  };
  for (GameObject* g : all) {
    Vector3 p = g->transform().position();
    Quaternion q = g->transform().rotation();
    Vector3 v = g->GetComponent<Rigidbody>()->velocity();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z}) mix(f);
  }
  return h;
}

TEST(PhysicsDeterminism, SameSeedSameStateAfterManySteps) {
  uint64_t first = RunPile(7);
  EXPECT_EQ(RunPile(7), first);
  EXPECT_NE(RunPile(8), first) << "the hash does see the state";
}

}  // namespace
}  // namespace physics_test
