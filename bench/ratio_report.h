#pragma once
// The benchmark table as usual, then one line per anchor: how ours compares with it in this run.

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace gj::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  // One line per comparison whose two benchmarks both ran.
  void PrintRatios(std::ostream& out) const;

 private:
  struct Measured {
    double nanosecondsPerIteration = 0;
    benchmark::UserCounters counters;
  };
  const Measured* Find(const std::string& name) const;

  // By benchmark name; with repetitions, the fastest repetition.
  std::map<std::string, Measured> measured_;
};

}  // namespace gj::bench
