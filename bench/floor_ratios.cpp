#include "floor_ratios.h"

#include "core/startup.h"
#include "platform/cpu/vectorstate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

namespace bench {

namespace {

// The program's name as Google Benchmark shows it: it keeps the pointer it was given.
std::string& programName() {
    static std::string name = "bench";
    return name;
}

// Parses one more Google Benchmark flag, as the command line would give it.
void setFlag(std::string flag) {
    char* argv[] = {programName().data(), flag.data(), nullptr};
    int argc = 2;
    benchmark::Initialize(&argc, argv);
}

// The benchmarks `filter` selects, by their full names ("BM_ShowMonth/real_time"), in the order
// they were registered.
std::vector<std::string> selected(const std::string& filter) {
    std::ostringstream names;
    benchmark::ConsoleReporter lister;
    lister.SetOutputStream(&names);
    lister.SetErrorStream(&std::cerr); // a filter that matches nothing says so
    setFlag("--benchmark_list_tests=true");
    benchmark::RunSpecifiedBenchmarks(&lister, filter);
    setFlag("--benchmark_list_tests=false");
    std::vector<std::string> listed;
    std::istringstream lines(names.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            listed.push_back(line);
    }
    return listed;
}

// A full name without the options Google Benchmark appends ("/real_time", "/min_time:2.000"):
// the function and its arguments, as pairs name them.
std::string shortName(std::string full) {
    static const char* const options[] = {"real_time", "manual_time",     "process_time",
                                          "min_time:", "iterations:",     "repeats:",
                                          "threads:",  "min_warmup_time:"};
    for (;;) {
        const std::size_t slash = full.rfind('/');
        if (slash == std::string::npos)
            return full;
        const std::string last = full.substr(slash + 1);
        const bool option = std::any_of(std::begin(options), std::end(options),
                                        [&](const char* o) { return last.rfind(o, 0) == 0; });
        if (!option)
            return full;
        full.resize(slash);
    }
}

// A filter that selects exactly the benchmark of full name `name`.
std::string exactly(const std::string& name) {
    std::string pattern = "^";
    for (char c : name) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + '$';
}

// A time in the unit that suits it.
std::string shown(double seconds) {
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.3g s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3g µs", seconds * 1e6);
    return text;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The 95% interval of the median of n sorted values: the indexes of its ends, from the binomial
// distribution of the values below the median. For n < 6 it is the whole range.
std::pair<int, int> medianInterval(int n) {
    // The largest k with P(X < k) <= 2.5% for X ~ Binomial(n, 1/2): the median lies between the
    // k-th smallest and the k-th largest value 95% of the time.
    double below = 0;
    double term = std::pow(0.5, n); // P(X = 0)
    int k = 0;
    while (k < n / 2 && below + term <= 0.025) {
        below += term;
        term = term * double(n - k) / double(k + 1);
        ++k;
    }
    return k == 0 ? std::pair(0, n - 1) : std::pair(k - 1, n - k);
}

} // namespace

void initialize(int* argc, char** argv) {
    startup::fixHeapThresholds();
    static std::vector<std::string> kept;
    static std::vector<char*> args;
    bool minTime = false;
    for (int i = 0; i < *argc; ++i)
        minTime = minTime || std::string(argv[i]).rfind("--benchmark_min_time", 0) == 0;
    kept.assign(argv, argv + *argc);
    if (*argc > 0)
        programName() = argv[0];
    if (!minTime)
        kept.emplace_back("--benchmark_min_time=0.1");
    args.clear();
    for (std::string& arg : kept)
        args.push_back(arg.data());
    args.push_back(nullptr);
    int count = int(kept.size());
    benchmark::Initialize(&count, args.data());
    *argc = count;
}

void keepToOneProcessor() {
#ifdef __linux__
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
#endif
}

// Runs one benchmark at a time and keeps its time per iteration; shows Google Benchmark's table
// for the runs that are not quiet (a benchmark in no pair), its context once.
class FloorRatios::Recorder : public benchmark::ConsoleReporter {
public:
    explicit Recorder(std::vector<std::string>& failed)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
        , m_failed(failed) {}

    // The benchmark of full name `name` once; its seconds per iteration (the mean over the
    // repetitions the command line asked for), or none when it failed.
    std::optional<double> run(const std::string& name, bool quiet) {
        m_quiet = quiet;
        m_seconds = 0;
        m_runs = 0;
        m_error = false;
        ClearVectorState();
        benchmark::RunSpecifiedBenchmarks(this, exactly(name));
        std::fflush(stdout);
        if (m_error || m_runs == 0)
            return std::nullopt;
        return m_seconds / m_runs;
    }

    bool ReportContext(const Context& context) override {
        if (!m_contextShown) {
            m_contextShown = true;
            return ConsoleReporter::ReportContext(context);
        }
        name_field_width_ = context.name_field_width;
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        if (!m_quiet)
            ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += '/' + run.run_name.args;
            if (run.error_occurred) {
                m_error = true;
                if (std::find(m_failed.begin(), m_failed.end(), name) == m_failed.end())
                    m_failed.push_back(name);
                continue;
            }
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            m_seconds += run.real_accumulated_time / double(run.iterations);
            ++m_runs;
        }
    }

private:
    std::vector<std::string>& m_failed;
    bool m_quiet = false;
    bool m_contextShown = false;
    bool m_error = false;
    double m_seconds = 0;
    int m_runs = 0;
};

void FloorRatios::compare(std::string measure, std::string floor, double goal) {
    m_pairs.push_back({std::move(measure), std::move(floor), goal, std::nullopt});
}

void FloorRatios::figure(std::string measure, std::string unit, double goal,
                         std::function<double()> value) {
    m_figures.push_back({std::move(measure), std::move(unit), goal, std::move(value)});
}

void FloorRatios::runPair(Recorder& recorder, Pair& pair, const std::string& measure,
                          const std::string& floor) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::vector<double> ratios, measures, floors;
    std::vector<double> sorted;
    for (;;) {
        const std::optional<double> m = recorder.run(measure, true);
        const std::optional<double> f = m ? recorder.run(floor, true) : std::nullopt;
        if (!m || !f)
            return; // the failure is in m_failed
        if (!(*f > 0)) {
            std::printf("%s: floor %s took no time\n", pair.measure.c_str(), pair.floor.c_str());
            m_floorTookNoTime = true;
            return;
        }
        measures.push_back(*m);
        floors.push_back(*f);
        ratios.push_back(*m / *f);
        const int n = int(ratios.size());
        if (n < m_leastPairs || n % 2 == 0)
            continue; // an odd count has a middle value
        sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        const auto [lo, hi] = medianInterval(n);
        const double median = sorted[n / 2];
        const double halfWidth = std::max(median - sorted[lo], sorted[hi] - median);
        const bool settled = halfWidth <= kSettled;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // A long measure gets a few pairs within its seconds: it goes on to enough pairs for a
        // median that a second run repeats, within a longer limit.
        const bool spent =
            seconds >= m_seconds &&
            ((n >= m_pairsWhenSpent && halfWidth <= kSettledWhenSpent) || seconds >= m_mostSeconds);
        if (settled || spent || n >= m_mostPairs)
            break;
    }
    const int n = int(sorted.size());
    const auto [lo, hi] = medianInterval(n);
    pair.median = sorted[n / 2];
    std::printf("%s: %d pairs, %s / %s, median %.2f× (95%% %.2f–%.2f×, all %.2f–%.2f×)\n",
                pair.measure.c_str(), n, shown(medianOf(measures)).c_str(),
                shown(medianOf(floors)).c_str(), *pair.median, sorted[lo], sorted[hi],
                sorted.front(), sorted.back());
    std::fflush(stdout);
}

int FloorRatios::run() {
    const std::vector<std::string> listed = selected(benchmark::GetBenchmarkFilter());
    std::map<std::string, std::string> fullNames;
    for (const std::string& full : listed)
        fullNames.emplace(shortName(full), full);
    Recorder recorder(m_failed);
    std::set<const Pair*> ran;
    for (const std::string& full : listed) {
        const std::string name = shortName(full);
        bool paired = false;
        for (Pair& p : m_pairs) {
            if (p.measure != name && p.floor != name)
                continue;
            const auto measure = fullNames.find(p.measure);
            const auto floor = fullNames.find(p.floor);
            if (measure == fullNames.end() || floor == fullNames.end())
                continue;
            paired = true;
            if (ran.insert(&p).second)
                runPair(recorder, p, measure->second, floor->second);
        }
        if (!paired)
            recorder.run(full, false);
    }

    int status = m_failed.empty() && !m_floorTookNoTime ? 0 : 1;
    for (const std::string& name : m_failed)
        std::printf("%s: failed\n", name.c_str());
    for (const Pair& p : m_pairs) {
        if (!p.median)
            continue;
        std::printf("%s: %.2f× of %s (goal %g×)\n", p.measure.c_str(), *p.median, p.floor.c_str(),
                    p.goal);
        if (*p.median > p.goal)
            status = 1;
    }
    for (const Figure& f : m_figures) {
        const double value = f.value();
        if (value < 0) {
            std::printf("%s: not measured\n", f.measure.c_str());
            status = 1;
            continue;
        }
        std::printf("%s: %.0f %s (goal %g %s)\n", f.measure.c_str(), value, f.unit.c_str(), f.goal,
                    f.unit.c_str());
        if (value > f.goal)
            status = 1;
    }
    std::fflush(stdout);
    return status;
}

} // namespace bench
