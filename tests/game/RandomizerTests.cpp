// Random materials and offsets within their ranges, and the frame-rate display.
#include <gtest/gtest.h>

#include <set>

#include "GameTestWorld.h"
#include "effects/FPS.h"
#include "effects/MeshSimplifierTest.h"
#include "effects/RandomMaterials.h"
#include "effects/RandomTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;

class RandomizerTest : public game_testing::GameTest {};

TEST_F(RandomizerTest, RandomMaterialsPicksEveryCandidateAndNothingElse) {
  // Grey is not among the candidates, so an object that kept its own material shows up as a
  // stranger in the set.
  auto grey = std::make_shared<engine::Material>();
  std::vector<std::shared_ptr<const engine::Material>> candidates;
  for (int i = 0; i < 3; ++i) candidates.push_back(std::make_shared<engine::Material>());
  struct Case {
    std::vector<std::shared_ptr<const engine::Material>> list;
    std::set<const engine::Material*> allowed;
  };
  const Case cases[] = {
      {{candidates[0]}, {candidates[0].get()}},
      {candidates, {candidates[0].get(), candidates[1].get(), candidates[2].get()}},
      {{}, {grey.get()}},  // an empty list keeps the object's own material
  };
  for (const Case& c : cases) {
    std::vector<engine::MeshRenderer*> renderers;
    // With even picks, the chance that 60 objects miss one given candidate of three is (2/3)^60,
    // about 3 in 100 billion, so a missing one points to the picking and not to bad luck.
    for (int i = 0; i < 60; ++i) {
      GameObject* o = world().CreateObject("Prop");
      auto* r = o->AddComponent<engine::MeshRenderer>();
      r->SetMaterial(0, grey);
      o->AddComponent<RandomMaterials>()->randomMaterials = c.list;
      renderers.push_back(r);
    }
    Frames(1);
    std::set<const engine::Material*> seen;
    for (auto* r : renderers) seen.insert(r->sharedMaterial().get());
    // Equal sets check both directions: every allowed material was seen, and no other one was.
    EXPECT_EQ(seen, c.allowed) << c.list.size() << " candidates";
  }

  // Without a renderer there is nothing to change, and nothing breaks.
  world().CreateObject("Bare")->AddComponent<RandomMaterials>()->randomMaterials = candidates;
  Frames(1);
}

TEST_F(RandomizerTest, RandomTransformOffsetsOnlyWhatItsSwitchesAllow) {
  struct Case {
    bool randomPosition, randomRotation;
    float positionValue, rotationValue;
  };
  // The start angles stay clear of wrapping. The largest turn that is switched on is 20 degrees,
  // so x stays within 10 to 50, y within 20 to 60 and z within 30 to 70, and the differences can
  // be taken directly.
  const Vector3 start{1, 2, 3}, startAngles{30, 40, 50};
  // A switched-off offset still gets a large value, such as 180, so that an ignored switch would
  // be seen. The last case has both switches on with nothing to spread.
  for (Case c : {Case{false, false, 1, 180}, Case{true, false, 2, 180}, Case{false, true, 1, 20},
                 Case{true, true, 0.5f, 10}, Case{true, true, 0, 0}}) {
    const std::string name = std::to_string(c.randomPosition) + std::to_string(c.randomRotation) + " " +
                             std::to_string(c.positionValue) + " " + std::to_string(c.rotationValue);
    float largestShift = 0, largestTurn = 0;
    for (int i = 0; i < 100; ++i) {
      // The object stays dormant until its pose and all four fields are set. The offsets are read
      // right after MakeLive, with no frame between, so going live is what applies them.
      GameObject* o = world().CreateDormantObject("Crowd");
      o->transform().SetPosition(start);
      o->transform().SetEulerAngles(startAngles);
      auto* r = o->AddComponent<RandomTransform>();
      r->randomPosition = c.randomPosition;
      r->randomRotation = c.randomRotation;
      r->positionValue = c.positionValue;
      r->rotationValue = c.rotationValue;
      world().MakeLive(*o);
      const float shift = Vector3::Distance(o->transform().position(), start);
      // The limit holds for the length of the whole shift, not for each axis, while the turns
      // below are limited axis by axis.
      EXPECT_LE(shift, c.positionValue + 1e-4f) << name;
      largestShift = std::max(largestShift, shift);
      const Vector3 angles = o->transform().eulerAngles();
      for (float turn : {angles.x - startAngles.x, angles.y - startAngles.y, angles.z - startAngles.z}) {
        EXPECT_LE(std::abs(turn), c.rotationValue + 1e-2f) << name;
        largestTurn = std::max(largestTurn, std::abs(turn));
      }
      engine::Destroy(o);
    }
    // A switched-on offset spreads over most of its range; a switched-off one stays 0.
    if (c.randomPosition) {
      // For a value of 2 the largest of 100 shifts must reach 1.4. For a value of 0 the bound is 0
      // too, and the check holds by itself.
      EXPECT_GE(largestShift, 0.7f * c.positionValue) << name;
    } else {
      EXPECT_LT(largestShift, 1e-5f) << name;
    }
    if (c.randomRotation) {
      EXPECT_GE(largestTurn, 0.7f * c.rotationValue) << name;
    } else {
      EXPECT_LT(largestTurn, 1e-2f) << name;
    }
    Frames(1);
  }
}

TEST_F(RandomizerTest, FpsAveragesAboutASecondOfUnscaledFrames) {
  GameObject* o = world().CreateObject("FrameRate");
  auto* label = o->AddComponent<engine::Text>();
  auto* fps = o->AddComponent<FPS>();
  engine::Time::SetTimeScale(0.25f);  // slow motion does not slow the count
  // The world is stepped directly because this test needs frame lengths of its own. Counted in
  // scaled time, this frame would read as 120 frames a second.
  world_->Step(1.0 / 30);
  EXPECT_EQ(fps->lastFrames.size(), 1u);
  EXPECT_EQ(label->text, "FPS: 30");
  for (int i = 0; i < 60; ++i) world_->Step(1.0 / 30);
  // 61 frames, about 2 s, have run, yet only 31 samples remain, so those older than about a second
  // have been dropped.
  EXPECT_EQ(fps->lastFrames.size(), 31u);
  EXPECT_EQ(fps->avgFrameRate, 30);
  EXPECT_EQ(label->text, "FPS: 30");

  // A faster game is followed one sample a frame: the window grows as the mean rises.
  world_->Step(1.0 / 60);
  EXPECT_EQ(fps->lastFrames.size(), 31u);
  EXPECT_EQ(fps->avgFrameRate, 30);  // (30 x 30 + 60) / 31, truncated
  // Five seconds at the new rate push out every sample of the old one.
  for (int i = 0; i < 300; ++i) world_->Step(1.0 / 60);
  EXPECT_EQ(fps->lastFrames.size(), 61u);
  EXPECT_EQ(label->text, "FPS: 60");
}

// The average comes from the frames alone, so it must be right even when the object has no Text to
// show it.
TEST_F(RandomizerTest, FpsWithoutALabelStillCounts) {
  auto* fps = world().CreateObject("FrameRate")->AddComponent<FPS>();
  for (int i = 0; i < 5; ++i) world_->Step(1.0 / 20);
  EXPECT_EQ(fps->avgFrameRate, 20);
}

TEST_F(RandomizerTest, MeshSimplifierTestReplacesOnlyItsOwnMeshOnRequest) {
  auto sphere = std::make_shared<engine::Mesh>(engine::Mesh::Sphere(32));
  auto* other = world().CreateObject("Twin")->AddComponent<engine::MeshRenderer>();
  // Both renderers share one mesh object, so a simplification done in place would change the twin
  // as well.
  other->mesh = sphere;
  GameObject* o = world().CreateObject("Simplified");
  auto* holder = o->AddComponent<engine::MeshRenderer>();
  holder->mesh = sphere;
  auto* test = o->AddComponent<MeshSimplifierTest>();
  Frames(2);
  EXPECT_EQ(holder->mesh, sphere) << "nothing happens until asked";

  std::vector<int> triangles;
  // The flag works as a request: the component clears it when done, so it has to be set again for
  // each pass.
  for (int request = 0; request < 2; ++request) {
    test->activate = true;
    Frames(1);
    EXPECT_FALSE(test->activate);
    triangles.push_back(holder->mesh->triangleCount());
  }
  EXPECT_LT(triangles[0], sphere->triangleCount() * 0.6f);
  // Each pass must leave less than 60% of the triangles, so after two there are less than 36% of
  // the original number.
  EXPECT_LT(triangles[1], triangles[0] * 0.6f) << "a second request simplifies the simplified mesh";
  EXPECT_EQ(other->mesh, sphere);
  // The count is compared with a newly built sphere, because the shared one would have changed
  // along with the twin if it had been edited in place.
  EXPECT_EQ(other->mesh->triangleCount(), engine::Mesh::Sphere(32).triangleCount());

  // Nothing to simplify: a clear line, nothing breaks.
  auto* bare = world().CreateObject("Bare")->AddComponent<MeshSimplifierTest>();
  bare->activate = true;
  Frames(1);
  EXPECT_FALSE(bare->activate);
}

}  // namespace
