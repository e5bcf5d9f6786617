#pragma once
// Pairs of benchmarks: "GROUP:project" and "GROUP:floor", registered with the same arguments. After
// the run each pair prints one line "GROUP N ratio=R" (project time over floor time; with the
// project's memory growth when it was watched), then the peak memory of the process.
//
//   pair("decimal.multiply_round", [](benchmark::State& s) { ... }, [](benchmark::State& s) { ... })
//       ->Arg(100000);
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

using Body = std::function<void(benchmark::State&)>;

// Registers both sides; `args` gives each the same argument list (the N of the output line).
void pair(const std::string& group, Body project, Body floor, std::initializer_list<long> args);

// Runs every registered benchmark and prints the ratio lines. Returns the process exit code.
int run(int argc, char** argv);

// The growth of the resident memory over the measured part of a benchmark: memory already freed
// is handed back to the system and the peak is reset when the watch starts, and done() sets the counter "peak_growth_MiB" to the peak over the size at the
// start, which the ratio line shows for the module's side.
//
//   bench::MemoryWatch m;
//   for (auto _ : s) { ... }
//   m.done(s);
class MemoryWatch {
 public:
  MemoryWatch();
  void done(benchmark::State& s) const;

 private:
  double start_mib_;
};

// Whether the PostgreSQL benchmarks run: KOVI_BENCH_PG holds a postgresql:// connection string.
const char* postgres_connection();

}  // namespace bench
