// The IPv6 hardware entries and the other operations called on every
// switch instance.
#include "shim_board_info.h"
#include "swiint.h"
#include "swiip4.h"
#include "swiip6.h"

namespace {

constexpr uint32_t JOB_IP6_ENTRY = 4;
constexpr uint32_t OPERATION_UPDATE = 3;
constexpr uint32_t OPERATION_REMOVE = 2;

template <typename FnT, typename CallT>
void eachSlot_f(uint32_t n, CallT call)
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr)
            continue;
        if (auto slot = reinterpret_cast<FnT>(switchDriverSlotGet(instance, n)); slot != nullptr)
            call(slot, instance);
    }
}

// The last result below 0 of a slot over every instance, else 0.
template <typename FnT, typename ArgT>
int32_t allInstances_f(uint32_t n, ArgT argument)
{
    int32_t result = 0;
    eachSlot_f<FnT>(n, [&](FnT slot, switchInstanceT *instance) {
        const int32_t answer = slot(instance, argument);
        if (answer < 0)
            result = answer;
    });
    return result;
}

// The update and the removal: the slot on every instance; an entry some
// instance was busy with waits in the retry queue.
int32_t entryOperation_f(switchIp6EntryT *entry, uint32_t slotNumber, uint32_t operation,
                         int32_t (*self)(switchIp6EntryT *entry))
{
    if (switchIp6HwSupported() == 0)
        return 0;
    bool busy = false;
    eachSlot_f<switchIp6EntryFnT>(slotNumber, [&](switchIp6EntryFnT slot, switchInstanceT *instance) {
        busy = slot(instance, entry) == SWITCH_HW_BUSY || busy;
    });
    if (!busy) {
        if (operation == OPERATION_REMOVE)
            entry->flags = 0;
        return 0;
    }
    if (switchHwUpdatePending(entry, SWITCH_HWQ_IP6) != 0)
        return SWITCH_HW_BUSY;
    // Busy with nowhere to wait: the caller is told it was not deferred.
    if (switchHwUpdateQueueGet(SWITCH_HWQ_IP6) == nullptr)
        return SWITCH_ERR_GENERAL;
    switchHwUpdateJobT *job = switchHwUpdateJobCreate(JOB_IP6_ENTRY, entry);
    if (job == nullptr)
        return SWITCH_ERR_GENERAL;
    entry->flags |= SWITCH_IP6_PENDING;
    job->flags = entry->flags;
    job->operation = OPERATION_UPDATE;
    job->retry = self;
    switchHwUpdateQueueAdd(job, SWITCH_HWQ_IP6);
    switchHwUpdateQueueKick(SWITCH_HWQ_IP6);
    return SWITCH_HW_BUSY;
}

template <typename FnT, typename... ArgsT>
int32_t firstSlot_f(uint32_t n, ArgsT... arguments)
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (auto slot = reinterpret_cast<FnT>(switchDriverSlotGet(instance, n)); slot != nullptr)
            return slot(instance, arguments...);
    }
    return 0;
}

}  // namespace

uint32_t switchIp6HwSupported()
{
    const uint16_t type = boardTypeCodeGet(0);
    return type == 202 || (type >= 270 && type <= 274) ? 1 : 0;
}

uint32_t switchIp6HwEnabled()
{
    return switchIp6HwSupported() != 0 && switchSettings_g.ip6HwWord == 1 ? 1 : 0;
}

int32_t switchIp6HwEntryUpdate(switchIp6EntryT *entry)
{
    return entryOperation_f(entry, SWITCH_SLOT_IP6_UPDATE, OPERATION_UPDATE, switchIp6HwEntryUpdate);
}

int32_t switchIp6HwEntryRemove(switchIp6EntryT *entry)
{
    return entryOperation_f(entry, SWITCH_SLOT_IP6_REMOVE, OPERATION_REMOVE, switchIp6HwEntryRemove);
}

int32_t switchIp6HwEntrySet(switchIp6EntryT *entry)
{
    return allInstances_f<switchIp6EntryFnT>(SWITCH_SLOT_IP6_SET, entry);
}

int32_t switchIp6HwSlot159Set(uint32_t value)
{
    return allInstances_f<switchValueFnT>(SWITCH_SLOT_IP6_159, value);
}

int32_t switchIp6MldHwPrepare(uint32_t value)
{
    return allInstances_f<switchValueFnT>(SWITCH_SLOT_MLD_PREPARE, value);
}

int32_t switchIp6MldHwSet(uint32_t on)
{
    const int32_t result = allInstances_f<switchValueFnT>(SWITCH_SLOT_MLD_SET, on);
    if (result == 0)
        switchSettings_g.mldHwWord = on != 0 ? 1 : 0;
    return result;
}

int32_t switchSlot11Set(uint32_t value)
{
    int32_t result = 0;
    eachSlot_f<switchValueFnT>(11, [&](switchValueFnT slot, switchInstanceT *instance) { result = slot(instance, value); });
    return result;
}

int32_t switchTestInfoGet(uint8_t *buffer, uint32_t size)
{
    return firstSlot_f<int32_t (*)(switchInstanceT *, uint8_t *, uint32_t)>(165, buffer, size);
}

int32_t switchTestPortSetup(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return firstSlot_f<int32_t (*)(switchInstanceT *, uint32_t, uint32_t, uint32_t, uint32_t)>(167, a, b, c, d);
}

uint32_t switchMacMulticastPrefixMatch(const uint8_t *mac, uint32_t type)
{
    switch (type) {
    case 0:
        return 1;
    case 1:
        return mac[0] == 0x01 && mac[1] == 0x00 && mac[2] == 0x5E ? 1 : 0;
    case 2:
        return mac[0] == 0x33 && mac[1] == 0x33 ? 1 : 0;
    default:
        return 0;
    }
}
