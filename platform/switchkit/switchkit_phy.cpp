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
