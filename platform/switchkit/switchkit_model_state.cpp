// The control socket's look-ups of the model's state (the call log, the
// hardware MAC table) and its VLAN write, which sets a VLAN's members up as
// the chip layer's VLAN module writes them.
#include <array>

#include "switchkit_control.h"
#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "switchkit_modelint.h"
#include "switchkit_pathint.h"
#include "switchkit_vlan.h"

GT_STATUS skModelCalls(void *, const std::string &name, std::vector<switchKitControlCallT> *calls, std::string *)
{
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        if (call.name == name)
            calls->push_back({call.args, call.record, call.status});
    return GT_OK;
}

GT_STATUS skModelFdb(void *, std::vector<switchKitControlFdbT> *entries, std::string *)
{
    for (uint32_t index = 0; index < SWITCHKIT_FDB_ENTRIES; index++) {
        skFdbEntryT e{};
        if (skFdbAt(index, &e))
            entries->push_back({e.mac, e.vid, e.trunk, e.device, e.portOrTrunk, e.isStatic, e.daRoute});
    }
    return GT_OK;
}

GT_STATUS skModelVlan(void *, uint16_t vid, const std::vector<std::pair<uint8_t, uint8_t>> &ports, std::string *reason)
{
    for (const auto &[device, port] : ports)
        if (port >= SwitchKitPathPortCount(device)) {
            *reason = "the board has no port " + std::to_string(device) + "." + std::to_string(port);
            return GT_BAD_PARAM;
        }
    for (uint8_t device = 0; device < SWITCHKIT_MAX_DEVICES; device++) {
        if (SwitchKitPathPortCount(device) == 0)
            continue;
        std::array<uint8_t, 16> codes{};
        bool members = false;
        for (const auto &[d, port] : ports)
            if (d == device) {
                codes[port / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (port % 4));
                members = true;
            }
        const gvlnKitFlagsT flags{uint8_t(members ? 0 : 1), 1, 1, uint8_t(gfdbGetControlledLearning() != 0 ? 0 : 1)};
        const GT_STATUS status = coreVlanEntryWrite(vid, device, codes.data(), &flags, 0);
        if (status != GT_OK) {
            *reason = "the VLAN entry write of device " + std::to_string(device) + " answered " + std::to_string(status);
            return status;
        }
    }
    return GT_OK;
}
