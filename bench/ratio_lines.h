#pragma once

// The closing lines of a benchmark program: each measure against its floor, measured in the same
// run, as "<measure>: <ratio>× of <floor> (goal <g>×)". Run the benchmarks with RunWithRatios
// and list the pairs; a pair whose runs are missing (filtered out) prints nothing.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_ratio {

struct Pair {
    std::string measure;
    std::string floor;
    double goal;
};

// Keeps each benchmark's fastest real time per iteration beside the usual console output; the
// fastest run is the one least disturbed by other work on the machine.
class Recorder : public benchmark::ConsoleReporter {
public:
    Recorder()
        : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
                continue;
            const double t = run.real_accumulated_time / double(run.iterations);
            const std::string name = run.run_name.function_name;
            const auto it = best.find(name);
            if (it == best.end() || t < it->second)
                best[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> best;
};

inline void RunWithRatios(const std::vector<Pair>& pairs) {
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    for (const Pair& p : pairs) {
        const auto m = recorder.best.find(p.measure);
        const auto f = recorder.best.find(p.floor);
        if (m == recorder.best.end() || f == recorder.best.end() || f->second <= 0)
            continue;
        std::printf("%s: %.2f× of %s (goal %.1f×)\n", p.measure.c_str(), m->second / f->second,
                    p.floor.c_str(), p.goal);
    }
    std::fflush(stdout);
}

} // namespace bench_ratio
