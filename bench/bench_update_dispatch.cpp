// Per-frame cost of the engine's Update dispatch: 10,000 components' Update through
// World::Step against a plain loop making the same virtual calls on 10,000 heap objects of
// the same class.
//
// The world holds only those components, at time scale 0 (so no fixed step runs) with no
// routines and nothing to start or destroy: what a frame costs beyond the plain loop is the
// step list walk plus the frame's fixed bookkeeping. Prints "ratio update_dispatch
// <engine / plain>" (aim: at most 1.3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using namespace engine;

constexpr int kCount = 10000;

class Spinner : public Component {
 public:
  // Accumulating into a member: a store the compiler cannot drop, as little work as a
  // real Update that only checks a timer.
  void Update() override { angle += speed; }
  float angle = 0;
  float speed = 0.5f;
};

void BM_EngineUpdate(benchmark::State& state) {
  World world;
  world.clock().timeScale = 0;
  for (int i = 0; i < kCount; ++i) world.CreateObject("Spinner")->AddComponent<Spinner>();
  world.Step(1.0 / 60.0);  // runs the Starts: from here on, frames only dispatch
  for (auto _ : state) world.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_PlainUpdate(benchmark::State& state) {
  // Called through the base class, as the engine does: no devirtualisation either way.
  std::vector<std::unique_ptr<Component>> owned;
  std::vector<Component*> items;
  for (int i = 0; i < kCount; ++i) {
    owned.push_back(std::make_unique<Spinner>());
    items.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (Component* c : items) c->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(BM_EngineUpdate)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_PlainUpdate)->Repetitions(5)->ReportAggregatesOnly(false);

/// Keeps the best time per iteration of each benchmark besides printing as usual.
class BestTimes : public benchmark::ConsoleReporter {
 public:
  // Plain text: the ratio line must start a line of its own for bench/run's readers.
  BestTimes() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      auto [it, added] = best.try_emplace(r.run_name.function_name, r.GetAdjustedRealTime());
      if (!added) it->second = std::min(it->second, r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> best;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto engine = reporter.best.find("BM_EngineUpdate");
  auto plain = reporter.best.find("BM_PlainUpdate");
  if (engine != reporter.best.end() && plain != reporter.best.end() && plain->second > 0)
    std::printf("ratio update_dispatch %.3f\n", engine->second / plain->second);
  return 0;
}
