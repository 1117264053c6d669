// What breaking props costs: 20 crates (1 m boxes, 8 pieces each, cut when they wake) in a
// 5 × 4 grid on a floor are set loose in one frame by a blast under each, then their 160
// pieces are stepped 150 times at 0.02 s (3 s: flying, landing, settling) through
// PhysicsWorld, and the same bodies, from the same state, in raw Bullet (one hull shape per
// piece with our margin, no compound, no components).
//
// Headline lines (besides Google Benchmark's table):
//   count destruction_pieces_per_object <v>   pieces each crate breaks into
//   count destruction_crates_pieces_alive_max <v>  most pieces alive at once in the run
//   ratio destruction_step_vs_bullet <v>      our 150 steps / raw Bullet's 150 steps
#include <benchmark/benchmark.h>

#include "HeadlineRecorder.h"
#include "RawBulletCopy.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "packages/destruction/FractureBody.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;
using bench::PieceState;

constexpr int kObjects = 20;
constexpr int kPiecesPerObject = 8;
constexpr int kSteps = 150;
constexpr float kDt = 0.02f;
constexpr float kHullMargin = 0.01f;  // as the physics layer rounds hulls

int g_aliveMax = 0;
int g_piecesPerObject = 0;

struct OurScene {
  OurScene() {
    GameObject* floor = world.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    auto box = std::make_shared<Mesh>(Mesh::Box());
    for (int i = 0; i < kObjects; ++i) {
      GameObject* crate = world.CreateObject("Crate");
      crate->SetActive(false);
      crate->transform().SetPosition({(i % 5 - 2) * 3.0f, 0.5f, (i / 5 - 1.5f) * 3.0f});
      crate->AddComponent<MeshRenderer>()->mesh = box;
      crate->AddComponent<BoxCollider>();
      auto* fracture = crate->AddComponent<packages::FractureBody>();
      fracture->pieceCount = kPiecesPerObject;
      fracture->totalMass = 10;
      crate->SetActive(true);
      bodies.push_back(fracture);
    }
    world.Step(1.0 / 60.0);
  }
  void Break() {
    for (packages::FractureBody* b : bodies)
      b->Activate(b->transform().position() - Vector3{0.1f, 0.4f, 0}, 400, 3);
  }
  std::vector<PieceState> Pieces() const {
    std::vector<PieceState> out;
    for (packages::FractureBody* b : bodies) bench::AppendLoosePieces(*b, out);
    return out;
  }
  World world;
  std::vector<packages::FractureBody*> bodies;
};

/// The pieces, from the same state, on a floor in raw Bullet.
void PutOnFloor(const std::vector<PieceState>& pieces, bench::RawWorld& raw) {
  raw.AddStaticBox(btVector3(50, 0.5f, 50), btVector3(0, -0.5f, 0));
  for (const PieceState& p : pieces) raw.AddPiece(p, kHullMargin, 0, 0.05f);
}

/// The break frame: 20 crates set loose with their pushes, and the frame that steps them.
void BM_BreakTwentyInOneFrame(benchmark::State& state) {
  for (auto _ : state) {
    OurScene scene;
    auto t0 = Clock::now();
    scene.Break();
    scene.world.Step(1.0 / 60.0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    g_aliveMax = std::max(g_aliveMax, packages::FractureBody::PiecesAliveIn(scene.world));
    g_piecesPerObject = scene.bodies.front()->preparedPieceCount();
  }
}

void BM_StepPiecesOurLayer(benchmark::State& state) {
  for (auto _ : state) {
    OurScene scene;
    scene.Break();
    PhysicsWorld& physics = PhysicsWorld::Of(scene.world);
    physics.FixedStep(kDt);  // the blast's push lands in this step
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) physics.FixedStep(kDt);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

void BM_StepPiecesRawBullet(benchmark::State& state) {
  std::vector<PieceState> start;
  {
    OurScene scene;
    scene.Break();
    PhysicsWorld::Of(scene.world).FixedStep(kDt);
    start = scene.Pieces();
  }
  for (auto _ : state) {
    bench::RawWorld raw;
    PutOnFloor(start, raw);
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) raw.dynamics.stepSimulation(kDt, 0, kDt);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    benchmark::DoNotOptimize(raw.bodies.back()->getWorldTransform());
  }
}

BENCHMARK(BM_BreakTwentyInOneFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPiecesOurLayer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPiecesRawBullet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  HeadlineRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& s = recorder.seconds;
  if (g_piecesPerObject > 0) {
    std::printf("count destruction_pieces_per_object %d\n", g_piecesPerObject);
    std::printf("count destruction_crates_pieces_alive_max %d\n", g_aliveMax);
  }
  if (s.count("BM_StepPiecesOurLayer") && s.count("BM_StepPiecesRawBullet") && s["BM_StepPiecesRawBullet"] > 0)
    std::printf("ratio destruction_step_vs_bullet %.3f\n", s["BM_StepPiecesOurLayer"] / s["BM_StepPiecesRawBullet"]);
  benchmark::Shutdown();
  return 0;
}
