#include "app/Runner.h"

#include <cmath>
#include <iostream>

#include "app/Registration.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Validator.h"

namespace app {

int RunValidate(const Options& options) {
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
    int64_t bySeconds = static_cast<int64_t>(std::ceil(options.seconds * options.fps - 1e-9));
    maxFrames = maxFrames < 0 ? bySeconds : std::min(maxFrames, bySeconds);
  }
  if (maxFrames < 0 && options.levels < 0 && !options.demo)
    engine::Log::Info(engine::LogCategory::App, "Running headless until the game quits (give --seconds, --frames or --levels to stop)");

  int64_t frames = 0;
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

}  // namespace app
