// The synthesizer behind every clip of the sound list. A sound is a few layers added
// together, each one oscillator (or noise) shaped by a pitch glide, an amplitude envelope,
// an optional swept filter and vibrato. The same parameters and seed always give the same
// samples, bit for bit.
//
// In data/sounds.json, one clip:
//
//   "shoot": {
//     "duration": 0.25,        // s, 0.01-10: the clip's length
//     "seed": 7,               // noise seed (default 1)
//     "volume": 1,             // gain of the sum of layers, 0-4 (default 1)
//     "layers": [
//       { "wave": "square",    // sine | square | saw | triangle | noise
//         "freq": [900, 180],  // Hz, a number or [start, end] over the layer's length;
//                              // noise: rate of new random values (0 or absent = white)
//         "curve": "exp",      // pitch glide: exp (even in octaves, default) | linear
//         "duty": 0.5,         // square only: high fraction of a period, 0.01-0.99
//         "start": 0,          // s: where the layer begins in the clip
//         "length": 0,         // s: how long it lasts (0 = to the end of the clip)
//         "attack": 0.002, "decay": 0.05, "sustain": 0.4, "release": 0.1,
//                              // envelope: attack s to full, decay s to sustain (0-1),
//                              // held, then release s down to 0 at the layer's end
//         "volume": 0.5,       // 0-4 (default 0.5)
//         "filter": { "type": "lowpass",      // lowpass | highpass | bandpass
//                     "cutoff": [4000, 300],  // Hz, number or [start, end], swept evenly in octaves
//                     "resonance": 0.3 },     // 0-0.95: peak at the cutoff
//         "vibrato": { "rate": 6, "depth": 0.5 }   // Hz; depth in semitones (0-24)
//       } ] }
//
// Decay and release fall along a square curve (fast at first, like a struck sound). Saw
// and square are band-limited (polyBLEP), so high sweeps do not alias audibly. Noise with a
// rate blends between successive random values, which gives rumble at low rates. A clip
// whose layers add up beyond full scale is scaled down to peak at kPeak instead of clipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Result.h"

namespace engine {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };
enum class Glide { Exp, Linear };
enum class FilterType { Lowpass, Highpass, Bandpass };

std::span<const EnumEntry<Waveform>> EnumValueNames(Waveform);
std::span<const EnumEntry<Glide>> EnumValueNames(Glide);
std::span<const EnumEntry<FilterType>> EnumValueNames(FilterType);

/// A value that moves from start to end over a layer's length. In data: a number (start ==
/// end) or [start, end].
struct Sweep {
  float start = 0;
  float end = 0;
};

struct SynthFilter {
  FilterType type = FilterType::Lowpass;
  Sweep cutoff;          // Hz; 0 = no filter (the "filter" key absent)
  float resonance = 0;   // 0-0.95
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("type", &SynthFilter::type).Field("cutoff", &SynthFilter::cutoff).Field("resonance", &SynthFilter::resonance);
  }
};

struct SynthVibrato {
  float rate = 0;   // Hz
  float depth = 0;  // semitones either side
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("rate", &SynthVibrato::rate).Field("depth", &SynthVibrato::depth);
  }
};

struct SynthLayer {
  Waveform wave = Waveform::Sine;
  Sweep freq;                  // Hz
  Glide curve = Glide::Exp;
  float duty = 0.5f;
  float start = 0;             // s
  float length = 0;            // s, 0 = to the clip's end
  float attack = 0.002f;       // s
  float decay = 0;             // s
  float sustain = 1;           // level 0-1
  float release = 0.01f;       // s
  float volume = 0.5f;
  SynthFilter filter;
  SynthVibrato vibrato;
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("wave", &SynthLayer::wave)
        .Field("freq", &SynthLayer::freq)
        .Field("curve", &SynthLayer::curve)
        .Field("duty", &SynthLayer::duty)
        .Field("start", &SynthLayer::start)
        .Field("length", &SynthLayer::length)
        .Field("attack", &SynthLayer::attack)
        .Field("decay", &SynthLayer::decay)
        .Field("sustain", &SynthLayer::sustain)
        .Field("release", &SynthLayer::release)
        .Field("volume", &SynthLayer::volume)
        .Field("filter", &SynthLayer::filter)
        .Field("vibrato", &SynthLayer::vibrato);
  }
};

struct SoundParams {
  float duration = 0.5f;  // s
  uint32_t seed = 1;
  float volume = 1;
  std::vector<SynthLayer> layers;
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("duration", &SoundParams::duration)
        .Field("seed", &SoundParams::seed)
        .Field("volume", &SoundParams::volume)
        .Field("layers", &SoundParams::layers);
  }
};

/// Highest absolute sample value of a synthesized clip.
inline constexpr float kSynthPeak = 0.98f;

/// One problem for each parameter out of its range, its JSON path relative to the clip's
/// entry ("/layers/0/duty") and no file. Synthesize expects parameters that pass this check.
LoadErrors CheckSoundParams(const SoundParams& params);

/// The clip's samples: mono, AudioClip::kSampleRate, SynthesizedSampleCount of them, within
/// [-kSynthPeak, kSynthPeak]. Cost: about a dozen cheap operations per sample and layer.
std::vector<float> Synthesize(const SoundParams& params);
/// duration * rate, rounded: the length of Synthesize's result, known without running it.
size_t SynthesizedSampleCount(const SoundParams& params);

}  // namespace engine
