// Cutting a live object: two halves with their own collider and body that move on as the
// whole did, share its mass, keep its look and stay paintable; no cut leaves it untouched.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTestWorld.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"
#include "packages/slicing/ObjectSlice.h"
#include "packages/slicing/Sliceable.h"

namespace {

using namespace engine;
using packages::SlicePlane;

class ObjectSliceTest : public ::testing::Test {
 protected:
  ObjectSliceTest() {
    crate = world.CreateObject("Crate");
    crate->transform().SetPosition({0, 5, 0});
    crate->transform().SetLocalScale({2, 1, 1});
    auto* renderer = crate->AddComponent<MeshRenderer>();
    renderer->mesh = std::make_shared<Mesh>(Mesh::Box());
    renderer->SetMaterial(0, outside);
    crate->AddComponent<BoxCollider>();
    body = crate->AddComponent<Rigidbody>();
    body->SetMass(6);
    body->SetUseGravity(false);
  }

  enginetest::LogCapture logs;
  World world{3};
  std::shared_ptr<Material> outside = std::make_shared<Material>(ShaderKind::Lit, "Outside");
  GameObject* crate = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(ObjectSliceTest, HalvesTakeOverTheWholeBody) {
  auto inside = std::make_shared<Material>(ShaderKind::Lit, "Inside");
  crate->AddComponent<packages::Sliceable>()->insideMaterial = inside;
  world.Step(1.0 / 60);
  body->SetVelocity({1, 0, 0});
  // A cut at a quarter of the crate's length: the halves hold a quarter and three quarters.
  auto cut = packages::SliceObject(*crate, SlicePlane::Through({-0.25f, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(cut) << cut.error();
  GameObject* halves[] = {cut.value().first, cut.value().second};
  const float shares[] = {0.25f, 0.75f};
  for (int i = 0; i < 2; ++i) {
    GameObject* half = halves[i];
    ASSERT_NE(half, nullptr);
    auto* halfBody = half->GetComponent<Rigidbody>();
    ASSERT_NE(halfBody, nullptr);
    EXPECT_NEAR(halfBody->mass(), 6 * shares[i], 1e-3f);
    EXPECT_FALSE(half->GetComponent<MeshCollider>()->vertices().empty());
    EXPECT_EQ(half->transform().lossyScale(), Vector3(2, 1, 1));
    auto* look = half->GetComponent<MeshRenderer>();
    EXPECT_EQ(look->sharedMaterial(0), outside);
    EXPECT_EQ(look->sharedMaterial(look->mesh->subMeshCount() - 1), inside);
    EXPECT_NE(half->GetComponent<packages::Sliceable>(), nullptr);  // can be cut again
  }
  EXPECT_FALSE(crate->GetComponent<MeshRenderer>()->isActiveAndEnabled());
  EXPECT_FALSE(crate->GetComponent<BoxCollider>()->isActiveAndEnabled());
  for (GameObject* half : halves) EXPECT_NEAR(half->GetComponent<Rigidbody>()->velocity().x, 1.0f, 1e-4f);
  // The halves touch along the cut and may nudge each other; together they move on as the whole did.
  world.Step(1.0 / 60);
  float momentum = 0;
  for (GameObject* half : halves)
    momentum += half->GetComponent<Rigidbody>()->mass() * half->GetComponent<Rigidbody>()->velocity().x;
  EXPECT_NEAR(momentum, 6.0f, 0.05f);
  // The halves lie side by side along x, the first on the minus side, and start apart.
  EXPECT_LT(halves[0]->GetComponent<Rigidbody>()->worldCenterOfMass().x,
            halves[1]->GetComponent<Rigidbody>()->worldCenterOfMass().x);
}

TEST_F(ObjectSliceTest, APaintedObjectStaysPaintable) {
  auto* paintable = crate->AddComponent<packages::Paintable>();
  paintable->activation = packages::PaintableActivation::Manual;
  crate->AddComponent<packages::PaintableTexture>()->resolution = 64;
  paintable->Activate();
  auto cut = packages::SliceObject(*crate, SlicePlane::Through({}, {0.3f, 1, 0}));
  ASSERT_TRUE(cut) << cut.error();
  for (GameObject* half : {cut.value().first, cut.value().second}) {
    auto* copy = half->GetComponent<packages::Paintable>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isActivated());
    ASSERT_EQ(copy->textures().size(), 1u);
    const packages::PaintableTexture* texture = copy->textures()[0];
    EXPECT_TRUE(texture->isPrepared());
    EXPECT_EQ(texture->resolution, 64);
    // The half's own map: its texels lie on the half, not on the whole crate.
    EXPECT_NE(texture->canvas(), crate->GetComponent<packages::PaintableTexture>()->canvas());
  }
}

TEST_F(ObjectSliceTest, NoCutLeavesTheObjectAsItWas) {
  GameObject* bare = world.CreateObject("Bare");
  auto missed = packages::SliceObject(*crate, SlicePlane::Through({0, 3, 0}, {0, 1, 0}));
  ASSERT_FALSE(missed);
  EXPECT_NE(missed.error().find("misses"), std::string::npos) << missed.error();
  EXPECT_TRUE(crate->GetComponent<MeshRenderer>()->isActiveAndEnabled());
  EXPECT_TRUE(body->isActiveAndEnabled());
  auto noMesh = packages::SliceObject(*bare, SlicePlane::Through({}, {0, 1, 0}));
  ASSERT_FALSE(noMesh);
  EXPECT_NE(noMesh.error().find("no MeshRenderer"), std::string::npos) << noMesh.error();
}

// A piece under 100 cm³ is no cut: a shaving off a crate's side (2 m³ in all, 80 cm³ cut
// off) and a 4 cm die cut in half (32 cm³ each). Halves of a fist-sized block still cut.
TEST_F(ObjectSliceTest, ACutThatWouldLeaveASliverIsRefused) {
  auto shaving = packages::SliceObject(*crate, SlicePlane::Through({0.49996f, 0, 0}, {1, 0, 0}));
  ASSERT_FALSE(shaving);
  EXPECT_NE(shaving.error().find("smallest piece"), std::string::npos) << shaving.error();
  EXPECT_TRUE(crate->GetComponent<MeshRenderer>()->isActiveAndEnabled());
  EXPECT_TRUE(body->isActiveAndEnabled());

  struct Case {
    float side;  // m
    bool cut;
  };
  for (const Case c : {Case{0.04f, false}, Case{0.08f, true}}) {
    GameObject* block = world.CreateObject("Block");
    block->transform().SetLocalScale({c.side, c.side, c.side});
    block->AddComponent<MeshRenderer>()->mesh = std::make_shared<Mesh>(Mesh::Box());
    EXPECT_EQ(packages::SliceObject(*block, SlicePlane::Through({}, {0, 1, 0})).ok(), c.cut) << c.side;
  }
}

}  // namespace
