// Internal to engine_audio: the per-sample building blocks of SoundSynth, kept cheap. A
// clip runs them tens of thousands of times per layer, so nothing here calls pow or tan
// per sample: exponential glides advance by one multiply, and slow-moving values (filter
// coefficients, vibrato) are computed exactly every kControlSamples samples and
// interpolated in between, which the ear cannot tell from per-sample updates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"

namespace engine::synth {

inline constexpr double kRate = AudioClip::kSampleRate;
/// Samples between exact evaluations of a ControlRate value: a third of a millisecond.
inline constexpr int kControlSamples = 16;

/// start * (end / start) ^ (i / steps) for i = 0, 1, 2, ... one multiply per step; start
/// and end > 0, steps > 0.
class ExpSweep {
 public:
  ExpSweep(double start, double end, double steps) : value_(start), ratio_(std::pow(end / start, 1.0 / steps)) {}
  /// The value at the current step, then moves to the next.
  double Next() {
    const double v = value_;
    value_ *= ratio_;
    return v;
  }

 private:
  double value_;
  double ratio_;
};

/// exact(i) for i = 0, 1, 2, ..., a positive value: exact at every kControlSamples-th
/// sample, an even ratio from sample to sample in between (a straight line in octaves, so an
/// exponential sweep stays exact). For values that change little within a millisecond.
template <class Exact>
class ControlRate {
 public:
  explicit ControlRate(Exact exact) : exact_(exact), to_(exact_(0)) {}
  double Next() {
    if (left_ == 0) {
      next_ += kControlSamples;
      const double from = to_;
      to_ = exact_(next_);
      value_ = from;
      ratio_ = std::pow(to_ / from, 1.0 / kControlSamples);
      left_ = kControlSamples;
    }
    const double v = value_;
    value_ *= ratio_;
    --left_;
    return v;
  }

 private:
  Exact exact_;
  size_t next_ = 0;  // the sample that to_ belongs to
  double to_;
  double value_ = 0, ratio_ = 1;
  int left_ = 0;
};

/// The filter's prewarped gain for a cutoff in Hz (clamped to 10 Hz .. 0.45 of the rate,
/// where the filter stays well-behaved).
inline double FilterGain(double cutoffHz) {
  return std::tan(std::numbers::pi * std::clamp(cutoffHz, 10.0, 0.45 * kRate) / kRate);
}

/// Topology-preserving state-variable filter: stays stable while its cutoff sweeps fast,
/// which the textbook Chamberlin form does not near a quarter of the sample rate.
class SweptFilter {
 public:
  SweptFilter(FilterType type, float resonance) : type_(type), k_(2.0 - 2.0 * resonance) {}
  /// One sample through the filter at gain g (FilterGain of the cutoff).
  double Process(double x, double g) {
    double a1 = 1.0 / (1.0 + g * (g + k_));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (type_) {
      case FilterType::Lowpass: return v2;
      case FilterType::Highpass: return x - k_ * v1 - v2;
      case FilterType::Bandpass: return k_ * v1;  // unit gain at the centre
    }
    return v2;
  }

 private:
  FilterType type_;
  double k_;
  double ic1_ = 0, ic2_ = 0;
};

}  // namespace engine::synth
