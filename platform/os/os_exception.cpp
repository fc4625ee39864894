// Exceptions raised by tasks: the process's handler keeps the last ones in a
// history, resumes a recoverable one and parks the task for good after a
// fatal one.
#include <deque>
#include <mutex>
#include <unistd.h>

#include "os.h"

namespace {

constexpr size_t OS_EXCEPTION_HISTORY_MAX = 64;
constexpr uint32_t OS_EXCEPTION_CLASS_MASK = 0xF8000;

struct osExceptionHistoryT {
    std::mutex lock;
    std::deque<osExceptionT> raised;
};

osExceptionHistoryT &History()
{
    static osExceptionHistoryT history;
    return history;
}

bool IsRecoverable(uint32_t code)
{
    return (code & OS_EXCEPTION_CLASS_MASK) == OS_EXCEPTION_RECOVERABLE;
}

[[noreturn]] void ParkForGood()
{
    for (;;) {
        ::pause();
    }
}

}  // namespace

osErrorT OsExceptionRaise(uint32_t code, const osExceptionRecordT *record)
{
    osExceptionT exception = {};
    exception.taskUniqueId = static_cast<uint32_t>(::gettid());
    exception.code = code;
    if (record != nullptr) {
        exception.record = *record;
    }
    {
        osExceptionHistoryT &history = History();
        std::lock_guard guard(history.lock);
        if (history.raised.size() == OS_EXCEPTION_HISTORY_MAX) {
            history.raised.pop_front();
        }
        history.raised.push_back(exception);
    }
    if (IsRecoverable(code)) {
        return Success;
    }
    ParkForGood();
}

uint32_t OsExceptionHistoryGet(osExceptionT *out, uint32_t capacity)
{
    if (out == nullptr) {
        return 0;
    }
    osExceptionHistoryT &history = History();
    std::lock_guard guard(history.lock);
    uint32_t count = 0;
    for (const osExceptionT &exception : history.raised) {
        if (count == capacity) {
            break;
        }
        out[count++] = exception;
    }
    return count;
}

void OsExceptionHistoryClear()
{
    osExceptionHistoryT &history = History();
    std::lock_guard guard(history.lock);
    history.raised.clear();
}
