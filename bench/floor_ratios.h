#pragma once

// The closing lines every benchmark program prints: each measure's time as a multiple of its
// floor's (the same work done by the bare library), both measured in the same run, one line
// per measure and nothing after them:
//
//   BM_OpenAllAccountsPage: 1.42× of BM_OpenAllAccountsPageFloor (goal 1.5×)
//
// and the program's exit code, which `make bench` checks: non-zero when a measure missed its goal,
// a benchmark reported an error (state.SkipWithError) or a figure could not be taken.
//
//   int main(int argc, char** argv) {
//       QApplication app(argc, argv);               // where the benchmarks need one
//       bench::initializeRepeated(&argc, argv);
//       bench::FloorRatios ratios;
//       ratios.compare("BM_OpenAllAccountsPage", "BM_OpenAllAccountsPageFloor", 1.5);
//       ratios.figure("list memory", "MB", 150, [] { return g_listMegabytes; });
//       const int status = ratios.run();            // runs what the command line selects
//       benchmark::Shutdown();
//       return status;                              // before static widgets outlive the app
//   }
//
// Names are the registered names with their argument ("BM_StatisticsRun/12"). A measure is the
// quickest repetition (the least disturbed one on a busy machine); a pair that the command
// line's filter left out, wholly or in part, is not printed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Google Benchmark's initialisation with repetitions by default: each measure and each floor
// runs three times in a row and a ratio compares their quickest runs, so one run disturbed on a
// busy machine does not decide it. The runs are not interleaved with other benchmarks': some set
// up the database state they measure (marks, say), and a floor is to meet the same state as its
// measure. A repetition flag on the command line wins.
inline void initializeRepeated(int* argc, char** argv) {
    static std::vector<std::string> kept;
    static std::vector<char*> args;
    bool repetitions = false;
    for (int i = 0; i < *argc; ++i)
        repetitions = repetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    kept.assign(argv, argv + *argc);
    if (!repetitions)
        kept.emplace_back("--benchmark_repetitions=3");
    args.clear();
    for (std::string& arg : kept)
        args.push_back(arg.data());
    args.push_back(nullptr);
    int count = int(kept.size());
    benchmark::Initialize(&count, args.data());
    *argc = count;
}

class FloorRatios {
public:
    // `measure` is to take at most `goal` times as long as `floor`.
    void compare(std::string measure, std::string floor, double goal) {
        m_pairs.push_back({std::move(measure), std::move(floor), goal});
    }

    // A figure that is no time (memory, say): "<measure>: <value> <unit> (goal <goal> <unit>)",
    // read after the benchmarks ran; a negative value means it could not be taken.
    void figure(std::string measure, std::string unit, double goal, std::function<double()> value) {
        m_figures.push_back({std::move(measure), std::move(unit), goal, std::move(value)});
    }

    // Runs the benchmarks the command line selected, then prints the lines; returns the exit
    // code for main.
    int run() {
        Recorder recorder(m_seconds, m_failed);
        benchmark::RunSpecifiedBenchmarks(&recorder);
        std::fflush(stdout);
        int status = m_failed.empty() ? 0 : 1;
        for (const std::string& name : m_failed)
            std::printf("%s: failed\n", name.c_str());
        for (const Pair& p : m_pairs) {
            const auto measure = m_seconds.find(p.measure);
            const auto floor = m_seconds.find(p.floor);
            if (measure == m_seconds.end() || floor == m_seconds.end())
                continue;
            if (!(floor->second > 0)) {
                std::printf("%s: floor %s took no time\n", p.measure.c_str(), p.floor.c_str());
                status = 1;
                continue;
            }
            const double ratio = measure->second / floor->second;
            std::printf("%s: %.2f× of %s (goal %g×)\n", p.measure.c_str(), ratio, p.floor.c_str(),
                        p.goal);
            if (ratio > p.goal)
                status = 1;
        }
        for (const Figure& f : m_figures) {
            const double value = f.value();
            if (value < 0) {
                std::printf("%s: not measured\n", f.measure.c_str());
                status = 1;
                continue;
            }
            std::printf("%s: %.0f %s (goal %g %s)\n", f.measure.c_str(), value, f.unit.c_str(),
                        f.goal, f.unit.c_str());
            if (value > f.goal)
                status = 1;
        }
        std::fflush(stdout);
        return status;
    }

private:
    struct Pair {
        std::string measure, floor;
        double goal;
    };
    struct Figure {
        std::string measure, unit;
        double goal;
        std::function<double()> value;
    };

    // The console's report as usual, and each benchmark's quickest time per iteration.
    class Recorder : public benchmark::ConsoleReporter {
    public:
        Recorder(std::map<std::string, double>& seconds, std::vector<std::string>& failed)
            : m_seconds(seconds)
            , m_failed(failed) {}
        void ReportRuns(const std::vector<Run>& runs) override {
            benchmark::ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty())
                    name += '/' + run.run_name.args;
                if (run.error_occurred) {
                    if (std::find(m_failed.begin(), m_failed.end(), name) == m_failed.end())
                        m_failed.push_back(name);
                    continue;
                }
                if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                    continue;
                const double perIteration = run.real_accumulated_time / double(run.iterations);
                const auto [it, added] = m_seconds.emplace(name, perIteration);
                if (!added)
                    it->second = std::min(it->second, perIteration);
            }
        }

    private:
        std::map<std::string, double>& m_seconds;
        std::vector<std::string>& m_failed;
    };

    std::vector<Pair> m_pairs;
    std::vector<Figure> m_figures;
    std::map<std::string, double> m_seconds;
    std::vector<std::string> m_failed;
};

} // namespace bench
