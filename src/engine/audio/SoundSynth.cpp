/*
 * Checks sound parameters and renders them to samples. Each layer is added into one shared buffer
 * of doubles: glide and vibrato set the pitch, the pitch advances a phase from 0 to 1, the phase
 * gives the wave's value, and filter, envelope and volume shape it. The sum is then scaled down if
 * too loud and converted to float. Rendering relies on parameters that pass the range check.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthParts.h"

namespace engine {

std::span<const EnumEntry<Waveform>> EnumValueNames(Waveform) {
  static constexpr EnumEntry<Waveform> entries[] = {{"sine", Waveform::Sine},
                                                    {"square", Waveform::Square},
                                                    {"saw", Waveform::Saw},
                                                    {"triangle", Waveform::Triangle},
                                                    {"noise", Waveform::Noise}};
  return entries;
}

std::span<const EnumEntry<Glide>> EnumValueNames(Glide) {
  static constexpr EnumEntry<Glide> entries[] = {{"exp", Glide::Exp}, {"linear", Glide::Linear}};
  return entries;
}

std::span<const EnumEntry<FilterType>> EnumValueNames(FilterType) {
  static constexpr EnumEntry<FilterType> entries[] = {
      {"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}};
  return entries;
}

namespace {

using synth::kRate;
constexpr float kMaxFrequency = 20000;  // Hz; above it nothing is heard and the filter misbehaves
constexpr float kMaxSeconds = 10;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Written out rather than std::uniform_real_distribution, whose output differs between
// standard libraries: a clip must sound the same on every build.
class NoiseSource {
 public:
  explicit NoiseSource(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  /// Uniform in [-1, 1).
  float Next() {
    state_ += 0x9E3779B97F4A7C15ull;  // splitmix64
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-53 * 2.0 - 1.0);
  }

 private:
  uint64_t state_;
};

/// Residual that removes the step of a naive saw/square edge at phase 0 (polyBLEP).
double PolyBlep(double t, double dt) {
  // t is the phase and dt its step per sample. The value climbs from 0 to 1 just before the edge
  // and from -1 to 0 just after it. With dt 0.1, phase 0.95 gives 0.25 and 0.05 gives -0.25, so a
  // saw reads 0.65 and -0.65 there instead of 0.9 and -0.9.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Lerp(double a, double b, double u) { return a + (b - a) * u; }
// Even in octaves: halfway from 4000 to 1000 is 2000.
double ExpLerp(double a, double b, double u) { return a * std::pow(b / a, u); }

double Envelope(const SynthLayer& l, double t, double length) {
  double level;
  if (t < l.attack) {
    level = t / l.attack;
  } else if (t < l.attack + l.decay) {
    double u = 1.0 - (t - l.attack) / l.decay;
    level = l.sustain + (1.0 - l.sustain) * u * u;
  } else {
    level = l.sustain;
  }
  double left = length - t;
  if (left < l.release) {
    double u = std::max(0.0, left / l.release);
    level *= u * u;
  }
  return level;
}

/// The layer's frequency at each sample before vibrato: its glide.
class PitchGlide {
 public:
  // Falls back to a straight line when either end is 0, where a ratio has no meaning; sweep_ then
  // gets plain ones. exp_ must stay declared before sweep_, whose initialiser reads it.
  PitchGlide(const SynthLayer& l, double samples)
      : exp_(l.curve == Glide::Exp && l.freq.start > 0 && l.freq.end > 0),
        sweep_(exp_ ? l.freq.start : 1, exp_ ? l.freq.end : 1, std::max(samples, 1.0)),
        start_(l.freq.start), perSample_(samples > 0 ? (l.freq.end - l.freq.start) / samples : 0) {}
  double Next() { return exp_ ? sweep_.Next() : start_ + perSample_ * static_cast<double>(i_++); }

 private:
  bool exp_;
  synth::ExpSweep sweep_;
  double start_, perSample_;
  size_t i_ = 0;
};

void RenderLayer(const SynthLayer& l, uint64_t seed, double clipSeconds, std::vector<double>& mix) {
  const double length = l.length > 0 ? l.length : clipSeconds - l.start;
  const size_t first = static_cast<size_t>(std::llround(l.start * kRate));
  // The inner min keeps the unsigned subtraction from wrapping when first lies past the end; the
  // outer one cuts the layer off at the end of the clip.
  const size_t count = std::min(mix.size() - std::min(first, mix.size()), static_cast<size_t>(length * kRate));
  const bool filtered = l.filter.cutoff.start > 0;
  const double lengthSamples = length * kRate;
  PitchGlide glide(l, lengthSamples);
  auto vibratoAt = [&l](size_t i) {
    // Depth is in semitones, so 12 swings between half and double the pitch. The result stays
    // positive, as ControlRate needs for its ratios.
    return std::exp2(l.vibrato.depth / 12.0 * std::sin(kTwoPi * l.vibrato.rate * (i / kRate)));
  };
  synth::ControlRate vibrato(vibratoAt);
  auto gainAt = [&l, lengthSamples](size_t i) {
    const double u = lengthSamples > 0 ? std::min(i / lengthSamples, 1.0) : 0;
    return synth::FilterGain(ExpLerp(l.filter.cutoff.start, l.filter.cutoff.end, u));
  };
  synth::ControlRate gain(gainAt);
  synth::SweptFilter filter(l.filter.type, l.filter.resonance);
  NoiseSource noise(seed);
  double phase = 0;
  float noiseFrom = noise.Next(), noiseTo = noise.Next();
  for (size_t i = 0; i < count; ++i) {
    const double t = i / kRate;
    double f = glide.Next();
    if (l.vibrato.depth > 0) f *= vibrato.Next();
    // Capped so that PolyBlep's two zones cannot overlap; 24 semitones of vibrato can raise f
    // fourfold.
    const double dt = std::min(f / kRate, 0.5);
    double s = 0;
    switch (l.wave) {
      case Waveform::Sine: s = std::sin(kTwoPi * phase); break;
      case Waveform::Saw: s = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case Waveform::Square: {
        // The wave rises at phase 0 and falls at duty, so the second correction is shifted to put
        // the fall at 0 and has the opposite sign.
        s = phase < l.duty ? 1.0 : -1.0;
        s += PolyBlep(phase, dt);
        s -= PolyBlep(std::fmod(phase + 1.0 - l.duty, 1.0), dt);
        break;
      }
      case Waveform::Triangle: s = 1.0 - 4.0 * std::abs(phase - 0.5); break;
      case Waveform::Noise:
        // At rate 0 the phase stands still, so each sample draws a new value instead of blending.
        if (f <= 0) {
          s = noise.Next();
        } else {
          s = Lerp(noiseFrom, noiseTo, phase);
        }
        break;
    }
    phase += f / kRate;
    if (phase >= 1.0) {
      // Takes off whole periods, as one step may pass more than one: 2.2 becomes 0.2.
      phase -= std::floor(phase);
      if (l.wave == Waveform::Noise) {
        // The old target becomes the new start, so the blend carries on without a jump.
        noiseFrom = noiseTo;
        noiseTo = noise.Next();
      }
    }
    if (filtered) s = filter.Process(s, gain.Next());
    // The envelope comes after the filter, so the fade also covers the filter's ringing.
    mix[first + i] += s * Envelope(l, t, length) * l.volume;
  }
}

std::string Number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Bounds are inclusive. The test is negated so that NaN, which fails both comparisons, is reported
// too.
void Range(LoadErrors& problems, const std::string& path, float value, float lo, float hi, const char* unit = "") {
  if (!(value >= lo && value <= hi))
    problems.Add(
        {"", path, Number(value) + " is out of range (" + Number(lo) + unit + " to " + Number(hi) + unit + ")"});
}

}  // namespace

LoadErrors CheckSoundParams(const SoundParams& p) {
  LoadErrors problems;
  Range(problems, "/duration", p.duration, 0.01f, kMaxSeconds, " s");
  Range(problems, "/volume", p.volume, 0, 4);
  if (p.layers.empty()) problems.Add({"", "/layers", "a sound needs at least one layer"});
  for (size_t i = 0; i < p.layers.size(); ++i) {
    const SynthLayer& l = p.layers[i];
    const std::string at = "/layers/" + std::to_string(i);
    const float lowest = l.wave == Waveform::Noise ? 0.0f : 1.0f;
    Range(problems, at + "/freq", std::min(l.freq.start, l.freq.end), lowest, kMaxFrequency, " Hz");
    Range(problems, at + "/freq", std::max(l.freq.start, l.freq.end), lowest, kMaxFrequency, " Hz");
    Range(problems, at + "/duty", l.duty, 0.01f, 0.99f);
    Range(problems, at + "/start", l.start, 0, kMaxSeconds, " s");
    Range(problems, at + "/length", l.length, 0, kMaxSeconds, " s");
    // RenderLayer needs a start before the clip's end to get a positive length. The small
    // tolerance absorbs float rounding in start + length, and RenderLayer cuts off any excess.
    if (l.start >= p.duration)
      problems.Add({"", at + "/start", "the layer starts at or after the end of the clip"});
    else if (l.length > 0 && l.start + l.length > p.duration + 1e-4f)
      problems.Add({"", at + "/length", "the layer ends after the clip (start + length > duration)"});
    Range(problems, at + "/attack", l.attack, 0, kMaxSeconds, " s");
    Range(problems, at + "/decay", l.decay, 0, kMaxSeconds, " s");
    Range(problems, at + "/sustain", l.sustain, 0, 1);
    Range(problems, at + "/release", l.release, 0, kMaxSeconds, " s");
    Range(problems, at + "/volume", l.volume, 0, 4);
    // Both ends 0 means no filter. A sweep with just one end at 0 is reported, which also keeps
    // ExpLerp from dividing by 0.
    if (l.filter.cutoff.start != 0 || l.filter.cutoff.end != 0) {
      Range(problems, at + "/filter/cutoff", std::min(l.filter.cutoff.start, l.filter.cutoff.end), 10, kMaxFrequency, " Hz");
      Range(problems, at + "/filter/cutoff", std::max(l.filter.cutoff.start, l.filter.cutoff.end), 10, kMaxFrequency, " Hz");
    }
    Range(problems, at + "/filter/resonance", l.filter.resonance, 0, 0.95f);
    Range(problems, at + "/vibrato/rate", l.vibrato.rate, 0, 50, " Hz");
    Range(problems, at + "/vibrato/depth", l.vibrato.depth, 0, 24);
  }
  return problems;
}

size_t SynthesizedSampleCount(const SoundParams& p) { return static_cast<size_t>(std::llround(p.duration * kRate)); }

std::vector<float> Synthesize(const SoundParams& p) {
  const size_t count = SynthesizedSampleCount(p);
  std::vector<double> mix(count, 0.0);
  // The layer index is part of the noise seed (seed 7, layer 2 gives 7000023), so reordering
  // layers changes the samples of noise layers. The cast keeps the product from wrapping at 32
  // bits.
  for (size_t i = 0; i < p.layers.size(); ++i)
    RenderLayer(p.layers[i], static_cast<uint64_t>(p.seed) * 1000003u + i, p.duration, mix);
  double peak = 0;
  for (double& s : mix) {
    s *= p.volume;
    peak = std::max(peak, std::abs(s));
  }
  // Only scales down: a peak of 1.96 halves the clip, while a quiet or silent one is left alone,
  // so the division never sees a peak of 0.
  const double scale = peak > kSynthPeak ? kSynthPeak / peak : 1.0;
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(mix[i] * scale);
  return out;
}

}  // namespace engine
