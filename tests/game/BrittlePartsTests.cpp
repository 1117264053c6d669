// Fracturable props in the game: ActivateBrittleParts sets its body loose when an
// "Airplane" flies into it, and the shipped breakable props break the way a Breakable
// breaks them (switch on the first child, remove the intact one).
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "packages/destruction/FractureBody.h"
#include "packages/destruction/RegisterDestruction.h"
#include "traps/ActivateBrittleParts.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using packages::FractureBody;

class BrittlePartsTest : public game_testing::GameTest {
 protected:
  /// A glass pane with a trigger volume around it and a ball of the given tag falling into it.
  FractureBody* Pane(const char* fallerTag) {
    GameObject* pane = world().CreateObject("Pane");
    pane->SetActive(false);
    pane->transform().SetLocalScale({2, 2, 0.1f});
    pane->AddComponent<engine::MeshRenderer>()->mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box());
    auto* volume = pane->AddComponent<engine::BoxCollider>();
    volume->SetTrigger(true);
    auto* fracture = pane->AddComponent<FractureBody>();
    pane->AddComponent<game::ActivateBrittleParts>();
    pane->SetActive(true);

    GameObject* ball = world().CreateObject("Faller");
    ball->SetTag(fallerTag);
    ball->transform().SetPosition({0, 2, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    ball->AddComponent<engine::Rigidbody>();
    return fracture;
  }
};

TEST_F(BrittlePartsTest, OnlyAnAirplaneSetsThePartsLoose) {
  struct Case {
    const char* tag;
    bool breaks;
  };
  for (const Case c : {Case{"Airplane", true}, Case{"Bullet", false}, Case{"", false}}) {
    SCOPED_TRACE(c.tag);
    world_ = std::make_unique<engine::World>(7);
    FractureBody* fracture = Pane(c.tag);
    ASSERT_TRUE(fracture->prepared());
    Frames(60);  // the faller passes through the pane's volume
    EXPECT_EQ(fracture->activated(), c.breaks);
    EXPECT_EQ(FractureBody::PiecesAliveIn(world()) > 0, c.breaks);
  }
}

TEST_F(BrittlePartsTest, ShippedPropsBreakIntoPiecesThroughTheirFirstChild) {
  packages::RegisterDestructionComponents();
  game_testing::ShippedData data(world());
  for (const char* name : {"props/BreakableWall", "props/CrateStack"}) {
    SCOPED_TRACE(name);
    GameObject* t = data.Template(name);
    ASSERT_NE(t, nullptr);
    GameObject* prop = world().Instantiate(*t);
    Frames(1);
    GameObject* broken = &prop->transform().GetChild(0)->gameObject();
    GameObject* intact = &prop->transform().GetChild(1)->gameObject();
    EXPECT_FALSE(broken->activeSelf());
    EXPECT_TRUE(intact->CompareTag("breakable"));
    EXPECT_NE(intact->GetComponentInChildren<engine::Collider>(), nullptr);
    EXPECT_EQ(FractureBody::PiecesAliveIn(world()), 0);
    // The intact prop's Breakable had the waiting pieces cut at load.
    std::vector<FractureBody*> waiting;
    broken->GetComponentsInChildren(waiting, /*includeInactive=*/true);
    ASSERT_FALSE(waiting.empty());
    for (const FractureBody* b : waiting) EXPECT_TRUE(b->prepared() && !b->activated());

    std::shared_ptr<const engine::Mesh> intactMesh = intact->GetComponentInChildren<engine::MeshRenderer>()->mesh;
    Vector3 intactScale = intact->GetComponentInChildren<engine::MeshRenderer>()->transform().lossyScale();

    // What a Breakable does when it breaks.
    broken->SetActive(true);
    world().Destroy(intact);
    Frames(1);
    std::vector<FractureBody*> bodies;
    broken->GetComponentsInChildren(bodies);
    ASSERT_FALSE(bodies.empty());
    int pieces = 0;
    for (FractureBody* b : bodies) {
      EXPECT_TRUE(b->activated());
      pieces += b->preparedPieceCount();
      EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->mesh, intactMesh);
      EXPECT_EQ(b->transform().lossyScale(), intactScale);
    }
    EXPECT_EQ(FractureBody::PiecesAliveIn(world()), pieces);
    Frames(60 * 8);  // past every piece's lifetime and fade
    EXPECT_EQ(FractureBody::PiecesAliveIn(world()), 0);
  }
}

}  // namespace
