// The GL renderer on an offscreen context: 2,000 boxes sharing 10 materials, drawn in
// instanced batches by material and mesh against one draw call per box with its state set
// again each time. Prints the batched frame's draw calls and the frame-time ratio.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

using namespace engine;

// Measures the same scene twice over: once through Google Benchmark, then again in main with a
// plain clock, which yields the two headline numbers. Both paths go through Gl() first, because a
// Scene needs a current GL context, and both drive it through Scene::Frame. The context is a
// function-local static, so it outlives the scenes, which are locals of their functions.
constexpr int kWidth = 270, kHeight = 480, kBoxes = 2000, kMaterials = 10;

// Owns the hidden window and its GL context. A failed step leaves gl null, which callers must test
// before building a Scene.
struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  Context() {
    // Has to come before SDL_Init, which picks the video driver from this variable.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) gl = SDL_GL_CreateContext(window);
    if (gl) SDL_GL_MakeCurrent(window, gl);
  }
  ~Context() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

Context& Gl() {
  static Context c;
  return c;
}

struct Scene {
  World world{1};
  GlRenderer* renderer;
  Scene() {
    Screen::SetSize(kWidth, kHeight);
    renderer = &GlRenderer::Of(world);
    GameObject* cam = world.CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -60});
    cam->AddComponent<Camera>();
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    auto box = std::make_shared<const Mesh>(Mesh::Box());
    std::vector<std::shared_ptr<const Material>> materials;
    for (int i = 0; i < kMaterials; ++i) {
      auto m = std::make_shared<Material>(ShaderKind::Lit);
      m->SetColor(Material::BaseColor, {0.1f * i, 1.0f - 0.1f * i, 0.5f, 1});
      materials.push_back(m);
    }
    // Scene order interleaves the materials, as a level built by hand would.
    for (int i = 0; i < kBoxes; ++i) {
      GameObject* o = world.CreateObject("Box");
      // A grid of 50 columns by 40 rows, one unit apart: box 0 lands at (-25, -20) and box 1999 at
      // (24, 19).
      o->transform().SetPosition({static_cast<float>(i % 50) - 25.0f, static_cast<float>(i / 50) - 20.0f, 0});
      o->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
      auto* r = o->AddComponent<MeshRenderer>();
      // Every box shares this one mesh, and each material serves 200 boxes, so batches can form
      // across the grid.
      r->mesh = box;
      r->SetMaterial(0, materials[static_cast<size_t>(i % kMaterials)]);
    }
  }
  void Frame() {
    world.Step(1.0 / 60.0);
    glFinish();  // count the GPU's work, not just the queueing
  }
};

// Mean wall time of a frame in the given mode; frames must be above zero. The mode stays set on
// the scene afterwards.
double SecondsPerFrame(Scene& scene, bool batching, int frames) {
  scene.renderer->SetBatching(batching);
  // One untimed frame, so that work caused by switching modes stays out of the mean.
  scene.Frame();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) scene.Frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_Frame(benchmark::State& state) {
  if (!Gl().gl) {
    state.SkipWithError("no GL context");
    return;
  }
  Scene scene;
  scene.renderer->SetBatching(state.range(0) != 0);
  for (auto _ : state) scene.Frame();
  // Read once after the loop, not summed over the iterations.
  state.counters["draw_calls"] = scene.renderer->stats().drawCalls;
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Log::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!Gl().gl) {
    std::printf("no GL context: %s\n", SDL_GetError());
    return 1;
  }
  Scene scene;
  const double batched = SecondsPerFrame(scene, true, 30);
  // Taken before the unbatched run below, which switches the same renderer to the other mode.
  const int drawCalls = scene.renderer->stats().drawCalls;
  const double unbatched = SecondsPerFrame(scene, false, 30);
  std::printf("\ncount draw_calls %d\n", drawCalls);
  // Below 1 means batching is faster: 2 ms against 8 ms prints 0.250.
  std::printf("ratio batched_vs_unbatched %.3f\n", batched / unbatched);
  return 0;
}
