// The interrupt table: registration of interrupt sources on the kernel's
// interrupt devices, their handlers, and enabling and disabling them.
#include <cstdio>

#include "mono.h"
#include "mono_app_int_table.h"
#include "os.h"
#include "svr_config.h"

monoAppInterruptTableT monoAppInterruptTable_g = {};

namespace {

constexpr char DEVICE_NAME_FORMAT[] = "%s%d";
constexpr char DEVICE_NAME_STEM[] = "MonoAppInterrupt";
constexpr size_t DEVICE_NAME_SIZE = 32;

monoAppInterruptT *EntryOf(uint16_t vector)
{
    monoAppInterruptTableT &table = monoAppInterruptTable_g;
    const uint32_t count = table.count.load();
    for (uint32_t index = 0; index < count; index++) {
        if (table.entries[index].vector == vector)
            return &table.entries[index];
    }
    return nullptr;
}

void Command(const monoAppInterruptT &entry, uint32_t command, uint32_t value)
{
    if (OsIoDeviceRegisterWrite(entry.object, command, value) != Success)
        monoAppHaltCaller();
}

}  // namespace

void monoAppHaltCaller()
{
    for (;;)
        OsTaskHalt(OsThreadCurrent());
}

void monoAppInterruptRegister(uint16_t vector, monoAppIntHandlerT handler,
                              monoAppIntArgHandlerT argHandler, uint32_t argument)
{
    monoAppInterruptTableT &table = monoAppInterruptTable_g;
    const uint32_t index = table.count.load();
    if (index >= MONO_APP_INTERRUPT_MAX)
        monoAppHaltCaller();
    monoAppInterruptT &entry = table.entries[index];
    entry = monoAppInterruptT{vector, handler, argHandler, 0, 0,
                              static_cast<uint32_t>(MONO_APP_INTERRUPT_ACTIVITY_BASE + index),
                              argument};
    char name[DEVICE_NAME_SIZE];
    std::snprintf(name, sizeof name, DEVICE_NAME_FORMAT, DEVICE_NAME_STEM,
                  static_cast<int>(index));
    // Published before the activity is armed, so the interrupt task knows
    // the entry when its first interrupt completes.
    table.count.store(index + 1);
    if (OsResourceRequest(name, SvrResourcePasswordGet(), &entry.object) != Success)
        monoAppHaltCaller();
    if (OsActivityCreate(monoAppInterruptTask_g.task, MONO_APP_ACTIVITY_PRIORITY, FALSE,
                         entry.activityId, &entry.activity) != Success ||
        OsAsyncWait(entry.object, entry.activity) != Success)
        monoAppHaltCaller();
    Command(entry, MONO_APP_INTERRUPT_ATTACH, vector);
}

void monoAppInterruptRegisterArg(uint16_t vector, monoAppIntArgHandlerT argHandler,
                                 uint32_t argument)
{
    monoAppInterruptRegister(vector, nullptr, argHandler, argument);
}

void monoAppInterruptHandlerSet(uint16_t vector, monoAppIntHandlerT handler)
{
    monoAppInterruptT *entry = EntryOf(vector);
    if (entry == nullptr) {
        monoAppInterruptRegister(vector, handler, nullptr, 0);
        return;
    }
    monoAppIntLock();
    entry->handler = handler;
    monoAppIntUnlock();
}

void monoAppInterruptEnable(uint16_t vector)
{
    const monoAppInterruptT *entry = EntryOf(vector);
    if (entry == nullptr)
        monoAppHaltCaller();
    monoAppIntLock();
    Command(*entry, MONO_APP_INTERRUPT_ENABLE, 0);
    monoAppIntUnlock();
}

void monoAppInterruptDisable(uint16_t vector)
{
    const monoAppInterruptT *entry = EntryOf(vector);
    if (entry == nullptr)
        monoAppHaltCaller();
    Command(*entry, MONO_APP_INTERRUPT_DISABLE, 0);
}

BOOL monoAppInterruptRaise(uint16_t vector)
{
    const monoAppInterruptT *entry = EntryOf(vector);
    if (entry == nullptr)
        return FALSE;
    // Posted: a device model's thread raises its line and goes on, as a
    // chip does; the vector was attached at registration, so the device
    // has no refusal to report.
    if (OsIoDeviceRegisterPost(entry->object, MONO_APP_INTERRUPT_RAISE, vector) != Success)
        monoAppHaltCaller();
    return TRUE;
}
