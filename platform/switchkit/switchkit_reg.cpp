// Register and memory access of the model's packet processors.
#include "switchkit_reg.h"

#include "switchkit_int.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_learnctl.h"
#include "switchkit_log.h"
#include "switchkit_path.h"
#include "switchkit_pcestate.h"
#include "switchkit_tcmstate.h"

namespace {

constexpr uint32_t QUEUE_ENABLE_MASK = 0x00FF;
constexpr uint32_t QUEUE_DISABLE_SHIFT = 8;

bool InCounterWindow(uint32_t address)
{
    return address >= SWITCHKIT_COUNTER_BASE && address < SWITCHKIT_COUNTER_BASE + 4 * SWITCHKIT_COUNTER_WORDS &&
           address % 4 == 0;
}

std::atomic<uint32_t> &CounterWord(kitDevStateT &state, uint32_t address)
{
    return state.counters[(address - SWITCHKIT_COUNTER_BASE) / 4];
}

bool FieldValid(uint32_t offset, uint32_t length)
{
    return length >= 1 && length <= 32 && offset < 32 && offset + length <= 32;
}

uint32_t FieldMask(uint32_t offset, uint32_t length)
{
    uint32_t ones = length == 32 ? 0xFFFFFFFFu : (1u << length) - 1;
    return ones << offset;
}

// The queue command registers take enable bits 0-7 and disable bits 8-15
// and read back which queues are enabled.
bool QueueCommandWrite(kitDevStateT &state, uint32_t address, uint32_t value)
{
    const switchKitRegAddrT &db = SwitchKitRegAddr();
    std::atomic<uint32_t> *enabled = address == db.rxQueueCmd   ? &state.rxQueueEnabled
                                     : address == db.txQueueCmd ? &state.txQueueEnabled
                                                                : nullptr;
    if (enabled == nullptr)
        return false;
    uint32_t now = enabled->load();
    now |= value & QUEUE_ENABLE_MASK;
    now &= ~((value >> QUEUE_DISABLE_SHIFT) & QUEUE_ENABLE_MASK);
    enabled->store(now);
    return true;
}

uint32_t RegisterRead(kitDevStateT &state, uint32_t address)
{
    const switchKitRegAddrT &db = SwitchKitRegAddr();
    if (InCounterWindow(address)) {
        std::atomic<uint32_t> &word = CounterWord(state, address);
        return SwitchKitCounterClearsOnRead(address) ? word.exchange(0) : word.load();
    }
    if (address == db.rxQueueCmd)
        return state.rxQueueEnabled.load();
    if (address == db.txQueueCmd)
        return state.txQueueEnabled.load();
    uint32_t control = 0;
    if (address == SWITCHKIT_REG_L2_INGRESS_CONTROL && SwitchKitPathL2ControlRead(state.record.number, &control))
        return control;
    std::lock_guard guard(state.regLock);
    auto &space = address < SWITCHKIT_MEMORY_BASE ? state.registers : state.memory;
    auto found = space.find(address);
    uint32_t value = found != space.end() ? found->second : 0;
    if (address == SWITCHKIT_REG_SILICON) {
        value &= ~SWITCHKIT_SILICON_D2_BIT;
        if (state.options.d2 && (value & SWITCHKIT_SILICON_PROBE_BIT) != 0)
            value |= SWITCHKIT_SILICON_D2_BIT;
    }
    return value;
}

// A read as the chip layer makes it: a port's MAC counter register reads
// (and clears) the data path's counter, which counts the port's traffic;
// a port the data path has not made reads 0.
uint32_t ReadWord(uint8_t device, kitDevStateT &state, uint32_t address)
{
    // The policy engine's tables read as the engine holds them, the
    // forwarding and VLAN tables as the data path holds them.
    uint32_t tableWord = 0;
    if (SwitchKitPceTableRead(device, address, &tableWord))
        return tableWord;
    if (skTcMemoryRead(device, address, &tableWord))
        return tableWord;
    if (address >= SWITCHKIT_MEMORY_BASE && SwitchKitPathMemoryRead(device, address, &tableWord))
        return tableWord;
    uint8_t port = 0;
    uint32_t index = 0;
    if (!SwitchKitMacCounterAt(address, &port, &index))
        return RegisterRead(state, address);
    uint32_t value = 0;
    if (SwitchKitPathMacCounterTake(device, port, index, &value) != GT_OK)
        return 0;
    return value;
}

// MAC counter registers are read-only: writes to them are dropped, and a
// masked write's read of one sees 0, never taking the data path's count.
void RegisterWrite(kitDevStateT &state, uint32_t address, uint32_t value)
{
    uint8_t port = 0;
    uint32_t index = 0;
    if (SwitchKitMacCounterAt(address, &port, &index))
        return;
    if (InCounterWindow(address)) {
        CounterWord(state, address).store(value);
        return;
    }
    if (QueueCommandWrite(state, address, value))
        return;
    if (address == SWITCHKIT_REG_L2_INGRESS_CONTROL && SwitchKitPathL2ControlWrite(state.record.number, value))
        return;
    std::lock_guard guard(state.regLock);
    auto &space = address < SWITCHKIT_MEMORY_BASE ? state.registers : state.memory;
    space[address] = value;
}

}  // namespace

GT_STATUS hwPpReadRegister(uint8_t device, uint32_t address, uint32_t *value)
{
    if (value == nullptr)
        return GT_BAD_PARAM;
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr) {
        *value = 0;
        return GT_HW_ERROR;
    }
    *value = ReadWord(device, *state, address);
    return GT_OK;
}

GT_STATUS hwPpWriteRegister(uint8_t device, uint32_t address, uint32_t value)
{
    switchKitCallScope call("hwPpWriteRegister", {device, address, value});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return call.answer(GT_BAD_PARAM);
    RegisterWrite(*state, address, value);
    return call.answer(GT_OK);
}

GT_STATUS hwPpWriteRegBitMask(uint8_t device, uint32_t address, uint32_t mask, uint32_t value)
{
    switchKitCallScope call("hwPpWriteRegBitMask", {device, address, mask, value});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return call.answer(GT_BAD_PARAM);
    uint32_t old = RegisterRead(*state, address);
    RegisterWrite(*state, address, (old & ~mask) | (value & mask));
    return call.answer(GT_OK);
}

GT_STATUS hwPpGetRegField(uint8_t device, uint32_t address, uint32_t offset, uint32_t length,
                          uint32_t *value)
{
    if (value == nullptr || !FieldValid(offset, length))
        return GT_BAD_PARAM;
    uint32_t word = 0;
    GT_STATUS status = hwPpReadRegister(device, address, &word);
    *value = (word & FieldMask(offset, length)) >> offset;
    return status;
}

GT_STATUS hwPpSetRegField(uint8_t device, uint32_t address, uint32_t offset, uint32_t length,
                          uint32_t value)
{
    switchKitCallScope call("hwPpSetRegField", {device, address, offset, length, value});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || !FieldValid(offset, length))
        return call.answer(GT_BAD_PARAM);
    uint32_t mask = FieldMask(offset, length);
    uint32_t old = RegisterRead(*state, address);
    RegisterWrite(*state, address, (old & ~mask) | ((value << offset) & mask));
    return call.answer(GT_OK);
}

GT_STATUS hwPpReadRam(uint8_t device, uint32_t address, uint32_t count, uint32_t *data)
{
    if (data == nullptr || (count != 0 && address > UINT32_MAX - 4 * (count - 1)))
        return GT_BAD_PARAM;
    kitDevStateT *state = kitDevState(device);
    for (uint32_t i = 0; i < count; ++i)
        data[i] = 0;
    if (state == nullptr)
        return GT_HW_ERROR;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t word = address + 4 * i;
        if (word == SWITCHKIT_LOCKUP_PROBE_ADDRESS && state->options.lockupProbeFails)
            return GT_HW_ERROR;
        data[i] = ReadWord(device, *state, word);
    }
    return GT_OK;
}

GT_STATUS hwPpWriteRam(uint8_t device, uint32_t address, uint32_t count, const uint32_t *data)
{
    if (data == nullptr || (count != 0 && address > UINT32_MAX - 4 * (count - 1)))
        return GT_BAD_PARAM;
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return GT_BAD_PARAM;
    for (uint32_t i = 0; i < count; ++i)
        RegisterWrite(*state, address + 4 * i, data[i]);
    return GT_OK;
}

GT_STATUS hwPpReadBurst(uint8_t device, uint32_t address, uint32_t *data)
{
    return hwPpReadRam(device, address, 4, data);
}

void SwitchKitRegisterFieldSet(uint8_t device, uint32_t address, uint32_t offset, uint32_t length, uint32_t value)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || !FieldValid(offset, length))
        return;
    uint32_t mask = FieldMask(offset, length);
    RegisterWrite(*state, address, (RegisterRead(*state, address) & ~mask) | ((value << offset) & mask));
}

void SwitchKitCounterAdd(uint8_t device, uint32_t address, uint32_t amount)
{
    kitDevStateT *state = kitDevState(device);
    if (state != nullptr && InCounterWindow(address))
        CounterWord(*state, address).fetch_add(amount, std::memory_order_relaxed);
}

void SwitchKitCounter64Add(uint8_t device, uint32_t lowAddress, uint64_t amount)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || !InCounterWindow(lowAddress) || !InCounterWindow(lowAddress + 4))
        return;
    std::atomic<uint32_t> &low = CounterWord(*state, lowAddress);
    std::atomic<uint32_t> &high = CounterWord(*state, lowAddress + 4);
    uint32_t addLow = static_cast<uint32_t>(amount);
    uint32_t before = low.fetch_add(addLow, std::memory_order_relaxed);
    uint32_t carry = before > UINT32_MAX - addLow ? 1 : 0;
    high.fetch_add(static_cast<uint32_t>(amount >> 32) + carry, std::memory_order_relaxed);
}
