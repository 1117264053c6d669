// Raycast and OverlapSphere: layer masks, triggers, compound lookups, ordering, and bad input.
#include "PhysicsTestWorld.h"

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {
 public:
  // Three walls across the +x ray, nearest first, on layers 8, 9 and 10; the middle one is
  // a trigger.
  void Walls() {
    near_ = StaticBox("Near", {2, 0, 0}, {0.5f, 4, 4}, 8)->GetComponent<BoxCollider>();
    mid_ = StaticBox("Mid", {4, 0, 0}, {0.5f, 4, 4}, 9)->GetComponent<BoxCollider>();
    mid_->SetTrigger(true);
    far_ = StaticBox("Far", {6, 0, 0}, {0.5f, 4, 4}, 10)->GetComponent<BoxCollider>();
  }
  Collider* near_ = nullptr;
  Collider* mid_ = nullptr;
  Collider* far_ = nullptr;
};

TEST_F(QueryTest, RaycastHonoursLayerMaskTriggersAndDistance) {
  Walls();
  struct Case {
    const char* what;
    uint32_t mask;
    QueryTriggers triggers;
    float maxDistance;
    Collider* QueryTest::*expected;
    float distance;
  };
  const Case cases[] = {
      {"everything", LayerMask::Everything, QueryTriggers::Collide, 100, &QueryTest::near_, 1.75f},
      {"skips a layer", ~(1u << 8), QueryTriggers::Collide, 100, &QueryTest::mid_, 3.75f},
      {"skips triggers", ~(1u << 8), QueryTriggers::Ignore, 100, &QueryTest::far_, 5.75f},
      {"one layer only", 1u << 10, QueryTriggers::Collide, 100, &QueryTest::far_, 5.75f},
      {"nothing on the mask", 1u << 3, QueryTriggers::Collide, 100, nullptr, 0},
      {"too short", LayerMask::Everything, QueryTriggers::Collide, 1.7f, nullptr, 0},
      {"just long enough", LayerMask::Everything, QueryTriggers::Collide, 1.8f, &QueryTest::near_, 1.75f},
      {"infinite", 1u << 10, QueryTriggers::Collide, Mathf::Infinity, &QueryTest::far_, 5.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {3, 0, 0}, c.maxDistance, c.mask, hit, c.triggers);
    Collider* expected = c.expected ? this->*c.expected : nullptr;
    ASSERT_EQ(got, expected != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider, expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.transform, &expected->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
}

TEST_F(QueryTest, DefaultRaycastLayersSkipIgnoreRaycast) {
  LayerMask::SetName(2, "Ignore Raycast");
  StaticBox("Hidden", {2, 0, 0}, {1, 1, 1}, 2);
  Collider* seen = StaticBox("Seen", {5, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, seen);
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 0.1f).size(), 0u);
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 0.1f, LayerMask::Everything).size(), 1u);
}

TEST_F(QueryTest, NoCollisionLayerStillAnswersQueriesThatAskForIt) {
  // The collision matrix decides contacts, not queries: a ray asking for the layer sees it.
  for (int other = 0; other < LayerMask::Count; ++other) LayerMask::SetCollides(6, other, false);
  Collider* ghost = StaticBox("Ghost", {2, 0, 0}, {1, 1, 1}, 6)->GetComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, 1u << 6, hit));
  EXPECT_EQ(hit.collider, ghost);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, ~(1u << 6), hit));
}

TEST_F(QueryTest, CompoundHitNamesTheChildColliderAndItsBody) {
  // A body on layer 0 with two children on different layers; the ray asks only for 13.
  GameObject* enemy = Make("Enemy", {0, 0, 5});
  auto* body = enemy->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  GameObject* walk = Make("Walk", {0, 0, 5}, &enemy->transform());
  walk->SetLayer(12);
  auto* walkCollider = walk->AddComponent<CapsuleCollider>();
  GameObject* head = Make("Head", {0, 2, 5}, &enemy->transform());
  head->SetLayer(13);
  auto* headCollider = head->AddComponent<SphereCollider>();
  headCollider->SetRadius(0.3f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 20, LayerMask::Everything, hit));
  EXPECT_EQ(hit.collider, headCollider);
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_EQ(hit.transform, &enemy->transform()) << "the body's transform";
  EXPECT_NEAR(hit.distance, 4.7f, 1e-3f);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::Everything, hit));
  EXPECT_EQ(hit.collider, walkCollider);
  EXPECT_NEAR(hit.distance, 4.5f, 3e-3f) << "rays stop up to ~2 mm short of rounded shapes";

  // Through the walk collider (layer 12), asking for the head's layer only: no hit on the
  // walk collider, though the body's broadphase entry carries both layers.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, 1u << 13, hit));
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 20, 1u << 13, hit));
  EXPECT_EQ(hit.collider, headCollider);

  std::vector<Collider*> found = Physics::OverlapSphere({0, 1.5f, 5}, 0.3f, 1u << 13);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], headCollider);
  EXPECT_EQ(found[0]->attachedRigidbody(), body);
}

TEST_F(QueryTest, ChildCollidersMovedAgainstTheirBodyFollow) {
  // One child (the body is that shape) and two children (a compound), moved by animation.
  for (int children : {1, 2}) {
    SCOPED_TRACE(children);
    GameObject* root = Make("Root", {0, 0, 5});
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* arm = Make("Arm", {0, 0, 5}, &root->transform());
    auto* armBox = arm->AddComponent<BoxCollider>();
    if (children == 2) Make("Leg", {0, -3, 5}, &root->transform())->AddComponent<SphereCollider>();
    Steps(2);
    arm->transform().SetLocalPosition({0, 2, 0});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::Everything, hit));
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 20, LayerMask::Everything, hit));
    EXPECT_EQ(hit.collider, armBox);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    Steps(2);
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 20, LayerMask::Everything, hit));
    EXPECT_EQ(root->transform().position(), Vector3(0, 0, 5)) << "a kinematic body stays where code puts it";
    Destroy(root);
    Steps(1);
  }
}

TEST_F(QueryTest, RayStartingInsideAShapeDoesNotHitIt) {
  StaticBox("Room", {0, 0, 0}, {2, 2, 2});
  Collider* outer = StaticBox("Outside", {5, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, LayerMask::Everything, hit));
  EXPECT_EQ(hit.collider, outer);
}

TEST_F(QueryTest, OverlapSphereFindsEachColliderOnceNearestFirst) {
  Walls();
  StaticBox("Beyond", {6, 0, 3}, {0.5f, 1, 1}, 10);  // 3.6 m from the centre's surface point
  std::vector<Collider*> all = Physics::OverlapSphere({3.1f, 0, 0}, 3.0f, LayerMask::Everything);
  // Distances to the surfaces: Mid 0.65, Near 0.85, Far 2.65.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], mid_);
  EXPECT_EQ(all[1], near_);
  EXPECT_EQ(all[2], far_);

  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 3.0f, 1u << 9, QueryTriggers::Ignore).size(), 0u);
  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 3.0f, 1u << 9).size(), 1u);
  // Just short of a surface finds nothing.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.7f, LayerMask::Everything).size(), 0u);

  // A centre inside shapes: distance 0 for each, then the order they were enabled; a zero
  // radius works too, and a compound body's several colliders each count.
  GameObject* crate = Make("Crate", {0, 10, 0});
  crate->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* second = Make("Second", {0, 10, 0}, &crate->transform())->AddComponent<BoxCollider>();
  auto* first = crate->AddComponent<SphereCollider>();
  std::vector<Collider*> inside;
  EXPECT_EQ(Physics::OverlapSphere({0, 10, 0}, 0.0f, inside, LayerMask::Everything), 2u);
  EXPECT_EQ(inside, (std::vector<Collider*>{second, first}));
}

TEST_F(QueryTest, OverlapSphereMeasuresEveryShapeKind) {
  // Each shape is placed so that its nearest surface is 1 m from the query centre, along
  // a direction that depends on its rotation; radii just below and above 1 m decide.
  struct Case {
    const char* what;
    std::function<void(GameObject*)> add;
    Vector3 position;
    Vector3 euler;
  };
  const Case cases[] = {
      {"rotated box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({4, 1, 1}); }, {0, 3, 0}, {0, 0, 90}},
      {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(1.5f); }, {2.5f, 0, 0}, {}},
      {"capsule along x, end on", [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetDirection(CapsuleDirection::X);
         c->SetHeight(3);
       }, {2.5f, 0, 0}, {}},
      {"tilted capsule, side on", [](GameObject* g) { g->AddComponent<CapsuleCollider>()->SetHeight(6); }, {0, 0, 1.5f}, {0, 0, 30}},
      {"hull", [](GameObject* g) {
         g->AddComponent<MeshCollider>()->SetVertices({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                                      {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {0, 0, 0}});
       }, {0, -2, 0}, {}},
      {"compound child", [](GameObject* g) {
         g->AddComponent<Rigidbody>()->SetKinematic(true);
         GameObject* child = g->world().CreateObject("Child", &g->transform());
         child->transform().SetLocalPosition({0, 0, -2});
         child->AddComponent<BoxCollider>();
       }, {0, 0, 3.5f}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = Make(c.what, c.position);
    g->transform().SetEulerAngles(c.euler);
    c.add(g);
    // Hulls carry a 1 cm rounding margin.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.97f, LayerMask::Everything).size(), 0u);
    std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 1.03f, LayerMask::Everything);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(&found[0]->gameObject() == g || found[0]->attachedRigidbody() == g->GetComponent<Rigidbody>());
    Destroy(g);
    Steps(1);
  }
  // A centre deep inside a hull.
  Make("Rock", {0, 0, 0})->AddComponent<MeshCollider>()->SetVertices({{-2, -2, -2}, {2, -2, -2}, {0, 2, -2}, {0, 0, 2}});
  EXPECT_EQ(Physics::OverlapSphere({0, -0.5f, -1}, 0.01f, LayerMask::Everything).size(), 1u);
}

TEST_F(QueryTest, QueriesSeeTransformsMovedSinceTheStep) {
  GameObject* box = StaticBox("Box", {2, 0, 0}, {1, 1, 1});
  Steps(1);
  box->transform().SetPosition({0, 0, 8});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, LayerMask::Everything, hit));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask::Everything, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // Several colliders on one object all follow it.
  GameObject* pair = Make("Pair", {0, 5, 0});
  pair->AddComponent<BoxCollider>();
  pair->AddComponent<SphereCollider>()->SetCenter({0, 0, 3});
  Steps(1);
  pair->transform().SetPosition({0, -5, 0});
  EXPECT_EQ(Physics::OverlapSphere({0, -5, 0}, 0.1f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0, -5, 3}, 0.1f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0, 5, 3}, 0.1f).size(), 0u);
  // Scale applies to the shape, changed at run time too.
  box->transform().SetLocalScale({1, 1, 4});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask::Everything, hit));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
  // A collider added this frame is found at once.
  Collider* late = StaticBox("Late", {0, 0, 3}, {1, 1, 1})->GetComponent<BoxCollider>();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask::Everything, hit));
  EXPECT_EQ(hit.collider, late);
  late->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask::Everything, hit));
  EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
}

// The broadphase keeps a slightly wider box for a moving body and leaves it while the body
// stays inside; a body creeping a centimetre a step must still be found where it is now.
TEST_F(QueryTest, ACreepingBodyIsFoundWhereItIsEveryStep) {
  GameObject* ball = DynamicSphere("Ball", {0, 10, 0}, 0.1f);
  auto* body = ball->GetComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({0.5f, 0, 0});
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    const Vector3 at = ball->transform().position();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 1, 0}, Vector3::down(), 2, LayerMask::Everything, hit)) << "step " << i;
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(Physics::OverlapSphere(at, 0.01f).size(), 1u);
  }
  EXPECT_GT(ball->transform().position().x, 0.9f);
}

TEST_F(QueryTest, ShapesMatchTheirSizeFields) {
  // Rays stop up to ~2 mm short of rounded shapes; hulls are also rounded by a 1 cm margin.
  struct Case {
    const char* what;
    std::function<void(GameObject*)> add;
    float distance;  // from a ray at x = 0 along +z to an object at z = 10
    float tolerance;
  };
  const Case cases[] = {
      {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({1, 1, 3}); }, 8.5f, 1e-3f},
      {"box centre", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetCenter({0, 0, -1}); }, 8.5f, 1e-3f},
      {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(2); }, 8.0f, 1e-3f},
      {"capsule along z", [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetDirection(CapsuleDirection::Z);
         c->SetHeight(5);
       }, 7.5f, 3e-3f},
      {"capsule shorter than its caps", [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetRadius(1);
         c->SetHeight(0.5f);
       }, 9.0f, 3e-3f},
      {"convex hull", [](GameObject* g) {
         g->AddComponent<MeshCollider>()->SetVertices({{-1, -1, -2}, {1, -1, -2}, {0, 1, -2}, {0, 0, 1}});
       }, 8.0f, 0.013f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = Make(c.what, {0, 0, 10});
    c.add(g);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::Everything, hit));
    EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
    Destroy(g);
    Steps(1);
  }
}

TEST_F(QueryTest, BadInputIsRefusedQuietly) {
  StaticBox("Box", {2, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  hit.distance = 42;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10, LayerMask::Everything, hit));
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, -1, LayerMask::Everything, hit));
  EXPECT_FALSE(Physics::Raycast({0, std::nanf(""), 0}, {1, 0, 0}, 10, LayerMask::Everything, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, std::nanf(""), LayerMask::Everything, hit));
  EXPECT_TRUE(Physics::OverlapSphere({2, 0, 0}, -1).empty());
  EXPECT_TRUE(Physics::OverlapSphere({2, 0, 0}, std::nanf("")).empty());
}

}  // namespace
}  // namespace physics_test
