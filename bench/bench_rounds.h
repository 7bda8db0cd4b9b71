#pragma once
// Runs every registered benchmark once a round, for several rounds, so that
// the variants compared with each other run under the same load; a ratio is
// taken within each round and summarised by its median and spread.
// Options: --rounds=N (default 7), then the usual --benchmark_* flags.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchrounds {

// Prints the first round as the console reporter does and keeps the real time
// per iteration of every run of every round.
class Recorder : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context& c) override { return round_ > 0 || ConsoleReporter::ReportContext(c); }
    void ReportRuns(const std::vector<Run>& runs) override {
        if (round_ == 0) ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
            {
                times[plainName(r.benchmark_name())].push_back(r.GetAdjustedRealTime());
                cpuTimes[plainName(r.benchmark_name())].push_back(r.GetAdjustedCPUTime());
            }
    }
    void nextRound() { ++round_; }
    // The name without the minimum time the registration may add.
    static std::string plainName(std::string name) {
        const std::size_t at = name.find("/min_time:");
        if (at != std::string::npos) {
            const std::size_t end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return name;
    }
    // Time per iteration of each benchmark in each round, in the benchmark's own unit.
    std::map<std::string, std::vector<double>> times;
    // The same for the CPU time (of the whole process where the benchmark measures it so).
    std::map<std::string, std::vector<double>> cpuTimes;

private:
    int round_ = 0;
};

struct Spread {
    double median = 0, low = 0, high = 0;
    int rounds = 0;
};

inline Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.rounds = static_cast<int>(v.size());
    s.low = v.front();
    s.high = v.back();
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return s;
}

// Round by round num / den of the real times (or of the CPU times); false when either is missing.
inline bool ratio(const Recorder& r, const std::string& num, const std::string& den, Spread& out, bool cpu = false) {
    const auto& times = cpu ? r.cpuTimes : r.times;
    auto a = times.find(num), b = times.find(den);
    if (a == times.end() || b == times.end()) return false;
    std::vector<double> q;
    for (std::size_t i = 0; i < a->second.size() && i < b->second.size(); ++i)
        if (b->second[i] > 0) q.push_back(a->second[i] / b->second[i]);
    out = spreadOf(q);
    return out.rounds > 0;
}

inline void printRatio(const Recorder& r, const char* label, const std::string& num, const std::string& den,
                       bool cpu = false) {
    Spread s;
    if (!ratio(r, num, den, s, cpu)) return;
    std::printf("%s: median %.3f, spread %.3f .. %.3f over %d rounds\n", label, s.median, s.low, s.high, s.rounds);
}

// Median over the rounds of one benchmark's time per iteration; 0 when missing.
inline double medianTime(const Recorder& r, const std::string& name, bool cpu = false) {
    const auto& times = cpu ? r.cpuTimes : r.times;
    auto a = times.find(name);
    return a == times.end() ? 0.0 : spreadOf(a->second).median;
}

// Initialises the library, runs the rounds; false on bad arguments.
inline bool runRounds(int& argc, char** argv, Recorder& recorder, int rounds = 7) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[out++] = argv[i];
    }
    argc = out;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    for (int i = 0; i < rounds; ++i) {
        benchmark::RunSpecifiedBenchmarks(&recorder);
        recorder.nextRound();
    }
    return true;
}

}  // namespace benchrounds
