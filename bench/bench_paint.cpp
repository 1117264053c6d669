// What a splat of paint costs: one sphere brush on a baked 1024² paint texture, against
// writing the same texel bytes with memset.
//
// Scene: a 4 m box (a wall-sized crate) baked once into a 1024 × 1024 paint texture (about
// 80 texels per metre). The brushes are sphere splats of radius 0.35 m (between a paint
// explosion's usual start and final radius, 0.2 and 0.5 m) centred on 256 fixed points of
// its faces and edges, drawn once from a seeded random source, colours alternating.
//
//   BM_Splat    PaintCanvas::Apply of one brush (the next of the 256): grid lookup, reach
//               test, blend, painted count and dirty rectangle.
//   BM_Memset   memset of as many bytes as a splat changes on average (4 a texel whose
//               bytes differ after the splat).
//
// Headline lines (besides Google Benchmark's table):
//   ratio paint_splat_vs_memset <v>       splat / memset of its texel bytes (aim: <= 4)
//   count paint_splats_per_ms <v>         splats per millisecond on the 1024² texture
//   count paint_upload_bytes_per_splat <v> mean bytes of the dirty rectangles a splat
//                                         leaves for the renderer to upload (one splat a frame)
//   count paint_texels_per_splat <v>      mean texels a splat changes
#include <benchmark/benchmark.h>

#include "HeadlineRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "packages/meshpaint/PaintCanvas.h"
#include "packages/meshpaint/TexelMap.h"

namespace {

using namespace engine;
using namespace packages;

constexpr int kResolution = 1024;
constexpr float kBoxSize = 4.0f;
constexpr float kRadius = 0.35f;
constexpr int kCentres = 256;

int64_t ChangedTexels(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  int64_t changed = 0;
  for (size_t i = 0; i < before.size(); i += 4) changed += std::memcmp(&before[i], &after[i], 4) != 0;
  return changed;
}

struct Scene {
  std::unique_ptr<PaintCanvas> canvas;
  Matrix4x4 placement = Matrix4x4::TRS({}, Quaternion::identity(), Vector3::one() * kBoxSize);
  std::vector<PaintBrush> brushes;
  double texelsPerSplat = 0;
  double uploadBytesPerSplat = 0;

  Scene() {
    std::string error;
    auto map = TexelMap::Bake(Mesh::Box(), 0, kResolution, kResolution, 2, error);
    if (!map) {
      std::fprintf(stderr, "bake failed: %s\n", error.c_str());
      std::exit(1);
    }
    canvas = PaintCanvas::Create(std::move(map), nullptr, Color::grey());
    RandomSource random(7);
    for (int i = 0; i < kCentres; ++i) {
      // A point on the box surface: a random direction pushed out onto the nearest face.
      Vector3 d = random.OnUnitSphere();
      const float m = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
      PaintBrush b;
      b.centre = d / m * (kBoxSize * 0.5f);
      b.radius = kRadius;
      b.hardness = 0.8f;
      b.color = i % 2 ? Color(0.9f, 0.2f, 0.5f) : Color(0.1f, 0.6f, 1.0f);
      brushes.push_back(b);
    }
    // One pass up front for the averages (it also warms the texture like play would).
    int64_t texels = 0, bytes = 0;
    std::vector<uint8_t> before;
    for (const PaintBrush& b : brushes) {
      before = canvas->texture()->pixels();
      canvas->Apply(b, placement, nullptr);
      // Counted from the pixels: texelsWritten also counts faint edge texels whose blend
      // rounds back to the same bytes.
      texels += ChangedTexels(before, canvas->texture()->pixels());
      for (const PixelRect& d : canvas->texture()->TakeDirtyRects())
        bytes += static_cast<int64_t>(d.width) * d.height * 4;
    }
    texelsPerSplat = static_cast<double>(texels) / kCentres;
    uploadBytesPerSplat = static_cast<double>(bytes) / kCentres;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Splat(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t next = 0;
  for (auto _ : state) {
    const StrokeResult r = scene.canvas->Apply(scene.brushes[next], scene.placement, nullptr);
    benchmark::DoNotOptimize(r);
    next = (next + 1) % scene.brushes.size();
  }
  scene.canvas->texture()->TakeDirtyRect();
}

void BM_Memset(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(TheScene().texelsPerSplat * 4.0);
  std::vector<uint8_t> texels(bytes);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(texels.data(), ++value, bytes);
    benchmark::DoNotOptimize(texels.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Splat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  HeadlineRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& s = recorder.seconds;
  if (s.count("BM_Splat") && s["BM_Splat"] > 0) {
    if (s.count("BM_Memset") && s["BM_Memset"] > 0)
      std::printf("ratio paint_splat_vs_memset %.3f\n", s["BM_Splat"] / s["BM_Memset"]);
    std::printf("count paint_splats_per_ms %.1f\n", 1.0 / (s["BM_Splat"] * 1000.0));
    std::printf("count paint_upload_bytes_per_splat %.0f\n", TheScene().uploadBytesPerSplat);
    std::printf("count paint_texels_per_splat %.0f\n", TheScene().texelsPerSplat);
  }
  benchmark::Shutdown();
  return 0;
}
