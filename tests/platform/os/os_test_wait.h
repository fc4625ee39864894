// Bounded waits for the operating-system layer's tests.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

// Runs `body` on a thread of its own and waits at most `timeout` for it to
// finish: false when it did not (the thread is left behind, parked).
inline bool RunBounded(std::function<void()> body, std::chrono::milliseconds timeout = 5000ms)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([body = std::move(body), done] {
        body();
        done->set_value();
    }).detach();
    return finished.wait_for(timeout) == std::future_status::ready;
}

// Polls `condition` until it holds or `timeout` has passed.
inline bool WaitUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout = 5000ms)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
