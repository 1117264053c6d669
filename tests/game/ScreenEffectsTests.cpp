// Paint splashed over the screen: a hidden overlay is picked, tinted and shown for five
// seconds; with every overlay on screen a request shows nothing; the shipped splashes let
// taps through.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "ui/UIController.h"
#include "ui/UIScreenEffectPaint.h"
#include "ui/UIScreenEffects.h"
#include "ui/UIScreens.h"

namespace {

using namespace game;
using engine::GameObject;

class ScreenEffectsTest : public game_testing::GameTest {
 protected:
  /// A root with `overlays` hidden overlays of two images each.
  UIScreenEffects& MakeEffects(int overlays) {
    GameObject* root = world().CreateDormantObject("ScreenEffects");
    auto* effects = root->AddComponent<UIScreenEffects>();
    effects->effectPaintDefault = engine::Color{0.2f, 0.8f, 0.3f, 1};
    for (int i = 0; i < overlays; ++i) {
      GameObject* o = world().CreateDormantObject("Overlay" + std::to_string(i), &root->transform());
      o->AddComponent<UIScreenEffectPaint>();
      for (int k = 0; k < 2; ++k)
        world().CreateDormantObject("Splash" + std::to_string(k), &o->transform())->AddComponent<engine::Image>();
      o->SetActive(false);
    }
    world().MakeLive(*root);
    for (engine::Transform* child : root->transform().children()) {
      child->gameObject().SetActive(true);  // wakes it (finds its images), then hidden again
      child->gameObject().SetActive(false);
    }
    return *effects;
  }
  static engine::Vector2 Centre(const engine::ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  static std::vector<bool> Shown(const UIScreenEffects& e) {
    std::vector<bool> shown;
    for (const auto& p : e.paintEffects) shown.push_back(p->gameObject().activeSelf());
    return shown;
  }
};

TEST_F(ScreenEffectsTest, ARequestShowsAHiddenOverlayTintedAndItHidesFiveSecondsLater) {
  UIScreenEffects& effects = MakeEffects(3);
  ASSERT_EQ(UIScreenEffects::Instance(), &effects);
  ASSERT_EQ(effects.paintEffects.size(), 3u);
  effects.paintEffects[1]->Show();
  std::vector<int> picked(3, 0);
  for (int trial = 0; trial < 200; ++trial) {
    effects.ShowPaintEffect();
    for (int i : {0, 2})
      if (effects.paintEffects[i]->gameObject().activeSelf()) {
        ++picked[i];
        EXPECT_FLOAT_EQ(effects.paintEffects[i]->images[0]->color.g, 0.8f);  // the default tint
        effects.paintEffects[i]->gameObject().SetActive(false);
      }
  }
  EXPECT_EQ(picked[0] + picked[2], 200);  // never the one on screen
  EXPECT_GT(picked[0], 60);
  EXPECT_GT(picked[2], 60);

  effects.paintEffects[1]->showTime = 5;
  Frames(299);
  EXPECT_TRUE(effects.paintEffects[1]->gameObject().activeSelf());
  Frames(2);
  EXPECT_FALSE(effects.paintEffects[1]->gameObject().activeSelf());
}

TEST_F(ScreenEffectsTest, WithEveryOverlayShowingARequestChangesNothing) {
  UIScreenEffects& effects = MakeEffects(2);
  for (const auto& p : effects.paintEffects) p->Show();
  Frames(60);
  effects.ShowPaintEffect(engine::Color{1, 0, 0, 1});
  EXPECT_EQ(Shown(effects), (std::vector<bool>{true, true}));
  EXPECT_NEAR(effects.paintEffects[0]->showTime, 4, 0.02f);  // not restarted
  EXPECT_FLOAT_EQ(effects.paintEffects[0]->images[0]->color.g, 1);  // still its own white, not red
}

TEST_F(ScreenEffectsTest, AnOverlayHiddenSinceItWasLoadedIsTintedOnItsFirstShow) {
  GameObject* root = world().CreateDormantObject("ScreenEffects");
  auto* effects = root->AddComponent<UIScreenEffects>();
  GameObject* overlay = world().CreateDormantObject("Overlay", &root->transform());
  overlay->AddComponent<UIScreenEffectPaint>();
  auto* image = world().CreateDormantObject("Splash", &overlay->transform())->AddComponent<engine::Image>();
  overlay->SetActive(false);
  world().MakeLive(*root);  // the overlay stays asleep: it has never been active
  effects->ShowPaintEffect(engine::Color{1, 0, 0, 1});
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(image->color.g, 0) << "tinted red, not left white";
}

TEST_F(ScreenEffectsTest, ShippedSplashesLetTapsThroughToTheGameAndToTheButtonsAbove) {
  game_testing::ShippedData data(world());
  GameObject* uiTemplate = data.Template("ui/GameUI");
  ASSERT_NE(uiTemplate, nullptr);
  auto* controller = world().Instantiate(*uiTemplate)->GetComponent<UIController>();
  engine::UISystem& ui = engine::UISystem::Of(world());
  Frames(1);
  controller->ShowScreen(UIScreenType::Game);
  UIScreenEffects* effects = UIScreenEffects::Instance();
  ASSERT_NE(effects, nullptr);
  ASSERT_GE(effects->paintEffects.size(), 4u);
  for (size_t i = 0; i < effects->paintEffects.size(); ++i) effects->ShowPaintEffect();
  Frames(12);  // popped in to full size

  // Over every splash image the pointer finds the game below, or a HUD graphic above it.
  engine::Vector2 restart = Centre(controller->screenGame->buttonRestart->GetComponent<engine::Image>()->screenRect());
  bool restartUnderPaint = false;
  for (const auto& overlay : effects->paintEffects) {
    ASSERT_TRUE(overlay->gameObject().activeSelf());
    for (const auto& image : overlay->images) {
      ASSERT_TRUE(image);
      const engine::ScreenRect rect = image->screenRect();
      engine::Graphic* hit = ui.Raycast(Centre(rect));
      EXPECT_TRUE(hit == nullptr || !hit->transform().IsChildOf(&effects->transform())) << image->gameObject().name;
      restartUnderPaint |= rect.Contains(restart.x, restart.y);
    }
  }
  ASSERT_TRUE(restartUnderPaint) << "a splash should reach over the restart button";

  int restarts = 0;
  controller->OnRestartLevel.AddListener([&] { ++restarts; });
  engine::ScriptedPointer& pointer = engine::ScriptedPointer::Of(world());
  pointer.Tap(restart);
  Frames(3);
  EXPECT_EQ(restarts, 1) << "the button above the paint is clicked";

  // A tap on paint away from the HUD reaches the game as a tap on the scene.
  const engine::ScreenRect paint = effects->paintEffects[0]->images[0]->screenRect();
  pointer.Press(Centre(paint));
  Frames(1);
  ASSERT_TRUE(engine::Pointer::down());
  EXPECT_FALSE(ui.PointerDownWasOnUI());
}

}  // namespace
