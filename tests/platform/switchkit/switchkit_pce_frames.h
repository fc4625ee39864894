// Policy engine views and frames for the model's tests and benchmarks:
// PCE fields by the bits they compare, entries, a device view with its
// actions.
#pragma once

#include <initializer_list>
#include <vector>

#include "switchkit_ip_frames.h"
#include "switchkit_pceint.h"
#include "switchkit_policy.h"

// The user-defined fields the tests match IPv4 on, as the rule manager
// loads them.
constexpr uint32_t PCE_FIELD_TOS = 38;
constexpr uint32_t PCE_FIELD_PROTOCOL = 40;
constexpr uint32_t PCE_FIELD_IP_SOURCE = 41;
constexpr uint32_t PCE_FIELD_IP_DESTINATION = 42;
constexpr uint32_t PCE_FIELD_L4_SOURCE = 43;
constexpr uint32_t PCE_FIELD_L4_DESTINATION = 44;

inline void PceUdfsLoad()
{
    struct udfT {
        uint32_t id;
        kitPclUdfT definition;
    };
    for (const udfT &udf : {udfT{PCE_FIELD_TOS, {KIT_PCL_OFFSET_L3, 1, 1, 0, 0}},
                            udfT{PCE_FIELD_PROTOCOL, {KIT_PCL_OFFSET_L3, 9, 1, 0, 0}},
                            udfT{PCE_FIELD_IP_SOURCE, {KIT_PCL_OFFSET_L3, 12, 4, 0, 0}},
                            udfT{PCE_FIELD_IP_DESTINATION, {KIT_PCL_OFFSET_L3, 16, 4, 0, 0}},
                            udfT{PCE_FIELD_L4_SOURCE, {KIT_PCL_OFFSET_L4, 0, 2, 0, 0}},
                            udfT{PCE_FIELD_L4_DESTINATION, {KIT_PCL_OFFSET_L4, 2, 2, 0, 0}}}) {
        gtPclSetUserDefinedField(udf.id, udf.definition);
    }
}

// A PCE field comparing the bits set in `compare` (most significant byte
// first) against the value's; every other bit is masked.
inline pceFilterFieldT PceField(uint32_t id, uint64_t value, uint64_t compare, uint32_t width)
{
    pceFilterFieldT field{id, {}, {}};
    for (uint32_t i = 0; i < 6; i++) {
        uint32_t shift = 8 * (width - 1 - i);
        field.value[i] = i < width ? uint8_t(value >> shift) : 0;
        field.mask[i] = i < width ? uint8_t(~(compare >> shift)) : 0xFF;
    }
    return field;
}

inline pceFilterFieldT PceMac(uint32_t id, const macT &mac)
{
    uint64_t value = 0;
    for (uint8_t byte : mac) {
        value = value << 8 | byte;
    }
    return PceField(id, value, 0xFFFFFFFFFFFFull, 6);
}

inline uint32_t PrefixBits(uint32_t length)
{
    return length == 0 ? 0 : ~uint32_t(0) << (32 - length);
}

inline skPceEntryT PceEntry(uint32_t index, uint32_t pktType, uint32_t pktTypeSet,
                            std::initializer_list<pceFilterFieldT> fields, uint32_t actionId)
{
    return {index, pktType, pktTypeSet, std::vector<pceFilterFieldT>(fields), actionId};
}

// A view of a device with no PCL bound to any port and no default action.
inline skPceDeviceViewT PceView(uint8_t device)
{
    skPceDeviceViewT view{};
    view.device = device;
    view.portPcl.fill(SK_PCE_NO_PCL);
    view.defaultActionId = SK_PCE_NO_ACTION;
    view.actions.assign(KIT_MAX_ACTIONS, skPceActionT{});
    view.actionExists.assign(KIT_MAX_ACTIONS, false);
    return view;
}

inline void PceActionSet(skPceDeviceViewT &view, uint32_t id, const skPceActionT &action)
{
    view.actions[id] = action;
    view.actionExists[id] = true;
}

inline skPcePclT PcePcl(uint32_t pclId, std::vector<skPceEntryT> entries)
{
    skPcePclT pcl{pclId, std::move(entries), {}};
    pcl.defaultActionByType.fill(SK_PCE_NO_ACTION);
    return pcl;
}
