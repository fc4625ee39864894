// Busy loops that keep cores of the machine loaded while they live, for the
// benchmarks' --load option: the same figures taken with the machine busy.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

inline constexpr int BENCH_LOAD_MAX = 64;  // the most busy loops an option may ask for

class benchLoadT {
public:
    explicit benchLoadT(int count)
    {
        for (int index = 0; index < count; ++index)
            threads_.emplace_back([this] {
                uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spin = spin * 6364136223846793005u + 1;
                sink_.fetch_add(spin, std::memory_order_relaxed);
            });
    }
    ~benchLoadT()
    {
        stop_ = true;
        for (std::thread &thread : threads_)
            thread.join();
    }
    benchLoadT(const benchLoadT &) = delete;
    benchLoadT &operator=(const benchLoadT &) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sink_{0};
    std::vector<std::thread> threads_;
};
