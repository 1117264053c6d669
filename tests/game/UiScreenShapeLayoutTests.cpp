// The shipped UI holds at a phone's portrait, a tall notched phone's and a landscape screen:
// on every screen its blocks (the screen's direct children: buttons, labels, bars, panels)
// stay inside the safe area and never overlap each other, the start button keeps clear of
// where the hero stands, and the kill messages sit in the upper part of the screen below
// the progress bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "ui/UIController.h"
#include "ui/UIScreens.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::ScreenRect;

struct ScreenShape {
  const char* name;
  int width, height;
  ScreenRect safeArea;
};

const ScreenShape kScreenShapes[] = {
    {"portrait 9:16", 1080, 1920, {0, 0, 1080, 1920}},
    {"tall notched 9:19.5", 1170, 2532, {0, 102, 1170, 2532 - 102 - 141}},
    {"landscape 16:9", 1920, 1080, {0, 0, 1920, 1080}},
};

std::optional<ScreenRect> Union(std::optional<ScreenRect> a, const ScreenRect& b) {
  if (!a) return b;
  const float x0 = std::min(a->x, b.x), y0 = std::min(a->y, b.y);
  const float x1 = std::max(a->x + a->width, b.x + b.width), y1 = std::max(a->y + a->height, b.y + b.height);
  return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  constexpr float kSlack = 1;  // pixels: touching edges are fine
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
  constexpr float kSlack = 1;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " + std::to_string(int(r.width)) + "x" +
         std::to_string(int(r.height));
}

class UiScreenShapeLayoutTest : public game_testing::GameTest {
 protected:
  void TearDown() override {
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetSafeArea({0, 0, 540, 960});
    GameTest::TearDown();
  }

  UIController& MakeUi(const ScreenShape& shape, game_testing::ShippedData& data) {
    engine::Screen::SetSize(shape.width, shape.height);
    engine::Screen::SetSafeArea(shape.safeArea);
    GameObject* uiTemplate = data.Template("ui/GameUI");
    EXPECT_NE(uiTemplate, nullptr);
    auto* controller = world().Instantiate(*uiTemplate)->GetComponent<UIController>();
    Frames(1);
    // A gift level at the end of a block: every marker, reward and number is on show.
    controller->SetLevelTypes({SceneLevelType::Weapon, SceneLevelType::Nothing, SceneLevelType::Gift,
                               SceneLevelType::Nothing, SceneLevelType::Boss});
    controller->SetLevelNumber(2);
    controller->SetPlayerBalance(123456);
    controller->SetEnemyKills(42);
    controller->SetCoinsCollected(1234);
    return *controller;
  }

  // The rect of a block: its own rect and those of its active descendants, leaving out
  // backdrops that cover (nearly) the whole screen.
  static std::optional<ScreenRect> BlockRect(const GameObject& block) {
    std::optional<ScreenRect> rect;
    const float screenArea = static_cast<float>(engine::Screen::width() * engine::Screen::height());
    const auto visit = [&](const GameObject& o, auto& self) -> void {
      if (!o.activeSelf()) return;
      if (o.GetComponent<engine::RectTransform>()) {
        const ScreenRect r = engine::UiLayout::Of(o).rect;
        if (r.width * r.height < 0.8f * screenArea && r.width > 0 && r.height > 0) rect = Union(rect, r);
      }
      for (const engine::Transform* child : o.transform().children()) self(child->gameObject(), self);
    };
    visit(block, visit);
    return rect;
  }

  static void ExpectBlocksApart(const GameObject& screen, const ScreenShape& shape) {
    std::vector<std::pair<std::string, ScreenRect>> blocks;
    for (const engine::Transform* child : screen.transform().children())
      if (auto rect = BlockRect(child->gameObject())) blocks.push_back({child->gameObject().name, *rect});
    ASSERT_GE(blocks.size(), 2u) << screen.name;
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_TRUE(Inside(blocks[i].second, shape.safeArea))
          << screen.name << "/" << blocks[i].first << " " << Describe(blocks[i].second) << " leaves the safe area";
      for (size_t j = i + 1; j < blocks.size(); ++j)
        EXPECT_FALSE(Overlap(blocks[i].second, blocks[j].second))
            << screen.name << ": " << blocks[i].first << " " << Describe(blocks[i].second) << " overlaps "
            << blocks[j].first << " " << Describe(blocks[j].second);
    }
  }
};

TEST_F(UiScreenShapeLayoutTest, EveryScreensBlocksStayInTheSafeAreaAndApartAtThreeScreenShapes) {
  for (const ScreenShape& shape : kScreenShapes) {
    SCOPED_TRACE(shape.name);
    game_testing::ShippedData data(world());
    UIController& ui = MakeUi(shape, data);
    for (UIScreenType type : {UIScreenType::Start, UIScreenType::Game, UIScreenType::Win, UIScreenType::Loose}) {
      ui.ShowScreen(type);
      Frames(2);
      ExpectBlocksApart(ui.screens[static_cast<size_t>(type)]->gameObject(), shape);
    }
    engine::Destroy(&ui.gameObject());
    Frames(1);
  }
}

TEST_F(UiScreenShapeLayoutTest, TheStartButtonKeepsClearOfTheHeroAndMessagesSitUnderTheBarInTheUpperHalf) {
  for (const ScreenShape& shape : kScreenShapes) {
    SCOPED_TRACE(shape.name);
    game_testing::ShippedData data(world());
    UIController& ui = MakeUi(shape, data);
    ui.ShowScreen(UIScreenType::Start);
    Frames(2);
    // The chase camera puts the hero in the middle fifth of the width, a quarter to a half
    // of the height up.
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    const ScreenRect hero{0.4f * w, 0.25f * h, 0.2f * w, 0.25f * h};
    const ScreenRect start = engine::UiLayout::Of(ui.screenStart->buttonStart->gameObject()).rect;
    EXPECT_FALSE(Overlap(start, hero)) << "start button " << Describe(start);

    ui.ShowScreen(UIScreenType::Game);
    Frames(2);
    const ScreenRect messages = engine::UiLayout::Of(ui.screenGame->gameMessage->gameObject()).rect;
    const ScreenRect bar = engine::UiLayout::Of(ui.screenGame->progressBar->gameObject()).rect;
    EXPECT_LT(messages.y + messages.height, bar.y) << "messages " << Describe(messages) << " bar " << Describe(bar);
    EXPECT_GT(messages.y, 0.5f * h) << "messages " << Describe(messages);
    engine::Destroy(&ui.gameObject());
    Frames(1);
  }
}

}  // namespace
