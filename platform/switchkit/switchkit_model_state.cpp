// The control socket's look-ups of the model's state (the call log, the
// hardware MAC table) and its VLAN write, which sets a VLAN's members up as
// the chip layer's VLAN module writes them, and the VLAN tables' read-back.
#include <array>
#include <utility>

#include "switchkit_control.h"
#include "switchkit_egress.h"
#include "switchkit_fdb.h"
#include "switchkit_attach.h"
#include "switchkit_log.h"
#include "switchkit_model.h"
#include "switchkit_modelint.h"
#include "switchkit_pathint.h"
#include "switchkit_portstatus.h"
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

GT_STATUS skModelVlans(void *, std::vector<switchKitControlVlanT> *vlans, std::vector<switchKitControlPvidT> *pvids,
                       std::string *)
{
    for (uint16_t vid = 0; vid < SWITCHKIT_VLAN_ENTRIES; vid++) {
        switchKitControlVlanT vlan{vid, {}, {}, {}};
        bool valid = false;
        for (uint8_t number = 0; number < SWITCHKIT_MAX_DEVICES; number++) {
            const skDeviceT *device = skDevice(number);
            if (device == nullptr)
                continue;
            std::array<uint32_t, SK_VLAN_WORDS> words{};
            skVlanRead(*device, vid, &words);
            if ((words[0] & SWITCHKIT_VLAN_VALID) == 0)
                continue;
            if (!valid)
                vlan.stg = (words[0] >> SWITCHKIT_VLAN_STG_SHIFT) & 0xFF;
            valid = true;
            if ((words[0] & SWITCHKIT_VLAN_CPU) != 0)
                vlan.cpuDevices.push_back(number);
            for (uint8_t port = 0; port < device->portCount; port++)
                if (skVlanMember(words, port))
                    (skVlanTagged(words, port) ? vlan.tagged : vlan.untagged).emplace_back(number, port);
        }
        if (valid)
            vlans->push_back(std::move(vlan));
    }
    for (uint8_t number = 0; number < SWITCHKIT_MAX_DEVICES; number++) {
        const skDeviceT *device = skDevice(number);
        if (device == nullptr)
            continue;
        for (uint8_t port = 0; port < device->portCount; port++)
            pvids->push_back({number, port, device->ports[port].pvid.load()});
    }
    return GT_OK;
}

namespace {

// The counters of each egress queue of a port that took or dropped a
// frame, and its length now ("q3Enqueued", ...).
void egressCounts(uint8_t device, uint8_t port, std::vector<switchKitControlCountT> *counts)
{
    const skDeviceT *record = skDevice(device);
    for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; q++) {
        switchKitEgressCountersT c{};
        if (record == nullptr || SwitchKitEgressCountersGet(device, port, q, &c) != GT_OK ||
            c.enqueued + c.tailDropped + c.redDropped[0] + c.redDropped[1] + c.redDropped[2] == 0)
            continue;
        const std::string queue = "q" + std::to_string(q);
        counts->insert(counts->end(), {{queue + "Enqueued", c.enqueued},
                                       {queue + "TailDropped", c.tailDropped},
                                       {queue + "RedDropped1", c.redDropped[0]},
                                       {queue + "RedDropped2", c.redDropped[1]},
                                       {queue + "RedDropped3", c.redDropped[2]},
                                       {queue + "Transmitted", c.transmitted},
                                       {queue + "Length", record->egress.ports[port].queues[q].length.load()}});
    }
}

}  // namespace

GT_STATUS skModelCounters(void *, std::vector<switchKitControlCountersT> *counters, std::string *)
{
    for (uint8_t device = 0; device < SWITCHKIT_MAX_DEVICES; device++) {
        switchKitPathCountersT c{};
        if (SwitchKitPathCountersGet(device, &c) != GT_OK)
            continue;
        counters->push_back({false, device, 0,
                             {{"framesIn", c.framesIn},
                              {"malformed", c.malformed},
                              {"oversize", c.oversize},
                              {"vlanDropped", c.vlanDropped},
                              {"ingressFiltered", c.ingressFiltered},
                              {"stpDropped", c.stpDropped},
                              {"discarded", c.discarded},
                              {"trapped", c.trapped},
                              {"cpuDropped", c.cpuDropped},
                              {"auDropped", c.auDropped},
                              {"learnFailed", c.learnFailed},
                              {"queueFull", c.queueFull},
                              {"egressDropped", c.egressDropped},
                              {"stormDropped", c.stormDropped},
                              {"policyDropped", c.policyDropped},
                              {"wireOverruns", c.wireOverruns},
                              {"cpuRateDropped", c.cpuRateDropped}}});
    }
    for (uint8_t device = 0; device < SWITCHKIT_MAX_DEVICES; device++)
        for (uint8_t port = 0; port < SwitchKitPathPortCount(device); port++) {
            std::vector<switchKitControlCountT> counts;
            switchKitAttachCountersT a{};
            if (SwitchKitModelPortCounters(device, port, &a))
                counts = {{"framesIn", a.framesIn},
                          {"framesOut", a.framesOut},
                          {"dropsIn", a.dropsIn},
                          {"dropsOut", a.dropsOut},
                          {"overruns", a.overruns},
                          {"segmented", a.segmented}};
            egressCounts(device, port, &counts);
            if (!counts.empty())
                counters->push_back({true, device, port, std::move(counts)});
        }
    return GT_OK;
}

GT_STATUS skModelLeds(void *, std::vector<switchKitControlLedT> *leds, std::string *)
{
    for (uint8_t number = 0; number < SWITCHKIT_MAX_DEVICES; number++) {
        const skDeviceT *device = skDevice(number);
        if (device == nullptr)
            continue;
        for (uint8_t port = 0; port < device->portCount; port++) {
            switchKitControlLedT led{number, port, {}, {}};
            for (uint32_t i = 0; i < led.forced.size(); i++) {
                uint32_t forced = 0;
                uint32_t on = 0;
                // An indicator never set is driven by the port.
                if (SwitchKitPortLedGet(number, port, i, &forced, &on)) {
                    led.forced[i] = forced != 0;
                    led.on[i] = on != 0;
                }
            }
            leds->push_back(led);
        }
    }
    return GT_OK;
}

GT_STATUS skModelStp(void *, std::vector<switchKitControlStpGroupT> *groups, std::string *)
{
    for (uint32_t group = 0; group < skGlobal().stgCount.load() && group < SK_STG_COUNT; group++) {
        // Group 0 stands from the start; the others once made.
        if (group != 0 && !SwitchKitStpGroupInUse(group))
            continue;
        switchKitControlStpGroupT entry{group, {}};
        for (uint8_t number = 0; number < SWITCHKIT_MAX_DEVICES; number++) {
            const skDeviceT *device = skDevice(number);
            if (device == nullptr)
                continue;
            for (uint8_t port = 0; port < device->portCount; port++)
                entry.ports.push_back({number, port, device->stp[group][port].load()});
        }
        groups->push_back(std::move(entry));
    }
    return GT_OK;
}
