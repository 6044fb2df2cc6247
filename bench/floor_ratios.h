#pragma once

// The closing lines every benchmark program prints: each measure's time as a multiple of its
// floor's (the same work done by the bare library), one line per measure and nothing after them:
//
//   BM_OpenAllAccountsPage: 1.42× of BM_OpenAllAccountsPageFloor (goal 1.5×)
//
// and the program's exit code, which `make bench` checks: non-zero when a measure missed its goal,
// a benchmark reported an error (state.SkipWithError) or a figure could not be taken.
//
//   int main(int argc, char** argv) {
//       QApplication app(argc, argv);               // where the benchmarks need one
//       bench::initialize(&argc, argv);
//       bench::FloorRatios ratios;
//       ratios.compare("BM_OpenAllAccountsPage", "BM_OpenAllAccountsPageFloor", 1.5);
//       ratios.figure("list memory", "MB", 150, [] { return g_listMegabytes; });
//       const int status = ratios.run();            // runs what the command line selects
//       benchmark::Shutdown();
//       return status;                              // before static widgets outlive the app
//   }
//
// Each benchmark run starts with the processor's vector state cleared (ClearVectorState), so that
// no run inherits the state of the benchmark library's code or of the run before it: Qt's raster
// drawing leaves the upper halves of the vector registers in use, and the SSE code after it runs
// about a quarter slower until some code clears them. Within a run a measure's code runs in the
// state the program leaves, as the user's next click does.
//
// A ratio is the median of paired ratios: the measure runs, then its floor, then the measure
// again, then the floor …, each pair on the same database state and within a fraction of a second
// of each other, so that a slow spell of a busy machine slows both sides of a pair alike. At least
// seven pairs run, and more until the median is known to a few hundredths (its 95% interval at
// most kSettled wide on each side) or the measure's 25 seconds are spent. Once they are, a
// measure goes on until it has at least 15 pairs and its interval is at most kSettledWhenSpent
// wide on each side, within 150 seconds: a measure whose runs take seconds gets few pairs in 25
// seconds, and a median of 15 spread pairs moves by more than a tenth from one run of the
// benchmarks to the next. When a measure's pairs end, a line gives its median times, the median
// ratio's interval and the range of the ratios:
//
//   BM_ShowMonth: 15 pairs, 12.1 ms / 9.02 ms, median 1.34× (95% 1.32–1.36×, all 1.21–1.52×)
//
// Names are the registered names with their argument ("BM_StatisticsRun/12"). A pair that the
// command line's filter left out, wholly or in part, is not run as a pair; a benchmark in no pair
// runs once, as Google Benchmark shows it.

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Google Benchmark's initialisation with short runs by default (--benchmark_min_time=0.1): a
// measure's ratio comes from many short pairs rather than a few long runs. A min-time flag on the
// command line wins. The process takes the allocator thresholds the program sets at its start
// (startup::fixHeapThresholds), so that measure and floor allocate as they do in the program.
void initialize(int* argc, char** argv);

// Keeps this program and the programs it starts from now on (a floor's command-line tools, the
// program's file reader) to the processor it runs on. The processors of one machine need not run
// alike: on a shared virtual machine two of eight ran the same merge half as fast again as the
// others, for as long as a process ran, so a measure done in the benchmark's process and a floor
// done mostly by child processes on other processors compared the processors, not the work. For
// benchmarks that start programs only: Qt's raster drawing fills in a pool of threads, which one
// processor would hold back.
void keepToOneProcessor();

class FloorRatios {
public:
    // `measure` is to take at most `goal` times as long as `floor`.
    void compare(std::string measure, std::string floor, double goal);

    // A figure that is no time (memory, say): "<measure>: <value> <unit> (goal <goal> <unit>)",
    // read after the benchmarks ran; a negative value means it could not be taken.
    void figure(std::string measure, std::string unit, double goal, std::function<double()> value);

    // Runs the benchmarks the command line selected, in the order they were registered, a pair's
    // runs where its first benchmark stands; then prints the closing lines and returns the exit
    // code for main.
    int run();

private:
    struct Pair {
        std::string measure, floor;
        double goal;
        std::optional<double> median; // set once its pairs ran
    };
    struct Figure {
        std::string measure, unit;
        double goal;
        std::function<double()> value;
    };
    class Recorder;

    void runPair(Recorder& recorder, Pair& pair, const std::string& measure,
                 const std::string& floor);

    std::vector<Pair> m_pairs;
    std::vector<Figure> m_figures;
    std::vector<std::string> m_failed;
    int m_leastPairs = 7;
    int m_mostPairs = 61;
    double m_seconds = 25;
    int m_pairsWhenSpent = 15; // at least, once m_seconds are spent
    double m_mostSeconds = 150;
    bool m_floorTookNoTime = false;
};

// How close a median is to be known: the half width of its 95% interval at which no more pairs
// are taken.
constexpr double kSettled = 0.03;
// The half width that ends a measure's pairs once its seconds are spent.
constexpr double kSettledWhenSpent = 0.05;

} // namespace bench
