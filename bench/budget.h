// budget.h: budgets that fail the benchmark program. SkipWithError alone still lets the program exit 0,
// so a broken budget (an allocation in an idle frame, a warm cut allocating beyond its output) is also
// remembered here and turned into a non-zero exit by CLEAVE_BENCHMARK_MAIN after the whole run.
//   if (allocs > 0) breakBudget(state, "an idle frame allocated");
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

inline int gBrokenBudgets = 0;

inline void breakBudget(benchmark::State& state, const std::string& why) {
    ++gBrokenBudgets;
    std::fprintf(stderr, "budget broken: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
}

#define CLEAVE_BENCHMARK_MAIN()                                                   \
    int main(int argc, char** argv) {                                             \
        benchmark::Initialize(&argc, argv);                                       \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;         \
        benchmark::RunSpecifiedBenchmarks();                                      \
        benchmark::Shutdown();                                                    \
        if (gBrokenBudgets > 0) {                                                 \
            std::fprintf(stderr, "%d budget(s) broken\n", gBrokenBudgets);        \
            return 1;                                                             \
        }                                                                         \
        return 0;                                                                 \
    }                                                                             \
    static_assert(true, "")
