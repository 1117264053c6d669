// ShadowView: the light's box follows the focus in whole texels (no crawling shadow edges),
// and which casters it keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ShadowView.h"

namespace {

using namespace engine;

constexpr float kSize = 40.0f;
constexpr int kResolution = 1000;  // 4 cm texels
// Slanted on all three axes and not of unit length, so Fit has to normalise it and the light's
// axes match none of the world's.
const Vector3 kLight{0.3f, -1.0f, 0.5f};

TEST(ShadowViewTest, TheBoxMovesInWholeTexelsAcrossTheLight) {
  const ShadowView at = ShadowView::Fit({1.0f, 0.0f, 2.0f}, kLight, kSize, kResolution);
  EXPECT_FLOAT_EQ(at.texelSize(), kSize / kResolution);
  // In 4 cm texels these steps are 0.025, 0.325, 5 and 92.5 along x: below one texel, whole and
  // fractional.
  for (float step : {0.001f, 0.013f, 0.2f, 3.7f}) {
    SCOPED_TRACE(step);
    const ShadowView moved = ShadowView::Fit({1.0f + step, 0.0f, 2.0f - step}, kLight, kSize, kResolution);
    const Vector3 a = at.lightSpaceCentre(), b = moved.lightSpaceCentre();
    // Both the centres and their differences must be whole texels. Depth, z, is left out because
    // it is not snapped.
    for (float across : {b.x, b.y, b.x - a.x, b.y - a.y}) {
      const float texels = across / at.texelSize();
      EXPECT_NEAR(texels, std::round(texels), 1e-2f);
    }
  }
  // A world point keeps its place on the map's texel grid while the focus moves.
  const Vector3 p{3.0f, 0.5f, -4.0f};
  // The focus moves 0.37 and 0.11, or 9.25 and 2.75 texels, so an unsnapped box would show up as a
  // fraction below.
  const ShadowView moved = ShadowView::Fit({1.37f, 0.0f, 2.11f}, kLight, kSize, kResolution);
  const float texels = (moved.worldToTexture().MultiplyPoint3x4(p).x - at.worldToTexture().MultiplyPoint3x4(p).x) *
                       static_cast<float>(kResolution);
  EXPECT_NEAR(texels, std::round(texels), 1e-2f);
}

TEST(ShadowViewTest, TheFocusIsTheMapsCentreAndTheLightsSideIsNearer) {
  const Vector3 focus{5, 1, 8};
  const ShadowView v = ShadowView::Fit(focus, kLight, kSize, kResolution);
  const Vector3 centre = v.worldToTexture().MultiplyPoint3x4(focus);
  // Snapping may shift the centre across the light, so one texel is allowed; depth gets a much
  // tighter limit.
  EXPECT_NEAR(centre.x, 0.5f, 1.0f / kResolution);
  EXPECT_NEAR(centre.y, 0.5f, 1.0f / kResolution);
  EXPECT_NEAR(centre.z, 0.5f, 1e-5f);
  // kLight points away from the light, so subtracting it moves the point 10 units towards the
  // light, where depth is smaller.
  const Vector3 towardsLight = v.worldToTexture().MultiplyPoint3x4(focus - kLight.normalized() * 10.0f);
  EXPECT_LT(towardsLight.z, centre.z);
}

TEST(ShadowViewTest, KeepsCastersThatCanShadeTheBox) {
  const ShadowView v = ShadowView::Fit({0, 0, 0}, {0, -1, 0}, kSize, kResolution);  // straight down
  const Bounds unitBox{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  struct Case {
    const char* what;
    Vector3 at;
    bool kept;
  };
  // The box reaches 20 to each side and the unit box 0.5: at 20.3 its near side is at 19.8,
  // inside; at 25 it is at 24.5, outside.
  const Case cases[] = {
      {"at the focus", {0, 0, 0}, true},
      {"high above it: flattened onto the near face, still casting", {0, 500, 0}, true},
      {"overlapping the edge", {20.3f, 0, 0}, true},
      {"beside the box", {25, 0, 0}, false},
      {"beside it along z", {0, 0, -21}, false},
      {"below the box's far end", {0, -ShadowView::kDepthReach - 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(v.Overlaps(unitBox, Matrix4x4::TRS(c.at, Quaternion::identity(), Vector3::one())), c.kept);
  }
  // A long beam from far outside reaching into the box is kept.
  EXPECT_TRUE(v.Overlaps(unitBox, Matrix4x4::TRS({30, 0, 0}, Quaternion::identity(), {30, 1, 1})));
}

}  // namespace
