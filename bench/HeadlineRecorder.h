// The console reporter the benchmarks share: prints Google Benchmark's table as usual and
// keeps each benchmark's mean time per iteration, in seconds, by function name, and each
// repetition's "ratio" counter, for the "ratio NAME VALUE" / "count NAME VALUE" headline
// lines printed after the run.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class HeadlineRecorder : public benchmark::ConsoleReporter {
 public:
  // No colours: the headline lines must start at the beginning of their line.
  HeadlineRecorder() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        seconds[r.run_name.function_name] = r.real_accumulated_time / static_cast<double>(r.iterations);
        if (r.counters.count("ratio")) ratios.push_back(r.counters.at("ratio").value);
      }
    ConsoleReporter::ReportRuns(runs);
  }
  /// The median of the repetitions' "ratio" counters; 0 when none had one.
  double MedianRatio() const {
    std::vector<double> v = ratios;
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  }
  std::map<std::string, double> seconds;
  std::vector<double> ratios;
};
