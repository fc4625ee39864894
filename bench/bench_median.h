// The median of a benchmark's runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The middle value of the runs (the mean of the two middle ones for an even
// count); none when there are no runs.
inline double BenchMedian(std::vector<double> values, double none = 0)
{
    if (values.empty())
        return none;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}
