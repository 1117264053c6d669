// The level select screen: its counter, what its load and reset buttons do to the account
// and the level in play, its place among the controller's screens, and taps on it through
// the shipped UI that must not start the level underneath.
#include <gtest/gtest.h>

#include <memory>

#include "../engine/EngineTestWorld.h"
#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ManagerScenes.h"
#include "ShippedData.h"
#include "UiBuilder.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "game/SaveLoad.h"

namespace {

using namespace game;
using engine::GameObject;

/// The UI built in code, live: the start screen shown and the level select over it, wired
/// by its first frame.
class LevelSelectTest : public game_testing::GameTest {
 protected:
  // The frame comes last because the buttons get their listeners in it; a press before that would
  // change nothing. Each call builds a whole new UI, so a test calls this once.
  UIScreenLevelSelect& Select() {
    ui_ = game_testing::BuildUi(world());
    world().MakeLive(*ui_.root);
    ui_.controller->ShowScreen(UIScreenType::Start);
    ui_.controller->ShowLevelSelect();
    Frames(1);
    return *ui_.controller->screenLevelSelect;
  }
  // Empty until Select() fills it, so a test calls Select() before it reaches for the controller.
  game_testing::Ui ui_{};
};

TEST_F(LevelSelectTest, StepButtonsMoveTheCounterNeverBelowZeroAndShowItOneBased) {
  using ButtonField = engine::Ref<engine::Button> UIScreenLevelSelect::*;
  struct Case {
    int start;
    ButtonField button;
    const char* step;
    int level;
  };
  // The counter is clamped at both ends: from 3, a step of -5 would give -2 but stops at 0 and
  // shows "1", while +5 at kMaxCounter leaves it where it is. Away from the ends the step is
  // plain, as 6 - 1 = 5, shown as "6".
  const Case cases[] = {
      {0, &UIScreenLevelSelect::buttonDecrease, "-1", 0},
      {0, &UIScreenLevelSelect::buttonDecrease5, "-5", 0},
      {2, &UIScreenLevelSelect::buttonIncrease5, "+5", 7},
      {3, &UIScreenLevelSelect::buttonDecrease5, "-5", 0},
      {6, &UIScreenLevelSelect::buttonDecrease, "-1", 5},
      {4, &UIScreenLevelSelect::buttonIncrease, "+1", 5},
      {UIScreenLevelSelect::kMaxCounter, &UIScreenLevelSelect::buttonIncrease5, "+5", UIScreenLevelSelect::kMaxCounter},
  };
  UIScreenLevelSelect& select = Select();
  for (const Case& c : cases) {
    // Sets the start afresh for each row, so no case depends on the one before it.
    select.SetLevelNumber(c.start);
    ASSERT_TRUE((select.*c.button)->Press());
    EXPECT_EQ(select.level, c.level) << c.start << " " << c.step;
    // The sum is made in 64 bits so that the expected text cannot overflow an int, however high
    // kMaxCounter is set.
    EXPECT_EQ(select.textLevelNumber->text, std::to_string(int64_t{c.level} + 1)) << c.start << " " << c.step;
  }
}

TEST_F(LevelSelectTest, ControllerForwardsTheLevelNumberToTheLevelSelectLast) {
  UIScreenLevelSelect& select = Select();
  UIController& ui = *ui_.controller;
  // The number passed in counts from zero, so 3 reads as level 4. Three screens prefix it with
  // LEVEL, while the level select shows the bare number; that difference tells the writers apart
  // below.
  ui.SetLevelNumber(3);
  EXPECT_EQ(ui.screenStart->textLevelNumber->text, "LEVEL 4");
  EXPECT_EQ(ui.screenGame->textLevelNumber->text, "LEVEL 4");
  EXPECT_EQ(ui.screenWin->textLevelNumber->text, "LEVEL 4");
  EXPECT_EQ(select.textLevelNumber->text, "4");
  EXPECT_EQ(select.level, 3);
  // With one label shared by all four, the last writer's text stays: the level select's.
  ui.screenStart->textLevelNumber = select.textLevelNumber;
  ui.screenGame->textLevelNumber = select.textLevelNumber;
  ui.screenWin->textLevelNumber = select.textLevelNumber;
  ui.SetLevelNumber(8);
  // Had another screen written last, the shared label would read "LEVEL 9".
  EXPECT_EQ(select.textLevelNumber->text, "9");
}

TEST_F(LevelSelectTest, CloseHidesOnlyTheLevelSelect) {
  UIScreenLevelSelect& select = Select();
  select.buttonClose->Press();
  EXPECT_FALSE(select.gameObject().activeSelf());
  EXPECT_TRUE(ui_.controller->screenStart->gameObject().activeSelf());
}

TEST_F(LevelSelectTest, ALevelSelectWithoutItsControlsLogsThemAndDoesNothing) {
  // Capturing starts before the object goes live, so the report made during its first frame is
  // caught.
  enginetest::LogCapture log;
  GameObject* o = world().CreateDormantObject("BareSelect");
  auto* select = o->AddComponent<UIScreenLevelSelect>();
  world().MakeLive(*o);
  Frames(1);
  // One line in total: the eight missing fields are named together in a single message, along with
  // the object's name.
  ASSERT_EQ(log.lines.size(), 1u);
  for (const char* field : {"buttonDecrease", "buttonDecrease5", "buttonIncrease", "buttonIncrease5", "textLevelNumber",
                            "buttonLoad", "buttonResetAccount", "buttonClose"})
    EXPECT_TRUE(log.Contains(field)) << field;
  EXPECT_TRUE(log.Contains("BareSelect"));
  // Without listeners or a label every operation is harmless.
  select->SetLevelNumber(4);
  select->IncreaseLevel(5);
  select->LoadLevel();
  select->ResetAccount();
  // Neither SetLevelNumber(4) nor IncreaseLevel(5) moved the counter: a screen without its
  // controls ignores both.
  EXPECT_EQ(select->level, 0);
  // Closing needs none of the missing controls, so it still hides the object.
  select->Close();
  EXPECT_FALSE(o->activeSelf());

  // A controller whose level select is missing still forwards to the other screens.
  game_testing::Ui ui = game_testing::BuildUi(world());
  // Cleared before the UI goes live, so the controller never sees a level select, not even in its
  // first frame.
  ui.controller->screenLevelSelect = nullptr;
  world().MakeLive(*ui.root);
  ui.controller->SetLevelNumber(1);
  ui.controller->ShowLevelSelect();
  ui.controller->ShowScreen(UIScreenType::Win);
  EXPECT_EQ(ui.controller->screenWin->textLevelNumber->text, "LEVEL 2");
}

/// A game manager over the scenes "L0".."L4", each a level with a long route and a UI root
/// (built in code, or the shipped one).
class LevelSelectGameTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Both callbacks run when a scene is built, not here. The UI callback reads shipped_ at that
    // moment, so a test can still switch to the shipped UI after SetUp, provided it does so before
    // StartManager.
    game_testing::SetLevelScenes(
        world(),
        [](game_testing::LevelBuilder& b) {
          b.AddWaypoint({0, 0, 0});
          b.AddWaypoint({0, 0, 500});  // far: no win while the test taps
        },
        [this](engine::World& w) {
          return shipped_ ? w.InstantiateDormant(*shippedUi_, nullptr) : game_testing::BuildUi(w).root;
        });
    game_testing::MakePrefabs(world());
  }
  void TearDown() override {
    shipped_.reset();  // its templates live in the world
    GameTest::TearDown();
  }

  /// The shipped UI template in every scene, tapped through the real UI system.
  void UseShippedUi() {
    shipped_ = std::make_unique<game_testing::ShippedData>(world());
    shippedUi_ = shipped_->Template("ui/GameUI");
    ASSERT_NE(shippedUi_, nullptr);
    // The result is dropped; the call is there to have the world's UI system in place before the
    // first tap.
    engine::UISystem::Of(world());
  }

  // The 5 matches the scenes L0 to L4. The saved level may lie beyond them, as the tests that
  // start from 10 or count up to 9 rely on.
  GameManager& StartManager(int savedLevel) { return game_testing::StartManagerOverLevels(world(), savedLevel, 5); }
  // The returned screen belongs to the UI of the current scene. Once a load has replaced that
  // scene, fetch the screen again through gm.uiController.
  UIScreenLevelSelect& OpenSelect(GameManager& gm) {
    gm.uiController->ShowLevelSelect();
    Frames(1);
    return *gm.uiController->screenLevelSelect;
  }
  static bool Shown(const engine::Ref<UIScreenStart>& s) { return s->gameObject().activeSelf(); }

  std::unique_ptr<game_testing::ShippedData> shipped_;
  // Set together with shipped_ and read only while that is set.
  GameObject* shippedUi_ = nullptr;
};

TEST_F(LevelSelectGameTest, LoadPastTheCampaignPlaysARandomLevelWhileTheAccountKeepsTheCounter) {
  GameManager& gm = StartManager(2);
  UIScreenLevelSelect& select = OpenSelect(gm);
  EXPECT_EQ(select.textLevelNumber->text, "3");  // starts at the account's level
  // From the account's 2, the presses give 2 + 5 + 1 + 1 = 9, which is past the last of the five
  // levels, index 4.
  select.buttonIncrease5->Press();
  select.buttonIncrease->Press();
  select.buttonIncrease->Press();
  select.buttonLoad->Press();
  Frames(1);
  EXPECT_EQ(gm.playerAccount->level, 9);
  // The pick is random, so only its range can be checked, and the scene name is then compared with
  // whichever number came up.
  ASSERT_GE(gm.currentLevelNumber, 0);
  ASSERT_LT(gm.currentLevelNumber, 5);
  EXPECT_EQ(world().sceneName(), "L" + std::to_string(gm.currentLevelNumber));
  // The load brought in a new scene with its own UI, so the manager must have picked up that
  // controller; the old select reference is not used from here on.
  ASSERT_TRUE(gm.uiController);
  EXPECT_EQ(gm.uiController->screenStart->textLevelNumber->text, "LEVEL 10");
  EXPECT_EQ(gm.uiController->screenLevelSelect->textLevelNumber->text, "10");
  EXPECT_FALSE(gm.uiController->screenLevelSelect->gameObject().activeSelf());
  EXPECT_EQ(SaveLoad::LoadFromPreferences<PlayerAccount>("save")->level, 2);  // loading does not save
}

TEST_F(LevelSelectGameTest, ResetShowsTheFirstLevelAndTheLevelInPlayGoesOn) {
  GameManager& gm = StartManager(10);
  gm.uiController->StartLevel();
  // Kept to tell a running level from a reloaded one: loading the same scene again would leave the
  // scene name unchanged, but not the level object.
  const engine::Ref<GameLevel> playing = gm.gameLevel;
  const std::string scene = world().sceneName();
  UIScreenLevelSelect& select = OpenSelect(gm);
  EXPECT_TRUE(gm.uiController->screenGame->gameObject().activeSelf());  // still under the level select
  EXPECT_EQ(select.textLevelNumber->text, "11");
  select.buttonResetAccount->Press();
  EXPECT_EQ(select.textLevelNumber->text, "1");
  EXPECT_EQ(gm.playerAccount->level, 0);
  EXPECT_EQ(gm.playerAccount->coins, 0);
  // Gives a load that waits for a later frame the chance to show itself before the level is
  // compared.
  Frames(3);
  EXPECT_TRUE(playing);
  EXPECT_EQ(gm.gameLevel.get(), playing.get());
  EXPECT_EQ(world().sceneName(), scene);
  // The reset rewrites only the level select's label; the game screen goes on naming the level
  // being played, 10 counted from one.
  EXPECT_EQ(gm.uiController->screenGame->textLevelNumber->text, "LEVEL 11");
  EXPECT_EQ(SaveLoad::LoadFromPreferences<PlayerAccount>("save")->level, 10);  // nothing saved
}

TEST_F(LevelSelectGameTest, AWinWhileTheLevelSelectIsOpenClosesIt) {
  GameManager& gm = StartManager(0);
  gm.uiController->StartLevel();
  UIScreenLevelSelect& select = OpenSelect(gm);
  gm.gameLevel->Win();
  // No frame runs after Win(), so the level select must close within that call.
  EXPECT_FALSE(select.gameObject().activeSelf());
  EXPECT_TRUE(gm.uiController->screenWin->gameObject().activeSelf());
}

TEST_F(LevelSelectGameTest, TapsOnTheShippedLevelSelectStayOffTheStartScreen) {
  UseShippedUi();
  GameManager& gm = StartManager(0);
  ASSERT_TRUE(gm.uiController);
  UIController& ui = *gm.uiController;
  ASSERT_TRUE(ui.screenLevelSelect);
  UIScreenLevelSelect& select = OpenSelect(gm);
  ASSERT_TRUE(Shown(ui.screenStart));
  int starts = 0;
  ui.OnStartLevel.AddListener([&] { ++starts; });

  auto& pointer = engine::ScriptedPointer::Of(world());
  // Finds the middle of the button's image on screen, so the taps follow the shipped layout
  // instead of fixed coordinates.
  auto centre = [](const engine::Ref<engine::Button>& b) {
    engine::ScreenRect r = b->GetComponent<engine::Image>()->screenRect();
    return engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
  };
  pointer.Tap(centre(select.buttonIncrease));
  pointer.Tap({5, 5});  // the backdrop, beside the panel
  Frames(5);
  // One step up from level 0: the tap on the button counted once and the tap on the backdrop added
  // nothing.
  EXPECT_EQ(select.textLevelNumber->text, "2");
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(Shown(ui.screenStart));

  pointer.Tap(centre(select.buttonClose));
  Frames(3);
  EXPECT_FALSE(select.gameObject().activeSelf());
  EXPECT_EQ(starts, 0);
  pointer.Tap({5, 5});  // with the level select gone, the same spot is the start screen's
  Frames(3);
  // This is the control for the earlier checks: the same spot does start the level once uncovered,
  // so the zero before came from the level select holding the tap back.
  EXPECT_EQ(starts, 1);
}

TEST_F(LevelSelectGameTest, HomePlusOneAndLoadThroughTheShippedUiPlayTheNextLevel) {
  UseShippedUi();
  GameManager& gm = StartManager(0);
  ASSERT_EQ(world().sceneName(), "L0");
  auto& pointer = engine::ScriptedPointer::Of(world());
  // Runs frames after every tap so that its effects, a scene load included, are in place before
  // the next button is looked up.
  auto tap = [&](const engine::Ref<engine::Button>& b) {
    engine::ScreenRect r = b->GetComponent<engine::Image>()->screenRect();
    pointer.Tap({r.x + r.width / 2, r.y + r.height / 2});
    Frames(3);
  };
  tap(gm.uiController->screenStart->buttonStart);
  ASSERT_TRUE(gm.uiController->screenGame->gameObject().activeSelf());
  tap(gm.uiController->screenGame->buttonHome);
  UIScreenLevelSelect& select = *gm.uiController->screenLevelSelect;
  ASSERT_TRUE(select.gameObject().activeSelf());
  // Home only lays the level select over the game screen; the level underneath is not closed.
  EXPECT_TRUE(gm.uiController->screenGame->gameObject().activeSelf());
  tap(select.buttonIncrease);
  EXPECT_EQ(select.textLevelNumber->text, "2");
  tap(select.buttonLoad);
  // Counter 1 lies within the five levels, so exactly that scene is loaded, unlike the random pick
  // past the end.
  EXPECT_EQ(world().sceneName(), "L1");
  EXPECT_EQ(gm.playerAccount->level, 1);
  ASSERT_TRUE(gm.uiController);
  EXPECT_TRUE(gm.uiController->screenStart->gameObject().activeSelf());
  EXPECT_EQ(gm.uiController->screenStart->textLevelNumber->text, "LEVEL 2");
}

}  // namespace
