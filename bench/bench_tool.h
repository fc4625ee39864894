// A command-line tool as a benchmark's reference, timed for its own work.
// A tool run through the shell pays for the shell, its own process start,
// the dynamic loader, its configuration and the opening of its input (the
// image mounted, the archive's directory read) before it does what it is
// measured for, and the side it is set against pays for none of that: its
// process is running and its volume mounted before the timing starts. So
// each iteration runs, right before the command, the same tool started the
// same way on the same input doing something trivial with it (`trivial`:
// a look-up of one name), and counts only the command's time beyond it.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

// Seconds a shell command takes; negative when it failed.
inline double BenchCommandSeconds(const std::string &command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    return status == 0 ? taken.count() : -1.0;
}

// The body of a tool's benchmark (registered with UseManualTime): each
// iteration's time is the command's less the trivial run's just before it,
// and `bytes` count per iteration. The trivial run's mean goes into the
// counter "trivial_ms", so the output shows what was taken off.
inline void BenchToolTime(benchmark::State &state, const std::string &command,
                          const std::string &trivial, int64_t bytes)
{
    double trivialSeconds = 0;
    for (auto _ : state) {
        const double off = BenchCommandSeconds(trivial);
        const double whole = BenchCommandSeconds(command);
        if (off < 0 || whole < 0) {
            state.SkipWithError("the tool failed");
            break;
        }
        trivialSeconds += off;
        state.SetIterationTime(whole - off);
    }
    state.counters["trivial_ms"] = benchmark::Counter(trivialSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
