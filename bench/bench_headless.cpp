// How much faster than real time the game plays headless: each level of the shipped list
// played through by the autoplayer in a fresh session (fixed 1/60 s frames, no window, no
// mixing), timed on the wall clock.
//
//   count headless_<scene>_x <x>     game seconds per wall second of that level
//   ratio headless_realtime <x>      the same for the heaviest level (aim: >= 300)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Session.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60;
constexpr int kMaxFrames = 60 * 60 * 5;  // a level that runs past five minutes is broken, not slow

app::Options PlayOptions(const fs::path& prefs, int level) {
  app::Options o;
  o.headless = true;
  o.dataDir = fs::path(SPLASHRUSH_SOURCE_DIR) / "data";
  o.prefsDir = prefs.string();
  o.logLevel = "error";
  o.autoplay = "tap";
  o.levels = 1;
  o.level = std::to_string(level);
  return o;
}

// Game seconds per wall second of level index, or 0 when it cannot be played.
double Play(int level, std::string& scene, int& levelCount) {
  const fs::path prefs = fs::temp_directory_path() / ("splashrush-bench-headless-" + std::to_string(level));
  fs::remove_all(prefs);
  const app::Options options = PlayOptions(prefs, level);
  auto session = app::Session::Open(options);
  if (!session) return 0;
  engine::World& world = session->world();
  int frames = 0;
  const auto start = Clock::now();
  while (frames < kMaxFrames && session->BeforeFrame()) {
    world.Step(kStep);
    session->AfterFrame();
    ++frames;
    if (frames == 1) {
      scene = world.sceneName();
      if (auto* gm = game::GameManager::Instanse()) levelCount = static_cast<int>(gm->levels.size());
    }
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  session->Finish(false);
  fs::remove_all(prefs);
  return wall > 0 ? frames * kStep / wall : 0;
}

}  // namespace

int main() {
  app::Session::StartUp(PlayOptions(fs::temp_directory_path(), 0));
  engine::Log::SetStderr(false);
  double slowest = 1e18;
  int levelCount = 1;
  for (int level = 0; level < levelCount; ++level) {
    std::string scene = "level" + std::to_string(level);
    const double x = Play(level, scene, levelCount);
    if (x <= 0) return std::printf("level %d could not be played\n", level), 1;
    std::printf("count headless_%s_x %.0f\n", scene.c_str(), x);
    slowest = std::min(slowest, x);
  }
  std::printf("ratio headless_realtime %.0f\n", slowest);
  return 0;
}
