/*
 * Produces a repeatable stream of 32-bit numbers and shapes it into floats, integers, points and
 * rotations. Every shape draws from the same four state words, so adding, removing or reordering
 * calls changes all later results. The static Random functions forward to the source owned by the
 * current world.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 31, since 0 would shift by the full 32 bits, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void RandomSource::Seed(uint64_t seed) {
  // An all-zero state would yield zeros forever. SplitMix64 maps different inputs to different
  // outputs, so a and b cannot both be zero.
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t RandomSource::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float RandomSource::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

int RandomSource::Range(int min, int max) {
  // Returns without drawing, so an empty range leaves the stream where it was.
  if (max <= min) return min;
  // Widening to 64 bits keeps max - min from overflowing. With min -2 and max 3 the span is 5, and
  // a draw of 0x80000000 picks 2, giving 0.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Lemire's multiply-shift: unbiased enough for game use, no modulo.
  uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(pick));
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

Vector3 RandomSource::InsideUnitSphere() {
  for (;;) {
    // Points in the cube but outside the sphere are redrawn, so the number of draws varies. Braces
    // fix the order x, y, z.
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 RandomSource::InsideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::OnUnitSphere() {
  for (;;) {
    Vector3 p = InsideUnitSphere();
    float m = p.magnitude();
    // Tiny vectors are redrawn because dividing by a length near zero would lose precision or
    // fail.
    if (m > 1e-4f) return p / m;
  }
}

Quaternion RandomSource::Rotation() {
  // Uniform over rotations (Shoemake).
  float u1 = Value(), u2 = Value() * 2.0f * Mathf::PI, u3 = Value() * 2.0f * Mathf::PI;
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  // Normalising removes the rounding error left by the float square roots and sines.
  return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}

void Random::InitState(uint64_t seed) { World::Current().random().Seed(seed); }
float Random::value() { return World::Current().random().Value(); }
int Random::Range(int min, int max) { return World::Current().random().Range(min, max); }
float Random::Range(float min, float max) { return World::Current().random().Range(min, max); }
Vector3 Random::insideUnitSphere() { return World::Current().random().InsideUnitSphere(); }
Vector2 Random::insideUnitCircle() { return World::Current().random().InsideUnitCircle(); }
Vector3 Random::onUnitSphere() { return World::Current().random().OnUnitSphere(); }
Quaternion Random::rotation() { return World::Current().random().Rotation(); }

}  // namespace engine
