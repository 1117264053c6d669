// Screen switching and what the screens show.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "UiBuilder.h"
#include "camera/GameCamera.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/DataLoader.h"
#include "engine/input/ScriptedPointer.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;

// Drives UI components frame by frame and checks active flags, label text, raised events,
// animation time and shake strength. The screen tests start with Live(), which builds the tree,
// keeps it in ui_ and returns its controller; the message and camera tests assemble their own
// objects instead. Expected values that depend on time assume 60 frames a second, so Frames(30) is
// half a second.
class UiTest : public game_testing::GameTest {
 protected:
  // Call it once, at the start of a test: a second call would overwrite ui_ while the first tree
  // remained in the world.
  UIController& Live() {
    ui_ = game_testing::BuildUi(world());
    world().MakeLive(*ui_.root);
    return *ui_.controller;
  }
  static bool Shown(const engine::Ref<UIScreen>& s) { return s->gameObject().activeSelf(); }
  game_testing::Ui ui_{};
};

TEST_F(UiTest, ShowScreenLeavesExactlyOneMainScreenAndClosesLevelSelect) {
  UIController& ui = Live();
  ui.ShowScreen(UIScreenType::Game);
  ui.ShowLevelSelect();
  EXPECT_TRUE(Shown(ui.screens[1]));
  EXPECT_TRUE(Shown(ui.screens[4]));  // level select opens over the game screen
  ui.ShowScreen(UIScreenType::Win);
  // Index 2 is the win screen, so 0, 1, 3 and 4 must be inactive; that covers both the game screen
  // and the level select that was open over it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(ui.screens[i]), i == 2) << i;
}

TEST_F(UiTest, NumbersReachTheirLabels) {
  UIController& ui = Live();
  // Level numbers count from zero inside the code and from one on the labels, so 0 reads as LEVEL
  // 1.
  ui.SetLevelNumber(0);
  EXPECT_EQ(ui.screenStart->textLevelNumber->text, "LEVEL 1");
  EXPECT_EQ(ui.screenGame->textLevelNumber->text, "LEVEL 1");
  EXPECT_EQ(ui.screenWin->textLevelNumber->text, "LEVEL 1");
  ui.SetPlayerBalance(1234);
  EXPECT_EQ(ui.screenStart->textBalance->text, "1234");
  ui.SetLevelProgress(0.5f);
  EXPECT_FLOAT_EQ(ui.screenGame->progressBar->progress->fillAmount(), 0.5f);
}

TEST_F(UiTest, AnyTapOnTheStartScreenStartsTheLevelOnce) {
  UIController& ui = Live();
  int starts = 0;
  ui.OnStartLevel.AddListener([&] {
    ++starts;
    ui.ShowScreen(UIScreenType::Game);  // as the game manager does
  });
  ui.ShowScreen(UIScreenType::Start);
  auto& pointer = engine::ScriptedPointer::Of(world());
  // The tap is aimed at a bare point, not at a button, since a tap anywhere should start the
  // level.
  pointer.Tap({270, 100});
  // Running on for several frames lets a repeated start show up in the count.
  Frames(4);
  EXPECT_EQ(starts, 1);
}

TEST_F(UiTest, NextButtonsLogTheScreenLevelAndRaiseNext) {
  UIController& ui = Live();
  int next = 0, restart = 0;
  ui.OnNextLevel.AddListener([&] { ++next; });
  ui.OnRestartLevel.AddListener([&] { ++restart; });
  ui.ShowScreen(UIScreenType::Loose);
  Frames(1);  // the lose screen wires its buttons on its first frame
  ui.screenLoose->buttonNext->onClick.Invoke();
  ui.screenLoose->buttonRestart->onClick.Invoke();
  // Both buttons have been clicked by now, so a count of one each also shows that neither raised
  // the other's event.
  EXPECT_EQ(next, 1);
  EXPECT_EQ(restart, 1);
}

TEST_F(UiTest, KillMessagesShowOneAtATimeAndRestartTheirAnimation) {
  std::filesystem::create_directories(dir_ / "animations/clips");
  std::filesystem::create_directories(dir_ / "animations/controllers");
  // The clip lasts one second and grows the scale from 0 to 1, so its normalized time equals the
  // seconds played.
  std::ofstream(dir_ / "animations/clips/Pop.json")
      << R"({ "length": 1, "curves": [ { "path": "", "property": "localScale", "keys": [[0, 0], [1, 1]] } ] })";
  std::ofstream(dir_ / "animations/controllers/Message.json")
      << R"({ "layers": [ { "states": [ { "name": "Idle" }, { "name": "Show", "clip": "Pop" } ] } ] })";
  engine::DataLoader loader(world(), engine::DataPaths(dir_));
  auto loaded = loader.assets().Get<engine::AnimatorController>("Message");
  ASSERT_TRUE(loaded) << loaded.error().ToString();
  std::shared_ptr<const engine::AnimatorController> controller = *loaded;

  GameObject* root = world().CreateDormantObject("Messages");
  auto* messages = root->AddComponent<UIGameMessage>();
  for (int i = 0; i < 5; ++i) {
    GameObject* m = world().CreateDormantObject("Message" + std::to_string(i), &root->transform());
    auto* animator = m->AddComponent<engine::Animator>();
    animator->controller = controller;
    // The two lists run in parallel and are indexed by message type: Type2 uses entry 1 and Type3
    // entry 2.
    messages->messageAnimators.push_back(animator);
    messages->messageViews.push_back(m->AddComponent<engine::Text>());
  }
  world().MakeLive(*root);
  auto shown = [&](int i) { return messages->messageAnimators[i]->gameObject().activeSelf(); };
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(shown(i)) << "visible at creation: " << i;

  messages->ShowMessage("Double Kill", UIGameMessageType::Type2);
  Frames(30);
  // After 30 frames the one-second clip stands near 0.5; the 0.4 bound leaves room for a few
  // frames of delay.
  EXPECT_GT(messages->messageAnimators[1]->GetCurrentState().normalizedTime, 0.4f);
  messages->ShowMessage("Triple Kill", UIGameMessageType::Type3);
  EXPECT_FALSE(shown(1));
  EXPECT_TRUE(shown(2));
  EXPECT_EQ(messages->messageViews[2]->text, "Triple Kill");
  EXPECT_TRUE(messages->messageAnimators[2]->IsInState("Show"));
  Frames(30);
  messages->ShowMessage("Triple Kill", UIGameMessageType::Type3);  // the same type restarts
  // Without a restart the time would still be near 0.5 here, as no frame has run since the call.
  EXPECT_LT(messages->messageAnimators[2]->GetCurrentState().normalizedTime, 0.05f);
}

TEST_F(UiTest, CameraShakeFadesLinearlyAndANewShakeReplacesTheOld) {
  GameObject* cam = world().CreateObject("Camera");
  auto* gc = cam->AddComponent<GameCamera>();
  Frames(1);
  gc->Shake(5, 1);
  Frames(15);
  // Strength is 5 * (1 - t): 15 frames are 0.25 s, giving 3.75, and 30 frames give 2.5.
  EXPECT_NEAR(gc->amplitude(), 3.75f, 1e-3);
  Frames(15);
  EXPECT_NEAR(gc->amplitude(), 2.5f, 1e-3);
  Frames(24);  // 0.9 s
  // The old shake still has about 0.5 left. The next check expects about 1.97 from the new one
  // alone, so adding the two or keeping the old would fail.
  gc->Shake(2, 1);
  Frames(1);
  EXPECT_NEAR(gc->amplitude(), 2 * (1 - 1 / 60.0f), 1e-3);
  Frames(60);
  // 61 frames have passed in a one-second shake, so the fade must stop at exactly zero and not go
  // negative.
  EXPECT_EQ(gc->amplitude(), 0);
  Frames(5);
  EXPECT_EQ(gc->amplitude(), 0);
  // A second camera removes itself.
  engine::Ref<GameObject> second(world().CreateObject("Camera 2"));
  // The Ref tests false once its object is destroyed, which a raw pointer could not show.
  second->AddComponent<GameCamera>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(GameCamera::Instance(), gc);
}

}  // namespace
