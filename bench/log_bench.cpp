// The log's own costs on a board without NVS, measured in one run:
//   - log_drop: logMessageGenerate while the log is disabled, and while
//     TEMPORARY's only filter refuses the record, each set against an
//     empty call of a function taking the same arguments;
//   - log_dispatch: logRecordDispatch of a record TEMPORARY takes, with 1,
//     10 and 100 filters on it (the last one takes it);
//   - log_render: logRecordFormat in Summary and Full into LOG_RENDER_SIZE
//     bytes, set against snprintf of the same fields.
// Per call; the closing table gives the ratios.
//
//   log_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "log.h"
#include "logint.h"
#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t refusedType_c = 90;  // a type no benchmark record has

bool noNvs_f()
{
    return false;
}

// What logMessageGenerate costs at least: a call it cannot inline with its
// arguments.
__attribute__((noinline)) void emptyGenerate_f(const char *sourceFile, uint32_t line, uint32_t module,
                                               uint32_t type, uint32_t subtype, uint32_t severity,
                                               const char *reference, uint32_t device, uint32_t origin,
                                               const char *format, ...)
{
    benchmark::DoNotOptimize(sourceFile);
    benchmark::DoNotOptimize(format);
    benchmark::ClobberMemory();
    (void)line, (void)module, (void)type, (void)subtype, (void)severity, (void)reference, (void)device,
        (void)origin;
}

// One generation call as a module makes it: a formatted text with a number
// and a name.
template <typename generateT>
void generate_f(generateT generate, uint32_t n)
{
    generate("logbench.cpp", 120, LOG_MODULE_LOG, 2, 1, 3, "port1.0.4", 4, 0,
             "Interface %s changed state to %s after %u seconds", "port1.0.4", "up", n);
}

// The log as at start, with TEMPORARY as the only definition.
void logStart_f()
{
    logStoreNvsPresenceSet(noNvs_f);
    logModuleInit();
}

// TEMPORARY with count filters: count - 1 that test a type no record has,
// then the log's own ALL filter.
bool temporaryFiltersSet_f(uint32_t count)
{
    logStart_f();
    logFilterT refusing{};
    refusing.type = refusedType_c;
    refusing.typeOperator = LOG_FILTER_OP_EQUAL;
    refusing.action = LOG_FILTER_PROCESS;
    for (uint32_t n = 1; n < count; ++n)
        if (logFilterAdd(LOG_OUTPUT_TEMPORARY, 1, &refusing) == 0)
            return false;
    return logFilterCount(LOG_OUTPUT_TEMPORARY) == count;
}

logRecordT benchRecord_f()
{
    logRecordT record{};
    record.timeOfDay = 13 * 3600 + 42 * 60 + 7;
    record.device = 4;
    record.messageId = 321;
    record.severity = 3;
    record.date = logDatePack(17, 12, 26);
    record.type = 2;
    record.subtype = 1;
    record.line = 120;
    record.module = LOG_MODULE_LOG;
    std::snprintf(record.sourceFile, sizeof record.sourceFile, "logbench.cpp");
    std::snprintf(record.reference, sizeof record.reference, "port1.0.4");
    std::snprintf(record.text, sizeof record.text, "%s",
                  "Interface port1.0.4 changed state to up after 12 seconds; the link partner "
                  "advertised 1000 Mbit/s full duplex with pause frames in both directions");
    return record;
}

// ---------------------------------------------------------------- log_drop

void DropEmptyCall(benchmark::State &state)
{
    uint32_t n = 0;
    for (auto _ : state)
        generate_f(emptyGenerate_f, ++n);
}

void DropDisabled(benchmark::State &state)
{
    logStart_f();
    logGlobal_g.logEnabled = 0;
    uint32_t n = 0;
    for (auto _ : state)
        generate_f(logMessageGenerate, ++n);
    if (logGlobal_g.rejectedDisabled != n)
        state.SkipWithError("a message was not dropped");
    logStart_f();
}

void DropFiltered(benchmark::State &state)
{
    if (!temporaryFiltersSet_f(2) || logFilterDelete(LOG_OUTPUT_TEMPORARY, 2) == 0) {
        state.SkipWithError("filters could not be set");
        return;
    }
    uint32_t n = 0;
    for (auto _ : state)
        generate_f(logMessageGenerate, ++n);
    if (logOutputProcessedGet(LOG_OUTPUT_TEMPORARY) != 0)
        state.SkipWithError("a filter took a message");
    logStart_f();
}

// ---------------------------------------------------------------- log_dispatch

void Dispatch(benchmark::State &state)
{
    const auto filters = static_cast<uint32_t>(state.range(0));
    if (!temporaryFiltersSet_f(filters)) {
        state.SkipWithError("filters could not be set");
        return;
    }
    const logRecordT record = benchRecord_f();
    for (auto _ : state)
        logRecordDispatch(&record);
    if (logOutputProcessedGet(LOG_OUTPUT_TEMPORARY) != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("TEMPORARY did not take every record");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    logStart_f();
}

// ---------------------------------------------------------------- log_render

void Render(benchmark::State &state)
{
    const auto format = static_cast<uint32_t>(state.range(0));
    const logRecordT record = benchRecord_f();
    char buffer[LOG_RENDER_SIZE];
    for (auto _ : state) {
        if (!logRecordFormat(buffer, sizeof buffer, &record, format, LOG_UTC_OFFSET_NONE)) {
            state.SkipWithError("the rendering did not fit");
            break;
        }
        benchmark::DoNotOptimize(buffer);
    }
}

// The same fields in one line by the C library, without the names, the
// time zone or the wrapping.
void RenderSnprintf(benchmark::State &state)
{
    const logRecordT record = benchRecord_f();
    char buffer[LOG_RENDER_SIZE];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%02u/%02u/%02u %02u:%02u:%02u %u %-4u %-5u %-5u %s:%u %s %u %s\r\n",
                      logDateDay(record.date), logDateMonth(record.date), logDateYear(record.date),
                      record.timeOfDay / 3600, record.timeOfDay / 60 % 60, record.timeOfDay % 60,
                      record.severity & LOG_SEVERITY_MASK, static_cast<uint32_t>(record.module),
                      static_cast<uint32_t>(record.type), static_cast<uint32_t>(record.subtype), record.sourceFile,
                      static_cast<uint32_t>(record.line), record.reference, record.device, record.text);
        benchmark::DoNotOptimize(buffer);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("log_drop/empty_call", DropEmptyCall);
    benchmark::RegisterBenchmark("log_drop/disabled", DropDisabled);
    benchmark::RegisterBenchmark("log_drop/filtered", DropFiltered);
    benchmark::RegisterBenchmark("log_dispatch", Dispatch)->Arg(1)->Arg(10)->Arg(100);
    benchmark::RegisterBenchmark("log_render/summary", Render)->Arg(LOG_FORMAT_SUMMARY);
    benchmark::RegisterBenchmark("log_render/full", Render)->Arg(LOG_FORMAT_FULL);
    benchmark::RegisterBenchmark("log_render/snprintf", RenderSnprintf);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return 1;
    sysUtilitiesInitialise();
    BenchPairRatioReporter reporter("log", {
        {"drop disabled / empty call", "log_drop/disabled", "log_drop/empty_call"},
        {"drop filtered / empty call", "log_drop/filtered", "log_drop/empty_call"},
        {"dispatch 10 filters / 1 filter", "log_dispatch/10", "log_dispatch/1"},
        {"dispatch 100 filters / 1 filter", "log_dispatch/100", "log_dispatch/1"},
        {"render summary / snprintf", "log_render/summary/1", "log_render/snprintf"},
        {"render full / snprintf", "log_render/full/2", "log_render/snprintf"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
