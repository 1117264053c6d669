// The running player: paces, placements, the jump arc, the carried overshoot, progress.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "LevelBuilder.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_testing::LevelBuilder;
using game_testing::RecordingTrigger;
using engine::Vector3;

// Run brings a built level to its start, and FramesToReach then steps the world until a given
// waypoint. Tests that loop over cases put a new world in world_ before they make a builder,
// because the builder is bound to the world it is given.
class PlayerTest : public game_testing::GameTest {
 protected:
  /// Builds a level from the route, lets its first frame run, and starts it.
  Player& Run(LevelBuilder& b) {
    // The order matters to the callers: the prefabs are there before the level goes live, one
    // frame passes before the player is fetched, and the player is returned already started, so
    // frames counted from here on are running time.
    game_testing::MakePrefabs(world());
    b.Live();
    Frames(1);
    Player* p = b.level->GetPlayer();
    EXPECT_NE(p, nullptr);
    b.level->StartLevel();
    return *p;
  }
  /// Frames until the player has reached waypoint n.
  int FramesToReach(Player& p, int n) {
    // The bound of 10000 frames, nearly 167 s at 60 frames a second, keeps a player that never
    // arrives from hanging the test. The caller then gets 10000, which fails its timing check.
    int frames = 0;
    while (p.waypointNumber < n && frames < 10000) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
};

// Every case should take 2 s, about 120 frames, with a tolerance of 3 frames. The lengths differ
// so that a mixed-up finish type shows: 25 units at the Run speed of 6 would take 4.2 s, and 8
// units 1.3 s.
TEST_F(PlayerTest, FinishTypesSetThePace) {
  struct Case {
    WaypointFinishType finish;
    float value;
    float length;
    float seconds;
  };
  const Case cases[] = {
      {WaypointFinishType::CustomTime, 2, 25, 2},   // 2 s whatever the length
      {WaypointFinishType::CustomSpeed, 4, 8, 2},   // 4 units/s over 8 units
      {WaypointFinishType::DefaultSpeed, 0, 12, 2},  // the Run speed of 6 units/s
  };
  for (const Case& c : cases) {
    world_ = std::make_unique<engine::World>(1);
    LevelBuilder b(world());
    b.AddWaypoint({0, 0, 0});
    b.AddWaypoint({0, 0, c.length}, WaypointType::Run, c.finish, c.value);
    // A further waypoint keeps waypoint 1 from being the last, so that reaching it is not also the
    // win.
    b.AddWaypoint({0, 0, c.length + 100});
    Player& p = Run(b);
    EXPECT_NEAR(FramesToReach(p, 1) / 60.0, c.seconds, 0.05) << "finish " << static_cast<int>(c.finish);
  }
}

TEST_F(PlayerTest, SitAndSlideRunBelowTheLineAndJumpsArcAboveIt) {
  struct Case {
    WaypointType type;
    float dy;
  };
  for (Case c : {Case{WaypointType::Sit, -0.3f}, Case{WaypointType::Slide, -0.75f}, Case{WaypointType::Walk, 0}}) {
    world_ = std::make_unique<engine::World>(1);
    LevelBuilder b(world());
    b.AddWaypoint({0, 0, 0});
    b.AddWaypoint({0, 0, 20}, c.type);
    Player& p = Run(b);
    Frames(60);
    // The height means something only once the player is under way, here past 1 unit of the 20.
    ASSERT_GT(p.waypointProgress, 0.05f);
    EXPECT_NEAR(p.transform().position().y, c.dy, 1e-4) << static_cast<int>(c.type);
  }
  // A flat jump of 10 peaks 3 high half way; a 45-degree rise peaks at about 0.68.
  Vector3 flat{0, 0, 10};
  EXPECT_NEAR(Player::JumpArc(flat, 0.5f), 3.0f, 1e-5);
  EXPECT_LT(Player::JumpArc(flat, 0.45f), 3.0f);
  EXPECT_LT(Player::JumpArc(flat, 0.55f), 3.0f);
  EXPECT_NEAR(Player::JumpArc(flat, 1.0f), 0, 1e-6);
  // A rising jump peaks later than a flat one, past half way, so the arc depends on the rise as
  // well as the length. The scan takes 1001 samples, which places the peak to 0.001, finer than
  // the tolerance of 0.005.
  Vector3 rise{0, 10, 10};
  float apex = 0, best = 0;
  for (int i = 0; i <= 1000; ++i) {
    float h = Player::JumpArc(rise, i / 1000.0f);
    if (h > best) best = h, apex = i / 1000.0f;
  }
  EXPECT_NEAR(apex, 0.677f, 0.005f);
}

TEST_F(PlayerTest, OvershootIntoAShorterSegmentIsCapped) {
  LevelBuilder b(world());
  b.AddWaypoint({0, 0, 0});
  b.AddWaypoint({0, 0, 10});
  b.AddWaypoint({0, 0, 12});
  b.AddWaypoint({0, 0, 30});
  Player& p = Run(b);
  p.moveSpeedRun = 0;  // no pace of its own: only the overshoot moves it on
  // On the 10-unit leg this is 0.2 units past waypoint 1, and the next leg is only 2 units long.
  p.waypointProgress = 1.02f;
  Frames(1);
  EXPECT_EQ(p.waypointNumber, 1);
  EXPECT_FLOAT_EQ(p.waypointProgress, 0.05f);  // 10 * 0.02 / 2 = 0.1, capped
}

TEST_F(PlayerTest, ProgressRunsToTheWinAndTheLastTriggersRunFirst) {
  std::vector<std::string> log;
  LevelBuilder b(world());
  for (int i = 0; i < 5; ++i) b.AddWaypoint({0, 0, 5.0f * i});
  // The trigger is created dormant so that its log and its place in the last waypoint are set
  // before it goes live.
  auto* trigger = world().CreateDormantObject("Last")->AddComponent<RecordingTrigger>();
  trigger->log = &log;
  b.waypoints.back()->activateTriggers.push_back(trigger);
  world().MakeLive(trigger->gameObject());
  Player& p = Run(b);
  EXPECT_FLOAT_EQ(b.level->GetLevelProgress(), 0);
  // The win is written to the same log as the trigger, so the order of the entries is the order of
  // the calls.
  p.OnWin.AddListener([&] { log.push_back("win"); });

  FramesToReach(p, 1);
  float carried = p.waypointProgress;
  // The whole is (1 + carried) / 4: with 0.02 carried it would be 0.255.
  EXPECT_NEAR(p.GetLevelProgress(), 0.25f + carried / 4, 1e-6);  // one leg of four
  EXPECT_LE(carried, Player::kMaxCarriedProgress);

  FramesToReach(p, 4);
  EXPECT_EQ(p.playerState, PlayerState::Win);
  EXPECT_FLOAT_EQ(p.GetLevelProgress(), 1);  // full at the win, the overshoot left out
  EXPECT_EQ(log, (std::vector<std::string>{"Last.Activate", "win"}));
}

TEST_F(PlayerTest, WaitsForTheNextWaypointsEnemies) {
  LevelBuilder b(world());
  b.AddWaypoint({0, 0, 0});
  Waypoint* guarded = b.AddWaypoint({0, 0, 6}, WaypointType::Run, WaypointFinishType::DefaultSpeed, 1, 0.5f);
  guarded->enemies = {b.AddEnemy(), b.AddEnemy()};
  b.AddWaypoint({0, 0, 50});
  Player& p = Run(b);
  Frames(120);
  EXPECT_EQ(p.waypointProgress, 0);
  // Raising the event stands for a death here; the enemies themselves are not hurt. One death of
  // two must not open the way.
  b.enemies[0]->OnDeath.Invoke(b.enemies[0]);
  Frames(60);
  EXPECT_FALSE(guarded->AvailableForMove());
  b.enemies[1]->OnDeath.Invoke(b.enemies[1]);
  // The wait of 0.5 s is 30 frames. 29 frames fall just short of it and 32 are just past it, which
  // leaves a little room for rounding.
  Frames(29);
  EXPECT_FALSE(guarded->AvailableForMove());  // 0.5 s wait after the last death
  Frames(3);
  EXPECT_TRUE(guarded->AvailableForMove());
}

// A second Die must not raise OnDeath again, or listeners would handle one death twice.
TEST_F(PlayerTest, DiesOnce) {
  LevelBuilder b(world());
  b.AddWaypoint({0, 0, 0});
  b.AddWaypoint({0, 0, 5});
  Player& p = Run(b);
  int deaths = 0;
  p.OnDeath.AddListener([&] { ++deaths; });
  p.Die();
  p.Die();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
