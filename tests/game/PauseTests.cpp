// The pause menu: play stands still while it is shown (route, physics, scaled routines)
// while the UI and unscaled routines go on; resuming continues at the time scale of that
// moment, so slow motion and pause compose; leaving the foreground pauses until the player
// resumes.
#include <gtest/gtest.h>

#include <functional>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ShippedData.h"
#include "UiBuilder.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "ui/UIController.h"
#include "ui/UIScreenPause.h"

namespace {

using namespace game;
using engine::GameObject;

/// Counts the ticks of one routine waiting in scaled time and one in real time.
class Ticker : public engine::Component {
 public:
  // Both counts start rising during the fixture's setup, so tests compare them with an earlier
  // reading and not with zero.
  int scaled = 0, unscaled = 0;
  void Start() override {
    StartRoutine(Tick(false));
    StartRoutine(Tick(true));
  }

 private:
  // The flag is fixed when the routine starts, so each of the two routines stays on one clock. The
  // wait comes before the increment, so a count rises only once a full 0.1 s has passed on that
  // clock.
  engine::Routine Tick(bool real) {
    for (;;) {
      if (real) {
        co_await engine::WaitForSecondsRealtime(0.1f);
        ++unscaled;
      } else {
        co_await engine::WaitForSeconds(0.1f);
        ++scaled;
      }
    }
  }
};

class PauseTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game_testing::MakePrefabs(world());
    game_testing::LevelBuilder b(world());
    b.AddWaypoint({0, 0, 0});
    // The checks for rising progress need the player still under way, hence a long straight route.
    b.AddWaypoint({0, 0, 200});
    level = &b.Live();
    ui = game_testing::BuildUi(world());
    // The menu is built dormant below the UI root, so its buttons and the controller's link to it
    // are in place before MakeLive wakes the whole tree.
    pause = world().CreateDormantObject("Pause", &ui.root->transform())->AddComponent<UIScreenPause>();
    auto button = [&](const char* name) {
      return world().CreateDormantObject(name, &pause->gameObject().transform())->AddComponent<engine::Button>();
    };
    pause->buttonResume = button("Resume");
    pause->buttonRestart = button("Restart");
    pause->buttonLevelSelect = button("LevelSelect");
    // Set before the tree goes live, so the menu starts closed.
    pause->gameObject().SetActive(false);
    ui.controller->screenPause = pause;
    world().MakeLive(*ui.root);
    ticker = world().CreateObject("Ticker")->AddComponent<Ticker>();
    GameObject* ball = world().CreateObject("Ball");
    // High up, so that the ball is still falling whenever a test compares heights.
    ball->transform().SetPosition({0, 50, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    body = ball->AddComponent<engine::Rigidbody>();
    Frames(1);
    level->StartLevel();
    ui.controller->ShowScreen(UIScreenType::Game);
    // Half a second of play, so that progress, height and tick counts have left their starting
    // values.
    Frames(30);
  }
  void TearDown() override {
    // The time scale is static and outlives this test's world. The slow motion cases end at 0.5,
    // which would otherwise carry into the next test.
    engine::Time::SetTimeScale(1);
    GameTest::TearDown();
  }

  /// What moves with play.
  struct Play {
    float progress;
    float height;
    int scaledTicks;
  };
  // The snapshot holds plain values, so one taken earlier stays as it was while frames run on.
  Play Now() const { return {level->GetLevelProgress(), body->gameObject().transform().position().y, ticker->scaled}; }
  // Needs both the visible menu and the stopped clock. A false result therefore proves only that
  // one of them is off, and a test that cares which must check them separately.
  bool Paused() const { return pause->gameObject().activeSelf() && engine::Time::paused(); }

  GameLevel* level = nullptr;
  game_testing::Ui ui{};
  UIScreenPause* pause = nullptr;
  Ticker* ticker = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(PauseTest, PauseFreezesPlayWhileUnscaledTimeRunsAndResumeGoesOn) {
  const Play before = Now();
  ASSERT_GT(before.progress, 0) << "the player runs the route";
  ASSERT_LT(before.height, 50) << "the ball falls";
  ui.controller->ShowPause();
  ASSERT_TRUE(Paused());
  const Play atPause = Now();
  const int unscaledAtPause = ticker->unscaled;
  Frames(60);
  const Play held = Now();
  // Exact equality on floats is intended: a paused frame must not move anything, even by a
  // rounding step.
  EXPECT_EQ(held.progress, atPause.progress);
  EXPECT_EQ(held.height, atPause.height);
  EXPECT_EQ(held.scaledTicks, atPause.scaledTicks);
  // Sixty frames are one second, room for ten waits of 0.1 s. Nine are enough here, since waits
  // end on frame boundaries and one was already partly run.
  EXPECT_GE(ticker->unscaled, unscaledAtPause + 9) << "real-time routines run on";
  EXPECT_EQ(engine::Time::timeScale(), 1) << "the time scale is not the pause";

  pause->buttonResume->onClick.Invoke();
  EXPECT_FALSE(Paused());
  Frames(30);
  const Play after = Now();
  EXPECT_GT(after.progress, held.progress);
  EXPECT_LT(after.height, held.height);
  EXPECT_GT(after.scaledTicks, held.scaledTicks);
}

TEST_F(PauseTest, PauseAndSlowMotionComposeWhicheverEndsFirst) {
  struct Case {
    const char* what;
    float scaleBefore;
    // Zero would be a real time scale, so a negative number marks that nothing is set.
    float scaleSetWhilePaused;  // < 0: none
    float scaleAfter;
  };
  const Case cases[] = {
      {"slow motion goes on after the pause", 0.25f, -1, 0.25f},
      {"a hit-stop ending during the pause", 0.05f, 1, 1},
      {"slow motion starting during the pause", 1, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Time::SetTimeScale(c.scaleBefore);
    ui.controller->ShowPause();
    if (c.scaleSetWhilePaused >= 0) engine::Time::SetTimeScale(c.scaleSetWhilePaused);
    const float progress = level->GetLevelProgress();
    Frames(10);
    EXPECT_EQ(level->GetLevelProgress(), progress);
    // Holds whatever scale was set during the pause: in the third case the scale is already 0.5
    // here, yet the delta stays 0.
    EXPECT_EQ(engine::Time::deltaTime(), 0);
    pause->Resume();
    // The delta belongs to a frame, so one has to run after resuming before it shows the scale.
    // For the first case that is a quarter of kFrame.
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scaleAfter);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), static_cast<float>(kFrame) * c.scaleAfter);
  }
}

TEST_F(PauseTest, EveryWayOutOfTheMenuEndsThePause) {
  int restarts = 0, levelSelects = 0;
  // The listeners are added once, outside the loop, so the counts at the end cover all three cases
  // and also catch an event raised by the wrong one.
  ui.controller->OnRestartLevel.AddListener([&] { ++restarts; });
  // Listens on the game screen and not on the pause menu, so the count rises only if the menu's
  // button passes the request on.
  ui.controller->screenGame->OnLevelSelect.AddListener([&] { ++levelSelects; });
  struct Case {
    const char* what;
    std::function<void()> leave;
    bool levelSelectShown;
  };
  const Case cases[] = {
      {"restart", [&] { pause->buttonRestart->onClick.Invoke(); }, false},
      {"level select", [&] { pause->buttonLevelSelect->onClick.Invoke(); }, true},
      {"another screen", [&] { ui.controller->ShowScreen(UIScreenType::Win); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left another screen showing, so each starts again from play.
    ui.controller->ShowScreen(UIScreenType::Game);
    ui.controller->ShowPause();
    ASSERT_TRUE(Paused());
    c.leave();
    EXPECT_FALSE(pause->gameObject().activeSelf());
    EXPECT_FALSE(engine::Time::paused());
    EXPECT_EQ(ui.controller->screenLevelSelect->gameObject().activeSelf(), c.levelSelectShown)
        << "level select goes through the game screen's path";
  }
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(levelSelects, 1);

  ui.controller->ShowScreen(UIScreenType::Game);
  ui.controller->ShowPause();
  // No menu button or screen change ends this pause. The paused state is static, so it must be
  // cleared as the menu is destroyed.
  engine::Destroy(ui.root);  // the scene goes while paused
  Frames(1);
  EXPECT_FALSE(engine::Time::paused());
}

TEST_F(PauseTest, LeavingTheForegroundDuringPlayPausesUntilThePlayerResumes) {
  world().applicationPaused.Invoke();
  ASSERT_TRUE(Paused());
  Frames(120);  // back in front: still paused
  // A second loss of the foreground while already paused must neither toggle the pause nor stack
  // another: the single Resume below ends it.
  world().applicationPaused.Invoke();
  EXPECT_TRUE(Paused());
  pause->Resume();
  EXPECT_FALSE(Paused());

  ui.controller->ShowScreen(UIScreenType::Start);  // no play to pause
  world().applicationPaused.Invoke();
  EXPECT_FALSE(Paused());
  ui.controller->ShowScreen(UIScreenType::Win);
  world().applicationPaused.Invoke();
  EXPECT_FALSE(Paused());
}

class PauseShippedTest : public game_testing::GameTest {};

TEST_F(PauseShippedTest, ThePauseButtonOpensTheMenuAndItsShadeCatchesTaps) {
  {
    game_testing::ShippedData data(world());
    GameObject* uiTemplate = data.Template("ui/GameUI");
    ASSERT_NE(uiTemplate, nullptr);
    auto* controller = world().Instantiate(*uiTemplate)->GetComponent<UIController>();
    engine::UISystem& system = engine::UISystem::Of(world());
    controller->ShowScreen(UIScreenType::Game);
    Frames(1);
    engine::Transform* pauseButton = controller->screenGame->transform().Find("Pause");
    ASSERT_NE(pauseButton, nullptr);
    // Taps aim at the middle of the drawn image, so the object passed in must carry an Image. A
    // rect at x 100 with width 40 gives 120.
    auto centre = [](engine::Transform& o) {
      const engine::ScreenRect r = o.gameObject().GetComponent<engine::Image>()->screenRect();
      return engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
    };
    engine::ScriptedPointer& pointer = engine::ScriptedPointer::Of(world());
    pointer.Tap(centre(*pauseButton));
    Frames(3);
    UIScreenPause* pause = controller->screenPause.get();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->gameObject().activeSelf());
    EXPECT_TRUE(engine::Time::paused());
    // Press and release are sent apart, with a frame after each, so the pointer-down result can be
    // read while the press is held and the next tap starts from a released pointer.
    pointer.Press({10, 10});  // anywhere: on the menu, never a shot into the scene
    Frames(1);
    EXPECT_TRUE(system.PointerDownWasOnUI());
    pointer.Release({10, 10});
    Frames(1);
    // This tap is handled while time stands still, so UI input must not depend on scaled time.
    pointer.Tap(centre(pause->buttonResume->transform()));
    Frames(3);
    EXPECT_FALSE(pause->gameObject().activeSelf());
    EXPECT_FALSE(engine::Time::paused());
  }
}

}  // namespace
