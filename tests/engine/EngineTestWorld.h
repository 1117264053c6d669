// A small test world for the engine core: a World stepped at a fixed 1/60 s, a Probe
// component that records every engine call it receives into the fixture's call log and
// runs an optional hook, and a capture of the engine log.
//
//   Probe* a = Spawn("A");                      // "A.Awake", "A.OnEnable"
//   Frames(1);                                  // "A.Start", "A.Update", "A.LateUpdate"
//   Spawn("B", [](Probe& p) { p.update = ...; });  // hooks are set before Awake
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace enginetest {

using namespace engine;

/// Where Probes record their calls; set by the fixture for the length of a test.
inline std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
 public:
  using Hook = std::function<void(Probe&)>;
  /// Name used in the call log; the object's name when empty.
  std::string label;
  Hook awake, onEnable, start, fixedUpdate, update, lateUpdate, onDisable, onDestroy;

  void Awake() override { Record("Awake", awake); }
  void OnEnable() override { Record("OnEnable", onEnable); }
  void Start() override { Record("Start", start); }
  void FixedUpdate() override { Record("FixedUpdate", fixedUpdate); }
  void Update() override { Record("Update", update); }
  void LateUpdate() override { Record("LateUpdate", lateUpdate); }
  void OnDisable() override { Record("OnDisable", onDisable); }
  void OnDestroy() override { Record("OnDestroy", onDestroy); }

  void Note(std::string_view what) {
    if (g_calls) g_calls->push_back(Name() + "." + std::string(what));
  }
  std::string Name() const { return label.empty() ? gameObject().name : label; }

 private:
  void Record(const char* step, const Hook& hook) {
    Note(step);
    // A copy: the hook may replace itself while it runs.
    if (Hook h = hook) h(*this);
  }
};

/// Collects engine log lines of warning level and above and keeps stderr quiet.
class LogCapture {
 public:
  LogCapture() {
    Log::SetStderr(false);
    id_ = Log::AddSink([this](LogLevel level, std::string_view message) {
      if (level >= LogLevel::Warning) lines.emplace_back(message);
    });
  }
  ~LogCapture() {
    Log::RemoveSink(id_);
    Log::SetStderr(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Contains(std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  }

  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  EngineTest() { g_calls = &calls; }
  ~EngineTest() override { g_calls = nullptr; }  // the world's teardown records nothing

  /// A live object with a Probe whose hooks setup sets before Awake runs.
  Probe* Spawn(std::string name, const std::function<void(Probe&)>& setup = {}, Transform* parent = nullptr,
               bool active = true) {
    GameObject* o = world.CreateObject(std::move(name), parent);
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    if (setup) setup(*p);
    o->SetActive(active);
    return p;
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  /// The calls recorded since the last Take.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  int Count(std::string_view entry) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
  }

  /// Position of entry in the call log, or -1.
  int IndexOf(std::string_view entry) const {
    auto it = std::find(calls.begin(), calls.end(), entry);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
  }

  LogCapture logs;                  // before the world: outlives its teardown
  std::vector<std::string> calls;   // likewise
  World world{1};
};

using Calls = std::vector<std::string>;

}  // namespace enginetest
