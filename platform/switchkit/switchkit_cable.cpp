// The ports' cable diagnostic: the pairs' answers come from the port's
// wire (carrier: good; none: open) unless a test has set them.
#include "switchkit_cable.h"

#include <map>
#include <mutex>
#include <optional>

#include "switchkit_int.h"
#include "switchkit_log.h"
#include "switchkit_model.h"

namespace {

struct cablePortT {
    std::array<std::optional<switchKitCablePairT>, SWITCHKIT_CABLE_PAIRS> set;
    bool started = false;
};

std::mutex cableLock_f;
std::map<uint32_t, cablePortT> cablePorts_f;

bool portValid_f(uint8_t device, uint8_t port)
{
    const kitDevStateT *state = kitDevState(device);
    return state != nullptr && port < state->record.portCount;
}

uint32_t key_f(uint8_t device, uint8_t port)
{
    return uint32_t{device} << 8 | port;
}

}  // namespace

GT_STATUS coreCableDiagStart(uint8_t device, uint8_t port)
{
    switchKitCallScope call("coreCableDiagStart", {device, port});
    if (call.faulted())
        return call.faultStatus();
    if (!portValid_f(device, port))
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(cableLock_f);
    cablePorts_f[key_f(device, port)].started = true;
    return call.answer(GT_OK);
}

GT_STATUS coreCableDiagResultGet(uint8_t device, uint8_t port, switchKitCablePairsT *pairs, bool *done)
{
    switchKitCallScope call("coreCableDiagResultGet", {device, port});
    if (call.faulted())
        return call.faultStatus();
    if (pairs == nullptr || done == nullptr || !portValid_f(device, port))
        return call.answer(GT_BAD_PARAM);
    // The wire's carrier is read outside the cable lock: the ports have their own.
    const bool carrier = SwitchKitModelPortLinkUp(device, port);
    std::lock_guard guard(cableLock_f);
    auto found = cablePorts_f.find(key_f(device, port));
    if (found == cablePorts_f.end() || !found->second.started)
        return call.answer(GT_BAD_STATE);
    for (uint32_t pair = 0; pair < SWITCHKIT_CABLE_PAIRS; pair++)
        (*pairs)[pair] = found->second.set[pair].value_or(
            switchKitCablePairT{carrier ? SWITCHKIT_CABLE_GOOD : SWITCHKIT_CABLE_OPEN, 0});
    found->second.started = false;
    *done = true;
    return call.answer(GT_OK);
}

GT_STATUS SwitchKitCablePairSet(uint8_t device, uint8_t port, uint32_t pair, uint32_t status, uint8_t distance)
{
    if (!portValid_f(device, port) || pair >= SWITCHKIT_CABLE_PAIRS || status >= SWITCHKIT_CABLE_STATES)
        return GT_BAD_PARAM;
    std::lock_guard guard(cableLock_f);
    cablePorts_f[key_f(device, port)].set[pair] = switchKitCablePairT{status, distance};
    return GT_OK;
}

GT_STATUS SwitchKitCableClear(uint8_t device, uint8_t port)
{
    if (!portValid_f(device, port))
        return GT_BAD_PARAM;
    std::lock_guard guard(cableLock_f);
    for (std::optional<switchKitCablePairT> &answer : cablePorts_f[key_f(device, port)].set)
        answer.reset();
    return GT_OK;
}
