// The level: registration, the kill chain, coin counting, one outcome per level.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "LevelBuilder.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_testing::LevelBuilder;
using game_testing::RecordingTrigger;

// Each test adds its enemies, coins and waypoints through a LevelBuilder, calls Build once, and
// then raises events or calls the level directly.
class GameLevelTest : public game_testing::GameTest {
 protected:
  // Makes the prefabs before the level goes live, then steps one frame so that the level is set up
  // when the reference is returned. The default route is added just when the builder has no
  // waypoint at all, so a test that adds a single one really gets a one-point level.
  GameLevel& Build(LevelBuilder& b) {
    game_testing::MakePrefabs(world());
    if (b.waypoints.empty()) {
      b.AddWaypoint({0, 0, 0});
      b.AddWaypoint({0, 0, 100});
    }
    GameLevel& level = b.Live();
    Frames(1);
    return level;
  }
  // Raises the death event by hand instead of hurting the enemy, which lets a test report the same
  // enemy twice or one the level does not know.
  static void Kill(EnemyBase* e) { e->OnDeath.Invoke(e); }
};

TEST_F(GameLevelTest, KillChainRaisesFirstKillThenMultiKillsWithinTwoSeconds) {
  LevelBuilder b(world());
  for (int i = 0; i < 5; ++i) b.AddEnemy();
  GameLevel& level = Build(b);
  std::vector<std::string> events;
  level.OnFirstKill.AddListener([&] { events.push_back("first"); });
  level.OnMultyKill.AddListener([&](int n) { events.push_back("multi" + std::to_string(n)); });

  Kill(b.enemies[0]);  // 0 s
  Frames(90);          // 1.5 s
  Kill(b.enemies[1]);
  Frames(90);  // 3.0 s
  // This kill comes 3.0 s after the first but 1.5 s after the second. Expecting "multi3" therefore
  // shows that the two-second window restarts with each kill of the chain.
  Kill(b.enemies[2]);
  Frames(126);  // 2.1 s later: the chain is over
  Kill(b.enemies[3]);
  Kill(b.enemies[3]);  // a second report of the same death
  EnemyBase* stranger = world().CreateObject("Stranger")->AddComponent<EnemyBase>();
  Kill(stranger);  // never registered

  EXPECT_EQ(events, (std::vector<std::string>{"first", "multi2", "multi3"}));
  EXPECT_EQ(level.EnemiesKilled(), 4);
  // The fourth kill opens a new chain of one. That raises no event: "first" has already been
  // spent, and a multi-kill needs at least two.
  EXPECT_EQ(level.recentlyKilled, 1);
  // Five registered minus four killed. Neither the repeated report nor the stranger changes this
  // count or the kill total.
  EXPECT_EQ(level.enemies.size(), 1u);
  EXPECT_EQ(b.enemies[0]->gameLevel.get(), &level);
}

TEST_F(GameLevelTest, CreatesThePlayerAtTheFirstActiveWaypoint) {
  LevelBuilder b(world());
  // Added ahead of the active ones, so a level that did not skip it would put the player at (5, 0,
  // 0).
  b.AddWaypoint({5, 0, 0})->gameObject().SetActive(false);
  b.AddWaypoint({1, 2, 3});
  b.AddWaypoint({1, 2, 30});
  GameObject* noWaypoint = world().CreateDormantObject("Decoration", b.Group("Waypoints"));
  (void)noWaypoint;
  GameLevel& level = Build(b);
  ASSERT_NE(level.GetPlayer(), nullptr);
  EXPECT_EQ(level.waypoints->size(), 2u);
  Vector3 p = level.GetPlayer()->transform().position();
  EXPECT_NEAR(Vector3::Distance(p, {1, 2, 3}), 0, 1e-5);
  EXPECT_EQ(level.GetPlayer()->transform().parent(), &level.transform());
  EXPECT_EQ(level.GetPlayer()->waypoints, level.waypoints);  // the same list
}

TEST_F(GameLevelTest, ACoinPickUpCountsOnceWhicheverPathReportsIt) {
  LevelBuilder b(world());
  Coin* registered = b.AddCoin();
  Coin* elsewhere = b.AddCoin("Effects");
  GameLevel& level = Build(b);
  Player& player = *level.GetPlayer();
  // The Ref turns false when the coin is removed, while the raw pointer would dangle, so the check
  // after the frames goes through the Ref.
  engine::Ref<Coin> registeredRef(registered);
  // The player's contact path: the coin's own report, then the collector's.
  for (Coin* c : {registered, elsewhere})
    if (c->Use()) player.OnCoinPickUp.Invoke();
  // Has to come before the frames below, because the raw pointer is valid just until the coin is
  // removed.
  EXPECT_FALSE(registered->Use());  // a second touch fails
  EXPECT_EQ(level.CoinsCollected(), 2);
  Frames(2);
  EXPECT_FALSE(registeredRef);  // removed the frame after its use
}

TEST_F(GameLevelTest, ReportsOneOutcomeAtMost) {
  LevelBuilder b(world());
  GameLevel& level = Build(b);
  int wins = 0, losses = 0;
  level.OnWin.AddListener([&] { ++wins; });
  level.OnLoose.AddListener([&] { ++losses; });
  level.Win();
  level.Win();
  level.Loose();
  // The player's death is a second way into Loose, so it must be ignored after a win just like the
  // direct call above.
  level.GetPlayer()->Die();  // a death after the win
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(losses, 0);
  EXPECT_EQ(level.state, GameLevelState::AfterGame);

  // An outcome is final for its level, so the losing half needs a new one. Replacing the world
  // destroys the old objects: b and level must not be used from here on.
  world_ = std::make_unique<engine::World>(2);
  LevelBuilder b2(world());
  GameLevel& lost = Build(b2);
  int lostCount = 0;
  lost.OnLoose.AddListener([&] { ++lostCount; });
  lost.Loose();  // kills the player, whose death report comes back to Loose
  // Loose is entered twice here, once by the test and once through the death report, yet the
  // listeners hear it once.
  EXPECT_EQ(lostCount, 1);
  EXPECT_EQ(lost.GetPlayer()->playerState, PlayerState::Die);
}

TEST_F(GameLevelTest, StartTriggersFireInListOrderOncePerStart) {
  std::vector<std::string> log;
  LevelBuilder b(world());
  for (const char* name : {"A", "B"}) {
    auto* t = world().CreateDormantObject(name, &b.root->transform())->AddComponent<RecordingTrigger>();
    t->log = &log;
    b.level->triggersOnStart.push_back(t);
  }
  GameLevel& level = Build(b);
  level.StartLevel();
  // Both triggers write to one log, so the exact match checks their order and also that Build
  // alone fires neither of them.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Activate", "B.Activate"}));
  EXPECT_EQ(level.GetPlayer()->playerState, PlayerState::Move);
}

TEST_F(GameLevelTest, BrokenSceneStructureIsLoggedNotFatal) {
  // A level component on an object with none of the structure that the builder normally sets up.
  GameObject* bare = world().CreateDormantObject("Bare");
  auto* level = bare->AddComponent<GameLevel>();
  world().MakeLive(*bare);
  Frames(2);
  EXPECT_EQ(level->GetPlayer(), nullptr);
  EXPECT_FLOAT_EQ(level->GetLevelProgress(), 0);

  LevelBuilder one(world(), "OneWaypoint");
  one.AddWaypoint({0, 0, 0});
  // One waypoint makes no route, so the level creates no player, and StartLevel has to cope with
  // that.
  GameLevel& l = Build(one);
  EXPECT_EQ(l.GetPlayer(), nullptr);
  l.StartLevel();  // nothing to start, nothing breaks
}

}  // namespace
