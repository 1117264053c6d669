#include "packages/vcam/VirtualCameraNoise.h"

#include <cmath>
#include <cstdint>

namespace packages {

using namespace engine;

namespace {

// Frequency ratios of the three sines of a channel: far from simple fractions, so their
// sum does not visibly repeat.
constexpr double kRatios[3] = {1.0, 2.1313, 3.7417};
// Weights sum to 1: a channel stays within [-1, 1].
constexpr double kWeights[3] = {0.55, 0.3, 0.15};
constexpr double kTwoPi = 6.283185307179586;

// Integer hash (a 32-bit avalanche mix): the same phases from the same seed everywhere.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace

void VirtualCameraNoise::Advance(float deltaTime) { time_ += static_cast<double>(deltaTime) * frequencyGain; }

float VirtualCameraNoise::Channel(int channel) const {
  const double base = std::fmax(0.0, static_cast<double>(profile.frequency));
  double v = 0;
  for (int k = 0; k < 3; ++k) {
    const uint32_t h = Mix(static_cast<uint32_t>(seed) * 0x9E3779B9U + static_cast<uint32_t>(channel * 3 + k) + 1U);
    const double phase = kTwoPi * static_cast<double>(h & 0xFFFFFFU) / 16777216.0;
    // +-20% per channel, so x and y do not move in step.
    const double jitter = 0.8 + 0.4 * static_cast<double>(h >> 24) / 255.0;
    v += kWeights[k] * std::sin(kTwoPi * base * kRatios[k] * jitter * time_ + phase);
  }
  return static_cast<float>(v);
}

Vector3 VirtualCameraNoise::positionOffset() const {
  const Vector3 n{Channel(0), Channel(1), Channel(2)};
  return Vector3::Scale(profile.positionAmplitude, n) * amplitudeGain;
}

Vector3 VirtualCameraNoise::rotationOffset() const {
  const Vector3 n{Channel(3), Channel(4), Channel(5)};
  return Vector3::Scale(profile.rotationAmplitude, n) * amplitudeGain;
}

void VirtualCameraNoise::Apply(Vector3& position, Quaternion& rotation) const {
  if (amplitudeGain == 0.0f) return;
  position += rotation * positionOffset();
  rotation = (rotation * Quaternion::Euler(rotationOffset())).normalized();
}

}  // namespace packages
