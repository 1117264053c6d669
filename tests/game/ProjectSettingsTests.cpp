// The global settings mirrored into statics, and the template registry's single instance.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "common/PrefabManager.h"
#include "common/ProjectSettings.h"
#include "engine/core/Time.h"

namespace {

using namespace game;
using engine::GameObject;

class ProjectSettingsTest : public game_testing::GameTest {};

// The getters are read before any settings object exists, which gives the defaults. With the time
// scale at 0 the copy can only be driven by unscaled time: after 30 frames (0.5 s) the old value
// still stands, after 62 (1.03 s) the new one has arrived.
TEST_F(ProjectSettingsTest, StaticsHoldDefaultsThenFollowTheLiveInstanceEvenWhilePaused) {
  EXPECT_FLOAT_EQ(ProjectSettings::PaintStartRadius(), 0.2f);
  EXPECT_EQ(ProjectSettings::MaterialEnemyDead(), nullptr);
  auto* settings = world().CreateObject("Settings")->AddComponent<ProjectSettings>();
  EXPECT_FLOAT_EQ(ProjectSettings::PaintLifetime(), 0.15f);
  engine::Time::SetTimeScale(0);
  settings->paintLifetime = 0.3f;
  Frames(30);
  EXPECT_FLOAT_EQ(ProjectSettings::PaintLifetime(), 0.15f);  // not yet: copied about once a second
  Frames(32);
  EXPECT_FLOAT_EQ(ProjectSettings::PaintLifetime(), 0.3f);
}

TEST_F(ProjectSettingsTest, ALaterPrefabManagerRemovesItselfAndBothSurviveLoads) {
  auto* first = world().CreateObject("Prefabs")->AddComponent<PrefabManager>();
  // A Ref turns false once its object is destroyed, so it can be tested after the frame in which
  // the second manager removes itself; a raw pointer would dangle.
  engine::Ref<GameObject> second(world().CreateObject("Prefabs 2"));
  second->AddComponent<PrefabManager>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(PrefabManager::Instanse(), first);
  EXPECT_TRUE(first->gameObject().persistent());
}

}  // namespace
