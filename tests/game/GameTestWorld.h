// A small world for game tests: components registered, a fresh preference store and
// analytics queue in a temp folder, fixed 60 fps frames.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include "app/RegisterGame.h"
#include "common/ProjectSettings.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector3.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/RegisterUi.h"
#include "packages/analytics/Analytics.h"

namespace game_testing {

class GameTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    engine::RegisterAudioComponents();
    game::RegisterGameComponents();
    game::ProjectSettings::ResetStatics();
    std::string tmpl = (std::filesystem::temp_directory_path() / "splashrush-game-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    engine::Prefs::Install(std::make_unique<engine::PreferenceStore>(dir_.string()));
    packages::Analytics::Configure(dir_.string(), "");
  }
  void TearDown() override {
    world_.reset();
    packages::Analytics::Shutdown();
    engine::Prefs::Install(nullptr);
    std::filesystem::remove_all(dir_);
  }

  engine::World& world() { return *world_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(kFrame);
  }
  /// Steps until cond holds (at most maxFrames); returns whether it did.
  template <class Cond>
  bool FramesUntil(Cond cond, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (cond()) return true;
      world_->Step(kFrame);
    }
    return cond();
  }
  std::string AnalyticsQueue() const {
    std::ifstream f(dir_ / "analytics-queue.jsonl");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>(7);
};

/// An animator controller with one empty state (it poses nothing and consumes no trigger)
/// and the given trigger parameters, for components that only set triggers.
inline std::shared_ptr<engine::AnimatorController> TriggerOnlyController(const std::string& name,
                                                                        std::span<const char* const> triggers) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = name;
  controller->layers.emplace_back();
  controller->layers[0].states.emplace_back();
  for (const char* trigger : triggers) {
    engine::AnimatorParameter p;
    p.name = trigger;
    p.type = engine::AnimatorParameterType::Trigger;
    controller->parameters.push_back(p);
  }
  return controller;
}

/// Expects two positions to agree to a tenth of a millimetre on every axis.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace game_testing
