// The framework's sorted container against std::map and Boost.Intrusive's
// set: add, get by key, remove by key and a full walk, for 10 to 10000
// items keyed by their first word. After the runs a table gives each
// operation's time on the sorted container as a ratio to the two others.
#include <benchmark/benchmark.h>

#include <boost/intrusive/set.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "svr_addrspace.h"
#include "utl_container.h"

// The benchmark is an application-side program of its own.
const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

namespace {

namespace bi = boost::intrusive;

// A record of a handle table: the handle first, as the framework keeps them.
struct Record {
    uint32_t handle;
    uint32_t value;
    bi::set_member_hook<> hook;
};

struct ByHandle {
    bool operator()(const Record &a, const Record &b) const { return a.handle < b.handle; }
    bool operator()(uint32_t key, const Record &b) const { return key < b.handle; }
    bool operator()(const Record &a, uint32_t key) const { return a.handle < key; }
};

using IntrusiveSet =
    bi::set<Record, bi::member_hook<Record, bi::set_member_hook<>, &Record::hook>,
            bi::compare<ByHandle>>;

// N records with distinct handles in random order, and the keys to look up
// in another random order.
struct Workload {
    std::vector<Record> records;
    std::vector<uint32_t> keys;
    explicit Workload(size_t count) : records(count), keys(count)
    {
        std::mt19937 random(static_cast<uint32_t>(count));
        std::vector<uint32_t> handles(count);
        std::iota(handles.begin(), handles.end(), 1u);
        std::shuffle(handles.begin(), handles.end(), random);
        for (size_t index = 0; index < count; ++index)
            records[index].handle = handles[index] * 0x10001u;
        for (size_t index = 0; index < count; ++index)
            keys[index] = records[index].handle;
        std::shuffle(keys.begin(), keys.end(), random);
    }
};

// ---------------------------------------------------------------- the three tables

struct UtlTable {
    utlContainerT *container = UtlContainerSortedCreate(UtlCompareFirstWord);
    ~UtlTable() { UtlContainerSortedDestroy(container); }
    void Add(Record &record) { UtlContainerSortedAdd(container, &record); }
    const Record *Find(uint32_t key)
    {
        return static_cast<const Record *>(
            UtlContainerSortedGetByKey(container, &key, UtlMatchFirstWord));
    }
    void Remove(uint32_t key) { UtlContainerSortedRemoveByKey(container, &key, UtlMatchFirstWord); }
    uint64_t Sum()
    {
        uint64_t sum = 0;
        utlContainerIteratorT iterator{};
        UtlContainerSortedIteratorCreate(&iterator, container, UTL_ITERATOR_FORWARD);
        while (auto *record = static_cast<const Record *>(UtlContainerSortedIteratorNext(&iterator)))
            sum += record->handle;
        return sum;
    }
};

struct MapTable {
    std::map<uint32_t, Record *> map;
    void Add(Record &record) { map.emplace(record.handle, &record); }
    const Record *Find(uint32_t key)
    {
        auto found = map.find(key);
        return found != map.end() ? found->second : nullptr;
    }
    void Remove(uint32_t key) { map.erase(key); }
    uint64_t Sum()
    {
        uint64_t sum = 0;
        for (const auto &entry : map)
            sum += entry.second->handle;
        return sum;
    }
};

struct IntrusiveTable {
    IntrusiveSet set;
    ~IntrusiveTable() { set.clear(); }
    void Add(Record &record) { set.insert(record); }
    const Record *Find(uint32_t key)
    {
        auto found = set.find(key, ByHandle{});
        return found != set.end() ? &*found : nullptr;
    }
    void Remove(uint32_t key) { set.erase(key, ByHandle{}); }
    uint64_t Sum()
    {
        uint64_t sum = 0;
        for (const Record &record : set)
            sum += record.handle;
        return sum;
    }
};

// ---------------------------------------------------------------- operations

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adding all items (timed), then emptying the table (not timed).
template <typename Table>
void Add(benchmark::State &state)
{
    Workload work(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Table table;
        const auto start = Clock::now();
        for (Record &record : work.records)
            table.Add(record);
        state.SetIterationTime(Seconds(start));
        for (uint32_t key : work.keys)
            table.Remove(key);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Table>
void GetByKey(benchmark::State &state)
{
    Workload work(static_cast<size_t>(state.range(0)));
    Table table;
    for (Record &record : work.records)
        table.Add(record);
    for (auto _ : state) {
        for (uint32_t key : work.keys)
            benchmark::DoNotOptimize(table.Find(key));
    }
    for (uint32_t key : work.keys)
        table.Remove(key);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Filling the table (not timed), then removing every item by key (timed).
template <typename Table>
void Remove(benchmark::State &state)
{
    Workload work(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Table table;
        for (Record &record : work.records)
            table.Add(record);
        const auto start = Clock::now();
        for (uint32_t key : work.keys)
            table.Remove(key);
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Table>
void Iterate(benchmark::State &state)
{
    Workload work(static_cast<size_t>(state.range(0)));
    Table table;
    for (Record &record : work.records)
        table.Add(record);
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Sum());
    for (uint32_t key : work.keys)
        table.Remove(key);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Table>
void RegisterTable(const std::string &name)
{
    const auto sizes = [](benchmark::internal::Benchmark *b) {
        b->RangeMultiplier(10)->Range(10, 10000);
    };
    sizes(benchmark::RegisterBenchmark(("add/" + name).c_str(), Add<Table>)->UseManualTime());
    sizes(benchmark::RegisterBenchmark(("get/" + name).c_str(), GetByKey<Table>));
    sizes(benchmark::RegisterBenchmark(("remove/" + name).c_str(), Remove<Table>)->UseManualTime());
    sizes(benchmark::RegisterBenchmark(("iterate/" + name).c_str(), Iterate<Table>));
}

// ---------------------------------------------------------------- ratios

// Prints as usual and keeps each run's time per iteration by
// "operation/size" and table, for the ratio table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // Names read operation/table/size[/manual_time].
            const std::string name = run.benchmark_name();
            const size_t first = name.find('/');
            const size_t second = name.find('/', first + 1);
            const size_t third = name.find('/', second + 1);
            const std::string row = name.substr(0, first) + "/" +
                                    name.substr(second + 1, third - second - 1);
            times_[row][name.substr(first + 1, second - first - 1)] = run.GetAdjustedRealTime();
            if (std::find(order_.begin(), order_.end(), row) == order_.end())
                order_.push_back(row);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\n%-16s %14s %14s\n", "operation/items", "utl / map", "utl / intrusive");
        for (const std::string &row : order_) {
            const auto &times = times_.at(row);
            if (times.count("utl") == 0 || times.count("map") == 0 || times.count("intrusive") == 0)
                continue;
            std::printf("%-16s %14.2f %14.2f\n", row.c_str(), times.at("utl") / times.at("map"),
                        times.at("utl") / times.at("intrusive"));
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
    std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char **argv)
{
    RegisterTable<UtlTable>("utl");
    RegisterTable<MapTable>("map");
    RegisterTable<IntrusiveTable>("intrusive");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
