// One `ab -k` run of apache2-utils' ab against a URL from a namespace: its
// requests per second, its median latency (the 50th percentile of its -e
// table), the complete and kept-alive requests, and whether every request
// got a 2xx answer of the expected length.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_netns.h"

inline constexpr char BENCH_AB_PATH[] = "/usr/bin/ab";

// The options of a bench built on ab runs: --runs N, --requests N and
// --concurrency C, with the bench's own default and largest request count.
struct benchAbOptionsT {
    int runs = 3;
    uint32_t requests = 0;
    uint32_t concurrency = 4;
};

// Reads the options over their defaults; false for anything else.
inline bool BenchAbOptionsParse(int argc, char **argv, uint32_t maxRequests, benchAbOptionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0 && value >= 1 && value <= 15)
            options->runs = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--requests") == 0 && value >= 10 && value <= static_cast<long>(maxRequests))
            options->requests = static_cast<uint32_t>(value);
        else if (std::strcmp(argv[i], "--concurrency") == 0 && value >= 1 && value <= 64)
            options->concurrency = static_cast<uint32_t>(value);
        else
            return false;
    }
    return argc % 2 == 1;
}

struct benchAbResultT {
    double perSecond = 0;
    double medianMs = 0;
    uint32_t complete = 0;
    uint32_t keptAlive = 0;
};

// The number after `label` in ab's report; -1 when the label is missing.
inline double BenchAbField(const std::string &report, const std::string &label)
{
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::atof(report.c_str() + at + label.size());
}

// The 50th percentile of ab's -e table ("50,0.300"), in ms; -1 without it.
inline double BenchAbMedian(const std::string &table)
{
    std::ifstream file(table);
    for (std::string line; std::getline(file, line);)
        if (line.rfind("50,", 0) == 0)
            return std::atof(line.c_str() + 3);
    return -1;
}

// `ab -k -n requests -c concurrency -A auth url` from the namespace, its -e
// table in `table`, bounded by `limit`; whether every request got its 2xx
// and `length` bytes (ab's report in *why otherwise).
inline bool BenchAbRun(const TestNetns *ns, const std::string &url, uint32_t requests, uint32_t concurrency,
                       const std::string &auth, uint32_t length, const std::string &table,
                       std::chrono::milliseconds limit, benchAbResultT *result, std::string *why)
{
    std::filesystem::remove(table);
    int status = -1;
    std::string report;
    TestProcess ab({BENCH_AB_PATH, "-k", "-q", "-s", "10", "-n", std::to_string(requests), "-c",
                    std::to_string(concurrency), "-A", auth, "-e", table, url},
                   ns);
    const bool ran = ab.Wait(limit, &status, &report) && status == 0;
    result->perSecond = BenchAbField(report, "Requests per second:");
    result->medianMs = BenchAbMedian(table);
    result->complete = static_cast<uint32_t>(std::max(0.0, BenchAbField(report, "Complete requests:")));
    result->keptAlive = static_cast<uint32_t>(std::max(0.0, BenchAbField(report, "Keep-Alive requests:")));
    const bool whole = ran && result->complete == requests && BenchAbField(report, "Failed requests:") == 0 &&
                       report.find("Non-2xx responses:") == std::string::npos &&
                       BenchAbField(report, "Document Length:") == length && result->perSecond > 0 &&
                       result->medianMs >= 0;
    if (!whole)
        *why = "ab on " + url + ":\n" + report;
    return whole;
}
