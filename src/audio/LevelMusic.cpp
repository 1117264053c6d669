#include "audio/LevelMusic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace game::LevelMusic {

namespace {

constexpr int kSteps = 32;     // sixteenth notes: two bars of four beats
constexpr int kRest = -100;    // no note on this step
constexpr int R = kRest;

/// One loop: notes are semitones above root (a MIDI note number), one per sixteenth step for
/// the lead, one per eighth for the bass; drum lines mark their steps with 'x'.
struct Tune {
  const char* name;
  float bpm;
  int root;
  engine::Waveform bassWave;
  engine::Waveform leadWave;
  float leadCutoff;  // Hz: a lowpass that softens the lead
  std::array<int, kSteps / 2> bass;
  std::array<int, kSteps> lead;
  std::string_view kick;
  std::string_view hat;
};

// A minor, steady and light: the ordinary level.
const Tune kNormal{"music_normal", 112, 45, engine::Waveform::Triangle, engine::Waveform::Square, 2400,
                   {0, R, 0, 7, 3, R, 3, 10, 5, R, 5, 12, 7, R, 7, 3},
                   {12, R, 15, R, 19, R, 15, R, 17, R, 15, R, 12, R, R, R,
                    12, R, 15, R, 19, R, 22, R, 19, R, 17, R, 15, R, R, R},
                   "x.......x.......x.......x.......", "..x...x...x...x...x...x...x...x."};
// E minor, driving: a level that hands out a new weapon.
const Tune kWeapon{"music_weapon", 128, 40, engine::Waveform::Saw, engine::Waveform::Square, 3200,
                   {0, 0, 12, 0, 10, 10, 12, 7, 0, 0, 12, 0, 3, 5, 7, 10},
                   {24, R, 22, 24, R, 19, R, 22, 24, R, 27, R, 26, R, 22, R,
                    24, R, 22, 24, R, 19, R, 17, 19, R, 15, R, 17, R, 19, R},
                   "x...x...x...x...x...x...x...x...", "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x."};
// C major, bright and unhurried: the gift level.
const Tune kGift{"music_gift", 100, 48, engine::Waveform::Sine, engine::Waveform::Triangle, 6000,
                 {0, R, 7, R, 9, R, 4, R, 5, R, 0, R, 7, R, 7, R},
                 {24, R, 28, R, 31, R, 28, R, 33, R, 31, R, 28, R, 26, R,
                  24, R, 28, R, 31, R, 36, R, 35, R, 31, R, 28, R, R, R},
                 "x.......x.......x.......x.......", "....x.......x.......x.......x..."};
// D minor, low and pounding: the boss.
const Tune kBoss{"music_boss", 140, 38, engine::Waveform::Saw, engine::Waveform::Saw, 1800,
                 {0, 0, 0, 1, 0, 0, 3, 1, 0, 0, 0, 1, 7, 6, 3, 1},
                 {12, R, R, 13, R, R, 15, R, 12, R, R, 13, R, 10, R, R,
                  12, R, R, 13, R, R, 15, R, 17, R, 15, R, 13, R, 10, R},
                 "x..x..x.x..x..x.x..x..x.x..x..x.", "..x...x...x...x...x...x...x...x."};

const Tune& TuneOf(SceneLevelType kind) {
  switch (kind) {
    case SceneLevelType::Boss: return kBoss;
    case SceneLevelType::Gift: return kGift;
    case SceneLevelType::Weapon: return kWeapon;
    case SceneLevelType::Nothing: break;
  }
  return kNormal;
}

float NoteHz(int midi) { return 440.0f * std::exp2((midi - 69) / 12.0f); }

/// A voice: wave and envelope (s, s, level 0-1, s) at a layer volume.
engine::SynthLayer Voice(engine::Waveform wave, float attack, float decay, float sustain, float release, float volume) {
  engine::SynthLayer l;
  l.wave = wave;
  l.attack = attack;
  l.decay = decay;
  l.sustain = sustain;
  l.release = release;
  l.volume = volume;
  return l;
}

/// Adds one note: a layer from start for length seconds, cut to end inside the clip.
void AddNote(engine::SoundParams& p, engine::SynthLayer layer, float start, float length) {
  layer.start = start;
  layer.length = std::min(length, p.duration - start);
  p.layers.push_back(layer);
}

}  // namespace

const char* Name(SceneLevelType kind) { return TuneOf(kind).name; }

engine::SoundParams Params(SceneLevelType kind) {
  const Tune& t = TuneOf(kind);
  const float step = 60.0f / t.bpm / 4;
  engine::SoundParams p;
  p.duration = step * kSteps;
  p.seed = 11;
  p.volume = 1;

  engine::SynthLayer bass = Voice(t.bassWave, 0.005f, 0.12f, 0.6f, 0.04f, 0.32f);
  bass.filter = {engine::FilterType::Lowpass, {900, 500}, 0.2f};
  for (int i = 0; i < kSteps / 2; ++i) {
    if (t.bass[i] == kRest) continue;
    bass.freq = {NoteHz(t.root + t.bass[i]), NoteHz(t.root + t.bass[i])};
    AddNote(p, bass, i * 2 * step, step * 1.8f);
  }

  engine::SynthLayer lead = Voice(t.leadWave, 0.004f, 0.08f, 0.5f, 0.05f, 0.18f);
  lead.duty = 0.35f;
  lead.filter = {engine::FilterType::Lowpass, {t.leadCutoff, t.leadCutoff}, 0.1f};
  lead.vibrato = {5.5f, 0.08f};
  for (int i = 0; i < kSteps; ++i) {
    if (t.lead[i] == kRest) continue;
    // A note holds over the rests that follow it, up to a beat.
    int held = 1;
    while (held < 4 && i + held < kSteps && t.lead[i + held] == kRest) ++held;
    lead.freq = {NoteHz(t.root + t.lead[i]), NoteHz(t.root + t.lead[i])};
    AddNote(p, lead, i * step, step * held * 0.9f);
  }

  engine::SynthLayer kick = Voice(engine::Waveform::Sine, 0.001f, 0.12f, 0, 0.02f, 0.5f);
  kick.freq = {150, 45};
  engine::SynthLayer hat = Voice(engine::Waveform::Noise, 0.001f, 0.03f, 0, 0.01f, 0.08f);
  hat.filter = {engine::FilterType::Highpass, {7000, 7000}, 0};
  for (int i = 0; i < kSteps; ++i) {
    if (i < static_cast<int>(t.kick.size()) && t.kick[i] == 'x') AddNote(p, kick, i * step, 0.15f);
    if (i < static_cast<int>(t.hat.size()) && t.hat[i] == 'x') AddNote(p, hat, i * step, 0.045f);
  }
  return p;
}

std::shared_ptr<const engine::AudioClip> Clip(SceneLevelType kind) {
  static std::array<std::shared_ptr<const engine::AudioClip>, 4> made;
  const auto value = static_cast<int32_t>(kind);
  const size_t slot = value >= 0 && value < static_cast<int32_t>(made.size()) ? static_cast<size_t>(value) : 0;
  if (!made[slot]) {
    // Made when first heard: a headless run, which only advances the voices, never pays for it.
    engine::SoundParams params = Params(kind);
    const size_t count = engine::SynthesizedSampleCount(params);
    made[slot] = std::make_shared<engine::AudioClip>(Name(kind), count,
                                                     [params = std::move(params)] { return engine::Synthesize(params); });
  }
  return made[slot];
}

}  // namespace game::LevelMusic
