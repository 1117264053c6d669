#include "app/Runner.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"
#include "engine/prefs/PreferenceStore.h"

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

/// The per-user folder: preferences and the log file.
void OpenUserData(const Options& o) {
  std::string dir = o.prefsDir.empty() ? engine::PreferenceStore::DefaultDirectory() : o.prefsDir;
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
  std::string scene = options.demo ? kStartupScene : (options.scene.empty() ? kStartupScene : options.scene);
  if (!world.LoadSceneNow(scene)) return 1;

  double seconds = options.seconds > 0 ? options.seconds : (options.demo ? kDemoSeconds : 0);
  const double frameTime = 1.0 / options.fps;
  int64_t maxFrames = options.frames;
  if (seconds > 0) {
    int64_t bySeconds = static_cast<int64_t>(std::ceil(seconds * options.fps - 1e-9));
    maxFrames = maxFrames < 0 ? bySeconds : std::min(maxFrames, bySeconds);
  }
  if (maxFrames < 0) {
    engine::Log::Info("Running headless until the game quits (give --seconds or --frames to stop earlier)");
  }
  int64_t frames = 0;
  while ((maxFrames < 0 || frames < maxFrames) && !world.quitRequested()) {
    world.Step(frameTime);
    ++frames;
  }
  world.NotifyQuit();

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
  return 0;
}

}  // namespace app
