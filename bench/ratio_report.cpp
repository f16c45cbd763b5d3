/*
 * Turns the measurements of a benchmark run into a list of ratios with verdicts. ReportRuns
 * collects the time and counters of each usable run under its name while the library is still
 * running benchmarks, and passes the runs on to the console table. PrintRatios then walks a fixed
 * table of comparisons, looks both names up in what was collected and prints one line for each
 * pair it can judge, so it has to be called after the benchmarks have run. A last line checks how
 * the elimination's time grows with the order.
 */
#include "ratio_report.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "operands.h"

namespace gj::bench {
namespace {

// Each goal except None ends its line with a verdict, and a value exactly on the bound counts as
// met.
enum class Goal {
  None,        // shown for information
  AtMost,      // ours takes at most `bound` times the anchor's time
  FasterBy,    // the anchor takes at least `bound` times ours
  PeakMemory,  // ours uses at most `bound` times the anchor's peak memory
  Seconds,     // ours takes at most `bound` seconds; there is no anchor
};

// Both names must equal the library's run name in full, with its argument and suffixes such as
// "/iterations:5/manual_time". After a change to a benchmark's iteration count or timing mode the
// old name is no longer found, and the row usually vanishes without a message.
struct Comparison {
  std::string_view ours;
  std::string_view anchor;
  Goal goal;
  double bound;
  // Operations in one iteration of both benchmarks, to show the time of one.
  double operations;
  // A target that counts as missed where the anchor did not run (NumPy missing).
  bool anchorRequired = false;
};

constexpr double kArray = static_cast<double>(kOperandCount);

// The lines are printed in this order. A pair may stand here more than once with different goals,
// as Session does for time and for peak memory.
constexpr std::array kComparisons = {
    Comparison{"Real6Add", "DoubleAdd", Goal::AtMost, 6, kArray},
    Comparison{"Real6Add", "Float128Add", Goal::FasterBy, 3, kArray},
    Comparison{"Real6Subtract", "DoubleSubtract", Goal::AtMost, 6, kArray},
    Comparison{"Real6Subtract", "Float128Subtract", Goal::FasterBy, 3, kArray},
    Comparison{"Real6Multiply", "DoubleMultiply", Goal::AtMost, 6, kArray},
    Comparison{"Real6Multiply", "Float128Multiply", Goal::FasterBy, 3, kArray},
    Comparison{"Real6Divide", "DoubleDivide", Goal::AtMost, 2.5, kArray},
    Comparison{"Real6Divide", "Float128Divide", Goal::FasterBy, 3, kArray},
    Comparison{"WriteRealFieldFloat", "ToCharsScientific10", Goal::AtMost, 0.8, kArray},
    Comparison{"WriteRealFieldFloat", "SnprintfScientific10", Goal::FasterBy, 5, kArray},
    Comparison{"WriteRealFieldFixed", "ToCharsFixed4", Goal::AtMost, 1, kArray},
    Comparison{"WriteRealFieldFixed", "SnprintfFixed4", Goal::None, 0, kArray},
    Comparison{"TextToReal", "Strtod", Goal::AtMost, 1, kArray},
    Comparison{"TextToReal", "FromChars", Goal::AtMost, 1.5, kArray},
    Comparison{"GaussJordan/2", "DoubleGaussJordan/2", Goal::None, 0, 1},
    Comparison{"GaussJordan/5", "DoubleGaussJordan/5", Goal::AtMost, 5, 1},
    Comparison{"GaussJordan/10", "DoubleGaussJordan/10", Goal::None, 0, 1},
    Comparison{"GaussJordan/20", "DoubleGaussJordan/20", Goal::AtMost, 4, 1},
    Comparison{"ExactSolve/20", "GaussJordan/20", Goal::AtMost, 5, 1},
    Comparison{"ExactSolveSavetxt/20", "GaussJordan/20", Goal::AtMost, 10, 1},
    Comparison{"ExactSolveSpread/20", "GaussJordan/20", Goal::AtMost, 40, 1},
    Comparison{"ExactSolveAndInverse/20", "GaussJordan/20", Goal::AtMost, 10, 1},
    Comparison{"ExactSolveAndInverseLowestTerms/20", "GaussJordan/20", Goal::None, 0, 1},
    Comparison{"GaussJordanPortable/5", "DoubleGaussJordan/5", Goal::None, 0, 1},
    Comparison{"GaussJordanPortable/20", "DoubleGaussJordan/20", Goal::None, 0, 1},
    Comparison{"Session/manual_time", "HelloProgram/manual_time", Goal::None, 0, 1},
    Comparison{"SessionInMemory/manual_time", "HelloProgram/manual_time", Goal::AtMost, 0.8, 1},
    Comparison{"Session/manual_time", "HelloProgram/manual_time", Goal::PeakMemory, 1.2, 1},
    // Per file: the batch's time is divided by its number of files.
    Comparison{"BatchSolve/iterations:10/manual_time", "SolveInProcess", Goal::AtMost, 1.3, 1},
    Comparison{"BatchSolveExact/iterations:10/manual_time", "BatchSolve/iterations:10/manual_time",
               Goal::AtMost, 20, 1},
    Comparison{"RowsSolveExact/iterations:5/manual_time", "NumpySolve/iterations:5/manual_time",
               Goal::AtMost, 1.0, 1, true},
    Comparison{"RowsInverseExact/iterations:5/manual_time", "NumpyInverse/iterations:5/manual_time",
               Goal::AtMost, 1.0, 1, true},
    Comparison{"RowsCheck/iterations:5/manual_time", "NumpySolve/iterations:5/manual_time",
               Goal::AtMost, 1.5, 1, true},
    Comparison{"RowsSolveExact/iterations:5/manual_time", "RowsSolve/iterations:5/manual_time",
               Goal::PeakMemory, 2, 1},
    Comparison{"RowsSolve/iterations:5/manual_time", "NumpySolve/iterations:5/manual_time",
               Goal::None, 0, 1},
    // The exact steps of order 20, tens of megabytes written to /dev/null.
    Comparison{"StepsProgram/iterations:5/manual_time", "", Goal::Seconds, 1, 1},
    Comparison{"StepsExact", "", Goal::Seconds, 1, 1},
};

// The arithmetic operations of one elimination of order n: each of the n passes divides 2n+1
// cells and makes a product and a difference in 2n+1 cells of each of the n-1 other rows.
double EliminationOperations(int n) {
  // For n = 2 the width is 5 and the count 2 * (5 + 2 * 1 * 5) = 30; for n = 20 the width is 41
  // and the count 20 * (41 + 2 * 19 * 41) = 31980.
  const double width = 2.0 * n + 1;
  return n * (width + 2.0 * (n - 1) * width);
}

// The growth line needs GaussJordan measured at both of these orders.
constexpr int kSmallestOrder = 2;
constexpr int kLargestOrder = 20;
// The measured growth counts as N³ when it lies within these factors of the operation count's.
constexpr double kGrowthLow = 0.5;
// The counts 31980 and 30 give an expected growth of 1066, so a measured growth from 533 to 2132
// is accepted.
constexpr double kGrowthHigh = 2.0;

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

// "3.05 ns", "5.95 us", "1.23 ms".
std::string Duration(double nanoseconds) {
  // Three significant digits in each unit: 5950 ns is divided by 1000 and shown as "5.95 us".
  constexpr double kThousand = 1000.0;
  std::array<char, 32> text{};
  if (nanoseconds < kThousand) {
    std::snprintf(text.data(), text.size(), "%.3g ns", nanoseconds);
  } else if (nanoseconds < kThousand * kThousand) {
    std::snprintf(text.data(), text.size(), "%.3g us", nanoseconds / kThousand);
  } else {
    std::snprintf(text.data(), text.size(), "%.3g ms", nanoseconds / (kThousand * kThousand));
  }
  return text.data();
}

constexpr double kNanosecondsPerSecond = 1e9;

// Must match the key under which RunRows stores its counter in batch_bench.cpp.
constexpr std::string_view kPeakMemoryCounter = "peak_rss_kB";

// A counter that was not set reads as 0, which PrintRatios takes for an anchor without a
// measurement.
double Counter(const benchmark::UserCounters& counters, std::string_view name) {
  const auto found = counters.find(std::string(name));
  return found == counters.end() ? 0.0 : found->second.value;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregates such as mean and median are left out, since only single runs are compared. A
    // benchmark skipped with an error never enters the map, so Find returns null for it, and the
    // test for zero iterations guards the division below.
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    // The accumulated time is the total in seconds over all iterations: 0.5 s over 1000 iterations
    // gives 500000 ns. For manual timing it is the sum of the times given to SetIterationTime.
    const double perIteration =
        run.real_accumulated_time * kNanosecondsPerSecond / static_cast<double>(run.iterations);
    const std::string name = run.run_name.str();
    const auto known = measured_.find(name);
    // Of several repetitions the fastest is kept: 5.2, 4.9 and 5.1 ns leave 4.9. The counters come
    // from that same run, not from the one with the lowest peak memory.
    if (known == measured_.end() || perIteration < known->second.nanosecondsPerIteration) {
      measured_[name] = Measured{perIteration, run.counters};
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

// Null means that the benchmark was filtered out, not registered or skipped with an error.
const RatioReporter::Measured* RatioReporter::Find(const std::string& name) const {
  const auto found = measured_.find(name);
  return found == measured_.end() ? nullptr : &found->second;
}

void RatioReporter::PrintRatios(std::ostream& out) const {
  out << "\nOurs against its anchor in this run:\n";
  // One buffer serves all lines; snprintf cuts a longer text to fit.
  std::array<char, 256> line{};
  for (const Comparison& c : kComparisons) {
    const Measured* ours = Find(std::string(c.ours));
    // Handled before the anchor is looked up, because these rows have an empty anchor name and
    // would otherwise be dropped as unmeasured.
    if (ours != nullptr && c.goal == Goal::Seconds) {
      const double seconds = ours->nanosecondsPerIteration / kNanosecondsPerSecond;
      std::snprintf(line.data(), line.size(),
                    "  %-44s %7.3f s        %-20s target at most %g s: %s",
                    std::string(c.ours).c_str(), seconds, "", c.bound, Verdict(seconds <= c.bound));
      out << line.data() << '\n';
      continue;
    }
    const Measured* anchor = Find(std::string(c.anchor));
    // Ours must have run: when a filter leaves both out, nothing is reported as missed. RunNumpy
    // skips with an error where NumPy is missing, which leads here.
    if (ours != nullptr && anchor == nullptr && c.anchorRequired) {
      out << "  " << c.ours << " / " << c.anchor << ": the anchor did not run: MISSED\n";
      continue;
    }
    if (ours == nullptr || anchor == nullptr) continue;
    // Both times are divided by the same count, so the ratio is unaffected and only the times
    // shown change: 3072 ns for 1024 operations appear as 3 ns.
    const double oursTime = ours->nanosecondsPerIteration / c.operations;
    const double anchorTime = anchor->nanosecondsPerIteration / c.operations;
    const std::string times = Duration(oursTime) + " vs " + Duration(anchorTime);
    const std::string names = std::string(c.ours) + " / " + std::string(c.anchor);
    // In this switch `break` goes on to the output below it, while `continue` moves to the next
    // comparison without printing.
    switch (c.goal) {
      case Goal::None:
        std::snprintf(line.data(), line.size(), "  %-44s %7.2fx the time   (%s)", names.c_str(),
                      oursTime / anchorTime, times.c_str());
        break;
      // 12 ns against an anchor of 3 ns is 4.00x, which meets a bound of 6.
      case Goal::AtMost: {
        const double ratio = oursTime / anchorTime;
        std::snprintf(line.data(), line.size(),
                      "  %-44s %7.2fx the time   (%s)  target at most %gx: %s", names.c_str(),
                      ratio, times.c_str(), c.bound, Verdict(ratio <= c.bound));
        break;
      }
      // The quotient is turned round here, so larger is better: 3 ns against an anchor of 12 ns is
      // 4.00x faster, which meets a bound of 3.
      case Goal::FasterBy: {
        const double ratio = anchorTime / oursTime;
        std::snprintf(line.data(), line.size(),
                      "  %-44s %7.2fx faster     (%s)  target at least %gx: %s", names.c_str(),
                      ratio, times.c_str(), c.bound, Verdict(ratio >= c.bound));
        break;
      }
      case Goal::Seconds:
        continue;  // written above
      case Goal::PeakMemory: {
        const double oursPeak = Counter(ours->counters, kPeakMemoryCounter);
        const double anchorPeak = Counter(anchor->counters, kPeakMemoryCounter);
        // Without the anchor's peak there is nothing to divide by, so the row is left out.
        if (anchorPeak <= 0) continue;
        const double ratio = oursPeak / anchorPeak;
        std::snprintf(line.data(), line.size(),
                      "  %-44s %7.2fx the memory (%.0f kB vs %.0f kB peak)  target at most %gx: %s",
                      names.c_str(), ratio, oursPeak, anchorPeak, c.bound,
                      Verdict(ratio <= c.bound));
        break;
      }
    }
    out << line.data() << '\n';
  }

  const Measured* smallest = Find("GaussJordan/" + std::to_string(kSmallestOrder));
  const Measured* largest = Find("GaussJordan/" + std::to_string(kLargestOrder));
  if (smallest != nullptr && largest != nullptr) {
    const double growth = largest->nanosecondsPerIteration / smallest->nanosecondsPerIteration;
    const double expected =
        EliminationOperations(kLargestOrder) / EliminationOperations(kSmallestOrder);
    // A growth of 800 against the expected 1066 gives about 0.75, inside the band. Dividing by the
    // exact count rather than by N^3 matters at order 2, where the lower terms still weigh: N^3
    // alone would expect 8000 / 8 = 1000.
    const double relative = growth / expected;
    std::snprintf(line.data(), line.size(),
                  "  GaussJordan/%d over GaussJordan/%d %15.0fx the time   (operation count "
                  "%.0fx, N^3 %.0fx)  target within %g..%gx of the count: %s",
                  kLargestOrder, kSmallestOrder, growth, expected,
                  static_cast<double>(kLargestOrder * kLargestOrder * kLargestOrder) /
                      (kSmallestOrder * kSmallestOrder * kSmallestOrder),
                  kGrowthLow, kGrowthHigh,
                  Verdict(relative >= kGrowthLow && relative <= kGrowthHigh));
    out << line.data() << '\n';
  }
}

}  // namespace gj::bench
