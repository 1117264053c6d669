#include "app/Runner.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"
#include "app/LevelReport.h"
#include "app/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/UISystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "packages/analytics/Analytics.h"

namespace app {
namespace {

engine::DataPaths DataFolder(const Options& o) {
  return engine::DataPaths(o.dataDir.empty() ? engine::DataPaths::DefaultRoot() : std::filesystem::path(o.dataDir));
}

engine::LogLevel ParseLevel(const std::string& s) {
  if (s == "debug") return engine::LogLevel::Debug;
  if (s == "warning") return engine::LogLevel::Warning;
  if (s == "error") return engine::LogLevel::Error;
  return engine::LogLevel::Info;
}

/// The per-user folder: preferences, the log file and the analytics queue.
void OpenUserData(const Options& o) {
  std::string dir = o.prefsDir.empty() ? engine::PreferenceStore::DefaultDirectory() : o.prefsDir;
  packages::Analytics::Configure(dir, o.analyticsUrl);
  auto store = std::make_unique<engine::PreferenceStore>(dir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!engine::Log::SetFile((std::filesystem::path(dir) / "splashrush.log").string()))
    engine::Log::Warning("Log file not writable in ", dir);
  engine::Prefs::Install(std::move(store));
}

}  // namespace

int RunValidate(const Options& options) {
  RegisterAllComponents();
  engine::DataPaths paths = DataFolder(options);
  std::vector<std::string> problems = engine::Validator::Run(paths);
  for (const auto& p : problems) std::cout << p << '\n';
  if (problems.empty()) {
    std::cout << "data ok: " << paths.root().string() << '\n';
    return 0;
  }
  std::cout << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
            << paths.root().string() << '\n';
  return 1;
}

int RunHeadless(const Options& options) {
  engine::Log::SetMinLevel(ParseLevel(options.logLevel));
  OpenUserData(options);
  RegisterAllComponents();

  engine::World world(options.seed);
  engine::DataLoader loader(world, DataFolder(options));
  std::vector<std::string> errors;
  if (!loader.LoadProjectSettings(errors)) {
    for (const auto& e : errors) engine::Log::Error(e);
    return 1;
  }
  loader.InstallAsSceneLoader();
  // Back ends the game needs, made before the first frame.
  engine::UISystem::Of(world);
  if (!options.autoplay.empty() || options.demo) engine::ScriptedPointer::Of(world);
  std::string scene = options.scene.empty() ? kStartupScene : options.scene;
  if (!world.LoadSceneNow(scene)) return 1;

  std::string autoplay = options.autoplay.empty() && options.demo ? "tap" : options.autoplay;
  int levels = options.levels < 0 && options.demo ? kDemoLevels : options.levels;
  const double frameTime = 1.0 / options.fps;
  int64_t maxFrames = options.frames;
  if (options.seconds > 0) {
    int64_t bySeconds = static_cast<int64_t>(std::ceil(options.seconds * options.fps - 1e-9));
    maxFrames = maxFrames < 0 ? bySeconds : std::min(maxFrames, bySeconds);
  }
  if (maxFrames < 0 && levels < 0)
    engine::Log::Info("Running headless until the game quits (give --seconds, --frames or --levels to stop)");

  LevelReport report(world);
  std::unique_ptr<Autoplayer> player;
  if (!autoplay.empty()) player = std::make_unique<Autoplayer>(world, report, levels);
  int64_t frames = 0;
  while ((maxFrames < 0 || frames < maxFrames) && !world.quitRequested()) {
    if (player) {
      player->BeforeFrame();
      if (player->done()) break;
    } else if (levels >= 0 && report.finishedLevels() >= levels) {
      break;
    }
    world.Step(frameTime);
    report.AfterFrame();
    ++frames;
  }
  world.NotifyQuit();
  report.Finish();

  if (!report.sawLevel()) {
    nlohmann::json summary = {
        {"scene", world.sceneName()},
        {"frames", frames},
        {"seconds", world.clock().unscaledTime},
        {"gameSeconds", world.clock().time},
        {"seed", options.seed},
        {"fps", options.fps},
        {"objects", world.liveObjectCount()},
    };
    std::cout << summary.dump() << std::endl;
  }
  return 0;
}

}  // namespace app
