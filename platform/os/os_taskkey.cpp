// Task keys: the process has one key, and every task one slot under it.
#include <atomic>

#include "os.h"

namespace {

constexpr osTaskKeyT OS_TASK_KEY = 1;

std::atomic<bool> keyCreated_f{false};
constinit thread_local void *keySlot_f = nullptr;

bool KeyValid(osTaskKeyT key)
{
    return key == OS_TASK_KEY && keyCreated_f.load();
}

}  // namespace

osErrorT OsTaskKeyCreate(osTaskKeyT *key)
{
    if (key == nullptr) {
        return IllegalParameter;
    }
    *key = OS_TASK_KEY;
    return keyCreated_f.exchange(true) ? ResourceAlreadyExists : Success;
}

osErrorT GetTaskKey(osTaskKeyT key, void **value)
{
    if (value == nullptr || !KeyValid(key)) {
        return IllegalParameter;
    }
    *value = keySlot_f;
    return Success;
}

osErrorT SetTaskKey(osTaskKeyT key, void *value)
{
    if (!KeyValid(key)) {
        return IllegalParameter;
    }
    keySlot_f = value;
    return Success;
}
