// The real binary in a real window on a virtual X server (Xvfb, Mesa's software GL): the
// frame it captures with --screenshot, the UI layout at two aspect ratios, the quit path
// and a clean failure without GL.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace {

using testing_support::HaveXvfb;
using testing_support::ProcessResult;
using testing_support::RunSplashrushInXvfb;
using testing_support::TempDir;
namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

/// A captured frame, top row first.
struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  bool Load(const fs::path& file) {
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
  }
  Rgb At(int x, int row) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(row) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  /// Pixels in rows [row0, row1) matching pred.
  template <class Pred>
  int Count(int row0, int row1, Pred pred) const {
    int n = 0;
    for (int y = row0; y < row1; ++y)
      for (int x = 0; x < width; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  }
};

bool Near(Rgb c, Rgb want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

constexpr Rgb kStartButton{0xFF, 0xB0, 0x20};

/// One windowed run capturing frame 40 at the given window size.
struct Capture {
  ProcessResult run;
  Frame frame;
  bool loaded = false;
};

Capture CaptureFrame(const std::string& size) {
  Capture c;
  TempDir dir;
  fs::path png = dir.path() / "out.png";
  c.run = RunSplashrushInXvfb("--window " + size + " --screenshot '" + png.string() + "' --frames 40 --prefs '" +
                              dir.path().string() + "'");
  c.loaded = c.frame.Load(png);
  return c;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) FAIL() << "xvfb-run is missing: install xvfb and xauth (tools/install-deps.sh test)";
  }
};

TEST_F(RenderTest, ScreenshotIsTheWindowsFrame) {
  Capture c = CaptureFrame("540x960");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.err;
  EXPECT_NE(c.run.err.find("Screenshot of frame 40 written to"), std::string::npos) << c.run.err;
  ASSERT_TRUE(c.loaded) << c.run.err;
  EXPECT_EQ(c.frame.width, 540);
  EXPECT_EQ(c.frame.height, 960);

  std::set<int> colours;
  for (int y = 0; y < c.frame.height; y += 4)
    for (int x = 0; x < c.frame.width; x += 4) {
      Rgb p = c.frame.At(x, y);
      colours.insert(p.r << 16 | p.g << 8 | p.b);
    }
  EXPECT_GT(colours.size(), 20u) << "a blank or flat frame";

  const int h = c.frame.height;
  // The level: a grey arena across the middle rows.
  auto grey = [](Rgb p) {
    int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi - lo < 24 && hi > 70 && hi < 235;
  };
  int middle = c.frame.Count(h * 2 / 5, h * 3 / 5, grey);
  EXPECT_GT(middle, c.frame.width * (h / 5) / 5) << "no grey arena in the middle of the frame";
  // The player: a blue body in the lower middle, across the centre line.
  int blueLeft = 0, blueRight = 0;
  for (int y = h / 2; y < h * 4 / 5; ++y)
    for (int x = 0; x < c.frame.width; ++x) {
      Rgb p = c.frame.At(x, y);
      if (p.b > p.r + 60 && p.b > p.g + 30) ++(x < c.frame.width / 2 ? blueLeft : blueRight);
    }
  EXPECT_GT(blueLeft + blueRight, 5000) << "no player in the lower middle";
  EXPECT_NEAR(blueLeft, blueRight, (blueLeft + blueRight) / 4 + 1) << "the player is not centred";
  // The start screen: bright text in the top third, the start button near the bottom.
  auto bright = [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; };
  EXPECT_GT(c.frame.Count(0, h / 3, bright), 300) << "no text in the top third";
  EXPECT_GT(c.frame.Count(h * 3 / 5, h, [](Rgb p) { return Near(p, kStartButton, 40); }), 3000)
      << "no start button near the bottom";
}

/// Bounding box of the start button's colour in the lower half of the frame.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

Box StartButtonBox(const Frame& f) {
  Box b;
  for (int y = f.height / 2; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (Near(f.At(x, y), kStartButton, 40)) {
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST_F(RenderTest, StartButtonKeepsItsLayoutAtTwoAspectRatios) {
  // The canvas scales from 1080x1920 by the geometric mean of the width and height ratios
  // (matchWidthOrHeight 0.5); the button is 700x180 reference units, its centre (the pivot)
  // 320 units above the bottom edge, centred across.
  struct Case {
    std::string size;
    int width, height;
  };
  for (const Case& k : {Case{"540x960", 540, 960}, Case{"1080x1350", 1080, 1350}}) {
    SCOPED_TRACE(k.size);
    Capture c = CaptureFrame(k.size);
    ASSERT_EQ(c.run.exitCode, 0) << c.run.err;
    ASSERT_TRUE(c.loaded);
    ASSERT_EQ(c.frame.width, k.width);
    ASSERT_EQ(c.frame.height, k.height);
    double scale = std::sqrt((k.width / 1080.0) * (k.height / 1920.0));
    Box b = StartButtonBox(c.frame);
    ASSERT_GE(b.x1, 0) << "no start button";
    EXPECT_NEAR((b.x0 + b.x1) / 2.0, k.width / 2.0, k.width * 0.02);
    EXPECT_NEAR(b.width(), 700 * scale, 700 * scale * 0.04);
    EXPECT_NEAR(b.height(), 180 * scale, 180 * scale * 0.08);
    EXPECT_NEAR(k.height - (b.y0 + b.y1) / 2.0, 320 * scale, 6);
  }
}

TEST_F(RenderTest, QuittingTheWindowSavesTheAccount) {
  TempDir prefs;
  // --frames ends the run through the same quit event as closing the window.
  ProcessResult r = RunSplashrushInXvfb("--frames 20 --prefs '" + prefs.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
  std::ifstream f(prefs.path() / "prefs.json");
  ASSERT_TRUE(f.good()) << "nothing saved on quit\n" << r.err;
  nlohmann::json saved = nlohmann::json::parse(f, nullptr, false);
  ASSERT_TRUE(saved.is_object()) << "prefs.json is not JSON";
  ASSERT_TRUE(saved.contains("save")) << saved.dump();
  nlohmann::json account = nlohmann::json::parse(saved["save"].get<std::string>(), nullptr, false);
  EXPECT_EQ(account.value("level", -1), 0) << account.dump();
  // The level line of the unfinished level still comes out.
  EXPECT_NE(r.out.find("\"result\":\"none\""), std::string::npos) << r.out;
}

TEST_F(RenderTest, AutoplayWorksInAWindow) {
  TempDir prefs;
  ProcessResult r = RunSplashrushInXvfb("--autoplay --levels 1 --prefs '" + prefs.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto line = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')), nullptr, false);
  ASSERT_TRUE(line.is_object()) << r.out;
  EXPECT_EQ(line["result"], "win") << r.out;
}

// Paint shows where the grey was: the level's ground under the hero, after the autoplayer
// has shot its way through the first enemies and tapped the ground ahead. Idle, nothing
// paints, so the count is the paint's and not the enemies' clothes or the hero's.
TEST_F(RenderTest, ShotsPaintTheGreyGroundInLevelOne) {
  auto pinkOnTheGround = [](const std::string& mode) {
    TempDir dir;
    fs::path png = dir.path() / "paint.png";
    ProcessResult r = RunSplashrushInXvfb("--autoplay " + mode + " --window 540x960 --screenshot '" + png.string() +
                                          "' --frames 420 --prefs '" + dir.path().string() + "'");
    Frame frame;
    EXPECT_TRUE(frame.Load(png)) << r.err;
    // The paint's pink, never the grey ground (about 181, 184, 191) nor the red overalls.
    return frame.Count(frame.height / 2, frame.height,
                       [](Rgb p) { return p.r > 150 && p.r - p.g > 60 && p.b - p.g > 20; });
  };
  const int painted = pinkOnTheGround("tap");
  const int idle = pinkOnTheGround("idle");
  EXPECT_GT(painted, 2000);
  EXPECT_LT(idle, 200);
}

// The sun's shadows reach the ground round the hero: on the start screen of level one the
// ground beside and behind the hero holds shadow-grey pixels (the lit floor is about 181,
// 184, 191; its shadow about 120), many more than with the same sun casting none.
TEST_F(RenderTest, TheHeroStandsInItsShadow) {
  auto shadowPixels = [](bool shadows) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::copy(fs::path(testing_support::SourceDir()) / "data", data, fs::copy_options::recursive);
    if (!shadows) {
      const fs::path sun = data / "templates" / "level" / "Sun.json";
      std::string text = (std::stringstream() << std::ifstream(sun).rdbuf()).str();
      const std::string on = "\"shadows\": true";
      const size_t at = text.find(on);
      EXPECT_NE(at, std::string::npos) << "the sun no longer casts shadows by " << on;
      if (at != std::string::npos) text.replace(at, on.size(), "\"shadows\": false");
      std::ofstream(sun) << text;
    }
    fs::path png = dir.path() / "shadow.png";
    ProcessResult r = RunSplashrushInXvfb("--data '" + data.string() + "' --window 540x960 --screenshot '" +
                                          png.string() + "' --frames 20 --prefs '" + dir.path().string() + "'");
    Frame frame;
    EXPECT_TRUE(frame.Load(png)) << r.err;
    int n = 0;
    for (int y = frame.height * 60 / 100; y < frame.height * 80 / 100; ++y)
      for (int x = frame.width / 4; x < frame.width * 3 / 4; ++x) {
        const Rgb p = frame.At(x, y);
        const int lo = std::min({p.r, p.g, p.b}), hi = std::max({p.r, p.g, p.b});
        n += hi - lo < 20 && (p.r + p.g + p.b) / 3 > 80 && (p.r + p.g + p.b) / 3 < 150;
      }
    return n;
  };
  const int lit = shadowPixels(true), unlit = shadowPixels(false);
  EXPECT_GT(lit, 1500);
  EXPECT_GT(lit, 5 * unlit + 500) << "without shadows: " << unlit;
}

TEST(WindowFailure, NoGlMeansOneClearLineAndExitOne) {
  TempDir prefs;
  // SDL's dummy video driver cannot make GL windows.
  ProcessResult r = testing_support::RunCommand("SDL_VIDEODRIVER=dummy '" + testing_support::BinaryPath() + "' --frames 5 --prefs '" +
                                  prefs.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("[error] Window: no GL 3.3 core or GL ES 3.0 context"), std::string::npos) << r.err;
  size_t errors = 0;
  for (size_t at = r.err.find("[error]"); at != std::string::npos; at = r.err.find("[error]", at + 1)) ++errors;
  EXPECT_EQ(errors, 1u) << r.err;
}

}  // namespace
