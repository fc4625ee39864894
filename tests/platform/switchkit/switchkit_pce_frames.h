// Policy engine views and frames for the model's tests and benchmarks:
// PCE fields by the bits they compare, entries, a device view with its
// actions, and IPv4 frames of any protocol, fragment offset and TOS.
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

struct ipPacketT {
    uint8_t protocol = 17;
    uint32_t source = 0;
    uint32_t destination = 0;
    uint16_t sourcePort = 1000;
    uint16_t destinationPort = 2000;
    uint8_t tos = 0;
    uint16_t fragmentOffset = 0;  // in 8-byte units
};

// An IPv4 packet in an Ethernet frame with a valid header checksum; the
// first four bytes after the header are the ports.
inline std::vector<uint8_t> IpFrame(const macT &dst, const macT &src, const ipPacketT &packet, int vid = -1)
{
    std::vector<uint8_t> f = EthFrame(dst, src, 0x0800, vid, 0, 74);
    size_t ip = vid >= 0 ? 18 : 14;
    uint16_t total = uint16_t(f.size() - ip);
    uint8_t header[] = {0x45, packet.tos, uint8_t(total >> 8), uint8_t(total), 0, 1,
                        uint8_t(packet.fragmentOffset >> 8 & 0x1F), uint8_t(packet.fragmentOffset), 64,
                        packet.protocol, 0, 0};
    std::copy(std::begin(header), std::end(header), f.begin() + long(ip));
    Put32(f, ip + 12, packet.source);
    Put32(f, ip + 16, packet.destination);
    uint16_t sum = IpChecksum(f.data() + ip, 20);
    f[ip + 10] = uint8_t(sum >> 8);
    f[ip + 11] = uint8_t(sum);
    f[ip + 20] = uint8_t(packet.sourcePort >> 8);
    f[ip + 21] = uint8_t(packet.sourcePort);
    f[ip + 22] = uint8_t(packet.destinationPort >> 8);
    f[ip + 23] = uint8_t(packet.destinationPort);
    f[ip + 32] = 0x50;  // a TCP header's data offset, harmless in UDP
    return f;
}
