// Two sides of a comparison timed in one benchmark, in turns, so that a shared machine that
// speeds up or slows down during the run weighs on both alike. Header-only: each benchmark
// is one source file.
#pragma once

#include <string>

#include <benchmark/benchmark.h>

namespace bench {

/// Each iteration runs ours() and theirs() once (ours first, then theirs first, in turn);
/// each returns the seconds it measured. The iteration's time is ours; the counters are
/// theirMs (the other side's mean, ms) and "ratio" (our total / theirs).
template <class Ours, class Theirs>
void TimeInTurns(benchmark::State& state, Ours&& ours, Theirs&& theirs, const std::string& theirMs = "bullet_ms") {
  double ourTotal = 0, theirTotal = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double o = 0, t = 0;
    if (oursFirst) {
      o = ours();
      t = theirs();
    } else {
      t = theirs();
      o = ours();
    }
    oursFirst = !oursFirst;
    state.SetIterationTime(o);
    ourTotal += o;
    theirTotal += t;
  }
  state.counters[theirMs] = benchmark::Counter(theirTotal * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(theirTotal > 0 ? ourTotal / theirTotal : 0);
}

}  // namespace bench
