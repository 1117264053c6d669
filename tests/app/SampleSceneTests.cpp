// The shipped sample scene, described entirely in data, simulated by the real frame loop.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "app/Registration.h"

namespace {

using namespace engine;

TEST(SampleScene, CratesSettleOnTheFloorAndTheNoCollisionCrateFallsThrough) {
  app::RegisterAllComponents();
  World world(3);
  DataLoader loader(world, DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data"));
  auto settings = loader.LoadProjectSettings();
  ASSERT_TRUE(settings) << settings.error().Joined().ToString();
  loader.InstallAsSceneLoader();
  ASSERT_TRUE(world.LoadSceneNow("Sample"));
  for (int i = 0; i < 240; ++i) world.Step(1.0 / 60);

  for (const char* name : {"Crate 1", "Crate 3"}) {
    GameObject* crate = world.Find(name);
    ASSERT_NE(crate, nullptr) << name;
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << name;  // resting on the floor's top at 0
  }
  // The second crate landed on the first.
  EXPECT_NEAR(world.Find("Crate 2")->transform().position().y, 1.5f, 0.1f);
  EXPECT_LT(world.Find("Ghost Crate")->transform().position().y, -5.0f);
}

}  // namespace
