// The SDL audio device: a working (dummy) device pulls the mix in real time; a device
// that cannot open costs one log line and the game carries on silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/core/Log.h"

namespace {

using namespace engine;
using audio_test::SineClip;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = Log::AddSink([this](LogLevel level, std::string_view line) {
      if (level >= LogLevel::Warning) lines_.emplace_back(line);
    });
    Log::SetStderr(false);
  }
  void TearDown() override {
    Log::RemoveSink(sink_);
    Log::SetStderr(true);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  std::vector<std::string> lines_;
  int sink_ = 0;
};

TEST_F(DeviceTest, DummyDeviceOpensAndPullsTheMix) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  World world;
  AudioSystem& audio = AudioSystem::Of(world, /*openDevice=*/true);
  ASSERT_TRUE(audio.hasDevice()) << (lines_.empty() ? "" : lines_.front());
  EXPECT_TRUE(lines_.empty());
  auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->clip = SineClip(440, 0.05f, 0.5f);
  s->Play();
  // The device's thread, not the frame loop, moves the sound on. Generous deadline: this
  // checks that the callback runs, not how fast.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (s->isPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(s->isPlaying());
  // Closing with a looping voice in flight is clean (the sanitizer build checks this).
  s->loop = true;
  s->Play();
}

TEST_F(DeviceTest, UnavailableDeviceLogsOneLineAndPlaysOnSilently) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  World world;
  AudioSystem& audio = AudioSystem::Of(world, /*openDevice=*/true);
  EXPECT_FALSE(audio.hasDevice());
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].rfind("Audio device not available: ", 0), 0u) << lines_[0];
  EXPECT_NE(lines_[0].find("; the game goes on silent"), std::string::npos) << lines_[0];
  EXPECT_GT(lines_[0].size(), std::string("Audio device not available: ; the game goes on silent").size())
      << "names a reason";

  // Sounds still start and end on time, as in a headless run.
  auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->clip = SineClip(440, 0.1f, 0.5f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  for (int i = 0; i < 6; ++i) world.Step(1.0 / 60);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(lines_.size(), 1u);
}

}  // namespace
