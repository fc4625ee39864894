// The sixteen application interrupt devices "MonoAppInterrupt0" to
// "MonoAppInterrupt15", and the board's interrupt lock. The application's
// interrupt-dispatch task attaches a vector to a device, waits on the device
// and re-enables the vector once it has served the interrupt; the device's
// handler disables the vector and wakes the waiter. Enabled or disabled is
// the mask bit of the vector's register at the interrupt controller. A
// device model of the application (a switch chip's interrupt line) raises
// its vector through the raise command, which is served like any other
// source. A raise that meets a masked vector is latched, as the controller
// latches an edge, and delivered once the vector is enabled again, so an
// event that comes while its handler runs is never lost.
#include <array>
#include <cstdio>
#include <mutex>

#include "board_model.h"
#include "board_services.h"
#include "svr_config.h"
#include "utl_trap.h"

namespace {

struct appInterruptT {
    uint32_t index;
    osObjectT device;
    uint32_t vector;
    BOOL attached;
};

std::mutex lock_f;
std::array<appInterruptT, BOARD_APP_INTERRUPT_COUNT> devices_f{};
// A raise waiting for its masked vector to be enabled (under lock_f).
std::array<BOOL, BOARD_PIC_VECTOR_COUNT> pending_f{};

osErrorT registerWrite_f(void *model, uint32_t reg, uint32_t value)
{
    return BoardAppInterruptControl(static_cast<appInterruptT *>(model)->index, reg, value);
}

const osDeviceModelT deviceOps_f = {nullptr, registerWrite_f, nullptr, nullptr};

BOOL vectorMasked_f(uint32_t vector)
{
    return (BoardBusRead32(BoardPicVectorRegister(vector)) & BOARD_PIC_MASK) != 0 ? TRUE : FALSE;
}

void vectorMaskSet_f(uint32_t vector, BOOL masked)
{
    const uint32_t address = BoardPicVectorRegister(vector);
    const uint32_t value = BoardBusRead32(address);
    BoardBusWrite32(address, masked ? value | BOARD_PIC_MASK : value & ~BOARD_PIC_MASK);
}

// Under lock_f.
void raise_f(uint32_t vector)
{
    if (vectorMasked_f(vector)) {
        pending_f[vector] = TRUE;
        return;
    }
    BOOL served = FALSE;
    for (const appInterruptT &entry : devices_f) {
        if (!entry.attached || entry.vector != vector)
            continue;
        OsIoDeviceInterruptRaise(entry.device, vector);
        served = TRUE;
    }
    if (served)
        vectorMaskSet_f(vector, TRUE);
}

}  // namespace

void BoardInterruptsDisable()
{
    BoardInterruptLockTake();
}

void BoardInterruptsEnable()
{
    BoardInterruptLockGive();
}

void BoardAppInterruptsCreate()
{
    {
        const std::lock_guard guard(lock_f);
        pending_f.fill(FALSE);
    }
    for (uint32_t i = 0; i < BOARD_APP_INTERRUPT_COUNT; ++i) {
        appInterruptT &entry = devices_f[i];
        entry = appInterruptT{};
        entry.index = i;
        char name[32];
        std::snprintf(name, sizeof name, "MonoAppInterrupt%u", i);
        if (OsIoDeviceModelCreate(&deviceOps_f, &entry, &entry.device) != Success ||
            OsResourceRegister(name, entry.device, SvrResourcePasswordGet()) != Success)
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
    case BOARD_APP_INTERRUPT_DISABLE:
        if (!entry.attached)
            return IllegalParameter;
        vectorMaskSet_f(entry.vector, command == BOARD_APP_INTERRUPT_DISABLE ? TRUE : FALSE);
        if (command == BOARD_APP_INTERRUPT_ENABLE && pending_f[entry.vector]) {
            pending_f[entry.vector] = FALSE;
            raise_f(entry.vector);
        }
        return Success;
    case BOARD_APP_INTERRUPT_ATTACH:
        if (vector >= BOARD_PIC_VECTOR_COUNT)
            return IllegalParameter;
        // A newly attached line starts without what was raised before.
        entry.vector = vector;
        entry.attached = TRUE;
        pending_f[vector] = FALSE;
        return Success;
    case BOARD_APP_INTERRUPT_RAISE:
        if (vector >= BOARD_PIC_VECTOR_COUNT)
            return IllegalParameter;
        raise_f(vector);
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
    *enabled = vectorMasked_f(devices_f[index].vector) ? FALSE : TRUE;
    return TRUE;
}

void BoardAppInterruptRaise(uint32_t vector)
{
    const std::lock_guard guard(lock_f);
    if (vector < BOARD_PIC_VECTOR_COUNT)
        raise_f(vector);
}
