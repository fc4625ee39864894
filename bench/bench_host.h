// Small host-side helpers the benchmarks that boot a unit share: a failed
// check's message, a scratch directory, the machine's load average.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// Whether the check failed; its message goes to *why when it did.
inline bool BenchFailed(const ::testing::AssertionResult &result, std::string *why)
{
    if (!result)
        *why = result.message();
    return !result;
}

// A new directory under the temporary directory named from `stem`; "" when
// none could be made.
inline std::string BenchTempDir(const std::string &stem)
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + stem + "XXXXXX";
    return mkdtemp(pattern.data()) == nullptr ? "" : pattern;
}

// The 1, 5 and 15 minute load averages as /proc/loadavg gives them.
inline std::string BenchLoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}
