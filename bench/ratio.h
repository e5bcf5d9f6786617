#pragma once
// Pairs of benchmarks: "GROUP:project" and "GROUP:floor", registered with the same arguments. After
// the run each pair prints one line "GROUP N ratio=R" (project time over floor time), then the
// peak memory of the process.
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

// Whether the PostgreSQL benchmarks run: KOVI_BENCH_PG holds a postgresql:// connection string.
const char* postgres_connection();

}  // namespace bench
