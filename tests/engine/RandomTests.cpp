// The seeded random source: determinism and the range conventions game code relies on.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using namespace engine;

// Checks that a seed fixes the whole sequence of a RandomSource and that integer ranges, float
// ranges and unit shapes keep their bounds and spread. Each test uses a fixed seed, so the
// statistical limits are met or missed the same way on each run. Draw takes the source by
// reference and so advances the caller's generator, which must be seeded again to repeat a
// sequence.
std::vector<uint32_t> Draw(RandomSource& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.NextU32());
  return out;
}

TEST(RandomTest, SameSeedSameSequence) {
  RandomSource a(42), b(42), c(43);
  auto first = Draw(a, 100);
  EXPECT_EQ(first, Draw(b, 100));
  EXPECT_NE(first, Draw(c, 100));
  a.Seed(42);
  EXPECT_EQ(first, Draw(a, 100));
  EXPECT_EQ(std::set<uint32_t>(first.begin(), first.end()).size(), first.size());

  // The world's source, through the static helpers: seeded by the world, reseeded by InitState.
  std::vector<float> run[2];
  for (auto& values : run) {
    World world(7);
    for (int i = 0; i < 50; ++i) values.push_back(Random::Range(-5.0f, 5.0f) + Random::Range(0, 1000));
  }
  EXPECT_EQ(run[0], run[1]);
  World world(7);
  // One draw moves the sequence off its start, so the match below can only come from InitState
  // rewinding it.
  Random::Range(0, 10);
  Random::InitState(7);
  EXPECT_EQ(Random::Range(-5.0f, 5.0f) + Random::Range(0, 1000), run[0][0]);
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
  RandomSource r(1);
  struct Case {
    int min, max;
  };
  // Case{-2, 2} must give exactly -2, -1, 0 and 1; with at most four values, 2000 draws all but
  // rule out missing one by chance.
  for (const Case& c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}, Case{-7, -4}}) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;  // every value shows up
  }
  // An empty or reversed range gives back its lower argument.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 3), 5);
  for (int i = 0; i < 1000; ++i) {  // the widest span must not overflow
    int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(RandomTest, FloatRangeStaysInsideBothEnds) {
  RandomSource r(3);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float f = r.Range(-2.5f, 7.25f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 7.25f);
  }
  // Uniform values would put about 20 of the 20000 draws below 0.001.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, UnitShapes) {
  RandomSource r(5);
  Vector3 sum;
  int octants[8] = {};
  for (int i = 0; i < 4000; ++i) {
    Vector3 p = r.InsideUnitSphere();
    ASSERT_LE(p.sqrMagnitude(), 1.0f);
    sum += p;
    // Each sign sets one bit of the index: (0.5, -0.2, 0.1) gives 1 | 0 | 4 = 5.
    ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
    ASSERT_LE(r.InsideUnitCircle().sqrMagnitude(), 1.0f);
    ASSERT_NEAR(r.OnUnitSphere().magnitude(), 1.0f, 1e-5f);
    Quaternion q = r.Rotation();
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
  EXPECT_LT((sum / 4000.0f).magnitude(), 0.05f);
  for (int n : octants) EXPECT_GT(n, 350);  // 500 expected in each
}

}  // namespace
}  // namespace enginetest
