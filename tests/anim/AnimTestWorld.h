// A small world for the animation tests: a temp data folder to write clips and
// controllers into, the folder's assets, a world stepped at 0.1 s frames (round numbers
// for the expected poses), and a component that records the animation events it gets.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"

namespace animtest {

using namespace engine;
namespace fs = std::filesystem;

/// Records every animation event it receives, in order, as "object:function".
class EventLog : public Component {
 public:
  std::vector<std::string>* out = nullptr;  // non-owning: the fixture's list
  void OnAnimationEvent(const std::string& function) override {
    if (out) out->push_back(gameObject().name + ":" + function);
  }
};

class AnimTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.1;

  void SetUp() override {
    RegisterAnimComponents();
    std::string tmpl = (fs::temp_directory_path() / "splashrush-anim-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    fs::create_directories(root_ / "animations/clips");
    fs::create_directories(root_ / "animations/controllers");
    Write("project.json", "{}");
    assets_ = std::make_unique<Assets>(DataPaths(root_));
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << text;
  }
  std::shared_ptr<const AnimationClip> Clip(const std::string& name, const std::string& json) {
    Write("animations/clips/" + name + ".json", json);
    auto clip = assets_->Get<AnimationClip>(name);
    EXPECT_TRUE(clip) << clip.error().ToString();
    return clip.value_or(nullptr);
  }
  std::shared_ptr<const AnimatorController> Controller(const std::string& name, const std::string& json) {
    Write("animations/controllers/" + name + ".json", json);
    auto c = assets_->Get<AnimatorController>(name);
    EXPECT_TRUE(c) << c.error().ToString();
    return c.value_or(nullptr);
  }

  /// A live object with an Animator playing controller (and an event log).
  Animator* MakeAnimator(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<EventLog>()->out = &events;
    auto* a = o->AddComponent<Animator>();
    a->controller = std::move(controller);
    return a;
  }
  Animation* MakeAnimation(const std::string& name, std::shared_ptr<const AnimationClip> clip,
                           bool playAutomatically = true) {
    GameObject* o = world.CreateObject(name);
    o->SetActive(false);
    o->AddComponent<EventLog>()->out = &events;
    auto* a = o->AddComponent<Animation>();
    a->clip = std::move(clip);
    a->playAutomatically = playAutomatically;
    o->SetActive(true);
    return a;
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  enginetest::LogCapture logs;  // before the world: outlives its teardown
  std::vector<std::string> events;
  fs::path root_;
  std::unique_ptr<Assets> assets_;
  World world{1};
};

/// A clip holding localPosition.x at x for its whole length (1 s, looping).
inline std::string HoldX(float x) {
  return R"({ "length": 1, "loop": true, "curves": [ { "path": "", "property": "localPosition", "keys": [ [0, )" +
         std::to_string(x) + ", 0, 0] ] } ] }";
}

}  // namespace animtest
