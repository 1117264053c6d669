// RenderScene: each world lists only its own enabled renderers, particle systems, cameras
// and lights; the static accessors follow the current world; the cached main camera
// follows cameras joining and leaving.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"

namespace {

using namespace engine;

constexpr double kFrameStep = 1.0 / 60.0;

// The component joins a scene through the object made here, so the world passed in, not the
// current one, decides where it is listed. The object gets no tag.
template <class T>
T* Add(World& world, const char* name) {
  return world.CreateObject(name)->AddComponent<T>();
}

TEST(RenderSceneTest, EachWorldListsOnlyItsOwnItems) {
  World a(1), b(2);
  // Constructing a world makes it current, so b, built second, would otherwise be the current one
  // here.
  a.MakeCurrent();
  // Made while a is current: an item joins its own object's world all the same.
  MeshRenderer* rb = Add<MeshRenderer>(b, "BoxB");
  Camera* camB = Add<Camera>(b, "CameraB");
  MeshRenderer* ra1 = Add<MeshRenderer>(a, "BoxA1");
  MeshRenderer* ra2 = Add<MeshRenderer>(a, "BoxA2");
  Camera* camA = Add<Camera>(a, "CameraA");
  Light* lightA = Add<Light>(a, "SunA");
  ParticleSystem* fxA = Add<ParticleSystem>(a, "FxA");

  const RenderScene& sa = RenderScene::Of(a);
  const RenderScene& sb = RenderScene::Of(b);
  // Vector equality checks order too: items are listed in the order they joined.
  EXPECT_EQ(sa.renderers(), (std::vector<MeshRenderer*>{ra1, ra2}));
  EXPECT_EQ(sb.renderers(), (std::vector<MeshRenderer*>{rb}));
  EXPECT_EQ(sa.cameras(), (std::vector<Camera*>{camA}));
  EXPECT_EQ(sb.cameras(), (std::vector<Camera*>{camB}));
  EXPECT_EQ(sa.particleSystems(), (std::vector<ParticleSystem*>{fxA}));
  EXPECT_TRUE(sb.particleSystems().empty());
  EXPECT_EQ(sb.mainLight(), nullptr);

  // The static accessors are the current world's lists.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{camA}));
  // camA carries no MainCamera tag; without a tagged camera, the first one listed is main.
  EXPECT_EQ(Camera::main(), camA);
  EXPECT_EQ(Light::main(), lightA);
  EXPECT_EQ(MeshRenderer::enabledRenderers().size(), 2u);
  EXPECT_EQ(ParticleSystem::enabledSystems().size(), 1u);
  // Only the current world changes here. Nothing joins or leaves, so the accessors must look the
  // scene up on each call.
  b.MakeCurrent();
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{camB}));
  EXPECT_EQ(Camera::main(), camB);
  EXPECT_EQ(Light::main(), nullptr);
  EXPECT_EQ(MeshRenderer::enabledRenderers(), (std::vector<MeshRenderer*>{rb}));
  EXPECT_TRUE(ParticleSystem::enabledSystems().empty());
}

TEST(RenderSceneTest, AWorldWithNothingToDrawHasEmptyAccessors) {
  World world;
  // No component has joined, so there is no scene yet. The accessors below must cope with that
  // null and return null or an empty list.
  EXPECT_EQ(RenderScene::Current(), nullptr);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_TRUE(Camera::allCameras().empty());
  EXPECT_EQ(Light::main(), nullptr);
  EXPECT_TRUE(MeshRenderer::enabledRenderers().empty());
  EXPECT_TRUE(ParticleSystem::enabledSystems().empty());
}

TEST(RenderSceneTest, RenderersLeaveByDisableDeactivateAndDestroy) {
  World world;
  MeshRenderer* r1 = Add<MeshRenderer>(world, "R1");
  MeshRenderer* r2 = Add<MeshRenderer>(world, "R2");
  MeshRenderer* r3 = Add<MeshRenderer>(world, "R3");
  MeshRenderer* r4 = Add<MeshRenderer>(world, "R4");
  const RenderScene& scene = RenderScene::Of(world);

  r1->SetEnabled(false);  // the last one takes the leaver's place
  EXPECT_EQ(scene.renderers(), (std::vector<MeshRenderer*>{r4, r2, r3}));
  r1->SetEnabled(false);  // leaving twice changes nothing
  // Deactivating the object removes its renderer as disabling does: from {r4, r2, r3}, r3 moves
  // into r2's slot.
  r2->gameObject().SetActive(false);
  EXPECT_EQ(scene.renderers(), (std::vector<MeshRenderer*>{r4, r3}));
  r1->SetEnabled(true);
  r1->SetEnabled(true);  // nor does joining twice
  EXPECT_EQ(scene.renderers(), (std::vector<MeshRenderer*>{r4, r3, r1}));
  world.Destroy(r4);  // the component alone
  world.Destroy(&r3->gameObject());
  // Both removals are checked only after a step, by which time they must be complete. Whichever
  // goes first, r1 ends up alone.
  world.Step(kFrameStep);
  EXPECT_EQ(scene.renderers(), (std::vector<MeshRenderer*>{r1}));
  // r2 itself was never disabled, so activating its object is enough to bring it back, at the end
  // of the list.
  r2->gameObject().SetActive(true);
  EXPECT_EQ(scene.renderers(), (std::vector<MeshRenderer*>{r1, r2}));
}

// The tagged camera joins between two untagged ones, so neither "first listed" nor "last listed"
// can pass for the tag rule.
class MainCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = Add<Camera>(world_, "First");
    GameObject* o = world_.CreateObject("Main");
    // Tagged before the camera is added, so it already has the tag when it joins and no refresh is
    // needed.
    o->SetTag("MainCamera");
    tagged_ = o->AddComponent<Camera>();
    last_ = Add<Camera>(world_, "Last");
  }
  World world_;
  Camera* first_ = nullptr;
  Camera* tagged_ = nullptr;
  Camera* last_ = nullptr;
};

TEST_F(MainCameraTest, ADisabledCameraIsNotMain) {
  EXPECT_EQ(Camera::main(), tagged_);
  tagged_->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first_);
  // With tagged_ gone the list is {first_, last_}. Deactivating the object must drop the cached
  // main camera just as disabling the component does.
  first_->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), last_);
  last_->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // The list is empty and main is null here, so a joining camera has to update the cache as well.
  tagged_->SetEnabled(true);
  EXPECT_EQ(Camera::main(), tagged_);
}

TEST_F(MainCameraTest, DestroyingTheMainCameraMakesTheNextOneMain) {
  // Destroys the whole object, while first_ below is destroyed as a component alone; both must
  // replace the cached pointer, or main() would return a destroyed camera.
  world_.Destroy(&tagged_->gameObject());
  world_.Step(kFrameStep);
  EXPECT_EQ(Camera::main(), first_);
  world_.Destroy(first_);
  world_.Step(kFrameStep);
  EXPECT_EQ(Camera::main(), last_);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{last_}));
}

TEST_F(MainCameraTest, RetaggingTakesEffectOnRefresh) {
  // The tag is taken off the old camera first, so just one camera carries it when the refresh
  // chooses.
  tagged_->gameObject().SetTag("Untagged");
  last_->gameObject().SetTag("MainCamera");
  RenderScene::Of(world_).RefreshMainCamera();
  EXPECT_EQ(Camera::main(), last_);
}

TEST_F(MainCameraTest, AnotherWorldsTaggedCameraIsNeverMainHere) {
  World other;
  GameObject* o = other.CreateObject("OtherMain");
  o->SetTag("MainCamera");
  Camera* otherMain = o->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), otherMain);
  world_.MakeCurrent();
  EXPECT_EQ(Camera::main(), tagged_);
  // otherMain is still enabled and tagged, but in the other world; the fallback must be this
  // world's first untagged camera.
  tagged_->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first_);
}

}  // namespace
