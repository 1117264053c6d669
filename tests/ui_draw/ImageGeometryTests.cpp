// Image geometry: simple rects, every fill method and origin (how much is covered and on
// which side the fill starts), preserveAspect, and bad values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/draw/ImageGeometry.h"

namespace {

using namespace engine;

const ScreenRect kRect{100, 50, 400, 200};  // deliberately not square

float Area(const std::vector<UiVertex>& tris) {
  float area = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const UiVertex &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

// Whether the point at (fx, fy), fractions of kRect, is inside some triangle.
bool Covers(const std::vector<UiVertex>& tris, float fx, float fy) {
  const float px = kRect.x + fx * kRect.width, py = kRect.y + fy * kRect.height;
  auto side = [](const UiVertex& a, const UiVertex& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  };
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const float d1 = side(tris[i], tris[i + 1], px, py), d2 = side(tris[i + 1], tris[i + 2], px, py),
                d3 = side(tris[i + 2], tris[i], px, py);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

std::vector<UiVertex> Fill(FillMethod method, int origin, bool clockwise, float amount,
                           const ScreenRect& rect = kRect) {
  std::vector<UiVertex> tris;
  ImageGeometry::Build(rect, {ImageType::Filled, method, origin, clockwise, amount}, tris);
  return tris;
}

const char* Name(FillMethod m) {
  static const char* names[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
  return names[static_cast<int>(m)];
}

TEST(ImageGeometry, SimpleCoversTheRectWithTheWholeSprite) {
  std::vector<UiVertex> tris;
  ImageGeometry::Build(kRect, ImageFill{}, tris);
  ASSERT_EQ(tris.size(), 6u);
  EXPECT_FLOAT_EQ(Area(tris), kRect.width * kRect.height);
  // A simple image ignores its fill amount.
  ImageGeometry::Build(kRect, {ImageType::Simple, FillMethod::Horizontal, 0, true, 0.1f}, tris);
  EXPECT_FLOAT_EQ(Area(tris), 2 * kRect.width * kRect.height);
}

TEST(ImageGeometry, EveryFillShowsNothingAtZeroAndAllAtOne) {
  const float whole = kRect.width * kRect.height;
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180,
                       FillMethod::Radial360})
    for (int origin = 0; origin < 4; ++origin)
      for (bool cw : {true, false}) {
        SCOPED_TRACE(std::string(Name(m)) + " origin " + std::to_string(origin) + (cw ? " cw" : " ccw"));
        EXPECT_TRUE(Fill(m, origin, cw, 0).empty());
        EXPECT_NEAR(Area(Fill(m, origin, cw, 1)), whole, 1e-2);
        EXPECT_NEAR(Area(Fill(m, origin, cw, 0.9999f)), whole, whole * 1e-3);
        // More fill never covers less.
        float previous = 0;
        for (int i = 1; i <= 20; ++i) {
          const float area = Area(Fill(m, origin, cw, i / 20.0f));
          EXPECT_GE(area, previous - 1e-2) << i / 20.0f;
          previous = area;
        }
      }
}

TEST(ImageGeometry, CoveredFractionMatchesTheFillAmount) {
  struct Case {
    FillMethod method;
    std::vector<float> amounts;  // where the area is exactly proportional (see ImageGeometry.h)
  };
  const Case cases[] = {
      {FillMethod::Horizontal, {0.1f, 0.3f, 0.5f, 0.77f}},
      {FillMethod::Vertical, {0.1f, 0.3f, 0.5f, 0.77f}},
      {FillMethod::Radial90, {0.5f}},
      {FillMethod::Radial180, {0.5f}},
      {FillMethod::Radial360, {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}},
  };
  const float whole = kRect.width * kRect.height;
  for (const Case& c : cases)
    for (float amount : c.amounts)
      for (int origin = 0; origin < 4; ++origin)
        for (bool cw : {true, false})
          EXPECT_NEAR(Area(Fill(c.method, origin, cw, amount)) / whole, amount, 1e-4)
              << Name(c.method) << " origin " << origin << (cw ? " cw " : " ccw ") << amount;
}

TEST(ImageGeometry, FillsStartAtTheirOriginAndTurnTheRightWay) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float inX, inY;    // a point (fractions of the rect) the fill covers
    float outX, outY;  // and one it leaves out
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f, 0.1f, 0.5f, 0.9f, 0.5f},
      {FillMethod::Horizontal, 1, true, 0.3f, 0.9f, 0.5f, 0.1f, 0.5f},
      {FillMethod::Vertical, 0, true, 0.3f, 0.5f, 0.1f, 0.5f, 0.9f},
      {FillMethod::Vertical, 1, true, 0.3f, 0.5f, 0.9f, 0.5f, 0.1f},
      // Radial90 around a corner: clockwise from the vertical edge, counter-clockwise from
      // the horizontal one.
      {FillMethod::Radial90, 0, true, 0.25f, 0.1f, 0.9f, 0.9f, 0.1f},
      {FillMethod::Radial90, 0, false, 0.25f, 0.9f, 0.1f, 0.1f, 0.9f},
      {FillMethod::Radial90, 1, true, 0.25f, 0.9f, 0.9f, 0.1f, 0.1f},
      {FillMethod::Radial90, 2, true, 0.25f, 0.9f, 0.1f, 0.1f, 0.9f},
      {FillMethod::Radial90, 2, false, 0.25f, 0.1f, 0.9f, 0.9f, 0.1f},
      {FillMethod::Radial90, 3, true, 0.25f, 0.1f, 0.1f, 0.9f, 0.9f},
      // Radial180 around an edge's centre.
      {FillMethod::Radial180, 0, true, 0.25f, 0.1f, 0.1f, 0.9f, 0.1f},
      {FillMethod::Radial180, 0, false, 0.25f, 0.9f, 0.1f, 0.1f, 0.1f},
      {FillMethod::Radial180, 1, true, 0.25f, 0.1f, 0.9f, 0.1f, 0.1f},
      {FillMethod::Radial180, 2, true, 0.25f, 0.9f, 0.9f, 0.1f, 0.9f},
      {FillMethod::Radial180, 3, true, 0.25f, 0.9f, 0.1f, 0.9f, 0.9f},
      // Radial360 from an edge, a quarter turn: the quadrant after the start.
      {FillMethod::Radial360, 0, true, 0.25f, 0.25f, 0.25f, 0.75f, 0.25f},
      {FillMethod::Radial360, 0, false, 0.25f, 0.75f, 0.25f, 0.25f, 0.25f},
      {FillMethod::Radial360, 1, true, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f},
      {FillMethod::Radial360, 2, true, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f},
      {FillMethod::Radial360, 3, true, 0.25f, 0.25f, 0.75f, 0.25f, 0.25f},
      {FillMethod::Radial360, 3, false, 0.25f, 0.25f, 0.25f, 0.25f, 0.75f},
      // Three quarters from the bottom clockwise: everything but the lower-right quadrant.
      {FillMethod::Radial360, 0, true, 0.75f, 0.75f, 0.75f, 0.75f, 0.25f},
  };
  for (const Case& c : cases) {
    const auto tris = Fill(c.method, c.origin, c.clockwise, c.amount);
    const std::string what =
        std::string(Name(c.method)) + " origin " + std::to_string(c.origin) + (c.clockwise ? " cw" : " ccw");
    EXPECT_TRUE(Covers(tris, c.inX, c.inY)) << what;
    EXPECT_FALSE(Covers(tris, c.outX, c.outY)) << what;
  }
}

TEST(ImageGeometry, UvsFollowTheRectNormalisedWhateverItsShape) {
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Radial90, FillMethod::Radial360}) {
    for (const UiVertex& v : Fill(m, 1, false, 0.4f)) {
      EXPECT_NEAR(v.u, (v.x - kRect.x) / kRect.width, 1e-5) << Name(m);
      EXPECT_NEAR(v.v, (v.y - kRect.y) / kRect.height, 1e-5) << Name(m);
      EXPECT_GE(v.u, 0);
      EXPECT_LE(v.u, 1);
    }
  }
}

TEST(ImageGeometry, PreserveAspectFitsTheSpriteCentred) {
  struct Case {
    ScreenRect rect;
    bool preserve;
    float spriteW, spriteH;
    ScreenRect expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 100}, true, 200, 100, {0, 25, 100, 50}},   // wide sprite: bars above and below
      {{0, 0, 100, 100}, true, 50, 100, {25, 0, 50, 100}},    // tall sprite: bars left and right
      {{10, 20, 300, 150}, true, 64, 32, {10, 20, 300, 150}}, // same aspect: the rect itself
      {{0, 0, 100, 100}, false, 200, 100, {0, 0, 100, 100}},  // off
      {{0, 0, 100, 100}, true, 0, 0, {0, 0, 100, 100}},       // no sprite
  };
  for (const Case& c : cases) {
    const ScreenRect r = ImageGeometry::FitRect(c.rect, c.preserve, c.spriteW, c.spriteH);
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.width, c.expected.width);
    EXPECT_FLOAT_EQ(r.height, c.expected.height);
  }
  // An Image fills within the fitted rect: half of a 100x50 sprite area.
  Image image;
  image.preserveAspect = true;
  image.type = ImageType::Filled;
  image.fillMethod = FillMethod::Horizontal;
  image.SetFillAmount(0.5f);
  std::vector<UiVertex> tris;
  ImageGeometry::Build(image, {0, 0, 100, 100}, 200, 100, tris);
  EXPECT_FLOAT_EQ(Area(tris), 2500);
  for (const UiVertex& v : tris) {
    EXPECT_GE(v.y, 25);
    EXPECT_LE(v.y, 75);
    EXPECT_LE(v.x, 50);
  }
}

TEST(ImageGeometry, BadValuesGiveSafeGeometry) {
  // An origin out of range reads as the first one.
  Image image;
  image.type = ImageType::Filled;
  image.fillMethod = FillMethod::Horizontal;
  image.fillOrigin = 7;
  image.SetFillAmount(0.3f);
  std::vector<UiVertex> tris;
  ImageGeometry::Build(image, kRect, 0, 0, tris);
  EXPECT_TRUE(Covers(tris, 0.1f, 0.5f));
  EXPECT_FALSE(Covers(tris, 0.9f, 0.5f));
  EXPECT_TRUE(Covers(Fill(FillMethod::Radial360, -3, true, 0.25f), 0.25f, 0.25f)) << "origin -3 is bottom";
  // Out-of-range or NaN amounts, empty and negative rects.
  EXPECT_TRUE(Fill(FillMethod::Radial360, 0, true, std::nanf("")).empty());
  EXPECT_TRUE(Fill(FillMethod::Radial360, 0, true, -1).empty());
  EXPECT_NEAR(Area(Fill(FillMethod::Radial90, 0, true, 5)), kRect.width * kRect.height, 1e-2);
  EXPECT_TRUE(Fill(FillMethod::Radial360, 0, true, 0.5f, {0, 0, 0, 100}).empty());
  EXPECT_TRUE(Fill(FillMethod::Horizontal, 0, true, 0.5f, {0, 0, 100, -5}).empty());
}

}  // namespace

namespace {

// Area weighted by each vertex's alpha (the soft edge counts about half), so it matches the
// ideal rounded shape's area.
float CoveredArea(const std::vector<engine::UiVertex>& tris) {
  float area = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const engine::UiVertex &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2 * (a.alpha + b.alpha + c.alpha) / 3;
  }
  return area;
}

}  // namespace

TEST(ImageGeometry, RoundedRectsCutTheirCornersKeepTheirAreaAndClampTheRadius) {
  constexpr float kPi = 3.14159265f;
  struct Case {
    float radius, expectedRadius;
  };
  // The shorter side is 200: a radius past half of it makes a pill.
  for (const Case c : {Case{0, 0}, Case{30, 30}, Case{100, 100}, Case{500, 100}}) {
    SCOPED_TRACE(c.radius);
    std::vector<UiVertex> tris;
    ImageGeometry::BuildRounded(kRect, kRect, c.radius, 2, tris);
    const float r = c.expectedRadius;
    EXPECT_NEAR(CoveredArea(tris), kRect.width * kRect.height - (4 - kPi) * r * r, 0.01f * kRect.width * kRect.height);
    EXPECT_TRUE(Covers(tris, 0.5f, 0.5f));
    EXPECT_EQ(Covers(tris, 0.01f, 0.01f), r < 10) << "a rounded corner is cut off";
    for (const UiVertex& v : tris) {
      EXPECT_TRUE(v.x >= kRect.x - 1.01f && v.x <= kRect.x + kRect.width + 1.01f);  // half the feather out
      EXPECT_NEAR(v.u, (v.x - kRect.x) / kRect.width, 1e-4f);
    }
  }
}

TEST(ImageGeometry, ARoundedBarRoundsItsFilledPartAndARadialFillStaysSquare) {
  Image image;
  image.cornerRadius = 20;
  image.type = ImageType::Filled;
  image.fillMethod = FillMethod::Horizontal;
  image.SetFillAmount(0.5f);
  std::vector<UiVertex> tris;
  ImageGeometry::Build(image, kRect, 0, 0, tris, 2);  // 2 pixels per unit: a 40 pixel radius
  EXPECT_TRUE(Covers(tris, 0.25f, 0.5f));
  EXPECT_FALSE(Covers(tris, 0.75f, 0.5f));
  EXPECT_FALSE(Covers(tris, 0.49f, 0.02f)) << "the filled end is rounded";
  float maxU = 0;
  for (const UiVertex& v : tris) maxU = std::max(maxU, v.u);
  EXPECT_NEAR(maxU, 0.5f, 0.01f) << "UVs stay those of the whole image: the sprite is cut, not squeezed";

  image.fillMethod = FillMethod::Radial360;
  image.SetFillAmount(0.5f);
  tris.clear();
  ImageGeometry::Build(image, kRect, 0, 0, tris, 2);
  EXPECT_FLOAT_EQ(Area(tris), kRect.width * kRect.height / 2);
  EXPECT_TRUE(Covers(tris, 0.01f, 0.99f) || Covers(tris, 0.99f, 0.01f) || Covers(tris, 0.01f, 0.01f))
      << "square corners";
}
