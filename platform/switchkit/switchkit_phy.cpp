// The ports' PHY registers, as the kit writes and reads them.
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
    kitDevStateT *state = ValidXg(device, port, mmd);
    if (state == nullptr)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard<std::mutex> guard(state->regLock);
    state->phyRegisters[KeyXg(port, mmd, reg)] = value;
    return call.answer(GT_OK);
}

GT_STATUS corePhy10GRegRead(uint8_t device, uint8_t port, uint32_t first, uint32_t second, uint16_t reg,
                            uint32_t mmd, uint16_t *value)
{
    switchKitCallScope call("corePhy10GRegRead", {device, port, first, second, reg, mmd});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = ValidXg(device, port, mmd);
    if (value == nullptr || state == nullptr)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard<std::mutex> guard(state->regLock);
    auto found = state->phyRegisters.find(KeyXg(port, mmd, reg));
    *value = found != state->phyRegisters.end() ? found->second : 0;
    return call.answer(GT_OK);
}
