// The game manager across scene loads: level choice, payout, analytics, messages, time.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ManagerScenes.h"
#include "UiBuilder.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "game/SaveLoad.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_testing::LevelBuilder;

class GameManagerTest : public game_testing::GameTest {
 protected:
  // The base set-up comes first because it registers the components and installs the preference
  // store. The scenes and prefabs must exist before a test starts the manager, which loads a level
  // from them.
  void SetUp() override {
    GameTest::SetUp();
    // Scenes "L0".."L4": a level with a short route and a UI root.
    game_testing::SetLevelScenes(
        world(),
        [](LevelBuilder& b) {
          b.AddWaypoint({0, 0, 0});
          b.AddWaypoint({0, 0, 3});
          for (int i = 0; i < 3; ++i) b.AddEnemy("Effects");  // decoys, not registered
        },
        [](engine::World& w) { return game_testing::BuildUi(w).root; });
    game_testing::MakePrefabs(world());
  }

  // savedLevel is a zero-based index into the scenes: 1 means "L1" and is shown as "LEVEL 2". A
  // value equal to levelCount or above is allowed and leads to a random draw.
  GameManager& StartManager(int savedLevel, int levelCount = 5) {
    return game_testing::StartManagerOverLevels(world(), savedLevel, levelCount);
  }
};

TEST_F(GameManagerTest, LevelPastTheListIsDrawnAtRandomAndReportedAsSuch) {
  GameManager& gm = StartManager(7);
  // The draw itself is not predicted, only its range. Later expectations are built from the number
  // that was drawn.
  ASSERT_GE(gm.currentLevelNumber, 0);
  ASSERT_LT(gm.currentLevelNumber, 5);
  EXPECT_EQ(world().sceneName(), "L" + std::to_string(gm.currentLevelNumber));
  std::string queue = AnalyticsQueue();
  EXPECT_NE(queue.find("\"name\":\"level_start\""), std::string::npos) << queue;
  // The start event carries the drawn scene's index plus one, not the account's level.
  EXPECT_NE(queue.find("\"level_number\":" + std::to_string(gm.currentLevelNumber + 1)), std::string::npos) << queue;
  EXPECT_EQ(gm.playerAccount->level, 7);  // loading never changes the account

  gm.gameLevel->Win();
  queue = AnalyticsQueue();
  // The win event reports the account instead: level 7 plus one gives 8, whichever scene was
  // drawn.
  EXPECT_NE(queue.find("\"level_number\":8,\"result\":\"win\""), std::string::npos) << queue;
}

TEST_F(GameManagerTest, WinningTheLastLevelGoesOnToARandomOneReportedAsSuch) {
  GameManager& gm = StartManager(4);  // the last of five
  ASSERT_EQ(gm.currentLevelNumber, 4);
  gm.gameLevel->Win();
  // Moves the account from 4 to 5, which is one past the last valid index, 4. The two frames after
  // it let the new scene load.
  gm.NextLevel();  // the next index is the list's length exactly
  Frames(2);
  EXPECT_EQ(gm.playerAccount->level, 5);
  ASSERT_GE(gm.currentLevelNumber, 0);
  ASSERT_LT(gm.currentLevelNumber, 5);
  EXPECT_EQ(world().sceneName(), "L" + std::to_string(gm.currentLevelNumber));
  ASSERT_TRUE(gm.gameLevel);
  const std::string queue = AnalyticsQueue();
  // The text includes the event's name, so that it cannot match a win event with the same level
  // number.
  const std::string drawnStart =
      "\"name\":\"level_start\",\"params\":{\"level_number\":" + std::to_string(gm.currentLevelNumber + 1) + "}";
  EXPECT_NE(queue.rfind(drawnStart), std::string::npos) << queue;
  // The draw may pick scene 4 again, and then the queue holds two identical start events.
  // Searching from the end finds the later one, which must follow the win; a search from the front
  // would find the start of the level just won.
  EXPECT_GT(queue.rfind(drawnStart), queue.find("\"result\":\"win\"")) << queue;
  EXPECT_EQ(SaveLoad::LoadFromPreferences<PlayerAccount>("save")->level, 5);
  // And the drawn level plays on: its win pays and reports the account's level.
  gm.gameLevel->Win();
  // Account level 5 plus one, independent of the scene that was drawn.
  EXPECT_NE(AnalyticsQueue().find("\"level_number\":6,\"result\":\"win\""), std::string::npos);
}

TEST_F(GameManagerTest, WinPaysTwelvePerKillAndTwentyTwoPerCoinAndShowsIt) {
  GameManager& gm = StartManager(0);
  GameLevel& level = *gm.gameLevel;
  // The counters are set directly, so the payout is tested without any kills or pick-ups.
  level.enemiesKilled = 3;
  level.coinsCollected = 2;
  level.Win();
  // 3 kills x 12 = 36 and 2 coins x 22 = 44, together 80, on top of the opening balance of 10.
  EXPECT_EQ(gm.playerAccount->coins, 10 + 80);
  UIController& ui = *gm.uiController;
  EXPECT_TRUE(ui.screenWin->gameObject().activeSelf());
  EXPECT_FALSE(ui.screenGame->gameObject().activeSelf());
  EXPECT_EQ(ui.screenWin->textEnemyKills->text, "3");
  // This text shows the whole payout, kills included, not the number of coins picked up.
  EXPECT_EQ(ui.screenWin->textCoinsCollected->text, "80");
  // Winning does not save; next does.
  EXPECT_NE(engine::Prefs::GetString("save").find("\"coins\": 10"), std::string::npos);
  gm.NextLevel();
  EXPECT_NE(engine::Prefs::GetString("save").find("\"coins\": 90"), std::string::npos);
  EXPECT_NE(engine::Prefs::GetString("save").find("\"level\": 1"), std::string::npos);
}

TEST_F(GameManagerTest, SceneLoadWiresTheLevelAndShowsTheStartScreen) {
  GameManager& gm = StartManager(1);
  ASSERT_TRUE(gm.gameLevel);
  ASSERT_TRUE(gm.uiController);
  UIController& ui = *gm.uiController;
  EXPECT_TRUE(ui.screenStart->gameObject().activeSelf());
  EXPECT_EQ(ui.screenStart->textLevelNumber->text, "LEVEL 2");
  EXPECT_EQ(ui.screenStart->textBalance->text, "10");
  // One call on the UI both switches the screen and sets the level's player moving.
  ui.StartLevel();
  EXPECT_TRUE(ui.screenGame->gameObject().activeSelf());
  EXPECT_EQ(gm.gameLevel->GetPlayer()->playerState, PlayerState::Move);
  // A third of a second of movement, enough for the progress bar to leave zero; the exact fill is
  // not checked.
  Frames(20);
  EXPECT_GT(ui.screenGame->progressBar->progress->fillAmount(), 0);
}

TEST_F(GameManagerTest, KillChainSizesMapToMessages) {
  // Indexed by chain size. Sizes 0 and 1 give an empty string, not null, which EXPECT_STREQ would
  // tell apart, and 5 and above share the last message.
  const char* expected[] = {"", "", "Double Kill", "Triple Kill", "Master of Death", "God of War", "God of War"};
  for (int n = 0; n <= 6; ++n) EXPECT_STREQ(GameManager::MultiKillMessage(n), expected[n]) << n;
}

TEST_F(GameManagerTest, TimeSpeedOverridesAndFollowsTheTimeScale) {
  GameManager& gm = StartManager(0);
  gm.timeSpeed = 0.5f;
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  // Now the change comes from outside. A manager that simply wrote its own timeSpeed every frame
  // would put 0.5 back, so it has to adopt the new scale instead.
  engine::Time::SetTimeScale(2);
  Frames(1);
  EXPECT_FLOAT_EQ(gm.timeSpeed, 2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
}

TEST_F(GameManagerTest, ASecondManagerRemovesItselfAndAnEmptyListIsHarmless) {
  GameManager& first = StartManager(0);
  // Created dormant so that the Ref is taken before the second manager goes live and removes its
  // object.
  GameObject* o = world().CreateDormantObject("Second");
  auto* second = o->AddComponent<GameManager>();
  engine::Ref<GameObject> secondRef(o);
  world().MakeLive(*o);
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(GameManager::Instanse(), &first);
  (void)second;
  // With no levels there is no index to load or draw from. The frame after the call gives any load
  // that was requested by mistake a chance to run.
  first.levels.clear();
  first.LoadLevel(0);  // logs, loads nothing
  Frames(1);
}

}  // namespace
