// A UI tree written in a data file: every designer field loads, the loaded menu works,
// copies keep the fields, and bad values are reported with their JSON path.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/data/DataLoader.h"
#include "engine/ui/RegisterUi.h"
#include "ui/UiTestWorld.h"

namespace {

using namespace engine;
using namespace uitest;
namespace fs = std::filesystem;

// Gives each test its own temporary project directory and a loader bound to the fixture's world.
// Tests write scene files into it and load them by name.
class UiDataTest : public UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    // The safe area leaves 40 px at the bottom and 40 px at the top, so a layout that ignores it
    // lands in a visibly different place.
    SetScreen(720, 1280, {0, 40, 720, 1200});
    // Scene files name components by type, so the types are registered before a scene is loaded.
    // This runs before each test and so has to tolerate being repeated in one process.
    RegisterUiComponents();
    std::string tmpl = (fs::temp_directory_path() / "splashrush-ui-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the template is a modifiable string
    // and not a literal.
    root_ = ::mkdtemp(tmpl.data());
    fs::create_directories(root_ / "scenes");
    Write("project.json", R"({ "tags": [] })");
    loader_ = std::make_unique<DataLoader>(world, DataPaths(root_));
    auto settings = loader_->LoadProjectSettings();
    // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_TRUE(settings) << settings.error().Joined().ToString();
  }
  void TearDown() override {
    // The loader was given the world and the directory, so it goes before either of them.
    loader_.reset();
    fs::remove_all(root_);
    UiWorld::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader call can read it. Writing the same name again replaces the old content.
  void Write(const std::string& file, const std::string& text) { std::ofstream(root_ / file) << text; }

  fs::path root_;
  std::unique_ptr<DataLoader> loader_;
};

TEST_F(UiDataTest, AMenuLoadsWithEveryFieldAndWorks) {
  Write("scenes/Menu.json", R"({ "objects": [
    { "name": "UI",
      "components": [ { "type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 1,
                        "useSafeArea": true } ],
      "children": [
        { "name": "Next",
          "components": [
            { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
              "anchoredPosition": [0, 100], "sizeDelta": [300, 120] },
            { "type": "Image", "sprite": "ui/button_green", "color": "#33CC66", "raycastTarget": true,
              "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 1, "fillClockwise": false,
              "fillAmount": 1.5, "preserveAspect": true },
            { "type": "Button", "interactable": true } ],
          "children": [
            { "name": "Label",
              "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                { "type": "Text", "text": "Next \u25B6", "fontSize": 56, "alignment": "MiddleCenter",
                  "color": [1, 1, 1, 0.5], "raycastTarget": false } ] } ] } ] } ] })");
  // LoadSceneNow finds scenes/Menu.json by its bare name only through the loader installed here.
  loader_->InstallAsSceneLoader();
  ASSERT_TRUE(world.LoadSceneNow("Menu"));

  GameObject* ui = world.Find("UI");
  ASSERT_NE(ui, nullptr);
  auto* canvas = ui->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->referenceResolution, Vector2(720, 1280));
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1);
  EXPECT_TRUE(canvas->useSafeArea);

  GameObject* next = world.Find("UI/Next");
  ASSERT_NE(next, nullptr);
  // The bottom-centre pivot lands at x = 720 / 2 = 360 and y = 40 + 100 = 140, so a width of 300
  // starts at 360 - 150 = 210.
  auto* rect = next->GetComponent<RectTransform>();
  EXPECT_EQ(rect->anchorMin, Vector2(0.5f, 0));
  EXPECT_EQ(rect->pivot, Vector2(0.5f, 0));
  EXPECT_EQ(rect->anchoredPosition, Vector2(0, 100));
  EXPECT_EQ(rect->sizeDelta, Vector2(300, 120));
  // Scale 1 on this screen; the safe area starts 40 px up.
  ExpectRect(rect->screenRect(), {210, 140, 300, 120}, "Next");

  auto* image = next->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite, "ui/button_green");
  EXPECT_NEAR(image->color.g, 0xCC / 255.0f, 1e-6f);
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
  EXPECT_EQ(image->fillOrigin, 1);
  EXPECT_FALSE(image->fillClockwise);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);  // 1.5 in the file reads clamped
  EXPECT_TRUE(image->preserveAspect);

  auto* label = world.Find("UI/Next/Label")->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Next \xE2\x96\xB6");
  EXPECT_EQ(label->fontSize, 56);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(label->color.a, 0.5f);
  EXPECT_FALSE(label->raycastTarget);

  // The loaded button clicks.
  auto* button = next->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  int clicked = 0;
  button->onClick += [&] { ++clicked; };
  // The point lies inside the button's 210..510 by 140..260. The label covers the same area but
  // has raycastTarget off, so it does not take the hit.
  pointer.Tap({360, 200});
  Play();
  EXPECT_EQ(clicked, 1);

  // A copy carries every declared field, not the click listeners.
  button->interactable = false;
  GameObject* copy = world.Instantiate(*next, &ui->transform());
  auto* copiedImage = copy->GetComponent<Image>();
  EXPECT_EQ(copiedImage->sprite, "ui/button_green");
  EXPECT_EQ(copiedImage->fillMethod, FillMethod::Horizontal);
  EXPECT_FALSE(copy->GetComponent<Button>()->interactable);
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.listenerCount(), 0u);
  // The lookup starts at the copy's own transform, so it proves the child was copied too and
  // doesn't find the original label.
  EXPECT_EQ(copy->transform().Find("Label")->gameObject().GetComponent<Text>()->text, label->text);
}

// Each row is one component with one bad field, and its message starts with the path to that
// field. The onClick row shows that listeners can't be given in data: the name is rejected as
// unknown, whatever its value.
TEST_F(UiDataTest, BadValuesNameTheirPath) {
  const struct {
    const char* component;
    const char* error;
  } cases[] = {
      {R"({ "type": "Image", "fillMethod": "Diagonal" })",
       "/objects/0/components/0/fillMethod: unknown value \"Diagonal\" (one of: Horizontal, Vertical, Radial90, "
       "Radial180, Radial360)"},
      {R"({ "type": "Text", "alignment": "Middle" })", "/objects/0/components/0/alignment: unknown value \"Middle\""},
      {R"({ "type": "Text", "fontSize": 12.5 })", "/objects/0/components/0/fontSize: expected an integer"},
      {R"({ "type": "RectTransform", "anchorMin": [0.5] })",
       "/objects/0/components/0/anchorMin: expected an array of 2 numbers"},
      {R"({ "type": "Canvas", "useSafeArea": "yes" })", "/objects/0/components/0/useSafeArea: expected true or false"},
      {R"({ "type": "Button", "onClick": [] })", "/objects/0/components/0/onClick: unknown field \"onClick\""},
  };
  for (const auto& c : cases) {
    // The wrapper puts the component first in the first object, which is why all the expected
    // paths start with /objects/0/components/0.
    Write("scenes/Bad.json", std::string(R"({ "objects": [ { "name": "UI", "components": [ )") + c.component + " ] } ] }");
    auto scene = loader_->LoadScene("Bad");
    EXPECT_FALSE(scene) << c.component;
    // EXPECT_FALSE does not stop the test, so the error is read only if loading did fail. The
    // lines are joined because the wanted message may be one of several.
    std::string all;
    if (!scene)
      for (const std::string& e : scene.error().Lines()) all += e + "\n";
    EXPECT_NE(all.find(c.error), std::string::npos) << "wanted: " << c.error << "\ngot: " << all;
  }
}

}  // namespace
