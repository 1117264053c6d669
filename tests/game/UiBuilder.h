// Builds the UI root of a level scene in code: a controller, the four screens and the level
// select with their buttons and labels (layout is not needed for the logic).
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIController.h"

namespace game_testing {

// Builds a tree of UI objects without template data and returns raw pointers to its root and
// controller. Each screen is a child of the root and holds its own widgets as children, while the
// controller on the root points to the screens, so a test reaches any label or button through it.
// The tree is handed back dormant, and the caller makes the root live before using it.
struct Ui {
  engine::GameObject* root;
  game::UIController* controller;
};

inline Ui BuildUi(engine::World& w) {
  using engine::GameObject;
  GameObject* root = w.CreateDormantObject("UI");
  root->SetTag("UIController");
  // Every object below the root comes from this helper, which attaches it to its parent at
  // creation; text and button build on it and return the new component, ready to store in a
  // screen's field.
  auto child = [&](GameObject* parent, const char* name) { return w.CreateDormantObject(name, &parent->transform()); };
  auto text = [&](GameObject* parent, const char* name) { return child(parent, name)->AddComponent<engine::Text>(); };
  auto button = [&](GameObject* parent, const char* name) { return child(parent, name)->AddComponent<engine::Button>(); };

  auto* start = child(root, "Start")->AddComponent<game::UIScreenStart>();
  start->buttonHome = button(&start->gameObject(), "Home");
  start->buttonStart = button(&start->gameObject(), "StartButton");
  start->textLevelNumber = text(&start->gameObject(), "Level");
  start->textBalance = text(&start->gameObject(), "Balance");

  // The local variable game does not hide the namespace in the casts and template arguments below,
  // because a name before :: is looked up only among namespaces, types and templates.
  auto* game = child(root, "Game")->AddComponent<game::UIScreenGame>();
  game->buttonHome = button(&game->gameObject(), "Home");
  game->buttonRestart = button(&game->gameObject(), "Restart");
  game->textLevelNumber = text(&game->gameObject(), "Level");
  auto* bar = child(&game->gameObject(), "Progress")->AddComponent<game::UIProgressBar>();
  // The bar's fill is an Image on a child object, and its fillAmount is what a test reads back
  // after setting the level progress.
  bar->progress = child(&bar->gameObject(), "Fill")->AddComponent<engine::Image>();
  game->progressBar = bar;

  auto* win = child(root, "Win")->AddComponent<game::UIScreenWin>();
  win->buttonNext = button(&win->gameObject(), "Next");
  win->buttonRestart = button(&win->gameObject(), "Restart");
  win->textEnemyKills = text(&win->gameObject(), "Kills");
  win->textCoinsCollected = text(&win->gameObject(), "Coins");
  win->textLevelNumber = text(&win->gameObject(), "Level");

  auto* loose = child(root, "Loose")->AddComponent<game::UIScreenLoose>();
  loose->buttonNext = button(&loose->gameObject(), "Next");
  loose->buttonRestart = button(&loose->gameObject(), "Restart");

  auto* select = child(root, "LevelSelect")->AddComponent<game::UIScreenLevelSelect>();
  select->buttonDecrease = button(&select->gameObject(), "Minus1");
  select->buttonDecrease5 = button(&select->gameObject(), "Minus5");
  select->buttonIncrease = button(&select->gameObject(), "Plus1");
  select->buttonIncrease5 = button(&select->gameObject(), "Plus5");
  select->textLevelNumber = text(&select->gameObject(), "Number");
  select->buttonLoad = button(&select->gameObject(), "Load");
  select->buttonResetAccount = button(&select->gameObject(), "Reset");
  select->buttonClose = button(&select->gameObject(), "Close");

  auto* controller = root->AddComponent<game::UIController>();
  controller->screenStart = start;
  controller->screenGame = game;
  controller->screenWin = win;
  controller->screenLoose = loose;
  controller->screenLevelSelect = select;
  // The braces fill Ui in declaration order, so root must stay ahead of controller in the struct.
  return {root, controller};
}

}  // namespace game_testing
