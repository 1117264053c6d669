// What a game frame costs on software GL at the phone's full resolution: the shipped first
// level (its platforms, enemies, traps and UI) played by the autoplayer for 20 s of game
// time in an offscreen 1080 × 1920 window (SDL's offscreen driver on Mesa's llvmpipe), at a
// fixed 1/60 s step with no frame limiter. Each frame is timed from the clear to the end of
// the GPU's work (glFinish), so the figure is what the frame costs, not what the queue holds.
// Frames alternate between as shipped (the sun casting shadows) and every light's shadows
// off, so both figures see the same play and the same load on a shared machine.
//
//   count frame_ms_1080x1920 <ms>           median frame, as shipped (aim: <= 16.7)
//   count frame_ms_1080x1920_noshadow <ms>  median frame, shadows off
//   count draw_calls_max <n>                most draw calls in one frame, as shipped
//                                           (3D picture + shadow pass + UI)
//
// Also prints each half's 90th percentile and the most shadow casters in one frame.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderScene.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/draw/UiRenderer.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kFrames = 20 * 60;
constexpr double kStep = 1.0 / 60.0;

struct Figures {
  std::vector<double> ms;
  int drawCallsMax = 0, castersMax = 0;
  double Percentile(double p) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[static_cast<size_t>(p * static_cast<double>(ms.size() - 1))];
  }
};

app::Options BenchOptions(const std::string& prefs) {
  app::Options o;
  o.scene = "Level01";
  o.autoplay = "tap";
  o.dataDir = std::string(SPLASHRUSH_SOURCE_DIR) + "/data";
  o.prefsDir = prefs;
  o.logLevel = "error";
  o.windowWidth = kWidth;
  o.windowHeight = kHeight;
  return o;
}

// Plays the level; false when it could not be opened.
bool Run(engine::Platform& platform, const app::Options& options, Figures& shadowed, Figures& plain) {
  auto session = app::Session::Open(options, [](engine::World& world, engine::Assets& assets) {
    engine::GlRenderer::Of(world);
    engine::UiRenderer::Of(world, assets);
  });
  if (!session) return false;
  engine::World& world = session->world();
  for (int frame = 0; frame < kFrames && session->BeforeFrame(); ++frame) {
    const bool shadows = frame % 2 == 0;
    Figures& figures = shadows ? shadowed : plain;
    // Every frame: the autoplayer may reach the next level, with lights of its own.
    for (engine::Light* light : engine::RenderScene::Of(world).lights()) light->shadows = shadows;
    platform.PumpEvents(world);
    const auto start = std::chrono::steady_clock::now();
    platform.BeginFrame();
    world.Step(kStep);
    glFinish();
    figures.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    session->AfterFrame();
    platform.EndFrame(0, true);
    const engine::RenderStats& scene = engine::GlRenderer::Of(world).stats();
    const int ui = world.GetSystem<engine::UiRenderer>()->lastFrame().drawCalls;
    figures.drawCallsMax = std::max(figures.drawCallsMax, scene.drawCalls + scene.shadowDrawCalls + ui);
    figures.castersMax = std::max(figures.castersMax, scene.shadowCasters);
  }
  session->Finish(false);
  session.reset();  // GL objects go while the context is current
  return !shadowed.ms.empty() && !plain.ms.empty();
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "splashrush-bench-frame";
  std::filesystem::remove_all(prefs);
  const app::Options options = BenchOptions(prefs.string());
  app::Session::StartUp(options);
  engine::Log::SetStderr(false);
  engine::WindowSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.vsync = false;
  std::string error;
  std::unique_ptr<engine::Platform> platform = engine::Platform::Create(settings, error);
  if (!platform) {
    std::printf("no window: %s\n", error.c_str());
    return 1;
  }
  Figures shadowed, plain;
  const bool ran = Run(*platform, options, shadowed, plain);
  std::filesystem::remove_all(prefs);
  if (!ran) {
    std::printf("the level did not run\n");
    return 1;
  }
  const double shadowedMedian = shadowed.Percentile(0.5), plainMedian = plain.Percentile(0.5);
  std::printf("shadows     median %.2f ms, p90 %.2f ms, casters max %d\n", shadowedMedian, shadowed.Percentile(0.9),
              shadowed.castersMax);
  std::printf("no shadows  median %.2f ms, p90 %.2f ms\n", plainMedian, plain.Percentile(0.9));
  std::printf("count frame_ms_1080x1920 %.2f\n", shadowedMedian);
  std::printf("count frame_ms_1080x1920_noshadow %.2f\n", plainMedian);
  std::printf("count draw_calls_max %d\n", shadowed.drawCallsMax);
  return 0;
}
