// How every benchmark states its targets: each figure printed beside the
// bound it must keep, with "met" or "NOT met". Programs that time by hand call
// Check; the Google Benchmark programs list their targets on the runs' figures
// and RunBenchmarks prints them after the runs' table.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bench {

// A bound a figure must keep: below, at most or at least a limit.
struct Bound {
  enum Kind { kBelow, kAtMost, kAtLeast };
  Kind kind;
  double limit;

  bool Holds(double figure) const {
    switch (kind) {
      case kBelow: return figure < limit;
      case kAtMost: return figure <= limit;
      case kAtLeast: return figure >= limit;
    }
    return false;
  }
  const char* Sign() const { return kind == kBelow ? "<" : kind == kAtMost ? "<=" : ">="; }
};

inline Bound Below(double limit) { return {Bound::kBelow, limit}; }
inline Bound AtMost(double limit) { return {Bound::kAtMost, limit}; }
inline Bound AtLeast(double limit) { return {Bound::kAtLeast, limit}; }

// Prints the figure beside its target, e.g.
//   "refill, 10,000 documents      41.20 ms    target <= 250 ms: met";
// answers whether it is met. A figure that is not a number (a run that
// failed) meets nothing.
inline bool Check(const std::string& what, double figure, const std::string& unit, Bound bound) {
  const bool met = !std::isnan(figure) && bound.Holds(figure);
  std::printf("%-68s %10.2f %-5s target %s %g %s: %s\n", what.c_str(), figure, unit.c_str(), bound.Sign(),
              bound.limit, unit.c_str(), met ? "met" : "NOT met");
  std::fflush(stdout);
  return met;
}

// The exponent of a growth from `from` to `to` over a step of `factor` in
// size: 1 grows as the size does.
inline double GrowthExponent(double from, double to, double factor) {
  return from > 0 && to > 0 ? std::log(to / from) / std::log(factor) : NAN;
}

// A figure of a Google Benchmark run, named as "<function>" or
// "<function>/<arguments>" (e.g. "BM_RefillShowingAll/authors:0"): its time
// per iteration in ms by the clock (`counter` kWall) or in CPU time of the
// process (kCpu), else the counter of that name. Of a repeated run, the
// median of its repetitions.
struct Figure {
  static constexpr const char* kWall = "";
  static constexpr const char* kCpu = "cpu";
  std::string run;
  std::string counter = kWall;
};

// A target on a figure, or on the ratio of two.
struct Target {
  std::string what;
  Figure figure;
  std::string unit;
  Bound bound;
  std::optional<Figure> over = std::nullopt;
};

// The console's table of the runs, keeping every run's figures.
class TargetReporter : public benchmark::ConsoleReporter {
 public:
  TargetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      m_ran.insert(name);
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      // A repeated run's median stands for it; a single run stands until then.
      if (!median && m_medians.count(name)) continue;
      if (median) m_medians.insert(name);
      std::map<std::string, double>& figures = m_figures[name];
      figures[Figure::kWall] = run.GetAdjustedRealTime() * MillisecondsPer(run.time_unit);
      figures[Figure::kCpu] = run.GetAdjustedCPUTime() * MillisecondsPer(run.time_unit);
      for (const auto& [counter, value] : run.counters) figures[counter] = value.value;
    }
  }

  // Whether the run was selected to run (it may have failed).
  bool Ran(const std::string& run) const { return m_ran.count(run) != 0; }
  // The figure; none when its run failed or did not run.
  std::optional<double> Value(const Figure& figure) const {
    const auto run = m_figures.find(figure.run);
    if (run == m_figures.end()) return std::nullopt;
    const auto value = run->second.find(figure.counter);
    if (value == run->second.end()) return std::nullopt;
    return value->second;
  }

 private:
  static double MillisecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-6;
      case benchmark::kMicrosecond: return 1e-3;
      case benchmark::kMillisecond: return 1;
      case benchmark::kSecond: return 1e3;
    }
    return NAN;
  }

  std::map<std::string, std::map<std::string, double>> m_figures;
  std::set<std::string> m_medians;
  std::set<std::string> m_ran;
};

// Runs the benchmarks that the command line selects, then prints each
// target beside its figure; a target whose runs were not selected is left
// out. Call after benchmark::Initialize.
inline void RunBenchmarks(const std::vector<Target>& targets) {
  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTargets\n");
  for (const Target& target : targets) {
    if (!reporter.Ran(target.figure.run) || (target.over && !reporter.Ran(target.over->run))) continue;
    const std::optional<double> figure = reporter.Value(target.figure);
    const std::optional<double> over = target.over ? reporter.Value(*target.over) : std::optional<double>(1.0);
    Check(target.what, figure && over && *over > 0 ? *figure / *over : NAN, target.unit, target.bound);
  }
}

}  // namespace bench
