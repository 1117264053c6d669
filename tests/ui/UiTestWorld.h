// A small UI test world: a screen of a chosen size, a canvas, and helpers to add rects,
// images and buttons in code.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;

/// Sets the screen (and its safe area: the whole screen unless given).
inline void SetScreen(int width, int height, ScreenRect safe = {}) {
  Screen::SetSize(width, height);
  Screen::SetSafeArea(safe.width > 0 ? safe : ScreenRect{0, 0, float(width), float(height)});
}

inline RectTransform* AddRect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                              Vector2 size) {
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

inline void ExpectRect(const ScreenRect& actual, const ScreenRect& expected, const std::string& what = "") {
  constexpr float kTolerance = 1e-3f;
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

class UiWorld : public ::testing::Test {
 protected:
  void SetUp() override { SetScreen(1080, 1920); }
  void TearDown() override { SetScreen(540, 960); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
  }
  /// Steps until the scripted pointer has played everything.
  void Play() {
    while (!pointer.idle()) Step();
  }

  GameObject* MakeCanvas(const std::string& name = "Canvas") {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<Canvas>();
    return o;
  }
  /// A button with an image, centred at centre (reference units from the bottom-left of
  /// its parent), counting its clicks in clicks[name].
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* o = world.CreateObject(name, &parent->transform());
    AddRect(o, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    b->onClick += [this, name] { ++clicks[name]; };
    return b;
  }
  int Clicks(const std::string& name) { return clicks[name]; }

  World world;
  UISystem& ui = UISystem::Of(world);
  ScriptedPointer& pointer = ScriptedPointer::Of(world);
  std::map<std::string, int> clicks;
};

}  // namespace uitest
