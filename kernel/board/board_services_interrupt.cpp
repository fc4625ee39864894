// The sixteen application interrupt devices "MonoAppInterrupt0" to
// "MonoAppInterrupt15". The application's interrupt-dispatch task attaches a
// vector to a device, waits on the device and re-enables the vector once it
// has served the interrupt; the device's handler disables the vector and
// wakes the waiter.
#include <array>
#include <cstdio>
#include <mutex>

#include "board_services.h"
#include "utl_trap.h"

namespace {

struct appInterruptT {
    uint32_t index;
    osObjectT device;
    uint32_t vector;
    BOOL attached;
    BOOL enabled;
};

std::mutex lock_f;
std::array<appInterruptT, BOARD_APP_INTERRUPT_COUNT> devices_f{};

osErrorT registerWrite_f(void *model, uint32_t reg, uint32_t value)
{
    return BoardAppInterruptControl(static_cast<appInterruptT *>(model)->index, reg, value);
}

const osDeviceModelT deviceOps_f = {nullptr, registerWrite_f, nullptr, nullptr};

}  // namespace

void BoardAppInterruptsCreate()
{
    for (uint32_t i = 0; i < BOARD_APP_INTERRUPT_COUNT; ++i) {
        appInterruptT &entry = devices_f[i];
        entry = appInterruptT{};
        entry.index = i;
        char name[32];
        std::snprintf(name, sizeof name, "MonoAppInterrupt%u", i);
        if (OsIoDeviceModelCreate(&deviceOps_f, &entry, &entry.device) != Success ||
            OsResourceRegister(name, entry.device, "") != Success)
            UtlTrap(UTL_TRAP_ASSERTION_FAILED);
    }
}

osErrorT BoardAppInterruptControl(uint32_t index, uint32_t command, uint32_t vector)
{
    if (index >= BOARD_APP_INTERRUPT_COUNT)
        return IllegalParameter;
    const std::lock_guard guard(lock_f);
    appInterruptT &entry = devices_f[index];
    switch (command) {
    case BOARD_APP_INTERRUPT_ENABLE:
        entry.enabled = TRUE;
        return Success;
    case BOARD_APP_INTERRUPT_DISABLE:
        entry.enabled = FALSE;
        return Success;
    case BOARD_APP_INTERRUPT_ATTACH:
        entry.vector = vector;
        entry.attached = TRUE;
        return Success;
    default:
        UtlTrap(UTL_TRAP_ASSERTION_FAILED);
        return IllegalParameter;
    }
}

BOOL BoardAppInterruptStateGet(uint32_t index, uint32_t *vector, BOOL *enabled)
{
    if (index >= BOARD_APP_INTERRUPT_COUNT)
        return FALSE;
    const std::lock_guard guard(lock_f);
    *vector = devices_f[index].vector;
    *enabled = devices_f[index].enabled;
    return TRUE;
}

void BoardAppInterruptRaise(uint32_t vector)
{
    const std::lock_guard guard(lock_f);
    for (appInterruptT &entry : devices_f) {
        if (!entry.attached || !entry.enabled || entry.vector != vector)
            continue;
        entry.enabled = FALSE;
        OsIoDeviceInterruptRaise(entry.device, vector);
    }
}
