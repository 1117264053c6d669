// Audio sources through the mixer: pitch, looping, stop and pause, volume, mixing of
// several sources, and how headless runs let sounds end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestSupport.h"

namespace {

using namespace engine;
using audio_test::AudioWorld;
using audio_test::SineClip;
using audio_test::ZeroCrossings;

constexpr int kRate = AudioMixer::kSampleRate;

TEST(AudioSource, PitchTwoPlaysAnOctaveUpInHalfTheTime) {
  auto clip = SineClip(1000, 0.5f, 0.5f);  // 24000 samples
  for (float pitch : {1.0f, 2.0f}) {
    AudioWorld w;
    AudioSource& s = w.Source(clip, 1, pitch);
    s.Play();
    const int frames = static_cast<int>(std::lround(24000 / pitch));
    std::vector<float> out = w.Pull(frames - 1);
    EXPECT_TRUE(s.isPlaying()) << "pitch " << pitch;
    EXPECT_NEAR(s.time(), 0.5f * (frames - 1) / frames, 1e-4) << "time runs in clip seconds";
    std::vector<float> last = w.Pull(1);
    out.push_back(last[0]);
    EXPECT_FALSE(s.isPlaying()) << "pitch " << pitch << " should end after " << frames << " frames";
    EXPECT_FLOAT_EQ(s.time(), 0);
    const double seconds = static_cast<double>(frames) / kRate;
    EXPECT_NEAR(ZeroCrossings(out) / 2.0 / seconds, 1000.0 * pitch, 5.0 * pitch) << "pitch " << pitch;
    // After the end: silence.
    std::vector<float> after = w.Pull(256);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float v) { return v == 0; }));
    EXPECT_FALSE(w.rightMismatch);
  }
}

TEST(AudioSource, LoopWrapsWithoutAClick) {
  // 480 samples hold exactly 1 period of 100 Hz; the clip starts at its peak, so a wrap that
  // interpolated towards silence (or skipped a sample) would jump by about the amplitude.
  const float amplitude = 0.5f;
  auto clip = SineClip(100, 0.01f, amplitude, static_cast<float>(std::numbers::pi / 2));
  for (float pitch : {1.0f, 0.7f, 1.37f}) {
    AudioWorld w;
    AudioSource& s = w.Source(clip, 1, pitch, /*loop=*/true);
    s.Play();
    std::vector<float> out = w.Pull(5000);  // about ten wraps
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), clip->length());
    float biggestStep = 0;
    for (size_t i = 1; i < out.size(); ++i) biggestStep = std::max(biggestStep, std::abs(out[i] - out[i - 1]));
    // The steepest step a continuous sine of that pitch takes between two samples.
    const float smooth = amplitude * 2 * static_cast<float>(std::numbers::pi) * 100 * pitch / kRate;
    EXPECT_LE(biggestStep, smooth * 1.02f) << "pitch " << pitch;
  }
}

TEST(AudioSource, PauseHoldsTheSpotStopRewindsAndPlayRestarts) {
  AudioWorld w;
  auto clip = SineClip(440, 1.0f, 0.5f);
  AudioSource& s = w.Source(clip);
  s.Play();
  w.Pull(4800);
  EXPECT_NEAR(s.time(), 0.1f, 1e-5);

  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  w.Pull(AudioMixer::kDeclickFrames);  // the cut-off fades out
  std::vector<float> paused = w.Pull(1000);
  EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float v) { return v == 0; }));
  EXPECT_NEAR(s.time(), 0.1f, 1e-5);

  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  std::vector<float> resumed = w.Pull(10);
  EXPECT_FLOAT_EQ(resumed[0], clip->samples()[4800]) << "continues where it was held";

  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
  w.Pull(AudioMixer::kDeclickFrames);
  std::vector<float> stopped = w.Pull(1000);
  EXPECT_TRUE(std::all_of(stopped.begin(), stopped.end(), [](float v) { return v == 0; }));
  s.UnPause();  // nothing to resume after a stop
  EXPECT_FALSE(s.isPlaying());

  s.Play();
  w.Pull(2400);
  s.Play();  // while playing: from the start again
  EXPECT_FLOAT_EQ(s.time(), 0);
  std::vector<float> restarted = w.Pull(AudioMixer::kDeclickFrames + 1);
  EXPECT_FLOAT_EQ(restarted.back(), clip->samples()[AudioMixer::kDeclickFrames]);

  s.Pause();
  s.Play();  // while paused: from the start, playing
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST(AudioSource, CutOffSoundsFadeOutInsteadOfClicking) {
  // A held level of 0.6 is the worst case: cutting it off at once would jump by 0.6.
  auto held = std::make_shared<AudioClip>("held", std::vector<float>(48000, 0.6f));
  const float fadeStep = 0.6f / AudioMixer::kDeclickFrames;
  enum class Cut { Stop, Pause, Restart, Destroy };
  for (Cut cut : {Cut::Stop, Cut::Pause, Cut::Restart, Cut::Destroy}) {
    AudioWorld w;
    AudioSource& s = w.Source(held);
    AudioMixer::VoiceId bare = w.audio.mixer().CreateVoice();  // a voice without a source
    if (cut == Cut::Destroy) {
      w.audio.mixer().Play(bare, held, 1, 1, false);
    } else {
      s.Play();
    }
    std::vector<float> out = w.Pull(500);
    switch (cut) {
      case Cut::Stop: s.Stop(); break;
      case Cut::Pause: s.Pause(); break;
      case Cut::Restart: s.Play(); break;
      case Cut::Destroy: w.audio.mixer().DestroyVoice(bare); break;
    }
    std::vector<float> after = w.Pull(500);
    out.insert(out.end(), after.begin(), after.end());
    float biggestStep = 0;
    for (size_t i = 1; i < out.size(); ++i) biggestStep = std::max(biggestStep, std::abs(out[i] - out[i - 1]));
    if (cut == Cut::Restart) {
      // The old sound fades while the new one (the same held level) plays: up to 1.2, bent
      // by the soft clip, then back to 0.6.
      EXPECT_NEAR(out.back(), 0.6f, 1e-6);
    } else {
      EXPECT_LE(biggestStep, fadeStep * 1.01f) << static_cast<int>(cut);
      EXPECT_EQ(out.back(), 0.0f) << static_cast<int>(cut);
    }
  }
}

TEST(AudioSource, VolumeAndMasterVolumeScaleTheOutput) {
  auto clip = SineClip(300, 0.05f, 0.6f);
  struct Case {
    float volume, master, gain;
  };
  const Case cases[] = {{1, 1, 1}, {0.5f, 1, 0.5f}, {0.5f, 0.5f, 0.25f}, {0, 1, 0}, {3, 1, 1} /* clamped to 1 */};
  for (const Case& c : cases) {
    AudioWorld w;
    w.audio.mixer().SetMasterVolume(c.master);
    w.Source(clip, c.volume).Play();
    std::vector<float> out = w.Pull(static_cast<int>(clip->sampleCount()));
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_NEAR(out[i], clip->samples()[i] * c.gain, 1e-6) << "volume " << c.volume << " master " << c.master << " at " << i;
  }
}

TEST(AudioSource, FieldChangesReachAPlayingSoundInTheRenderPhase) {
  AudioWorld w;
  auto clip = SineClip(300, 1.0f, 0.6f);
  AudioSource& s = w.Source(clip);
  s.Play();
  s.volume = 0.25f;
  s.pitch = 2;
  w.world.Step(1.0 / 60);  // renders 800 frames at the new pitch
  EXPECT_NEAR(s.time(), 1600.0 / kRate, 1e-6);
  std::vector<float> out = w.Pull(1);
  EXPECT_NEAR(out[0], clip->samples()[1600] * 0.25f, 1e-6);
}

TEST(AudioMixer, SourcesAddUpAndLoudSumsBendSoftlyBelowFullScale) {
  AudioWorld w;
  auto a = SineClip(440, 0.1f, 0.3f);
  auto b = SineClip(660, 0.05f, 0.4f, 1.0f);
  w.Source(a, 1).Play();
  w.Source(b, 0.5f).Play();
  std::vector<float> out = w.Pull(static_cast<int>(a->sampleCount()));
  for (size_t i = 0; i < out.size(); ++i) {
    float expected = a->samples()[i] + (i < b->sampleCount() ? b->samples()[i] * 0.5f : 0.0f);
    ASSERT_NEAR(out[i], expected, 1e-6) << i;
  }

  // Three sources near full scale: the sum (up to 2.7) stays inside ±1, keeps its sign and
  // grows with the input.
  AudioWorld loud;
  auto big = SineClip(50, 0.02f, 0.9f);
  for (int i = 0; i < 3; ++i) loud.Source(big).Play();
  std::vector<float> bent = loud.Pull(static_cast<int>(big->sampleCount()));
  for (size_t i = 0; i < bent.size(); ++i) {
    float sum = 3 * big->samples()[i];
    ASSERT_LT(std::abs(bent[i]), 1.0f) << i;
    ASSERT_EQ(bent[i] < 0, sum < 0) << i;
    if (std::abs(sum) <= AudioMixer::kSoftClipKnee) {
      ASSERT_NEAR(bent[i], sum, 1e-6) << i;
    }
  }
  for (size_t i = 1; i < bent.size() / 5; ++i) ASSERT_GE(bent[i], bent[i - 1]) << "rising quarter period, " << i;
}

TEST(AudioSystem, HeadlessSoundsEndAfterTheirLengthInRealTime) {
  AudioWorld w;
  AudioSource& s = w.Source(SineClip(440, 0.5f, 0.5f));
  s.Play();
  for (int i = 0; i < 29; ++i) w.world.Step(1.0 / 60);
  EXPECT_TRUE(s.isPlaying()) << "0.483 s of a 0.5 s clip";
  w.world.Step(1.0 / 60);
  EXPECT_FALSE(s.isPlaying()) << "30 frames of 1/60 s";

  // The time scale does not hold sounds: they run on real frame time, as a device would.
  Time::SetTimeScale(0);
  s.Play();
  for (int i = 0; i < 30; ++i) w.world.Step(1.0 / 60);
  EXPECT_FALSE(s.isPlaying());
  Time::SetTimeScale(1);
}

TEST(AudioSource, PlaysOnAwakeAndStopsWhenDisabledOrDestroyed) {
  AudioWorld w;
  auto clip = SineClip(440, 1.0f, 0.5f);
  GameObject* o = w.world.CreateDormantObject("Jingle");
  auto* s = o->AddComponent<AudioSource>();
  s->clip = clip;
  EXPECT_FALSE(s->isPlaying());
  w.world.MakeLive(*o);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake";

  auto* quiet = w.world.CreateDormantObject("Quiet")->AddComponent<AudioSource>();
  quiet->clip = clip;
  quiet->playOnAwake = false;
  w.world.MakeLive(quiet->gameObject());
  EXPECT_FALSE(quiet->isPlaying());

  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // refused while inactive
  EXPECT_FALSE(s->isPlaying());
  w.Pull(AudioMixer::kDeclickFrames);
  std::vector<float> silent = w.Pull(100);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0; }));

  quiet->Play();
  Destroy(quiet->gameObject());
  w.world.Step(1.0 / 60);  // destroyed at the end of the frame; its voice goes with it
  w.Pull(AudioMixer::kDeclickFrames);
  std::vector<float> out = w.Pull(100);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
}

TEST(AudioSource, WithoutAnAudioSystemPlayDoesNothing) {
  World world;
  auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->clip = SineClip(440, 0.1f, 0.5f);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);
}

}  // namespace
