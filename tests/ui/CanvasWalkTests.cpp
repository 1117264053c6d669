// The UI walks start at the canvases that registered with the UISystem: their hit and draw
// order must stay the world's hierarchy order whatever order they were enabled in, each
// tree is walked once, and a canvas leaves the walk as soon as it may not be seen.
#include "ui/UiTestWorld.h"

namespace {

using namespace engine;
using namespace uitest;

constexpr Vector2 kCentre{540, 960};

class CanvasWalkTest : public UiWorld {
 protected:
  /// A screen-filling image under parent.
  Image* Cover(GameObject* parent, const std::string& name) {
    GameObject* o = world.CreateObject(name, &parent->transform());
    o->AddComponent<RectTransform>()->Stretch();
    return o->AddComponent<Image>();
  }
  std::vector<Graphic*> DrawOrder() const {
    std::vector<Graphic*> out;
    ui.CollectDrawOrder(out);
    return out;
  }
};

TEST_F(CanvasWalkTest, OrderFollowsTheHierarchyNotTheOrderCanvasesWereEnabled) {
  GameObject* group = world.CreateObject("Group");  // a plain root holding two canvases
  GameObject* back = world.CreateObject("Back", &group->transform());
  back->AddComponent<Canvas>();
  GameObject* front = world.CreateObject("Front", &group->transform());
  front->AddComponent<Canvas>();
  GameObject* later = MakeCanvas("Later");  // a root after the group
  Image* backImage = Cover(back, "BackImage");
  Image* frontImage = Cover(front, "FrontImage");
  Image* laterImage = Cover(later, "LaterImage");

  // Re-enabled in reverse, so they registered last-to-first.
  for (GameObject* o : {front, back, later}) o->SetActive(false);
  for (GameObject* o : {later, back, front}) o->SetActive(true);
  EXPECT_EQ(DrawOrder(), (std::vector<Graphic*>{backImage, frontImage, laterImage}));
  EXPECT_EQ(ui.Raycast(kCentre), laterImage);

  later->SetActive(false);
  EXPECT_EQ(ui.Raycast(kCentre), frontImage);
  front->transform().SetSiblingIndex(0);
  EXPECT_EQ(DrawOrder(), (std::vector<Graphic*>{frontImage, backImage}));
  EXPECT_EQ(ui.Raycast(kCentre), backImage);
}

TEST_F(CanvasWalkTest, ANestedCanvasIsWalkedOnceThroughTheOuterOne) {
  GameObject* outer = MakeCanvas("Outer");
  GameObject* inner = world.CreateObject("Inner", &outer->transform());
  inner->AddComponent<RectTransform>()->Stretch();
  inner->AddComponent<Canvas>();
  Image* outerImage = Cover(outer, "OuterImage");
  Image* innerImage = Cover(inner, "InnerImage");
  GameObject* moved = MakeCanvas("Moved");  // a root canvas that is put inside later
  Image* movedImage = Cover(moved, "MovedImage");
  EXPECT_EQ(DrawOrder(), (std::vector<Graphic*>{innerImage, outerImage, movedImage}));

  moved->transform().SetParent(&outer->transform());
  EXPECT_EQ(DrawOrder(), (std::vector<Graphic*>{innerImage, outerImage, movedImage}));
  EXPECT_EQ(ui.Raycast(kCentre), movedImage);

  // A disabled canvas hides its own tree, and the outer one everything below it.
  inner->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(DrawOrder(), (std::vector<Graphic*>{outerImage, movedImage}));
  inner->GetComponent<Canvas>()->SetEnabled(true);
  outer->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(DrawOrder().empty());
  EXPECT_EQ(ui.Raycast(kCentre), nullptr);
}

TEST_F(CanvasWalkTest, CanvasesLeaveTheWalkWhenTheyMayNotBeSeen) {
  GameObject* holder = world.CreateObject("Holder");
  GameObject* canvas = world.CreateObject("Canvas", &holder->transform());
  canvas->AddComponent<Canvas>();
  MakeButton("Play", canvas, kCentre, {400, 200});

  // Its holder is being destroyed: gone for the rest of the frame already.
  Destroy(holder);
  EXPECT_EQ(ui.Raycast(kCentre), nullptr);
  Step();
  EXPECT_EQ(world.Find("Holder"), nullptr);
  pointer.Tap(kCentre);
  Play();
  EXPECT_EQ(Clicks("Play"), 0);

  // Two Canvas components on one object still make one tree.
  GameObject* twice = MakeCanvas("Twice");
  twice->AddComponent<Canvas>();
  Image* image = Cover(twice, "Image");
  EXPECT_EQ(DrawOrder(), std::vector<Graphic*>{image});
}

TEST(CanvasWalk, CanvasesEnabledBeforeTheSystemExistedAreHit) {
  SetScreen(1080, 1920);
  World world;
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* hidden = world.CreateObject("Hidden");
  hidden->AddComponent<Canvas>()->SetEnabled(false);
  for (GameObject* o : {canvas, hidden}) {
    GameObject* image = world.CreateObject("Image", &o->transform());
    image->AddComponent<RectTransform>()->Stretch();
    image->AddComponent<Image>();
  }
  UISystem& ui = UISystem::Of(world);
  EXPECT_EQ(ui.Raycast(kCentre), canvas->transform().GetChild(0)->gameObject().GetComponent<Image>());
  std::vector<Graphic*> order;
  ui.CollectDrawOrder(order);
  EXPECT_EQ(order.size(), 1u);
  hidden->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_EQ(ui.Raycast(kCentre), hidden->transform().GetChild(0)->gameObject().GetComponent<Image>());
  SetScreen(540, 960);
}

}  // namespace
