/*
 * Checks the angle helpers and the easing curve against fixed values. Headings are in degrees,
 * start at +y and grow towards +x, and normalized results lie from 0 up to 360.
 */
#include <gtest/gtest.h>

#include "common/GameMaths.h"

namespace {

using namespace game::GameMaths;

TEST(GameMaths, AnglesFollowTheGameConventions) {
  struct Case {
    float got, want;
    const char* what;
  };
  // DirectDegree turns the first angle towards the second by at most the third, the shorter way
  // round: 350 towards 10 crosses zero and gives 355.
  const Case cases[] = {
      {NormalizeDegree(-30), 330, "NormalizeDegree(-30)"},
      {NormalizeDegree(725), 5, "NormalizeDegree(725)"},
      {NormalizeDegree(-720), 0, "NormalizeDegree(-720)"},
      {DirectDegree(350, 10, 5), 355, "DirectDegree(350, 10, 5)"},
      {DirectDegree(10, 350, 5), 5, "DirectDegree(10, 350, 5)"},
      {DirectDegree(10, 20, 50), 20, "DirectDegree(10, 20, 50): no overshoot"},
      {DirectDegree(0, 180, 10), 10, "DirectDegree(0, 180, 10): up across 180"},
      {DirectDegree(180, 0, 10), 170, "DirectDegree(180, 0, 10): down across 180"},
      {DirectDegree(90, 90, 10), 90, "DirectDegree equal angles"},
      {DeltaAngleNoSign(350, 10), 20, "DeltaAngleNoSign(350, 10)"},
      {Vector2ToDegree({0, 1}), 0, "heading of +y"},
      {Vector2ToDegree({1, 0}), 90, "heading of +x"},
      {Vector2ToDegree({0, -1}), 180, "heading of -y"},
      {Vector2ToDegree({-1, 0}), 270, "heading of -x"},
      {DegreeBetweenVectors({1, 1}, {1, 3}), 0, "from a point to one above it"},
  };
  // The label is printed on failure, since one loop checks all rows.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-3) << c.what;
  // The reverse of the +x row above: 90 degrees points along +x.
  EXPECT_NEAR(DegreeToVector2(90).x, 1, 1e-6);
}

TEST(GameMaths, SmoothNumberEasesFromZeroToOne) {
  EXPECT_NEAR(SmoothNumber(0), 0, 2e-7);
  EXPECT_NEAR(SmoothNumber(0.5f), 0.5f, 1e-3);
  EXPECT_NEAR(SmoothNumber(1), 1, 1e-5);
  EXPECT_LT(SmoothNumber(0.1f), 0.1f);  // slow start
}

}  // namespace
