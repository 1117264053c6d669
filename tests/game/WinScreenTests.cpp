// The win screen's presentation: the coins count up to the true number in real time (slow
// motion or a paused game does not hold them back) and land exactly on it; the reward
// matches the kind of the level won.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "ui/UICountUp.h"
#include "ui/UIScreens.h"
#include "ui/UIWinReward.h"

namespace {

using namespace game;
using engine::GameObject;

class WinScreenTest : public game_testing::GameTest {
 protected:
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    GameTest::TearDown();
  }
};

TEST_F(WinScreenTest, CoinsCountUpInRealTimeAndLandOnTheNumberEachShowing) {
  GameObject* source = world().CreateObject("Value");
  auto* value = source->AddComponent<engine::Text>();
  GameObject* shown = world().CreateDormantObject("Counter");
  auto* label = shown->AddComponent<engine::Text>();
  auto* counter = shown->AddComponent<UICountUp>();
  counter->source = value;
  counter->duration = 1;
  value->SetText("300");
  world().MakeLive(*shown);
  engine::Time::SetTimeScale(0.25f);  // counting follows real time, not the game's
  Frames(1);
  EXPECT_GT(counter->shown(), 0);
  EXPECT_LT(counter->shown(), 300);
  int64_t last = counter->shown();
  for (int i = 0; i < 29; ++i) {
    Frames(1);
    EXPECT_GE(counter->shown(), last);  // never runs backwards
    last = counter->shown();
  }
  EXPECT_GT(last, 150) << "eases out: past half by half time";
  EXPECT_LT(last, 300);
  Frames(31);
  EXPECT_EQ(label->text, "300");

  value->SetText("345");  // a later change counts on from where it stands
  Frames(1);
  EXPECT_GE(counter->shown(), 300);
  Frames(61);
  EXPECT_EQ(label->text, "345");

  value->SetText("no coins");  // not a number: shown as it is
  Frames(1);
  EXPECT_EQ(label->text, "no coins");

  value->SetText("12");
  shown->SetActive(false);
  shown->SetActive(true);  // showing the screen again counts from zero
  EXPECT_EQ(label->text, "0");
  Frames(61);
  EXPECT_EQ(label->text, "12");
}

TEST_F(WinScreenTest, TheRewardShownIsTheOneOfTheLevelsKind) {
  GameObject* root = world().CreateObject("Win");
  auto* screen = root->AddComponent<UIScreenWin>();
  auto* reward = world().CreateObject("Reward", &root->transform())->AddComponent<UIWinReward>();
  GameObject* weapon = world().CreateObject("Weapon", &reward->transform());
  GameObject* gift = world().CreateObject("Gift", &reward->transform());
  GameObject* boss = world().CreateObject("Boss", &reward->transform());
  reward->weapon = weapon, reward->gift = gift, reward->boss = boss;
  screen->reward = reward;
  screen->SetLevelTypes({SceneLevelType::Nothing, SceneLevelType::Weapon, SceneLevelType::Gift, SceneLevelType::Boss});
  struct Case {
    int level;
    bool weapon, gift, boss;
  };
  for (const Case c : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, false, false, true},
                       Case{0, false, false, false}, Case{7, false, false, false}, Case{-1, false, false, false}}) {
    SCOPED_TRACE(c.level);
    screen->SetLevelNumber(c.level);
    EXPECT_EQ(weapon->activeSelf(), c.weapon);
    EXPECT_EQ(gift->activeSelf(), c.gift);
    EXPECT_EQ(boss->activeSelf(), c.boss);
  }
  reward->gift = nullptr;  // a kind without its object shows nothing, and nothing breaks
  screen->SetLevelNumber(2);
  EXPECT_FALSE(weapon->activeSelf());
}

}  // namespace
