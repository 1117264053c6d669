// The shipped game UI's screen paint drawn by the real UI renderer (SDL's offscreen GL on
// Mesa): explosions' splashes land near the screen's edges, keep the middle clear, stay
// under the HUD and are gone five seconds later, on phones of two sizes and in landscape.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/EngineTestWorld.h"
#include "engine/core/Screen.h"
#include "engine/data/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/draw/UiRenderer.h"
#include "game/GameTestWorld.h"
#include "game/ShippedData.h"
#include "support/FrameReadback.h"
#include "support/GlTestContext.h"
#include "ui/UIController.h"
#include "ui/UIScreenEffectPaint.h"
#include "ui/UIScreenEffects.h"
#include "ui/UIScreens.h"

namespace {

using namespace game;
using engine::GameObject;

// The test window is as large as the largest screen drawn; smaller screens use its corner.
constexpr int kWindowWidth = 1080, kWindowHeight = 1920;

using engine::gltest::Rgba;

constexpr engine::Color kClear{0, 0, 0.25f, 1};
/// Tints for the second overlay on, one each, far from the default pink and from each other.
const engine::Color kTints[] = {{0.2f, 0.9f, 0.3f, 1}, {0.1f, 0.6f, 1, 1},    {1, 0.9f, 0.1f, 1},
                                {0.6f, 0.2f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1}};

/// A pixel of an image in tint at the alpha the splashes settle at (0.9 to 0.93) over the
/// clear colour; antialiased edges and overlaps do not count.
bool SettledPaint(Rgba p, engine::Color tint) {
  constexpr float kAlpha = 0.915f;
  auto near = [](int got, float tintChannel, float clearChannel) {
    return std::abs(got - (kAlpha * tintChannel + (1 - kAlpha) * clearChannel) * 255) <= 12;
  };
  return near(p.r, tint.r, kClear.r) && near(p.g, tint.g, kClear.g) && near(p.b, tint.b, kClear.b);
}

class ScreenSplashRenderTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto& gl = engine::gltest::GlTestContext::Get(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(gl.ok()) << gl.error();
    assets_ = std::make_unique<engine::Assets>(engine::DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data"));
    renderer_ = &engine::UiRenderer::Of(world(), *assets_);
    data_ = std::make_unique<game_testing::ShippedData>(world());
  }
  void TearDown() override {
    if (renderer_) renderer_->ReleaseGl();  // while the context is current
    data_.reset();
    GameTest::TearDown();
    SetScreen(540, 960);
  }

  static void SetScreen(int width, int height) {
    engine::Screen::SetSize(width, height);
    engine::Screen::SetSafeArea({0, 0, float(width), float(height)});
  }
  /// Clears, steps the world (the UI draws in its Render phase), n times.
  void DrawFrames(int n) {
    for (int i = 0; i < n; ++i) {
      glViewport(0, 0, engine::Screen::width(), engine::Screen::height());
      glClearColor(kClear.r, kClear.g, kClear.b, kClear.a);
      glClear(GL_COLOR_BUFFER_BIT);
      world().Step(kFrame);
    }
  }
  void ReadFrame() {
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    ASSERT_EQ(frame_.Read(width_, height_), GLenum(GL_NO_ERROR));
  }
  /// Pixels of the box [x0, x1) × [y0, y1) whose colour differs from that in before.
  int ChangedSince(const engine::gltest::FrameReadback& before, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgba now = frame_.At(x, y), then = before.At(x, y);
        n += now.r != then.r || now.g != then.g || now.b != then.b ? 1 : 0;
      }
    return n;
  }
  int ChangedSince(const engine::gltest::FrameReadback& before) const {
    return ChangedSince(before, 0, 0, width_, height_);
  }

  /// The shipped game UI on its game screen, its overlays asleep-then-hidden after a frame.
  UIController& LoadGameUi() {
    GameObject* uiTemplate = data_->Template("ui/GameUI");
    EXPECT_NE(uiTemplate, nullptr);
    auto* controller = world().Instantiate(*uiTemplate)->GetComponent<UIController>();
    DrawFrames(1);
    controller->ShowScreen(UIScreenType::Game);
    return *controller;
  }

  enginetest::LogCapture logs_;  // before the world's contents: sees every load problem
  std::unique_ptr<engine::Assets> assets_;  // outlives the world (UiRenderer::Of)
  engine::UiRenderer* renderer_ = nullptr;
  std::unique_ptr<game_testing::ShippedData> data_;
  int width_ = 0, height_ = 0;
  engine::gltest::FrameReadback frame_;
};

TEST_F(ScreenSplashRenderTest, SplashesLandAtTheEdgesUnderTheHudAndAreGoneFiveSecondsLater) {
  UIController& controller = LoadGameUi();
  UIScreenEffects* effects = UIScreenEffects::Instance();
  ASSERT_NE(effects, nullptr);
  const size_t overlays = effects->paintEffects.size();
  ASSERT_GE(overlays, 4u);
  ASSERT_LE(overlays, std::size(kTints) + 1);
  std::vector<engine::Color> tints{effects->effectPaintDefault};
  tints.insert(tints.end(), std::begin(kTints), std::end(kTints));
  auto* restart = controller.screenGame->buttonRestart->GetComponent<engine::Image>();

  struct Size {
    int width, height;
  };
  for (Size size : {Size{540, 960}, Size{1080, 1920}, Size{960, 540}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    SetScreen(size.width, size.height);
    const int area = size.width * size.height;
    DrawFrames(1);
    ASSERT_NO_FATAL_FAILURE(ReadFrame());
    const engine::gltest::FrameReadback hudOnly = frame_;

    // One blast per overlay, each after the first in a tint of its own, so every overlay's
    // paint can be told apart.
    effects->ShowPaintEffect();
    for (size_t k = 1; k < overlays; ++k) effects->ShowPaintEffect(tints[k]);
    DrawFrames(12);  // popped in and settled
    ASSERT_NO_FATAL_FAILURE(ReadFrame());
    for (size_t k = 0; k < overlays; ++k) {
      const int painted = frame_.Count(0, 0, width_, height_, [&](Rgba p) { return SettledPaint(p, tints[k]); });
      EXPECT_GT(painted, area / 100) << "splash " << k << " shows too little paint";
    }
    EXPECT_EQ(ChangedSince(hudOnly, width_ * 35 / 100, height_ * 35 / 100, width_ * 65 / 100, height_ * 65 / 100), 0)
        << "paint in the middle, 35 % to 65 % across and up";
    const int changed = ChangedSince(hudOnly);
    EXPECT_GT(changed, area / 8) << "the splashes together cover too little to read";
    EXPECT_LT(changed, area / 2) << "the splashes together hide the game";
    // The HUD draws over the paint: the restart button looks as it did (inside its rounded
    // corners, where the paint may show).
    engine::ScreenRect button = restart->screenRect();
    const float corner = restart->cornerRadius * restart->canvasScale();
    button = {button.x + corner, button.y + corner, button.width - 2 * corner, button.height - 2 * corner};
    EXPECT_EQ(ChangedSince(hudOnly, int(button.x), int(button.y), int(button.x + button.width),
                           int(button.y + button.height)),
              0)
        << "paint over the restart button";

    DrawFrames(5 * 60);  // five seconds after the blasts
    ASSERT_NO_FATAL_FAILURE(ReadFrame());
    EXPECT_EQ(ChangedSince(hudOnly), 0) << "paint left on screen";
    for (const auto& overlay : effects->paintEffects) EXPECT_FALSE(overlay->gameObject().activeSelf());
  }
  EXPECT_TRUE(logs_.lines.empty()) << logs_.lines.front();
}

}  // namespace
