// The UI renderer on a real GL context (SDL's offscreen driver on Mesa): what lands in the
// framebuffer for images, texts, sprites and a pressed button, and how many draw calls a
// frame takes.
#include <gtest/gtest.h>


#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/draw/UiRenderer.h"
#include "support/FrameReadback.h"
#include "support/GlTestContext.h"

namespace {

using namespace engine;

// Draws small UI scenes into a 320x160 framebuffer, then checks the pixels and the renderer's
// counts for the last frame. A test adds objects under the fixture's canvas, calls Frame to step
// the world and read the result back, and looks at it through At and Count. Anchors turn straight
// into pixels because the canvas's design size equals the screen's: an x anchor of 0.5 is column
// 160. The screen size, the log settings and the texture loader are shared between tests, so
// whatever changes them sets them again afterwards.
constexpr int kWidth = 320, kHeight = 160;

using gltest::Rgba;

class UiRendererGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Everything below needs this context. If it is missing, the assertion leaves SetUp early and
    // renderer stays null, which TearDown allows for.
    auto& gl = gltest::GlTestContext::Get(kWidth, kHeight);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Screen::SetSize(kWidth, kHeight);
    Screen::SetSafeArea({0, 0, kWidth, kHeight});
    assets = std::make_unique<Assets>(DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data"));
    world = std::make_unique<World>();
    // renderer and pointer are plain pointers tied to this world and must not be used once
    // TearDown has reset it.
    renderer = &UiRenderer::Of(*world, *assets);
    pointer = &ScriptedPointer::Of(*world);
    // Reference units are pixels: the canvas's design size is the screen's.
    canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->referenceResolution = {kWidth, kHeight};
  }
  void TearDown() override {
    if (renderer) renderer->ReleaseGl();  // while the context is current
    world.reset();
    // Screen is static, so the size set here would otherwise carry over into later tests.
    Screen::SetSize(540, 960);
    Screen::SetSafeArea({0, 0, 540, 960});
  }

  // With a zero sizeDelta the rect fills exactly the space between its anchors: {0.5, 0} to {1, 1}
  // is columns 160 to 320 over the full height.
  GameObject* Rect(const std::string& name, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* o = world->CreateObject(name, &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->sizeDelta = {0, 0};
    return o;
  }
  /// Clears to the clear colour, runs one frame (the UI draws in its Render phase) and
  /// reads the framebuffer back.
  void Frame() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    world->Step(1.0 / 60);
    // A fatal assertion only returns from Frame itself, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(frame.Read(kWidth, kHeight), GLenum(GL_NO_ERROR));
  }
  // Compares red, green and blue but not alpha; the tolerance leaves room for rounding.
  static bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }
  Rgba At(int x, int y) const { return frame.At(x, y); }
  // The upper bounds are exclusive: Count(0, 0, 160, 160) looks at 160 * 160 pixels.
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    return frame.Count(x0, y0, x1, y1, pred);
  }

  // Must match the clear colour in Frame: 0.25 * 255 = 63.75, stored as 64.
  static constexpr Rgba kClear{0, 0, 64, 255};
  // Declared before world because members are destroyed in reverse order.
  std::unique_ptr<Assets> assets;  // outlives the world (UiRenderer::Of)
  std::unique_ptr<World> world;
  UiRenderer* renderer = nullptr;
  ScriptedPointer* pointer = nullptr;
  GameObject* canvas = nullptr;
  // Holds the pixels of the latest Frame call, so At and Count know nothing of changes made since.
  gltest::FrameReadback frame;
};

TEST_F(UiRendererGlTest, DrawsARedImageLeftAndWhiteTextRight) {
  Rect("Panel", {0, 0}, {0.5f, 1})->AddComponent<Image>()->color = Color::red();
  auto* label = Rect("Label", {0.5f, 0}, {1, 1})->AddComponent<Text>();
  label->text = "LEVEL 1";
  label->fontSize = 30;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::white();
  ASSERT_NO_FATAL_FAILURE(Frame());

  const int half = kWidth / 2;
  EXPECT_EQ(Count(0, 0, half, kHeight, [](Rgba p) { return Near(p, {255, 0, 0, 255}); }), half * kHeight)
      << "the left half is all red";
  // The text block: 30 px high (rows 65..95), about 120 px wide, centred in the right half.
  const int white = Count(half, 60, kWidth, 100, [](Rgba p) { return Near(p, {255, 255, 255, 255}, 8); });
  const int background = Count(half, 60, kWidth, 100, [](Rgba p) { return Near(p, kClear); });
  // Soft glyph edges match neither white nor the clear colour, so both counts are lower bounds
  // rather than exact numbers.
  EXPECT_GT(white, 200) << "glyph pixels";
  EXPECT_GT(background, 1000) << "between and around the glyphs";
  // Above and below the block, and beside the line, only the clear colour.
  EXPECT_EQ(Count(half, 0, kWidth, 55, [](Rgba p) { return Near(p, kClear); }), half * 55);
  // The empty bands stop 10 rows short of the block on each side: 65 - 10 = 55 and 95 + 10 = 105.
  EXPECT_EQ(Count(half, 105, kWidth, kHeight, [](Rgba p) { return Near(p, kClear); }), half * (kHeight - 105));
  EXPECT_EQ(Count(half, 60, half + 10, 100, [](Rgba p) { return Near(p, kClear); }), 10 * 40);
  EXPECT_EQ(Count(kWidth - 10, 60, kWidth, 100, [](Rgba p) { return Near(p, kClear); }), 10 * 40);

  EXPECT_EQ(renderer->lastFrame().drawCalls, 2) << "the rect, then the text";
  // Two triangles for the rect, plus two for each of the six inked glyphs of "LEVEL 1" (the space
  // has none), makes 14.
  EXPECT_EQ(renderer->lastFrame().triangles, 2 + 6 * 2);
}

TEST_F(UiRendererGlTest, BatchesGraphicsThatShareATexture) {
  // Twenty plain rects and then three labels: one draw for the rects, one for the texts.
  for (int i = 0; i < 20; ++i) {
    // Each bar is 320 / 20 = 16 pixels wide.
    GameObject* o = Rect("Bar" + std::to_string(i), {i / 20.0f, 0}, {(i + 1) / 20.0f, 0.5f});
    // Every bar gets a different colour, so the count below also shows that a change of colour
    // does not split a batch.
    o->AddComponent<Image>()->color = Color(i / 20.0f, 1, 0, 1);
  }
  for (int i = 0; i < 3; ++i) Rect("Label" + std::to_string(i), {0, 0.5f}, {1, 1})->AddComponent<Text>()->text = "A";
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_EQ(renderer->lastFrame().drawCalls, 2);
  // Draw order is kept: a rect after a text starts a new batch.
  Rect("Late", {0.9f, 0.9f}, {1, 1})->AddComponent<Image>();
  ASSERT_NO_FATAL_FAILURE(Frame());
  // Merging the late rect into the first batch would save a draw but put it underneath the labels.
  EXPECT_EQ(renderer->lastFrame().drawCalls, 3);
  EXPECT_TRUE(Near(At(315, 155), {255, 255, 255, 255})) << "the late rect is on top of the labels' area";
}

TEST_F(UiRendererGlTest, LaterGraphicsBlendOverEarlierOnes) {
  Rect("Back", {0, 0}, {1, 1})->AddComponent<Image>()->color = Color::blue();
  Rect("Veil", {0, 0}, {0.5f, 1})->AddComponent<Image>()->color = Color(1, 0, 0, 0.5f);
  auto* filled = Rect("Bar", {0.5f, 0}, {1, 1})->AddComponent<Image>();
  filled->color = Color::green();
  filled->type = ImageType::Filled;
  filled->fillMethod = FillMethod::Horizontal;
  // The bar spans columns 160 to 320, so half of it ends at 240: column 200 is filled and 280 is
  // not.
  filled->SetFillAmount(0.5f);
  ASSERT_NO_FATAL_FAILURE(Frame());
  // Red adds 0.5 * 255 and blue keeps the other half, about 128 each.
  EXPECT_TRUE(Near(At(40, 80), {128, 0, 128, 255}, 4)) << "half red over blue";
  EXPECT_TRUE(Near(At(200, 80), {0, 255, 0, 255})) << "the filled half of the bar";
  EXPECT_TRUE(Near(At(280, 80), {0, 0, 255, 255})) << "the empty half shows what is below";
}

TEST_F(UiRendererGlTest, SpritesAreSampledRightSideUpAndMissingOnesArePlain) {
  // A 2x2 sprite: bottom row red, green; top row blue, white (rows bottom to top).
  Assets::RegisterLoader<Texture>([](Assets&, const std::string& name) -> Result<std::shared_ptr<const Texture>> {
    // Any other name fails, which sends "ui/nothing" down the missing sprite path.
    if (name != "ui/quad") return LoadError{"", "", "no such texture"};
    auto t = std::make_shared<Texture>(Texture::Solid(Color::black(), 2, 2));
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(1, 0, Color::green());
    t->SetPixel(0, 1, Color::blue());
    t->SetPixel(1, 1, Color::white());
    return std::shared_ptr<const Texture>(std::move(t));
  });
  Rect("Sprite", {0, 0}, {0.5f, 1})->AddComponent<Image>()->sprite = "ui/quad";
  auto* missing = Rect("Missing", {0.5f, 0}, {1, 1})->AddComponent<Image>();
  missing->sprite = "ui/nothing";
  missing->color = Color(1, 1, 0, 1);
  std::vector<std::string> warnings;
  Log::SetStderr(false);
  // The sink captures warnings by reference, so it has to be removed before that vector goes out
  // of scope.
  const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
    if (level >= LogLevel::Warning) warnings.emplace_back(line);
  });
  // Two frames are drawn so that a warning repeated every frame would be caught.
  ASSERT_NO_FATAL_FAILURE(Frame());
  ASSERT_NO_FATAL_FAILURE(Frame());
  Log::RemoveSink(sink);
  Log::SetStderr(true);

  // Pixels just outside the texel centres (u 0.25, 0.75) towards the sprite's edges, where
  // clamped linear filtering reads only the texel itself.
  EXPECT_TRUE(Near(At(39, 39), {255, 0, 0, 255}));
  // The sprite covers 160 pixels, 80 to a texel, so texel centres lie at 40 and 120. Pixel 39 has
  // its centre at 39.5, u = 0.247, and pixel 120 at 120.5, u = 0.753.
  EXPECT_TRUE(Near(At(120, 39), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(39, 120), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(120, 120), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(At(240, 80), {255, 255, 0, 255})) << "a missing sprite draws its colour";
  ASSERT_EQ(warnings.size(), 1u) << "reported once, not every frame";
  EXPECT_NE(warnings[0].find("ui/nothing"), std::string::npos) << warnings[0];
  // Loaders are registered for all Assets, so this replaces the test sprite with a loader that
  // fails for every name.
  Assets::RegisterLoader<Texture>([](Assets&, const std::string&) -> Result<std::shared_ptr<const Texture>> {
    return LoadError{"", "", "no textures in this test"};
  });
}

TEST_F(UiRendererGlTest, APressedButtonIsDrawnDarker) {
  GameObject* o = Rect("Play", {0, 0}, {0.5f, 1});
  o->AddComponent<Image>()->color = Color::white();
  o->AddComponent<Button>();
  Rect("Other", {0.5f, 0}, {1, 1})->AddComponent<Image>()->color = Color::white();
  // Adding 0.5 before the cast rounds to the nearest byte value instead of cutting off the
  // fraction.
  const int dark = int(UiRenderer::kPressedTint * 255 + 0.5f);

  // Queued before the frame, so the same step handles the press and draws its result. (80, 80) is
  // the middle of the button, which fills columns 0 to 160.
  pointer->Press({80, 80});
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_TRUE(Near(At(80, 80), {dark, dark, dark, 255}, 2)) << "held down on it";
  EXPECT_TRUE(Near(At(240, 80), {255, 255, 255, 255})) << "other graphics keep their colour";
  pointer->Release({80, 80});
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_TRUE(Near(At(80, 80), {255, 255, 255, 255})) << "released";
}

TEST_F(UiRendererGlTest, DrawsNothingWithoutAGraphicAndSurvivesAMissingFont) {
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_EQ(renderer->lastFrame().drawCalls, 0);
  EXPECT_EQ(Count(0, 0, kWidth, kHeight, [](Rgba p) { return Near(p, kClear); }), kWidth * kHeight);

  Log::SetStderr(false);
  // The log is silenced first because a font that cannot be loaded logs a warning.
  renderer->SetFont("NoSuchFont.ttf");
  Rect("Label", {0, 0}, {1, 1})->AddComponent<Text>()->text = "LEVEL 1";
  // A quarter of the screen each way: 80 by 40 pixels from the bottom left corner.
  Rect("Box", {0, 0}, {0.25f, 0.25f})->AddComponent<Image>();
  ASSERT_NO_FATAL_FAILURE(Frame());
  Log::SetStderr(true);
  EXPECT_EQ(renderer->lastFrame().drawCalls, 1) << "the image still draws";
  EXPECT_TRUE(Near(At(10, 10), {255, 255, 255, 255}));
  // This point is outside the box but inside the label's rect, so the clear colour shows that the
  // text left nothing behind.
  EXPECT_TRUE(Near(At(200, 100), kClear));
}

}  // namespace
