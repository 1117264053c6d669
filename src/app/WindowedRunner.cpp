// The windowed runner: the headless game (Session) shown in a window by the platform
// layer, with the renderers as back ends.
#include <chrono>
#include <cstdio>

#include "app/Runner.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/draw/UiRenderer.h"

namespace app {
namespace {

/// Frame figures for --stats, printed to stderr once a second of real time: frame rate,
/// frame time, and the draw calls (3D, shadow pass, UI) and triangles of the last frame.
class FrameStats {
 public:
  void AfterFrame(engine::World& world, double frameSeconds) {
    ++frames_;
    seconds_ += frameSeconds;
    longest_ = std::max(longest_, frameSeconds);
    if (seconds_ < 1.0) return;
    engine::RenderStats scene;
    if (auto* r = world.GetSystem<engine::GlRenderer>()) scene = r->stats();
    engine::UiRenderer::FrameStats ui;
    if (auto* r = world.GetSystem<engine::UiRenderer>()) ui = r->lastFrame();
    std::fprintf(stderr,
                 "stats: %.1f fps, %.2f ms/frame (longest %.2f), %d draw calls (3D %d, shadows %d, UI %d), %d "
                 "triangles\n",
                 frames_ / seconds_, 1000.0 * seconds_ / frames_, 1000.0 * longest_,
                 scene.drawCalls + scene.shadowDrawCalls + ui.drawCalls, scene.drawCalls, scene.shadowDrawCalls,
                 ui.drawCalls, scene.triangles + ui.triangles);
    frames_ = 0;
    seconds_ = longest_ = 0;
  }

 private:
  int frames_ = 0;
  double seconds_ = 0, longest_ = 0;
};

/// The renderers, made with the GL context current and before the scene: the 3D scene
/// first, the UI after it so it is drawn on top.
void AddRenderers(engine::World& world, engine::Assets& assets) {
  engine::GlRenderer::Of(world);
  engine::UiRenderer::Of(world, assets);
}

}  // namespace

int RunWindowed(const Options& options) {
  Session::StartUp(options);
  const bool capture = !options.screenshot.empty();
  engine::WindowSettings settings;
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  settings.vsync = !capture;
  std::string error;
  // The window comes first: the UI lays itself out for the screen size when the scene loads.
  std::unique_ptr<engine::Platform> platform = engine::Platform::Create(settings, error);
  if (!platform) {
    engine::Log::Error("Window: ", error);  // general: read as "[error] Window: ..." by scripts and tests
    return 1;
  }
  int failure = 1;
  std::unique_ptr<Session> session = Session::Open(options, AddRenderers, &failure);
  if (!session) return failure;
  engine::World& world = session->world();

  const int64_t captureFrame = capture ? (options.frames > 0 ? options.frames : kScreenshotFrames) : -1;
  const int64_t maxFrames = capture ? captureFrame : options.frames;
  const double fixedFrame = 1.0 / options.fps;
  int exitCode = 0;
  bool quitPosted = false;
  // Every way of ending the run goes through the same quit event as closing the window.
  auto quit = [&] {
    if (quitPosted) {
      world.RequestQuit();  // the event did not arrive (SDL's queue was full)
    } else {
      platform->PostQuit();
      quitPosted = true;
    }
  };
  std::unique_ptr<FrameStats> stats = options.stats ? std::make_unique<FrameStats>() : nullptr;

  int64_t frames = 0;
  auto start = std::chrono::steady_clock::now();
  platform->FrameSeconds();  // the set-up is not part of the first frame
  while (true) {
    platform->PumpEvents(world);
    if (world.quitRequested()) break;
    bool limitReached = (maxFrames >= 0 && frames >= maxFrames) ||
                        (options.seconds > 0 && world.clock().unscaledTime >= options.seconds - 1e-9);
    if (limitReached || !session->BeforeFrame()) {
      quit();
      continue;
    }
    double frameSeconds = platform->FrameSeconds();
    platform->BeginFrame();
    world.Step(capture ? fixedFrame : frameSeconds);
    session->AfterFrame();
    ++frames;
    if (frames == captureFrame) {
      // Read before the swap: afterwards the back buffer's contents are undefined.
      if (engine::SaveFramebufferPng(platform->window().drawableWidth(), platform->window().drawableHeight(),
                                     options.screenshot)) {
        engine::Log::Info(engine::LogCategory::App, "Screenshot of frame ", frames, " written to ", options.screenshot);
      } else {
        exitCode = 1;  // SaveFramebufferPng logged why
      }
    }
    platform->EndFrame(world.clock().targetFrameRate, capture);
    if (stats) stats->AfterFrame(world, frameSeconds);
  }
  session->Finish(!platform->quitNotified());
  double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  session->PrintSummary(options, frames, capture ? options.fps : (realSeconds > 0 ? frames / realSeconds : 0));
  if (session->sceneFailed()) exitCode = 1;
  session.reset();  // the renderers' GL objects go while the context still exists
  return exitCode;
}

}  // namespace app
