#include "bench/ratio.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

namespace bench {

namespace {

struct Pair {
  double project = 0, floor = 0;
  double growth = -1;  // MiB; -1 when not watched
  double trips = -1;   // round trips of the costliest Page Down on PostgreSQL; -1 when not counted
};

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
double status_mib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atof(line.c_str() + n + 1) / 1024.0;
  return 0;
}

// Keeps the console output and collects the time per iteration of every run by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      // "GROUP:project/N" or "GROUP:floor/N"
      const std::string name = r.benchmark_name();
      const auto colon = name.rfind(':');
      const auto slash = name.find('/', colon);
      if (colon == std::string::npos || slash == std::string::npos) continue;
      std::string n = name.substr(slash + 1);
      n = n.substr(0, n.find('/'));  // drop "/real_time"
      const std::string key = name.substr(0, colon) + " " + n;
      const std::string role = name.substr(colon + 1, slash - colon - 1);
      const double t = r.GetAdjustedRealTime();
      if (role == "project") {
        results_[key].project = t;
        const auto g = r.counters.find("peak_growth_MiB");
        if (g != r.counters.end()) results_[key].growth = g->second;
        const auto trips = r.counters.find("page_down_round_trips");
        if (trips != r.counters.end()) results_[key].trips = trips->second;
      }
      if (role == "floor") results_[key].floor = t;
    }
  }
  void print_ratios() const {
    std::printf("\n");
    for (const auto& [key, p] : results_) {
      if (p.project <= 0 || p.floor <= 0) continue;
      std::printf("%s ratio=%.2f", key.c_str(), p.project / p.floor);
      if (p.growth >= 0) std::printf(" peak=+%.1fMiB", p.growth);
      if (p.trips >= 0) std::printf(" page_down_round_trips=%.1f", p.trips);
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, Pair> results_;
};

// The highest peak resident size seen before a watch reset it (the reset also lowers what
// getrusage reports).
double g_peak_mib = 0;

}  // namespace

MemoryWatch::MemoryWatch() {
  g_peak_mib = std::max(g_peak_mib, status_mib("VmHWM"));
  // Memory freed before (the set-up's, an earlier benchmark's) goes back to the system first, so
  // that what the path takes shows as growth rather than as reuse of pages already resident.
  malloc_trim(0);
  // Writing 5 resets the peak resident size to the present one.
  std::ofstream("/proc/self/clear_refs") << "5";
  start_mib_ = status_mib("VmRSS");
}

void MemoryWatch::done(benchmark::State& s) const {
  const double peak = status_mib("VmHWM");
  g_peak_mib = std::max(g_peak_mib, peak);
  s.counters["peak_growth_MiB"] = std::max(0.0, peak - start_mib_);
}

void pair(const std::string& group, Body project, Body floor, std::initializer_list<long> args) {
  for (const char* role : {"project", "floor"}) {
    auto* b = benchmark::RegisterBenchmark((group + ":" + role).c_str(), role[0] == 'p' ? project : floor);
    for (long a : args) b->Arg(a);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
  }
}

int run(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("peak memory %.1f MiB\n", std::max(g_peak_mib, static_cast<double>(u.ru_maxrss) / 1024.0));
  benchmark::Shutdown();
  return 0;
}

const char* postgres_connection() {
  const char* c = std::getenv("KOVI_BENCH_PG");
  return c && *c ? c : nullptr;
}

}  // namespace bench
