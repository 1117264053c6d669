/*
 * Runs the game without a window in three ways: checking the data, playing a scene at a fixed
 * frame time, or writing a level's top view. Validation needs just the registered components and
 * the data folder. The other two call Session::StartUp, then Session::Open, and step the world
 * that the session owns. Each function returns the process exit code.
 */
#include "app/Runner.h"

#include <cmath>
#include <iostream>

#include "app/LevelPreview.h"
#include "app/Registration.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Validator.h"
#include "game/GameManager.h"
#include "level/GameLevel.h"

namespace app {

int RunValidate(const Options& options) {
  // Must come before Validator::Run: it also registers the checks for templates and scenes.
  RegisterAllComponents();
  engine::DataPaths paths = DataFolder(options);
  engine::LoadErrors problems = engine::Validator::Run(paths);
  for (const engine::LoadError& p : problems) std::cout << p.ToString() << '\n';
  if (problems.empty()) {
    std::cout << "data ok: " << paths.root().string() << '\n';
    return 0;
  }
  std::cout << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
            << paths.root().string() << '\n';
  return 1;
}

int RunHeadless(const Options& options) {
  Session::StartUp(options);
  int failure = 1;
  std::unique_ptr<Session> session = Session::Open(options, {}, &failure);
  if (!session) return failure;
  engine::World& world = session->world();

  const double frameTime = 1.0 / options.fps;
  int64_t maxFrames = options.frames;
  if (options.seconds > 0) {
    // Rounds a part frame up: 2.51 s at 30 fps is 75.3, so 76 frames. The tiny subtraction stops
    // floating-point error from adding a frame: 1.1 * 50 comes out just above 55 and still gives
    // 55.
    int64_t bySeconds = static_cast<int64_t>(std::ceil(options.seconds * options.fps - 1e-9));
    // A negative maxFrames means no frame limit, so the time limit replaces it; otherwise the
    // smaller wins, e.g. 100 frames and 76 by time give 76.
    maxFrames = maxFrames < 0 ? bySeconds : std::min(maxFrames, bySeconds);
  }
  if (maxFrames < 0 && options.levels < 0 && !options.demo)
    engine::Log::Info(engine::LogCategory::App, "Running headless until the game quits (give --seconds, --frames or --levels to stop)");

  int64_t frames = 0;
  // The limits are tested before the step, so a limit of 0 steps nothing and frames counts
  // completed steps.
  while ((maxFrames < 0 || frames < maxFrames) && !world.quitRequested()) {
    if (!session->BeforeFrame()) break;
    world.Step(frameTime);
    session->AfterFrame();
    ++frames;
  }
  session->Finish(true);
  session->PrintSummary(options, frames, options.fps);
  return session->sceneFailed() || session->stalled() ? 1 : 0;
}

int RunPreview(const Options& options) {
  Options headless = options;
  // Forced on a copy, so that Open leaves the audio device closed whatever the caller's options
  // say.
  headless.headless = true;
  Session::StartUp(headless);
  int failure = 1;
  std::unique_ptr<Session> session = Session::Open(headless, {}, &failure);
  if (!session) return failure;
  engine::World& world = session->world();
  // The manager loads the level's scene, and the level registers its route and enemies in
  // its first frame: a few frames are enough; the hero has not set off yet.
  constexpr int kSetUpFrames = 10;
  // Steps the world directly, without BeforeFrame and AfterFrame, so no autoplay taps, level limit
  // or stall check can interfere with these few frames.
  for (int i = 0; i < kSetUpFrames; ++i) world.Step(1.0 / 60);
  game::GameManager* gm = game::GameManager::Instanse();
  const game::GameLevel* level = gm ? gm->gameLevel.get() : nullptr;
  if (!level) {
    engine::Log::Error(engine::LogCategory::App, "--preview: no level came up (is the scene a level of the campaign?)");
    return 1;
  }
  std::string why;
  if (!LevelPreview::Write(*level, options.preview, why)) {
    engine::Log::Error(engine::LogCategory::App, "--preview: ", why);
    return 1;
  }
  engine::Log::Info(engine::LogCategory::App, "Top view of ", world.sceneName(), " written to ", options.preview);
  return 0;
}

}  // namespace app
