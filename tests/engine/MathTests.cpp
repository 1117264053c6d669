// Quaternion, matrix and scalar helpers: conventions and the edge cases game code leans on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MathAsserts.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"

namespace enginetest {
namespace {

using namespace engine;

// Pitch, yaw and roll in degrees. Besides plain angles, the set has pitches at and just short of
// the poles (90, -90, 270, 89.9), a pitch past the pole (120), and angles outside one turn (400,
// -720).
const Vector3 kEulers[] = {
    {0, 0, 0},     {10, 20, 30},  {-10, -20, -30}, {45, 180, 0},   {89.9f, 30, 40}, {90, 30, 0},
    {-90, 45, 0},  {270, 10, 20}, {120, 0, 0},     {0, 400, -720}, {179, 359, 181}, {30, 0, 90},
};

// Compares rotations, not triples, because several triples name one turn: (120, 0, 0) is also (60,
// 180, 180).
TEST(QuaternionTest, EulerAnglesRoundTrip) {
  for (Vector3 e : kEulers) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f) << e;
      EXPECT_LT(back[i], 360.0f) << e;
    }
    // Near a pitch of 90 degrees the yaw and roll fold together; float rounding there
    // costs a few hundredths of a degree.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.1f)) << e << " came back as " << back;
  }
  // Angles that need no folding come back as given.
  EXPECT_TRUE(Near(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f));
  // Negative angles come back one turn higher, -10 as 350, to stay within [0, 360).
  EXPECT_TRUE(Near(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-3f));
}

TEST(QuaternionTest, EulerIsYawOfPitchOfRoll) {
  Quaternion q = Quaternion::Euler(20, 30, 40);
  // The rightmost factor acts first: roll about forward, then pitch about right, then yaw about
  // up. Quaternion products don't commute, so another order is another rotation.
  Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) * Quaternion::AngleAxis(20, Vector3::right()) *
                        Quaternion::AngleAxis(40, Vector3::forward());
  EXPECT_TRUE(SameRotation(q, composed));
  // These two lines pin the signs: positive yaw turns forward to the right, negative pitch tips it
  // upwards.
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
  EXPECT_TRUE(Near(Quaternion::Euler(-90, 0, 0) * Vector3::forward(), Vector3::up()));
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUp) {
  struct Case {
    Vector3 forward, up;
  };
  // Includes inputs that aren't unit length, an up hint slanted against forward, and hints that
  // give no direction: parallel to forward, opposite to it, or zero. Even then the result must be
  // a unit quaternion facing forward.
  for (const Case& c : {Case{{0, 0, 1}, {0, 1, 0}}, Case{{1, 0, 0}, {0, 1, 0}}, Case{{0, 0, -5}, {0, 1, 0}},
                        Case{{1, 2, 3}, {0, 1, 0}}, Case{{1, 0, 1}, {0, 0, 1}}, Case{{0, 1, 0}, {0, 1, 0}},
                        Case{{0, -3, 0}, {0, 1, 0}}, Case{{2, 0, 0}, {0, 10, 0}}, Case{{0, 0, 1}, {0, 0, 0}}}) {
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized())) << c.forward;
    Vector3 up = q * Vector3::up();
    // The up hint can only be met in the plane across forward. Forward (1, 0, 1) with up (0, 0, 1)
    // leaves (-0.5, 0, 0.5), normalized to about (-0.71, 0, 0.71). A parallel or zero hint leaves
    // nothing, so the roll goes unchecked.
    Vector3 wantedUp = Vector3::ProjectOnPlane(c.up, c.forward).normalized();
    if (wantedUp.sqrMagnitude() > 0) {
      EXPECT_TRUE(Near(up, wantedUp)) << c.forward;
    }
  }
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0)));
}

TEST(QuaternionTest, SlerpEndsMiddleAndShortestPath) {
  Quaternion a = Quaternion::Euler(0, 0, 0);
  Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1), a));  // clamped
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2), b));
  // Unclamped, t = 2 carries on at the same rate: twice the 90 degree turn.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0)));
  // b written as -b is the same turn: still the 45 degree midpoint, not the long way round.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, a, 0.3f), a));  // nearly equal: no division by ~0
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
}

TEST(QuaternionTest, AnglesFromToAndRotateTowards) {
  Quaternion a = Quaternion::Euler(0, 10, 0);
  Quaternion b = Quaternion::Euler(0, 100, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, a), 0.0f, 1e-3f);
  // The step is in degrees: 10 plus 30 gives 40. A step longer than the 90 degrees between them
  // stops on b.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 40, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 500), b));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(b) * b, Quaternion::identity()));

  struct Case {
    Vector3 from, to;
  };
  // Opposite vectors have no single turn between them, as any axis across them will do. So the
  // loop checks where from lands, not which rotation was chosen.
  for (const Case& c : {Case{{1, 0, 0}, {0, 1, 0}}, Case{{0, 0, 1}, {0, 0, 1}}, Case{{0, 0, 1}, {0, 0, -1}},
                        Case{{1, 0, 0}, {-1, 0, 0}}, Case{{1, 2, 3}, {-3, 0.5f, 2}}}) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
  }
}

TEST(MatrixTest, TrsInverseAndPointTransforms) {
  Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(30, 60, 90), {2, 0.5f, 3});
  Matrix4x4 product = m * m.inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
  Vector3 p{0.5f, 4, -1};
  EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
  EXPECT_TRUE(Near(m.MultiplyPoint3x4({0, 0, 0}), {1, -2, 3}));
  // Directions are scaled and rotated but not translated: z grows to 3 before the turn.
  EXPECT_TRUE(Near(m.MultiplyVector({0, 0, 1}), Quaternion::Euler(30, 60, 90) * Vector3{0, 0, 3}));
  // With w = 1 the full product picks up the translation, so it must agree with MultiplyPoint3x4.
  Vector4 h = m * Vector4{p.x, p.y, p.z, 1};
  EXPECT_TRUE(Near({h.x, h.y, h.z}, m.MultiplyPoint3x4(p)));
  // A singular matrix gives the identity instead of infinities.
  Matrix4x4 flat = Matrix4x4::TRS({}, Quaternion::identity(), {1, 0, 1});
  EXPECT_EQ(flat.inverse().m, Matrix4x4::identity().m);
}

struct AngleCase {
  float current, target, delta;
};

TEST(MathfTest, DeltaAngleIsTheShortestSignedTurn) {
  // Results lie in (-180, 180]: a half turn is +180 whichever way it is written, and 181 becomes
  // -179. The last case keeps a tiny negative turn from coming back as nearly 360.
  for (const AngleCase& c : {AngleCase{0, 90, 90}, AngleCase{0, 270, -90}, AngleCase{350, 10, 20},
                             AngleCase{10, 350, -20}, AngleCase{0, 180, 180}, AngleCase{0, -180, 180},
                             AngleCase{720, 0, 0}, AngleCase{-45, 45, 90}, AngleCase{1080, 1090, 10},
                             AngleCase{0, 181, -179}, AngleCase{0, -0.0001f, -0.0001f}}) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-3f) << c.current << " -> " << c.target;
  }
  // The result is not wrapped: 350 plus half of the 20 degree turn is 360, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-3f);
  EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
  // A step that reaches the target returns the target as given, 10 rather than 370.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

TEST(MathfTest, RepeatWrapsIntoTheHalfOpenRange) {
  struct Case {
    float t, length, expected;
  };
  // Negative t wraps upwards, unlike fmod: -1 in 3 is 2, not -1. A whole multiple of length gives
  // 0, never length.
  for (const Case& c : {Case{5, 3, 2}, Case{-1, 3, 2}, Case{3, 3, 0}, Case{0, 3, 0}, Case{-3, 3, 0},
                        Case{7.5f, 2.5f, 0}, Case{-0.5f, 360, 359.5f}}) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.expected, 1e-4f) << c.t << " in " << c.length;
  }
  // Slightly below zero rounds to exactly length in float arithmetic: still inside [0, length).
  for (float t : {-1e-6f, -1e-7f, -1e-10f, -1e-30f}) {
    float r = Mathf::Repeat(t, 360.0f);
    EXPECT_GE(r, 0.0f) << t;
    EXPECT_LT(r, 360.0f) << t;
  }
  // Past length the value runs back down: 3.5 with length 2 gives 4 - 3.5 = 0.5.
  EXPECT_NEAR(Mathf::PingPong(3.5f, 2), 0.5f, 1e-5f);
  EXPECT_NEAR(Mathf::PingPong(1.5f, 2), 1.5f, 1e-5f);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  // A negative maxDelta moves away from the target: 0 towards 1 by -1 gives -1.
  for (const Case& c : {Case{0, 10, 3, 3}, Case{0, 10, 30, 10}, Case{10, 0, 3, 7}, Case{5, 5, 1, 5}, Case{0, 10, 0, 0},
                        Case{0, 1, -1, -1}, Case{-2, -3, 0.5f, -2.5f}}) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDelta;
  }
  // The distance is 5, so a step of 1 covers a fifth of each component.
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}));
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10), {3, 4, 0}));
  // No distance and no step: a division by the length here would give NaN.
  EXPECT_TRUE(Near(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0), {1, 1, 1}));
}

TEST(MathfTest, ScalarConventions) {
  EXPECT_EQ(Mathf::Sign(0), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
  // An empty range has no fraction to return, so the result is 0 instead of a division by zero.
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
  EXPECT_EQ(Mathf::InverseLerp(0, 10, 15), 1.0f);
  EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // to even, like the engine this game was written for
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  float velocity = 0;
  float x = 0;
  // SmoothDamp keeps its speed in velocity between calls, so one variable must serve the whole
  // loop. 600 steps of 1/60 make 10 seconds, over 30 smoothing times, enough to settle.
  for (int i = 0; i < 600; ++i) x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 1.0f / 60.0f);
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  EXPECT_LE(x, 10.0f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
  EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 1, 0}), 0.0f);
  // The sign follows the axis given last: about up, forward to right is positive, and swapping the
  // vectors flips it.
  EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
}

}  // namespace
}  // namespace enginetest
