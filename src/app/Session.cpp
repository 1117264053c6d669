/*
 * Builds a game run and decides, frame by frame, whether it goes on. StartUp prepares the
 * process-wide parts (log, preferences, analytics, components); Open then creates the world and
 * loader, adds the back ends, loads the first scene and passes on the requested level. After that
 * the runner alternates BeforeFrame, a world step and AfterFrame. The end of a run is gathered
 * from several places: a flag set by the world's scene-failure event, the stall watch, and the
 * count of finished levels kept by the autoplayer or the report.
 */
#include "app/Session.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "app/Runner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "packages/analytics/Analytics.h"

namespace app {
namespace {

// Any other text, including an empty or misspelt level, falls back to Info.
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
  // The folder has to exist before the log file can be opened in it. An error here does not throw;
  // if the folder is missing as a result, the SetFile warning below reports it.
  std::filesystem::create_directories(dir, ec);
  if (!engine::Log::SetFile((std::filesystem::path(dir) / "splashrush.log").string()))
    engine::Log::Warning(engine::LogCategory::App, "Log file not writable in ", dir);
  engine::Prefs::Install(std::move(store));
}

// An explicit autoplay mode wins; a demo without one plays with "tap". An empty result means no
// autoplayer.
std::string Autoplay(const Options& o) { return o.autoplay.empty() && o.demo ? "tap" : o.autoplay; }

}  // namespace

engine::DataPaths DataFolder(const Options& o) {
  return engine::DataPaths(o.dataDir.empty() ? engine::DataPaths::DefaultRoot() : std::filesystem::path(o.dataDir));
}

void Session::StartUp(const Options& options) {
  // Comes first so that messages from the following set-up steps already obey the chosen level.
  engine::Log::SetMinLevel(ParseLevel(options.logLevel));
  OpenUserData(options);
  RegisterAllComponents();
}

// The world is built first because the loader and the stall watch take it. A windowed run passes 0
// to the stall watch, which turns it off.
Session::Session(const Options& options)
    : world_(options.seed), loader_(world_, DataFolder(options)), stall_(world_, options.headless ? options.stallSeconds : 0) {
  // An explicit level limit, even 0, overrides the demo's own; without either the value stays
  // negative, meaning no limit.
  levels_ = options.levels < 0 && options.demo ? kDemoLevels : options.levels;
  // A level that cannot be built ends the run: the game has nothing to show instead, and
  // waiting for it would run forever.
  world_.sceneLoadFailed.AddListener([this](const std::string&) { sceneFailed_ = true; });
}

std::unique_ptr<Session> Session::Open(const Options& options, const BackEnds& addBackEnds, int* exitCode) {
  if (exitCode) *exitCode = 1;
  // Plain new, because the constructor is private and std::make_unique could not call it. The
  // listener added there captures this, so the Session must stay at one address.
  std::unique_ptr<Session> s(new Session(options));
  if (auto settings = s->loader_.LoadProjectSettings(); !settings) {
    for (const engine::LoadError& e : settings.error()) engine::Log::Error(engine::LogCategory::Data, e.ToString());
    return nullptr;
  }
  // Has to precede LoadSceneNow below, which relies on a scene loader being installed.
  s->loader_.InstallAsSceneLoader();
  // Back ends the game needs, made before the first frame.
  engine::UISystem::Of(s->world_);
  engine::AudioSystem::Of(s->world_, /*openDevice=*/!options.headless);  // headless: mixed into nothing
  std::string autoplay = Autoplay(options);
  if (!autoplay.empty()) engine::ScriptedPointer::Of(s->world_);
  if (addBackEnds) addBackEnds(s->world_, s->loader_.assets());
  std::string scene = options.scene.empty() ? kStartupScene : options.scene;
  if (!s->world_.LoadSceneNow(scene)) return nullptr;
  // Asked after the scene has loaded, because the game manager it looks for comes with the scene.
  if (!options.level.empty() && !RequestLevel(options.level)) {
    if (exitCode) *exitCode = 2;
    return nullptr;
  }
  if (!autoplay.empty())
    s->player_ = std::make_unique<Autoplayer>(s->world_, s->report_, s->levels_, /*shoot=*/autoplay != "idle");
  return s;
}

bool Session::RequestLevel(const std::string& level) {
  game::GameManager* gm = game::GameManager::Instanse();
  if (!gm) {
    engine::Log::Error(engine::LogCategory::App, "--level ", level, ": the scene has no game manager to start a level");
    return false;
  }
  int index = -1;
  // The text counts as an index only if all of it is a number: "3" gives 3, while "3b" stops early
  // and is looked up as a name. A number too large for int sets ec and is also tried as a name. A
  // level whose name is purely digits therefore cannot be chosen by name.
  const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), index);
  if (ec != std::errc() || end != level.data() + level.size()) {
    const auto& list = gm->levels;
    const auto named = std::find_if(list.begin(), list.end(), [&](const game::SceneLevel& l) { return l.Name == level; });
    if (named == list.end()) {
      std::string names;
      for (const game::SceneLevel& l : list) names += (names.empty() ? "" : ", ") + l.Name;
      engine::Log::Error(engine::LogCategory::App, "--level ", level, ": the campaign has no level of that name (it has ",
                         names.empty() ? std::string("none") : names, ")");
      return false;
    }
    // Zero-based position in the manager's list: the first level gives 0.
    index = static_cast<int>(named - list.begin());
  }
  gm->requestedLevel = index;
  return true;
}

bool Session::BeforeFrame() {
  if (sceneFailed_ || stall_.stalled()) return false;
  // The autoplayer was given levels_ when it was made, so its own done() decides here. Without
  // one, the report's count is compared: a limit of 3 ends the run once three levels are finished,
  // and 0 ends it before the first frame.
  if (player_) {
    player_->BeforeFrame();
    return !player_->done();
  }
  return levels_ < 0 || report_.finishedLevels() < levels_;
}

void Session::AfterFrame() {
  report_.AfterFrame();
  // The verdict is not acted on here; the next BeforeFrame reads it and ends the run.
  stall_.AfterFrame();
}

void Session::Finish(bool notifyQuit) {
  if (notifyQuit) world_.NotifyQuit();
  report_.Finish();
}

}  // namespace app

namespace app {

void Session::PrintSummary(const Options& options, int64_t frames, double fps) {
  if (report_.sawLevel()) return;
  nlohmann::json summary = {
      {"scene", world_.sceneName()},
      {"frames", frames},
      {"seconds", world_.clock().unscaledTime},
      {"gameSeconds", world_.clock().time},
      {"seed", options.seed},
      {"objects", world_.liveObjectCount()},
  };
  // A fixed frame rate reads as the whole number it was given.
  if (fps == std::floor(fps)) {
    summary["fps"] = static_cast<int64_t>(fps);
  } else {
    // Keeps one decimal for a measured rate: 59.94 becomes round(599.4) / 10 = 59.9.
    summary["fps"] = std::round(fps * 10) / 10;
  }
  std::cout << summary.dump() << std::endl;
}

}  // namespace app
