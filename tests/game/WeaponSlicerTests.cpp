// The weapon slicer: the plane a stroke sweeps through an object, the trail's ring buffer,
// and an object passing the blade cut in two.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "packages/slicing/Sliceable.h"
#include "weapons/WeaponSlicer.h"

namespace {

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using game::WeaponSlicer;

// Compares component by component with an absolute tolerance of 1e-5, so it suits coordinates of a
// few units. Failures are non-fatal: one call can report several components, each labelled with
// what.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Each row gives the blade's tip and base on entry and its tip on exit, in world space. The
// expected plane is in the object's own space, with distance equal to normal · point. For the
// second row the edges (1,0,0) and (1,0,1) cross to (0,-1,0); the plane normal is flipped to
// (0,1,0) and the distance is 1, while localNormal keeps the unflipped direction.
TEST(WeaponSlicerPlane, SweepGivesTheLocalPlaneFacingUp) {
  const Matrix4x4 identity = Matrix4x4::identity();
  const Matrix4x4 raised = Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), {1, 1, 1});
  // Local axes differ from world axes here: the swept normal (0,-1,0) becomes (-1,0,0) and the
  // point (0,1,1) becomes (1,0,1), giving distance -1. The plane is not flipped although its world
  // normal points down, because the local y decides.
  const Matrix4x4 turned = Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 0, 90), {1, 1, 1});
  struct Case {
    const char* name;
    Vector3 enterTip, enterBase, exitTip;
    Matrix4x4 localToWorld;
    Vector3 planeNormal;
    float planeDistance;
    Vector3 localNormal;
  };
  const Case cases[] = {
      {"upright blade moving along x", {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, identity, {0, 0, 1}, 0, {0, 0, 1}},
      {"flat blade moving +x: swept normal down, flipped", {0, 1, 1}, {0, 1, 0}, {1, 1, 1}, identity, {0, 1, 0}, 1, {0, -1, 0}},
      {"flat blade moving -x: same plane", {1, 1, 1}, {1, 1, 0}, {0, 1, 1}, identity, {0, 1, 0}, 1, {0, 1, 0}},
      {"object raised by 0.5", {0, 1, 1}, {0, 1, 0}, {1, 1, 1}, raised, {0, 1, 0}, 0.5f, {0, -1, 0}},
      {"object turned 90 degrees about z", {0, 1, 1}, {0, 1, 0}, {1, 1, 1}, turned, {-1, 0, 0}, -1, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeaponSlicer::Cut cut;
    ASSERT_TRUE(WeaponSlicer::CutPlane(c.enterTip, c.enterBase, c.exitTip, c.localToWorld, cut));
    ExpectNear(cut.plane.normal, c.planeNormal, "plane normal");
    EXPECT_NEAR(cut.plane.distance, c.planeDistance, 1e-5f);
    ExpectNear(cut.localNormal, c.localNormal, "kick direction");
    // The small negative allowance is for normals whose y is zero up to rounding, as in the turned
    // case.
    EXPECT_GE(cut.plane.normal.y, -1e-6f);
  }
}

// Three points span a plane only if they are not on one line. An unmoved tip gives a zero edge and
// a tip sliding along the blade gives parallel edges, so the cross product is zero in both and
// there is no normal to use.
TEST(WeaponSlicerPlane, StrokeThatSweepsNoPlaneIsRefused) {
  WeaponSlicer::Cut cut;
  EXPECT_FALSE(WeaponSlicer::CutPlane({0, 1, 0}, {0, 0, 0}, {0, 1, 0}, Matrix4x4::identity(), cut)) << "did not move";
  EXPECT_FALSE(WeaponSlicer::CutPlane({0, 1, 0}, {0, 0, 0}, {0, 2, 0}, Matrix4x4::identity(), cut)) << "along itself";
}

class WeaponSlicerTest : public game_testing::GameTest {
 protected:
  /// An upright blade from y = -1 (base) to y = 1 (tip) at x, with a kinematic body, a thin
  /// trigger and a trail object.
  WeaponSlicer& MakeBlade(float x) {
    GameObject* blade = world().CreateObject("Blade");
    blade->transform().SetPosition({x, 0, 0});
    blade->AddComponent<engine::BoxCollider>()->SetSize({0.05f, 2, 0.02f});
    blade->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    blade->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    GameObject* tip = world().CreateObject("Tip", &blade->transform());
    tip->transform().SetLocalPosition({0, 1, 0});
    GameObject* base = world().CreateObject("Base", &blade->transform());
    base->transform().SetLocalPosition({0, -1, 0});
    GameObject* trail = world().CreateObject("Trail");
    // Placed away from the origin on purpose, so the trail test can tell that the slicer itself
    // moves it there.
    trail->transform().SetPosition({3, 3, 3});
    trail->AddComponent<engine::MeshRenderer>();
    auto* slicer = blade->AddComponent<WeaponSlicer>();
    // The references are assigned after AddComponent, so callers must not run a frame before
    // MakeBlade returns.
    slicer->_tip = tip;
    slicer->_base = base;
    slicer->_meshParent = trail;
    return *slicer;
  }
};

// Each frame takes 12 vertices, so the frames start at indices 0, 12 and 24, and the fourth wraps
// back to 0. Within a frame, offset 0 is the current base, 2 the previous tip and 8 the previous
// base.
TEST_F(WeaponSlicerTest, TrailKeepsTheLastFramesAndOverwritesTheOldest) {
  WeaponSlicer& slicer = MakeBlade(-10);
  Frames(1);  // the first frame writes the first slice, at -10
  GameObject* trail = slicer._meshParent.get();
  ExpectNear(trail->transform().position(), Vector3::zero(), "the trail sits at the origin");
  // The renderer must share the slicer's mesh, or the trail being updated would not be the one
  // drawn.
  ASSERT_EQ(trail->GetComponent<engine::MeshRenderer>()->mesh.get(), slicer._mesh.get());
  for (int frame = 1; frame <= 2; ++frame) {
    slicer.transform().SetPosition({-10.0f + frame, 0, 0});
    Frames(1);
  }
  ASSERT_EQ(slicer._mesh->vertexCount(), 3 * WeaponSlicer::NUM_VERTICES);
  ExpectNear(slicer._vertices[0], {-10, -1, 0}, "first frame: base, no motion yet");
  ExpectNear(slicer._vertices[12], {-9, -1, 0}, "second frame: base");
  ExpectNear(slicer._vertices[14], {-10, 1, 0}, "second frame: previous tip");
  // A jump from -8 to -5 makes the new position distinct from those already stored, so an
  // overwritten slot can't be confused with an old one.
  slicer.transform().SetPosition({-5, 0, 0});
  Frames(1);
  ExpectNear(slicer._vertices[0], {-5, -1, 0}, "the fourth frame overwrote the first");
  ExpectNear(slicer._vertices[8], {-8, -1, 0}, "its previous base");
  ExpectNear(slicer._vertices[24], {-8, -1, 0}, "the third frame stays");
  // The counter is an offset in vertices, not a number of frames: after wrapping to 0 and writing
  // one frame it stands at 12.
  EXPECT_EQ(slicer._frameCount, WeaponSlicer::NUM_VERTICES);
}

TEST_F(WeaponSlicerTest, ObjectPassingTheBladeIsCutInTwo) {
  GameObject* crate = world().CreateObject("Crate");
  crate->AddComponent<engine::MeshRenderer>()->mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box());
  crate->AddComponent<engine::BoxCollider>();
  // Without gravity the crate stays at the origin, in the blade's path, until the blade arrives.
  crate->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  // The Ref turns false once the crate is destroyed, which a raw pointer could not show.
  engine::Ref<GameObject> crateRef(crate);
  WeaponSlicer& slicer = MakeBlade(-1.5f);

  // Steps of 0.05 carry the blade from -1.5 to at most 1.45, right through the crate. Stopping as
  // soon as the crate is gone means the velocities below are read straight after the cut.
  for (int i = 0; i < 60 && crateRef; ++i) {
    slicer.transform().SetPosition({-1.5f + 0.05f * i, 0, 0});
    Frames(1);
  }
  EXPECT_FALSE(crateRef) << "the whole crate is gone";
  GameObject* first = GameObject::Find("Crate half 1");
  GameObject* second = GameObject::Find("Crate half 2");
  ASSERT_TRUE(first && second);
  // The stroke swept the plane z = 0: one half on each side of it.
  EXPECT_LT(first->GetComponent<engine::MeshRenderer>()->mesh->bounds().center.z, -0.1f);
  // The margin of 0.1 rules out a half that still carries the whole box, whose centre lies at z =
  // 0.
  EXPECT_GT(second->GetComponent<engine::MeshRenderer>()->mesh->bounds().center.z, 0.1f);
  EXPECT_GT(second->GetComponent<engine::Rigidbody>()->velocity().y, 1.0f) << "the second half is knocked up";
  EXPECT_NEAR(first->GetComponent<engine::Rigidbody>()->velocity().y, 0.0f, 1e-3f);
}

TEST_F(WeaponSlicerTest, ShippedBladeCutsTheShippedCrateAtTheBottomOfItsSwing) {
  game_testing::ShippedData data(world());
  GameObject* bladeTemplate = data.Template("traps/Blade");
  GameObject* crateTemplate = data.Template("props/SliceableCrate");
  ASSERT_TRUE(bladeTemplate && crateTemplate);
  GameObject* floor = world().CreateObject("Floor");
  // The box is 1 high, so its top is at y = 0.
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
  world().Instantiate(*bladeTemplate, Vector3::zero(), Quaternion::identity());
  engine::Ref<GameObject> crate(world().Instantiate(*crateTemplate, {0, 0.5f, 0}, Quaternion::identity()));
  ASSERT_TRUE(crate);
  // Fetched before the cut, because the crate and its Sliceable are gone by the time the halves
  // are compared.
  auto inside = crate->GetComponent<packages::Sliceable>()->insideMaterial;
  ASSERT_NE(inside, nullptr);

  Frames(20);
  ASSERT_TRUE(crate) << "the blade starts its swing clear of the crate";
  ASSERT_TRUE(FramesUntil([&] { return !crate; }, 120)) << "one swing passes the crate";
  // The halves take the crate's name, including the "(Clone)" that Instantiate adds.
  GameObject* first = GameObject::Find("SliceableCrate(Clone) half 1");
  GameObject* second = GameObject::Find("SliceableCrate(Clone) half 2");
  ASSERT_TRUE(first && second);
  for (GameObject* half : {first, second}) {
    auto* renderer = half->GetComponent<engine::MeshRenderer>();
    // The cut face uses the last material in the list, so the outer materials keep their places
    // before it.
    EXPECT_EQ(renderer->sharedMaterials().back().get(), inside.get()) << half->name << ": cut face is fresh wood";
    EXPECT_NE(half->GetComponent<packages::Sliceable>(), nullptr) << "can be cut again";
  }
  // The edge swings across x, so it cuts across z: the halves lie on either side of z = 0.
  EXPECT_LT(first->GetComponent<engine::MeshRenderer>()->mesh->bounds().center.z, 0.0f);
  EXPECT_GT(second->GetComponent<engine::MeshRenderer>()->mesh->bounds().center.z, 0.0f);
}

// The materials the blade's trail and plate draw with take the colour the slicer is given.
TEST_F(WeaponSlicerTest, ShippedBladeDrawsItsTrailAndPlateInItsColour) {
  game_testing::ShippedData data(world());
  GameObject* bladeTemplate = data.Template("traps/Blade");
  ASSERT_TRUE(bladeTemplate);
  GameObject* blade = world().Instantiate(*bladeTemplate, Vector3::zero(), Quaternion::identity());
  WeaponSlicer* slicer = blade->GetComponentInChildren<WeaponSlicer>();
  ASSERT_NE(slicer, nullptr);
  // Set before the first frame runs, so that frame already draws with it.
  slicer->_colour = engine::Color::green();
  Frames(1);
  const engine::Material* trail = slicer->_meshParent->GetComponent<engine::MeshRenderer>()->drawnMaterial(0);
  const engine::Material* plate = slicer->_blade->GetComponent<engine::MeshRenderer>()->drawnMaterial(0);
  ASSERT_TRUE(trail && plate);
  EXPECT_EQ(trail->SurfaceColor(), engine::Color::green());
  const engine::Color steel = plate->SurfaceColor();
  // The trail must match the colour exactly, but the plate may be darker: its green need only
  // exceed 0.5, while red and blue must be exactly zero.
  EXPECT_GT(steel.g, 0.5f);
  EXPECT_EQ(steel.r, 0);
  EXPECT_EQ(steel.b, 0);
}

}  // namespace
