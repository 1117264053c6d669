// Canvas scaling and anchored layout on screens of different shapes, with and without a
// safe area.
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/UiLayout.h"
#include "ui/UiTestWorld.h"

namespace {

using namespace engine;
using namespace uitest;

// Collects log lines in text while it is in scope and keeps them off stderr. The sink holds this
// object's address, so an instance must stay where it was built until its destructor has removed
// the sink.
class LogCapture {
 public:
  LogCapture() {
    Log::SetStderr(false);
    id_ = Log::AddSink([this](LogLevel, std::string_view line) { text += std::string(line) + "\n"; });
  }
  ~LogCapture() {
    // The sink goes first, while text still exists; members are destroyed only after this body has
    // run.
    Log::RemoveSink(id_);
    Log::SetStderr(true);
  }
  std::string text;

 private:
  int id_;
};

using LayoutTest = UiWorld;

// The scale is (width ratio)^(1 - match) * (height ratio)^match. For 1080x2400 against 1080x1920
// the ratios are 1 and 1.25, so match 0.5 gives sqrt(1.25), about 1.118. A match of 3 is treated
// as 1, which leaves the height ratio 0.5625, and a reference with a zero side falls back to scale
// 1. Both of these also log a warning.
TEST_F(LayoutTest, CanvasScaleIsTheLogAverageOfWidthAndHeightRatios) {
  struct Case {
    int width, height;
    Vector2 reference;
    float match;
    float scale;
    const char* warning;  // expected in the log, or nullptr
  };
  const Case cases[] = {
      {540, 960, {1080, 1920}, 0.5f, 0.5f, nullptr},           // same shape: the plain ratio
      {1080, 1920, {1080, 1920}, 0.5f, 1.0f, nullptr},
      {1920, 1080, {1080, 1920}, 0.0f, 1920.0f / 1080, nullptr},  // match width
      {1920, 1080, {1080, 1920}, 1.0f, 1080.0f / 1920, nullptr},  // match height
      {1920, 1080, {1080, 1920}, 0.5f, 1.0f, nullptr},         // sqrt(16/9 * 9/16)
      {1080, 2400, {1080, 1920}, 0.5f, std::sqrt(1.25f), nullptr},
      {1920, 1080, {1080, 1920}, 3.0f, 1080.0f / 1920, "matchWidthOrHeight 3 is outside 0..1"},
      {540, 960, {0, 1920}, 0.5f, 1.0f, "referenceResolution 0x1920 must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
    SetScreen(c.width, c.height);
    // A new capture for each row keeps one row's warning from counting for the next, and it is
    // listening before the canvas goes live.
    LogCapture log;
    GameObject* o = world.CreateDormantObject("Canvas");
    auto* canvas = o->AddComponent<Canvas>();
    canvas->referenceResolution = c.reference;
    canvas->matchWidthOrHeight = c.match;
    world.MakeLive(*o);  // Awake sees the values
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    // A row without a warning demands an empty log, so valid settings must load silently.
    if (c.warning) {
      EXPECT_NE(log.text.find(c.warning), std::string::npos) << log.text;
    } else {
      EXPECT_EQ(log.text, "");
    }
  }
}

// Rects are x, y, width, height from the bottom-left of the screen. The size is the anchor span of
// the parent plus sizeDelta * s, and the pivot point is the anchor point plus anchoredPosition *
// s. For the top-right corner at 1080x1920 the pivot lands on (1060, 1900), and taking off 200x100
// gives (860, 1800), which is W - 220, H - 120.
TEST_F(LayoutTest, AnchoredRectsAdaptToEveryAspectRatio) {
  GameObject* canvas = MakeCanvas();
  auto child = [&](const char* name) { return world.CreateObject(name, &canvas->transform()); };
  // The expected rect is a function of the screen, so one table serves all the sizes below.
  struct Case {
    const char* name;
    RectTransform* rect;
    // The expected rect on a screen of W x H pixels at canvas scale s.
    std::function<ScreenRect(float W, float H, float s)> expected;
  };
  RectTransform* stretched = child("stretched")->AddComponent<RectTransform>();
  stretched->Stretch();
  RectTransform* inset = child("inset")->AddComponent<RectTransform>();
  // The margins run left, bottom, right, top: x starts at 20 and y at 30, while the width loses 20
  // + 40 and the height 30 + 50.
  inset->Stretch(20, 30, 40, 50);
  // AddRect takes anchorMin, anchorMax, pivot, anchoredPosition and sizeDelta. Where the anchors
  // are apart, sizeDelta is added to the span, so the column's -200 leaves H - 200, and its middle
  // pivot splits the loss into 100 at each end.
  const Case cases[] = {
      {"stretched", stretched, [](float W, float H, float) { return ScreenRect{0, 0, W, H}; }},
      {"stretched with margins", inset,
       [](float W, float H, float s) { return ScreenRect{20 * s, 30 * s, W - 60 * s, H - 80 * s}; }},
      {"centre", AddRect(child("centre"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}),
       [](float W, float H, float s) { return ScreenRect{W / 2 - 100 * s, H / 2 - 50 * s, 200 * s, 100 * s}; }},
      {"top-right corner", AddRect(child("corner"), {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}),
       [](float W, float H, float s) { return ScreenRect{W - 220 * s, H - 120 * s, 200 * s, 100 * s}; }},
      {"bottom bar", AddRect(child("bar"), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}),
       [](float W, float, float s) { return ScreenRect{0, 0, W, 150 * s}; }},
      {"left column", AddRect(child("column"), {0, 0}, {0, 1}, {0, 0.5f}, {30, 0}, {100, -200}),
       [](float, float H, float s) { return ScreenRect{30 * s, 100 * s, 100 * s, H - 200 * s}; }},
      {"too narrow: clipped to 0 at the pivot",
       AddRect(child("narrow"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-50, 10}),
       [](float W, float H, float s) { return ScreenRect{W / 2, H / 2 - 5 * s, 0, 10 * s}; }},
  };
  // The scale is written out rather than read from the canvas, so a wrong scale factor can't hide
  // in the expected rects.
  struct ScreenCase {
    int width, height;
    float scale;
  };
  // The same objects on each screen: nothing is cached across a size change.
  const ScreenCase screens[] = {{540, 960, 0.5f}, {1080, 1920, 1}, {1920, 1080, 1}, {1080, 2400, std::sqrt(1.25f)}};
  for (const ScreenCase& sc : screens) {
    SetScreen(sc.width, sc.height);
    for (const Case& c : cases)
      ExpectRect(c.rect->screenRect(), c.expected(float(sc.width), float(sc.height), sc.scale),
                 std::string(c.name) + " on " + std::to_string(sc.width) + "x" + std::to_string(sc.height));
  }
}

// The panel is centred at (340, 760) with size 400x400, and margins of 10 put inner at (350, 770)
// with size 380x380. The icon hangs from inner's top-left corner (350, 1150): the offset moves it
// to (355, 1145), and its height of 50 puts the bottom edge at 1095.
TEST_F(LayoutTest, RectsNestInTheNearestRectAboveThem) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = world.CreateObject("Panel", &canvas->transform());
  AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  GameObject* inner = world.CreateObject("Inner", &panel->transform());
  inner->AddComponent<RectTransform>()->Stretch(10, 10, 10, 10);
  GameObject* group = world.CreateObject("Group", &inner->transform());  // no rect: passes its parent's through
  GameObject* icon = world.CreateObject("Icon", &group->transform());
  AddRect(icon, {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 50});
  auto* iconImage = icon->AddComponent<Image>();
  // A Canvas below another one is an ordinary rect with the outer canvas's scale.
  GameObject* nested = world.CreateObject("Nested", &canvas->transform());
  // If this reference counted, both screen ratios would be above 100 (108 and 192). The 100x100
  // rect expected below shows that the outer canvas's scale is used.
  nested->AddComponent<Canvas>()->referenceResolution = {10, 10};
  AddRect(nested, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  // The label is given no rect of its own here and is expected to fill the nested canvas's rect.
  auto* nestedLabel = world.CreateObject("Label", &nested->transform())->AddComponent<Text>();

  ExpectRect(UiLayout::Of(*inner).rect, {350, 770, 380, 380}, "inner");
  ExpectRect(UiLayout::Of(*group).rect, {350, 770, 380, 380}, "group");
  ExpectRect(iconImage->screenRect(), {355, 1095, 50, 50}, "icon");
  ExpectRect(nestedLabel->screenRect(), {490, 910, 100, 100}, "nested canvas");
  EXPECT_FLOAT_EQ(nestedLabel->canvasScale(), 1);

  SetScreen(540, 960);
  ExpectRect(iconImage->screenRect(), {177.5f, 547.5f, 25, 25}, "icon, half size");
  EXPECT_FLOAT_EQ(nestedLabel->canvasScale(), 0.5f);
  nestedLabel->fontSize = 40;
  EXPECT_FLOAT_EQ(nestedLabel->pixelFontSize(), 20);

  // Outside any canvas: laid out against the screen at scale 1, and never drawn.
  GameObject* stray = world.CreateObject("Stray");
  AddRect(stray, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100});
  auto* strayImage = stray->AddComponent<Image>();
  ExpectRect(strayImage->screenRect(), {10, 10, 100, 100}, "stray");
  std::vector<Graphic*> drawn;
  ui.CollectDrawOrder(drawn);
  // The panel was created before the nested canvas, so its icon is drawn first. The stray image is
  // absent although it has a valid rect.
  EXPECT_EQ(drawn, (std::vector<Graphic*>{iconImage, nestedLabel}));
}

// At scale 1 the splat's top-left pivot is at (100, 1820). Scale (0.5, 2) makes it 200x400 with
// that corner fixed, so its bottom is at 1420. The drop stays at the splat's centre (200, 1620),
// and its size uses the smaller factor: 50x50 at (175, 1595). A zero scale collapses both onto the
// pivot.
TEST_F(LayoutTest, LocalScaleScalesARectAboutItsPivotForDrawingAndHits) {
  GameObject* canvas = MakeCanvas();
  GameObject* splat = world.CreateObject("Splat", &canvas->transform());
  AddRect(splat, {0, 1}, {0, 1}, {0, 1}, {100, -100}, {400, 200});  // pivot at its top-left corner
  auto* splatImage = splat->AddComponent<Image>();
  GameObject* drop = world.CreateObject("Drop", &splat->transform());
  AddRect(drop, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  struct Case {
    Vector3 scale;
    ScreenRect splat, drop;
  };
  const Case cases[] = {
      {{1, 1, 1}, {100, 1620, 400, 200}, {250, 1670, 100, 100}},
      {{0.5f, 2, 7}, {100, 1420, 200, 400}, {175, 1595, 50, 50}},  // units below: the smaller factor; z plays no part
      {{-1, 1, 1}, {100, 1620, 400, 200}, {250, 1670, 100, 100}},  // a mirror draws the same rect
      {{0, 0, 1}, {100, 1820, 0, 0}, {100, 1820, 0, 0}},
  };
  for (const Case& c : cases) {
    splat->transform().SetLocalScale(c.scale);
    const std::string what = "scale " + std::to_string(c.scale.x) + ", " + std::to_string(c.scale.y);
    ExpectRect(splatImage->screenRect(), c.splat, what);
    ExpectRect(UiLayout::Of(*drop).rect, c.drop, what + ", drop");
  }
  // The pointer hits what is drawn: the shrunken rect, not the one the anchors gave.
  splat->transform().SetLocalScale({0.5f, 0.5f, 1});
  // At half scale the splat spans x 100 to 300 and y 1720 to 1820. The first point is inside; the
  // second lies only in the unscaled rect, which reached x 500 and y 1620.
  EXPECT_EQ(ui.Raycast({150, 1800}), splatImage);
  EXPECT_EQ(ui.Raycast({450, 1650}), nullptr);
}

TEST_F(LayoutTest, SafeAreaMovesTheEdgesButNotTheScale) {
  // A tall phone with a notch: 150 px lost at the top, 100 px at the bottom.
  const float s = std::sqrt(1.25f);
  SetScreen(1080, 2400, {0, 100, 1080, 2150});
  GameObject* canvas = MakeCanvas();
  auto* c = canvas->GetComponent<Canvas>();
  c->useSafeArea = true;
  GameObject* full = world.CreateObject("Full", &canvas->transform());
  full->AddComponent<RectTransform>()->Stretch();
  RectTransform* corner = AddRect(world.CreateObject("Corner", &canvas->transform()), {1, 1}, {1, 1}, {1, 1},
                                  {-20, -20}, {200, 100});
  RectTransform* bar = AddRect(world.CreateObject("Bar", &canvas->transform()), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0},
                               {0, 150});

  // The scale still comes from the full 2400 px height. Taking the 2150 px safe height instead
  // would give about 1.058, not 1.118.
  EXPECT_NEAR(c->scaleFactor(), s, 1e-5f);
  ExpectRect(UiLayout::Of(*full).rect, {0, 100, 1080, 2150}, "full");
  // The safe area's top edge is 100 + 2150 = 2250; the 20 unit offset and the size hang from
  // there, scaled by s.
  ExpectRect(corner->screenRect(), {1080 - 220 * s, 2250 - 120 * s, 200 * s, 100 * s}, "corner");
  ExpectRect(bar->screenRect(), {0, 100, 1080, 150 * s}, "bar");

  // Without useSafeArea the notch is ignored.
  c->useSafeArea = false;
  ExpectRect(UiLayout::Of(*full).rect, {0, 0, 1080, 2400}, "full, whole screen");
  ExpectRect(corner->screenRect(), {1080 - 220 * s, 2400 - 120 * s, 200 * s, 100 * s}, "corner, whole screen");

  // A safe area reaching past the screen is clipped to it; an empty one means the screen.
  c->useSafeArea = true;
  // This area runs from x -50 to 1150, and clipping leaves 0 to 1080. The vertical range already
  // fits and is kept.
  Screen::SetSafeArea({-50, 100, 1200, 2150});
  ExpectRect(UiLayout::Of(*full).rect, {0, 100, 1080, 2150}, "clipped");
  Screen::SetSafeArea({0, 0, 0, 0});
  ExpectRect(UiLayout::Of(*full).rect, {0, 0, 1080, 2400}, "empty safe area");
  LogCapture log;
  GameObject* dormant = world.CreateDormantObject("Dormant");
  // Set while the object is still dormant, so the canvas goes live with the empty area in force
  // and logs the warning.
  dormant->AddComponent<Canvas>()->useSafeArea = true;
  world.MakeLive(*dormant);
  EXPECT_NE(log.text.find("Canvas \"Dormant\": the safe area is empty"), std::string::npos) << log.text;
}

}  // namespace

// The portrait rect is centred on (540, 320), which gives (540 - 350, 320 - 90) = (190, 230). In
// landscape the bottom-right pivot sits 60 in from both edges, so the left edge is 1920 - 60 - 560
// = 1300.
TEST_F(LayoutTest, ALandscapeLayoutStandsInWhileTheScreenIsWideAndGivesThePortraitPlacementBack) {
  GameObject* canvas = MakeCanvas();
  GameObject* o = world.CreateDormantObject("Start", &canvas->transform());
  RectTransform* rt = AddRect(o, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 320}, {700, 180});
  auto* landscape = o->AddComponent<LandscapeLayout>();
  landscape->anchorMin = landscape->anchorMax = {1, 0};
  landscape->pivot = {1, 0};
  landscape->anchoredPosition = {-60, 60};
  landscape->sizeDelta = {560, 150};
  // The object goes live only after both placements are filled in, so the component never runs
  // with half of them set.
  world.MakeLive(*o);
  Step();
  ExpectRect(UiLayout::Of(*o).rect, {190, 230, 700, 180}, "portrait as written");
  // The second turn catches a portrait placement that is saved again while the landscape one is in
  // force, which a single round trip would miss. Each size change is followed by a Step before the
  // rect is read.
  for (int turn = 0; turn < 2; ++turn) {
    SetScreen(1920, 1080);  // canvas scale 1
    Step();
    ExpectRect(UiLayout::Of(*o).rect, {1920 - 60 - 560, 60, 560, 150}, "landscape");
    SetScreen(1080, 1920);
    Step();
    ExpectRect(UiLayout::Of(*o).rect, {190, 230, 700, 180}, "portrait again");
  }
  // The RectTransform's own field must hold the portrait value again, not just the computed rect.
  EXPECT_EQ(rt->sizeDelta.x, 700);
}
