// A route waypoint that lists the big boss waits for its death: the boss's death event
// frees it once, whatever hits follow, and a stand-in without a boss cannot hold the route.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "common/Waypoint.h"
#include "enemies/EnemyBigBoss.h"
#include "enemies/EnemyBigBossDeathEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

using namespace game;
using engine::GameObject;

class BossRouteWaitTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Log::SetStderr(false);  // the bare boss below warns about its missing parts
  }
  void TearDown() override {
    engine::Log::SetStderr(true);
    GameTest::TearDown();
  }

  /// A boss object (with or without its EnemyBigBoss) and a waypoint waiting 0.5 s after it.
  void Make(bool withBoss) {
    GameObject* root = world().CreateDormantObject("Boss");
    if (withBoss) boss_ = root->AddComponent<EnemyBigBoss>();
    death_ = root->AddComponent<EnemyBigBossDeathEvent>();
    death_->OnDeath.AddListener([this](EnemyBase*) { ++deaths_; });
    world().MakeLive(*root);
    GameObject* point = world().CreateDormantObject("W1");
    world().CreateDormantObject("Model", &point->transform());
    waypoint_ = point->AddComponent<Waypoint>();
    waypoint_->waitTime = 0.5f;
    waypoint_->enemies.emplace_back(death_);
    world().MakeLive(*point);
  }

  EnemyBigBoss* boss_ = nullptr;
  EnemyBigBossDeathEvent* death_ = nullptr;
  Waypoint* waypoint_ = nullptr;
  int deaths_ = 0;
};

TEST_F(BossRouteWaitTest, TheWaypointHoldsUntilTheBossDiesThenWaitsItsTime) {
  Make(/*withBoss=*/true);
  for (int hit = 0; hit < 19; ++hit) boss_->GetHit();
  Frames(120);
  EXPECT_FALSE(waypoint_->AvailableForMove()) << "one life left: the route still waits";
  EXPECT_EQ(deaths_, 0);

  boss_->GetHit();
  Frames(1);
  EXPECT_EQ(deaths_, 1);
  EXPECT_TRUE(waypoint_->enemies.empty());
  Frames(25);
  EXPECT_FALSE(waypoint_->AvailableForMove()) << "its 0.5 s wait has not passed yet";
  Frames(8);
  EXPECT_TRUE(waypoint_->AvailableForMove());

  // Hits after death (bullets still in flight) and a later Die report nothing more.
  boss_->GetHit();
  boss_->Die();
  Frames(5);
  EXPECT_EQ(deaths_, 1);
}

TEST_F(BossRouteWaitTest, WithoutABossTheRouteGoesOn) {
  Make(/*withBoss=*/false);
  Frames(1);
  EXPECT_EQ(deaths_, 1);
  EXPECT_TRUE(waypoint_->enemies.empty());
}

}  // namespace
