#include "test_exception.h"

#include <chrono>
#include <thread>

std::vector<osExceptionT> ExceptionHistory()
{
    std::vector<osExceptionT> history(64);
    history.resize(OsExceptionHistoryGet(history.data(), static_cast<uint32_t>(history.size())));
    return history;
}

bool WaitForException(uint32_t code, osExceptionT *found, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        for (const osExceptionT &exception : ExceptionHistory()) {
            if (exception.code == code) {
                if (found != nullptr)
                    *found = exception;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
