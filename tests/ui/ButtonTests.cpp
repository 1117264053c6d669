// Clicks: what counts as one, which button gets it when UI overlaps, buttons that cannot
// take it, handlers that tear the UI down, and telling UI taps from game taps.
#include <functional>

#include "ui/UiTestWorld.h"

namespace {

using namespace engine;
using namespace uitest;

// The canvas matches the 1080x1920 screen, so reference units are pixels here.
constexpr Vector2 kInside{540, 960};   // "Play" covers x 340..740, y 860..1060
constexpr Vector2 kOutside{100, 100};

class ButtonTest : public UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    canvas = MakeCanvas();
    play = MakeButton("Play", canvas, kInside, {400, 200});
  }
  /// Taps at p and plays it out.
  void TapAt(Vector2 p) {
    pointer.Tap(p);
    Play();
  }

  GameObject* canvas = nullptr;
  Button* play = nullptr;
};

TEST_F(ButtonTest, AClickIsAPressAndReleaseOnTheButton) {
  InputSystem& input = InputSystem::Of(world);
  struct Case {
    const char* name;
    std::function<void()> act;
    int clicks;
  };
  const Case cases[] = {
      {"tap inside", [&] { pointer.Tap(kInside); }, 1},
      {"tap on the left edge", [&] { pointer.Tap({340, 960}); }, 1},
      {"tap just left of it", [&] { pointer.Tap({339.5f, 960}); }, 0},
      {"press inside, release outside", [&] { pointer.Press(kInside).Release(kOutside); }, 0},
      {"press outside, release inside", [&] { pointer.Press(kOutside).Release(kInside); }, 0},
      {"wander off and come back", [&] { pointer.Press(kInside).MoveTo(kOutside).MoveTo(kInside).Release(kInside); }, 1},
      {"long hold", [&] { pointer.Hold(kInside, 90); }, 1},
      {"down and up between two frames", [&] { pointer.TapWithinFrame(kInside); }, 1},
      {"two taps between two frames",
       [&] {
         for (int i = 0; i < 2; ++i) {
           input.QueueMouseButton(0, true, kInside);
           input.QueueMouseButton(0, false, kInside);
         }
       },
       2},
      {"a finger tap",
       [&] {
         pointer.SetTouchMode(true, 3);
         pointer.Tap(kInside);
       },
       1},
      {"a finger tap between two frames",
       [&] {
         pointer.SetTouchMode(true, 3);
         pointer.TapWithinFrame(kInside);
       },
       1},
      {"a cancelled press",
       [&] {
         pointer.Press(kInside);
         Play();
         input.QueueCancelAll();
         pointer.Release(kInside);  // the script's own release finds nothing held
       },
       0},
  };
  for (const Case& c : cases) {
    clicks.clear();
    c.act();
    Play();
    Step(2);
    EXPECT_EQ(Clicks("Play"), c.clicks) << c.name;
    EXPECT_EQ(ui.pressedButton(), nullptr) << c.name;
    pointer.SetTouchMode(false);
  }
}

TEST_F(ButtonTest, ButtonsThatCannotBeUsedGetNothing) {
  // Each case spoils "Play" in one way and restores it afterwards.
  struct Case {
    const char* name;
    std::function<void()> spoil, restore;
    bool pressFromCodeWorks;  // Press() looks at the button only, not at its canvas
  };
  const Case cases[] = {
      {"inactive object", [&] { play->gameObject().SetActive(false); }, [&] { play->gameObject().SetActive(true); },
       false},
      {"inactive canvas", [&] { canvas->SetActive(false); }, [&] { canvas->SetActive(true); }, false},
      {"disabled canvas", [&] { canvas->GetComponent<Canvas>()->SetEnabled(false); },
       [&] { canvas->GetComponent<Canvas>()->SetEnabled(true); }, true},
      {"disabled button", [&] { play->SetEnabled(false); }, [&] { play->SetEnabled(true); }, false},
      {"not interactable", [&] { play->interactable = false; }, [&] { play->interactable = true; }, false},
      {"turned off while pressed",
       [&] {
         pointer.Press(kInside);
         Play();
         play->interactable = false;
         pointer.Release(kInside);
       },
       [&] { play->interactable = true; }, false},
  };
  for (const Case& c : cases) {
    clicks.clear();
    c.spoil();
    TapAt(kInside);
    EXPECT_EQ(Clicks("Play"), 0) << c.name;
    EXPECT_EQ(play->Press(), c.pressFromCodeWorks) << c.name;
    clicks.clear();
    c.restore();
    TapAt(kInside);
    EXPECT_EQ(Clicks("Play"), 1) << c.name << ", restored";
  }
}

TEST_F(ButtonTest, TheTopmostRaycastTargetDecidesWhoIsClicked) {
  // "Front" is created after "Play" and overlaps its right half: later siblings are on top.
  Button* front = MakeButton("Front", canvas, {740, 960}, {400, 200});
  const Vector2 overlap{700, 960};
  TapAt(overlap);
  EXPECT_EQ(Clicks("Front"), 1);
  EXPECT_EQ(Clicks("Play"), 0);
  EXPECT_EQ(ui.Raycast(overlap), front->GetComponent<Image>());

  // Moved first among its siblings it is drawn first, below "Play".
  front->transform().SetSiblingIndex(0);
  TapAt(overlap);
  EXPECT_EQ(Clicks("Play"), 1);
  EXPECT_EQ(Clicks("Front"), 1);

  // A label inside the button is part of it.
  GameObject* label = world.CreateObject("Label", &play->transform());
  label->AddComponent<RectTransform>()->Stretch();
  label->AddComponent<Text>()->SetText("Play");
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 2);

  // A decoration on top that is no raycast target lets the tap through...
  GameObject* glow = world.CreateObject("Glow", &canvas->transform());
  glow->AddComponent<RectTransform>()->Stretch();
  auto* glowImage = glow->AddComponent<Image>();
  glowImage->raycastTarget = false;
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 3);
  // ...one that is a target blocks it, and no one is clicked.
  glowImage->raycastTarget = true;
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 3);
  glowImage->raycastTarget = false;

  // So does a button that cannot be used: it does not pass the click down.
  Button* cover = MakeButton("Cover", canvas, kInside, {100, 100});
  cover->interactable = false;
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 3);
  EXPECT_EQ(Clicks("Cover"), 0);
  cover->gameObject().SetActive(false);  // an inactive one is not there at all
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 4);

  // A canvas made later is drawn over the earlier one.
  GameObject* popup = MakeCanvas("Popup");
  GameObject* dim = world.CreateObject("Dim", &popup->transform());
  dim->AddComponent<RectTransform>()->Stretch();
  dim->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 4);
  popup->GetComponent<Canvas>()->SetEnabled(false);
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 5);

  std::vector<Graphic*> order;
  ui.CollectDrawOrder(order);
  const std::vector<Graphic*> expected = {front->GetComponent<Image>(), play->GetComponent<Image>(),
                                          label->GetComponent<Text>(), glowImage};
  EXPECT_EQ(order, expected);
}

TEST_F(ButtonTest, ClickHandlersMayDestroyTheButtonOrReplaceTheScene) {
  play->onClick += [this] { Destroy(&play->gameObject()); };
  // Two taps between two frames: the second one finds the button already going away.
  InputSystem& input = InputSystem::Of(world);
  for (int i = 0; i < 2; ++i) {
    input.QueueMouseButton(0, true, kInside);
    input.QueueMouseButton(0, false, kInside);
  }
  Ref<GameObject> gone = &play->gameObject();
  Step();
  EXPECT_EQ(Clicks("Play"), 1);
  EXPECT_FALSE(gone);
  TapAt(kInside);
  EXPECT_EQ(Clicks("Play"), 1);

  // A handler that replaces the scene at once deletes its own button while it runs; a
  // second tap in the same frame already reaches the new scene's button.
  int newClicks = 0;
  world.SetSceneLoader([&](World& w, const std::string&) -> Result<std::vector<GameObject*>, LoadErrors> {
    GameObject* root = w.CreateDormantObject("Canvas");
    root->AddComponent<Canvas>();
    GameObject* o = w.CreateDormantObject("Next", &root->transform());
    AddRect(o, {0, 0}, {0, 0}, {0.5f, 0.5f}, kInside, {400, 200});
    o->AddComponent<Image>();
    o->AddComponent<Button>()->onClick += [&] { ++newClicks; };
    return std::vector<GameObject*>{root};
  });
  Button* swap = MakeButton("Swap", canvas, kInside, {400, 200});
  swap->onClick += [&] { world.LoadSceneNow("Next"); };
  int laterListeners = 0;
  swap->onClick += [&] { ++laterListeners; };  // still runs: the click is not cut short
  for (int i = 0; i < 2; ++i) {
    input.QueueMouseButton(0, true, kInside);
    input.QueueMouseButton(0, false, kInside);
  }
  Step();
  EXPECT_EQ(Clicks("Swap"), 1);
  EXPECT_EQ(laterListeners, 1);
  EXPECT_EQ(newClicks, 1);
  EXPECT_EQ(world.Find("Swap"), nullptr);
}

/// Game code that fires on taps that were not meant for the UI.
class Shooter : public Component {
 public:
  int shots = 0, releases = 0;
  void Update() override {
    UISystem* ui = UISystem::Current();
    if (Pointer::down() && !ui->PointerDownWasOnUI()) ++shots;
    if (Pointer::up() && !ui->PointerUpWasOnUI()) ++releases;
  }
};

TEST_F(ButtonTest, GameCodeCanTellUiTapsFromGameTaps) {
  auto* shooter = world.CreateObject("Player")->AddComponent<Shooter>();

  pointer.MoveTo(kInside);
  Step();
  EXPECT_TRUE(ui.IsPointerOverUI());
  pointer.MoveTo(kOutside);
  Step();
  EXPECT_FALSE(ui.IsPointerOverUI());

  TapAt(kOutside);
  EXPECT_EQ(shooter->shots, 1);
  EXPECT_EQ(shooter->releases, 1);

  // The start button hides the whole menu from its click handler: the answers for this
  // frame were taken before, so the tap that pressed it is still no shot.
  play->onClick += [this] { canvas->SetActive(false); };
  pointer.Press(kInside);
  Step();
  EXPECT_TRUE(ui.PointerDownWasOnUI());
  EXPECT_TRUE(ui.IsPointerOverUI());
  pointer.Release(kInside);
  Step();
  EXPECT_EQ(Clicks("Play"), 1);
  EXPECT_TRUE(ui.PointerUpWasOnUI());
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_EQ(shooter->shots, 1);
  EXPECT_EQ(shooter->releases, 1);
  Step();
  EXPECT_FALSE(ui.IsPointerOverUI());
  EXPECT_FALSE(ui.PointerUpWasOnUI());

  // With the menu gone the same spot is game space.
  TapAt(kInside);
  EXPECT_EQ(shooter->shots, 2);
}

}  // namespace
