// What keeps sounds cheap without changing them: exponential glides by multiplication,
// slow values at control rate, clips synthesized on first use, and headless voices that
// move on without being mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

#include "AudioTestSupport.h"
#include "engine/audio/SoundList.h"
#include "engine/audio/SynthParts.h"

namespace {

using namespace engine;
using audio_test::AudioWorld;
using audio_test::SineClip;

TEST(SynthParts, ExpSweepStaysOnTheExponentialCurve) {
  struct Case {
    double start, end, steps;
  };
  const Case cases[] = {{20000, 20, 480000}, {200, 800, 48000}, {440, 440, 100}, {30, 31, 7}};
  for (const Case& c : cases) {
    synth::ExpSweep sweep(c.start, c.end, c.steps);
    double worst = 0;
    for (int i = 0; i <= static_cast<int>(c.steps); ++i) {
      const double exact = c.start * std::pow(c.end / c.start, i / c.steps);
      worst = std::max(worst, std::abs(sweep.Next() / exact - 1));
    }
    EXPECT_LT(worst, 1e-9) << c.start << " -> " << c.end;
  }
}

TEST(SynthParts, ControlRateValuesAreExactAtControlPointsAndCloseBetween) {
  struct Case {
    const char* name;
    std::function<double(size_t)> exact;
    double tolerance;  // relative, between control points
  };
  auto cutoff = [](double from, double to, double samples) {
    return [=](size_t i) { return synth::FilterGain(from * std::pow(to / from, std::min(i / samples, 1.0))); };
  };
  auto vibrato = [](double rate, double depth) {
    return [=](size_t i) { return std::exp2(depth / 12 * std::sin(2 * std::numbers::pi * rate * (i / synth::kRate))); };
  };
  // 1e-4 is a fifth of a cent; 3e-3 five cents, about the smallest pitch step anyone hears.
  const Case cases[] = {
      {"a shipped filter sweep, 4 kHz to 300 Hz in 0.1 s", cutoff(4000, 300, 4800), 1e-4},
      {"a fast sweep, 8 kHz to 100 Hz in 10 ms", cutoff(8000, 100, 480), 3e-3},
      {"a shipped vibrato, 18 Hz by 1.5 semitones", vibrato(18, 1.5), 1e-4},
      {"the widest vibrato, 50 Hz by 24 semitones", vibrato(50, 24), 3e-3},
  };
  for (const Case& c : cases) {
    synth::ControlRate value(c.exact);
    double worst = 0;
    for (size_t i = 0; i < 4800; ++i) {
      const double v = value.Next(), exact = c.exact(i);
      if (i % synth::kControlSamples == 0) {
        ASSERT_DOUBLE_EQ(v, exact) << c.name << " at " << i;
      }
      worst = std::max(worst, std::abs(v / exact - 1));
    }
    EXPECT_LT(worst, c.tolerance) << c.name;
  }
}

// One sine layer with a pitch glide and a resonant filter sweep, at full envelope, against
// the same sound worked out with pow and tan at every sample.
TEST(SoundSynth, AGlidingFilteredSoundMatchesPerSampleMaths) {
  SoundParams sound;
  sound.duration = 0.5f;
  SynthLayer l;
  l.freq = {900, 120};
  l.attack = 0;
  l.release = 0;
  l.filter = {FilterType::Lowpass, {6000, 200}, 0.6f};
  sound.layers.push_back(l);
  const std::vector<float> fast = Synthesize(sound);

  const double n = sound.duration * synth::kRate;
  synth::SweptFilter filter(l.filter.type, l.filter.resonance);
  double phase = 0, worst = 0;
  for (size_t i = 0; i < fast.size(); ++i) {
    const double u = i / n;
    const double f = l.freq.start * std::pow(l.freq.end / l.freq.start, u);
    const double cutoff = l.filter.cutoff.start * std::pow(l.filter.cutoff.end / l.filter.cutoff.start, u);
    const double exact = filter.Process(std::sin(2 * std::numbers::pi * phase), synth::FilterGain(cutoff)) * l.volume;
    phase += f / synth::kRate;
    phase -= std::floor(phase);
    worst = std::max(worst, std::abs(fast[i] - exact));
  }
  EXPECT_LT(worst, 1e-4) << "largest difference of a sample (full scale 1)";
}

TEST(AudioClip, ALazyClipIsMadeOnceWhenFirstPlayed) {
  int made = 0;
  auto clip = std::make_shared<AudioClip>("later", 4800, [&made] {
    ++made;
    return std::vector<float>(5000, 0.25f);  // too long: cut to its count
  });
  EXPECT_EQ(clip->sampleCount(), 4800u);
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  AudioWorld w;
  AudioSource& s = w.Source(clip);
  EXPECT_EQ(made, 0) << "not made by being assigned";
  s.Play();
  EXPECT_EQ(made, 1);
  EXPECT_FLOAT_EQ(w.Pull(1)[0], 0.25f);
  s.Play();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(clip->samples().size(), 4800u);

  auto shortClip = std::make_shared<AudioClip>("short", 10, [] { return std::vector<float>(4, 1.0f); });
  EXPECT_EQ(shortClip->samples().size(), 10u);
  EXPECT_EQ(shortClip->samples()[9], 0.0f) << "missing samples are silence";
}

// Headless, nobody hears the mix: a lazy clip is never made, and it still ends on time.
TEST(AudioClip, ALazyClipNobodyHearsIsNeverMade) {
  int made = 0;
  auto clip = std::make_shared<AudioClip>("unheard", 4800, [&made] {
    ++made;
    return std::vector<float>(4800, 0.25f);
  });
  AudioWorld w;
  w.audio.mixer().SetHeard(false);
  AudioSource& s = w.Source(clip);
  s.Play();
  for (int i = 0; i < 5; ++i) w.world.Step(1.0 / 60);
  EXPECT_TRUE(s.isPlaying());
  w.world.Step(1.0 / 60);
  EXPECT_FALSE(s.isPlaying()) << "0.1 s in six frames of 1/60 s";
  EXPECT_EQ(made, 0);
}

TEST(SoundList, LazyClipsHoldTheSamplesSynthesizeGives) {
  auto list = SoundList::Load(DataPaths(std::filesystem::path(SPLASHRUSH_SOURCE_DIR) / "data"));
  ASSERT_TRUE(list) << list.error().ToString();
  for (const std::string& name : (*list)->names()) {
    auto clip = (*list)->MakeClip(name);
    ASSERT_TRUE(clip) << name;
    const std::vector<float> eager = Synthesize(*(*list)->Find(name).value_or(nullptr));
    EXPECT_EQ((*clip)->sampleCount(), eager.size()) << name;
    EXPECT_TRUE(std::equal(eager.begin(), eager.end(), (*clip)->samples().begin(), (*clip)->samples().end())) << name;
  }
}

// Two mixers play the same voices; one mixes, the other only advances: every voice must
// be at the same place, ended or not, with its fade-out as far along.
TEST(AudioMixer, AdvancingMovesVoicesExactlyAsMixingDoes) {
  struct Case {
    float pitch;
    bool loop;
    int frames;
  };
  const Case cases[] = {{1, false, 500}, {1, false, 5000}, {1.37f, true, 7777}, {0.7f, false, 6800}, {16, false, 301}};
  auto clip = SineClip(300, 0.1f, 0.5f);
  for (const Case& c : cases) {
    AudioMixer mixed, advanced;
    AudioMixer::VoiceId a = mixed.CreateVoice(), b = advanced.CreateVoice();
    mixed.Play(a, clip, 1, c.pitch, c.loop);
    advanced.Play(b, clip, 1, c.pitch, c.loop);
    std::vector<float> out(2 * c.frames);
    for (int k = 0; k < 3; ++k) {
      mixed.Mix(out.data(), c.frames);
      advanced.Advance(c.frames);
      const AudioMixer::VoiceState x = mixed.State(a), y = advanced.State(b);
      EXPECT_EQ(x.playing, y.playing) << c.pitch << " round " << k;
      EXPECT_EQ(x.time, y.time) << c.pitch << " round " << k;
    }
    // A cut-off fade that advanced out leaves nothing for a later mix either.
    advanced.Stop(b);
    advanced.Advance(AudioMixer::kDeclickFrames);
    std::vector<float> after(2 * 16);
    advanced.Mix(after.data(), 16);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float v) { return v == 0; })) << c.pitch;
  }
}

}  // namespace
