// The ports' PHY registers, as the kit writes and reads them, and the
// log of the kit's 10-gigabit PHY writes.
#include "switchkit_phy.h"

#include <mutex>

#include "switchkit_int.h"
#include "switchkit_log.h"

namespace {

constexpr uint8_t PHY_REGISTERS = 32;

kitDevStateT *Valid(uint8_t device, uint8_t port, uint8_t reg)
{
    kitDevStateT *state = kitDevState(device);
    return state != nullptr && port < state->record.portCount && reg < PHY_REGISTERS ? state : nullptr;
}

uint32_t Key(uint8_t port, uint8_t reg)
{
    return uint32_t{port} << 8 | reg;
}

// A 10-gigabit PHY's register of an MMD device (1 to 31), kept beside the
// clause-22 registers.
constexpr uint32_t MMD_LIMIT = 32;
constexpr uint32_t XG_KEY = 1u << 31;

kitDevStateT *ValidXg(uint8_t device, uint8_t port, uint32_t mmd)
{
    kitDevStateT *state = kitDevState(device);
    return state != nullptr && port < state->record.portCount && mmd >= 1 && mmd < MMD_LIMIT ? state : nullptr;
}

uint32_t KeyXg(uint8_t port, uint32_t mmd, uint16_t reg)
{
    return XG_KEY | mmd << 24 | uint32_t{port} << 16 | reg;
}

// A kit write: the register and the device's write log.
GT_STATUS WriteXg(uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value)
{
    kitDevStateT *state = ValidXg(device, port, mmd);
    if (state == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard<std::mutex> guard(state->regLock);
    state->phyRegisters[KeyXg(port, mmd, reg)] = value;
    if (state->phy10GWrites.size() == SWITCHKIT_PHY10G_LOG_LIMIT)
        state->phy10GWrites.pop_front();
    state->phy10GWrites.emplace_back(port, switchKitPhy10GWriteT{mmd, reg, value});
    return GT_OK;
}

GT_STATUS ReadXg(uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t *value)
{
    kitDevStateT *state = ValidXg(device, port, mmd);
    if (value == nullptr || state == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard<std::mutex> guard(state->regLock);
    auto found = state->phyRegisters.find(KeyXg(port, mmd, reg));
    *value = found != state->phyRegisters.end() ? found->second : 0;
    return GT_OK;
}

}  // namespace

GT_STATUS corePhyRegWrite(uint8_t device, uint8_t port, uint8_t reg, uint16_t value)
{
    switchKitCallScope call("corePhyRegWrite", {device, port, reg, value});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = Valid(device, port, reg);
    if (state == nullptr)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard<std::mutex> guard(state->regLock);
    state->phyRegisters[Key(port, reg)] = value;
    return call.answer(GT_OK);
}

GT_STATUS corePhyRegRead(uint8_t device, uint8_t port, uint8_t reg, uint16_t *value)
{
    kitDevStateT *state = Valid(device, port, reg);
    if (value == nullptr || state == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard<std::mutex> guard(state->regLock);
    auto found = state->phyRegisters.find(Key(port, reg));
    *value = found != state->phyRegisters.end() ? found->second : 0;
    return GT_OK;
}

GT_STATUS corePhy10GRegWrite(uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value)
{
    switchKitCallScope call("corePhy10GRegWrite", {device, port, mmd, reg, value});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(WriteXg(device, port, mmd, reg, value));
}

GT_STATUS corePhy10GRegRead(uint8_t device, uint8_t port, uint32_t first, uint32_t second, uint16_t reg,
                            uint32_t mmd, uint16_t *value)
{
    switchKitCallScope call("corePhy10GRegRead", {device, port, first, second, reg, mmd});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(ReadXg(device, port, mmd, reg, value));
}

GT_STATUS coreReadPort10GSmiPhyRegisterExt(uint8_t device, uint8_t port, uint32_t first, uint32_t second,
                                           uint16_t reg, uint32_t mmd, uint16_t *value)
{
    switchKitCallScope call("coreReadPort10GSmiPhyRegisterExt", {device, port, first, second, reg, mmd});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(ReadXg(device, port, mmd, reg, value));
}

GT_STATUS coreWritePort10GSmiPhyRegisterEX(uint8_t device, uint8_t port, uint32_t first, uint32_t second,
                                           uint16_t reg, uint32_t mmd, uint16_t value)
{
    switchKitCallScope call("coreWritePort10GSmiPhyRegisterEX", {device, port, first, second, reg, mmd, value});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(WriteXg(device, port, mmd, reg, value));
}

GT_STATUS SwitchKitPhy10GRegSet(uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value)
{
    kitDevStateT *state = ValidXg(device, port, mmd);
    if (state == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard<std::mutex> guard(state->regLock);
    state->phyRegisters[KeyXg(port, mmd, reg)] = value;
    return GT_OK;
}

GT_STATUS SwitchKitPhy10GWritesGet(uint8_t device, uint8_t port, std::vector<switchKitPhy10GWriteT> *writes)
{
    kitDevStateT *state = kitDevState(device);
    if (writes == nullptr || state == nullptr || port >= state->record.portCount)
        return GT_BAD_PARAM;
    std::lock_guard<std::mutex> guard(state->regLock);
    writes->clear();
    for (const auto &[written, write] : state->phy10GWrites) {
        if (written == port)
            writes->push_back(write);
    }
    return GT_OK;
}
