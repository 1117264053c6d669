// A fracturable crate in a world with a floor: its pieces wait frozen, fly apart when set
// loose (outwards from a blast), come to rest on the floor and expire; bad set-ups leave
// it whole with one log line. One world frame is 1/60 s.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTestWorld.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "packages/destruction/ConvexFracture.h"
#include "packages/destruction/FractureBody.h"

namespace {

using namespace engine;
using packages::FractureBody;

// Builds a crate with a FractureBody in a fresh world for each test and checks what becomes of its
// pieces. Crate assembles the object while it is switched off, lets the test change the fields,
// then switches it on, after which the pieces are ready without a frame having run. A test then
// calls Activate, or has activateOnEnable do it, advances the world with Frames and reads the
// surviving pieces through Live. Log lines gather in logs, so tests can also check how many were
// written.
class FractureBodyTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  FractureBodyTest() {
    GameObject* floor = world.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    // One unit thick and centred at y = -0.5, so the floor's top lies at y = 0, which the height
    // checks below count from.
    floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  }

  /// A crate of size (1.2, 0.8, 1) standing on the floor, set up by setup before it wakes.
  FractureBody* Crate(const std::function<void(GameObject&, FractureBody&)>& setup = {},
                      std::shared_ptr<const Mesh> mesh = std::make_shared<Mesh>(Mesh::Box())) {
    GameObject* o = world.CreateObject("Crate");
    // Stays off until the fields below and setup's changes are in place: preparation reads them
    // when the object is switched on, so a later change to pieceCount would miss it.
    o->SetActive(false);
    // Half the crate's height of 0.8, so it spans y = 0 to 0.8.
    o->transform().SetPosition({0, 0.4f, 0});
    o->transform().SetLocalScale({1.2f, 0.8f, 1});
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    o->AddComponent<BoxCollider>();
    auto* body = o->AddComponent<FractureBody>();
    body->pieceCount = 8;
    body->totalMass = 12;
    if (setup) setup(*o, *body);
    o->SetActive(true);
    return body;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  // The handles of expired pieces turn null and are skipped, so an index into the result matches
  // an earlier list only while no piece has gone.
  static std::vector<GameObject*> Live(const FractureBody& body) {
    std::vector<GameObject*> out;
    for (const auto& p : body.pieces())
      if (GameObject* o = p.get()) out.push_back(o);
    return out;
  }

  // Declared before world, so it is built first and destroyed last, and outlives everything the
  // world does.
  enginetest::LogCapture logs;
  World world{3};
};

TEST_F(FractureBodyTest, PiecesShareTheTotalMassByVolume) {
  FractureBody* crate = Crate();
  ASSERT_TRUE(crate->prepared());
  ASSERT_EQ(crate->preparedPieceCount(), 8);
  float mass = 0;
  for (GameObject* piece : Live(*crate)) mass += piece->GetComponent<Rigidbody>()->mass();
  EXPECT_NEAR(mass, 12.0f, 1e-3f);
  EXPECT_TRUE(logs.lines.empty());
}

TEST_F(FractureBodyTest, FrozenPiecesNeitherMoveNorCollide) {
  // No collider on the whole: only the frozen pieces could stop the ball.
  FractureBody* crate = Crate([](GameObject& o, FractureBody&) { o.GetComponent<BoxCollider>()->SetEnabled(false); });
  std::vector<Vector3> start;
  for (GameObject* piece : Live(*crate)) start.push_back(piece->transform().position());
  GameObject* ball = world.CreateObject("Ball");
  ball->transform().SetPosition({0, 2, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
  ball->AddComponent<Rigidbody>();

  Frames(60);
  // At rest on the floor the ball's centre is near its radius, 0.1; lying on the crate's top it
  // would be near 0.9.
  EXPECT_LT(ball->transform().position().y, 0.2f);  // fell through where the pieces wait
  std::vector<GameObject*> pieces = Live(*crate);
  for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i]->transform().position(), start[i]);
  // Waiting pieces do not count as alive; the blast test sees 8 once Activate has run.
  EXPECT_EQ(FractureBody::PiecesAliveIn(world), 0);
}

TEST_F(FractureBodyTest, ABlastThrowsThePiecesOutwardsAndTheySettleOnTheFloor) {
  FractureBody* crate = Crate();
  auto* whole = crate->GetComponent<BoxCollider>();
  // These raw pointers are used again after 306 frames, so the default lifetime has to outlast 5.1
  // s.
  std::vector<GameObject*> pieces = Live(*crate);
  std::vector<Vector3> start;
  for (GameObject* p : pieces) start.push_back(p->transform().position());
  Vector3 centre{0, 0.1f, 0};
  crate->Activate(centre, 150, 4);

  EXPECT_FALSE(whole->isActiveAndEnabled());
  EXPECT_FALSE(crate->GetComponent<MeshRenderer>()->isActiveAndEnabled());
  EXPECT_EQ(FractureBody::PiecesAliveIn(world), 8);
  Frames(6);
  for (size_t i = 0; i < pieces.size(); ++i) {
    Vector3 moved = pieces[i]->transform().position() - start[i];
    // For a piece that starts below the blast centre, say at y = 0.05, away.y is -0.05 and becomes
    // 0 below, so only its sideways motion is judged.
    Vector3 away = start[i] - centre;
    away.y = std::max(away.y, 0.0f);  // gravity pulls every piece down a little
    EXPECT_GT(Vector3::Dot(moved, away), 0) << pieces[i]->name;
  }
  Frames(300);
  for (GameObject* p : pieces) {
    auto* body = p->GetComponent<Rigidbody>();
    EXPECT_LT(body->velocity().magnitude(), 0.05f) << p->name;
    EXPECT_GT(body->worldCenterOfMass().y, 0.0f) << p->name;
    EXPECT_LT(body->worldCenterOfMass().y, 0.8f) << p->name;
  }
}

TEST_F(FractureBodyTest, PiecesKeepTheWholeObjectsVelocity) {
  FractureBody* crate = Crate([](GameObject& o, FractureBody&) {
    auto* body = o.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
  });
  // Moved after preparation: the pieces were cut around y = 0.4 and must be released around y = 3
  // instead.
  crate->transform().SetPosition({0, 3, 0});
  crate->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  Frames(1);
  crate->Activate();
  for (GameObject* p : Live(*crate)) {
    EXPECT_NEAR(p->GetComponent<Rigidbody>()->velocity().x, 5.0f, 1e-3f) << p->name;
    EXPECT_NEAR(p->transform().position().y, 3.0f, 0.6f) << p->name;  // set loose where the whole was
  }
}

TEST_F(FractureBodyTest, ABrokenVersionSwitchedOnFliesApartAtOnce) {
  FractureBody* crate = Crate([](GameObject&, FractureBody& b) { b.activateOnEnable = true; });
  // No frame has run yet, so switching the object on must both prepare the pieces and set them
  // loose.
  EXPECT_TRUE(crate->activated());
  for (GameObject* p : Live(*crate)) EXPECT_TRUE(p->activeInHierarchy());
}

TEST_F(FractureBodyTest, PiecesShrinkAwayAfterTheirLifetime) {
  FractureBody* crate = Crate([](GameObject&, FractureBody& b) {
    b.pieceLifetime = 1;
    b.pieceFadeSeconds = 0.5f;
  });
  crate->Activate();
  std::vector<GameObject*> pieces = Live(*crate);
  Vector3 full = pieces[0]->transform().localScale();
  Frames(75);  // 1.25 s: halfway through the fade
  ASSERT_EQ(Live(*crate).size(), 8u);
  // The scale should be near half here; the wide bounds leave room for a frame more or less.
  EXPECT_LT(pieces[0]->transform().localScale().x, full.x * 0.75f);
  EXPECT_GT(pieces[0]->transform().localScale().x, full.x * 0.25f);
  // Frame 95 is at about 1.58 s, just past the 1.5 s of lifetime plus fade.
  Frames(20);
  EXPECT_TRUE(Live(*crate).empty());
  EXPECT_EQ(FractureBody::PiecesAliveIn(world), 0);
}

TEST_F(FractureBodyTest, BadSetUpsLeaveTheObjectWhole) {
  struct Case {
    const char* name;
    std::function<void(GameObject&, FractureBody&)> setup;
    std::shared_ptr<const Mesh> mesh;
    const char* line;
  };
  const Case cases[] = {
      {"no renderer", [](GameObject& o, FractureBody&) { o.GetComponent<MeshRenderer>()->mesh = nullptr; }, nullptr,
       "no MeshRenderer with a mesh"},
      {"empty mesh", {}, std::make_shared<Mesh>(), "no triangles"},
      {"open mesh", {}, std::make_shared<Mesh>(Mesh::Plane()), "not closed"},
      {"no pieces", [](GameObject&, FractureBody& b) { b.pieceCount = 0; }, nullptr, "pieceCount 0 is below 1"},
  };
  // A case without a mesh gets Crate's default box. Destroying each crate and running a frame
  // clears it away before the next case, and emptying logs keeps the line count per case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.lines.clear();
    FractureBody* body = c.mesh ? Crate(c.setup, c.mesh) : Crate(c.setup);
    EXPECT_FALSE(body->prepared());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find(c.line), std::string::npos) << logs.lines[0];
    body->Activate({0, 0, 0}, 500, 5);
    EXPECT_FALSE(body->activated());
    EXPECT_TRUE(body->GetComponent<BoxCollider>()->isActiveAndEnabled());
    EXPECT_TRUE(body->GetComponent<MeshRenderer>()->isActiveAndEnabled());
    world.Destroy(&body->gameObject());
    Frames(1);
  }
}

TEST_F(FractureBodyTest, AnAbsurdPieceCountIsCappedWithOneWarning) {
  FractureBody* crate = Crate([](GameObject&, FractureBody& b) { b.pieceCount = 100000; });
  EXPECT_EQ(crate->preparedPieceCount(), packages::kMaxFractureChunks);
  ASSERT_EQ(logs.lines.size(), 1u);
  // The cap appears as a literal here, so a change to kMaxFractureChunks needs a look at this text
  // too.
  EXPECT_NE(logs.lines[0].find("lowered to 64"), std::string::npos);
}

}  // namespace
