// IP options of received datagrams: route recording, source routing under
// the module's policy, timestamps, and a parameter problem for a malformed
// option.
#include <cstdio>

#include "ipg.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "log.h"
#include "sys.h"

namespace {

constexpr const char *SOURCE_f = "ipgip";
constexpr uint32_t LOG_TYPE_f = 23;
constexpr uint32_t LOG_SEVERITY_f = 3;
constexpr uint32_t LOG_SUBTYPE_SRCROUTE_f = 6;
constexpr uint32_t LOG_SUBTYPE_RECORD_f = 7;

constexpr uint8_t OPT_END_f = 0;
constexpr uint8_t OPT_NOP_f = 1;
constexpr uint8_t OPT_RECORD_f = 7;
constexpr uint8_t OPT_LOOSE_f = 0x83;
constexpr uint8_t OPT_STRICT_f = 0x89;
constexpr uint8_t OPT_TIMESTAMP_f = 0x44;

// The text naming the datagram in the log records.
void Describe(const uint8_t *ip, char *text, size_t size)
{
    const uint32_t header = ipHdrLength(ip);
    const uint32_t total = ipHdrTotal(ip);
    const uint8_t *l4 = ip + header;
    const uint32_t after = total - header;
    const bool first = ipHdrFragOffset(ip) == 0;
    switch (ip[9]) {
    case 6:
    case 17:
        if (first && after >= 4) {
            std::snprintf(text, size, "%s %u>%u Size %u", ip[9] == 6 ? "TCP" : "UDP",
                          static_cast<unsigned>(l4[0] << 8 | l4[1]), static_cast<unsigned>(l4[2] << 8 | l4[3]),
                          total);
            return;
        }
        break;
    case 1:
        if (first && after >= 2) {
            std::snprintf(text, size, "ICMP %u/%u Size %u", l4[0], l4[1], total);
            return;
        }
        break;
    case 89: std::snprintf(text, size, "OSPF Size %u", total); return;
    case 8: std::snprintf(text, size, "EGP Size %u", total); return;
    default: break;
    }
    std::snprintf(text, size, "Protocol %u Size %u", ip[9], total);
}

// The address of the logical interface the route to `destination` leaves
// by; the arrival interface's without a route.
uint32_t OutAddress(uint32_t destination, const ipLogIntT *arrival)
{
    if (const ipRouteT *route = ipRouteLookup(destination, IP_TOS_ANY, 0); route != nullptr) {
        const ipLogIntT *out = ipLogIntLookup(route->ipIntIndex, route->logIntNumber);
        if (out != nullptr && out->address != 0)
            return out->address;
    }
    return arrival != nullptr ? arrival->address : 0;
}

bool ForRouter(uint32_t destination, const ipPktInfoT *info)
{
    ipLogIntT *arrival = nullptr;
    return ipAddressClassify(destination, 0, IP_L2_UNICAST, info->rxIpIndex, &arrival) == IP_CLASS_LOCAL;
}

}  // namespace

const char *ipSrcRouteModeName(uint32_t mode)
{
    switch (mode) {
    case 1: return "Strict Forwarded";
    case 2: return "Loose Forwarded";
    case 3: return "Forwarded";
    default: return "Discarded";
    }
}

uint32_t ipOptionsProcess(switchPktT *packet, const ipLogIntT *arrival, uint32_t *sourceRouted)
{
    uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    char text[48];
    Describe(ip, text, sizeof text);
    const ipPktInfoT *info = ipPktInfo(packet);
    bool modified = false;
    uint32_t error = 0;
    *sourceRouted = 0;
    for (uint32_t at = 20; at < header && error == 0;) {
        const uint8_t type = ip[at];
        if (type == OPT_END_f)
            break;
        if (type == OPT_NOP_f) {
            ++at;
            continue;
        }
        // Every other option has a length byte that keeps it inside the
        // header; those with a pointer have that too.
        const bool pointered = type == OPT_RECORD_f || type == OPT_LOOSE_f || type == OPT_STRICT_f ||
                               type == OPT_TIMESTAMP_f;
        if (at + 1 >= header || ip[at + 1] < (pointered ? 3 : 2) || at + ip[at + 1] > header) {
            error = at + 1 < header ? at + 1 : at;
            break;
        }
        const uint32_t length = ip[at + 1];
        uint8_t *option = ip + at;
        const uint32_t pointer = pointered ? option[2] : 0;
        switch (type) {
        case OPT_RECORD_f:
            logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_RECORD_f, LOG_SEVERITY_f,
                               nullptr, 0, 0, "Record Route %I>%I %s", ipHdrSource(ip), 0u, ipHdrDestination(ip), 0u, text);
            if (pointer < 4) {
                error = at;
                break;
            }
            if (pointer > length)
                break;  // full
            if (length < pointer + 3) {
                error = at;
                break;
            }
            ipPut32(option + pointer - 1, OutAddress(ipHdrDestination(ip), arrival));
            option[2] = static_cast<uint8_t>(pointer + 4);
            modified = true;
            break;
        case OPT_LOOSE_f:
        case OPT_STRICT_f: {
            const bool strict = type == OPT_STRICT_f;
            if ((ipGlobal_g.srcRoute & (strict ? IP_SRCROUTE_STRICT : IP_SRCROUTE_LOOSE)) == 0) {
                logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_SRCROUTE_f,
                                   LOG_SEVERITY_f, nullptr, 0, 0, "Deny SrcRouted %I>%I %s", ipHdrSource(ip), 0u,
                                   ipHdrDestination(ip), 0u, text);
                return 0;
            }
            if (pointer < 4) {
                error = at;
                break;
            }
            if (length < pointer + 3 || !ForRouter(ipHdrDestination(ip), info))
                break;  // exhausted, or not ours to act on
            const uint32_t next = ipGet32(option + pointer - 1);
            const ipRouteT *route = ipRouteLookup(next, IP_TOS_ANY, 0);
            const ipLogIntT *out = route != nullptr ? ipLogIntLookup(route->ipIntIndex, route->logIntNumber) : nullptr;
            if (out == nullptr) {
                error = at;
                break;
            }
            if (strict && (next & out->mask) != (out->address & out->mask)) {
                logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_SRCROUTE_f,
                                   LOG_SEVERITY_f, nullptr, 0, 0, "Deny SrcRouted %I>%I %s", ipHdrSource(ip), 0u,
                                   ipHdrDestination(ip), 0u, text);
                return 0;
            }
            ipPut32(ip + 16, next);
            ipPut32(option + pointer - 1, out->address);
            option[2] = static_cast<uint8_t>(pointer + 4);
            *sourceRouted = 1;
            modified = true;
            break;
        }
        case OPT_TIMESTAMP_f: {
            if (length < 4 || pointer < 5) {
                error = at;
                break;
            }
            const uint32_t flag = option[3] & 0x0F;
            const uint32_t stamp = sysMsOfDay_g | 0x80000000;
            bool room = false;
            if (flag == 0 && length > pointer + 2) {
                ipPut32(option + pointer - 1, stamp);
                option[2] = static_cast<uint8_t>(pointer + 4);
                room = true;
            } else if (flag == 1 && length > pointer + 6) {
                ipPut32(option + pointer - 1, arrival != nullptr ? arrival->address : 0);
                ipPut32(option + pointer + 3, stamp);
                option[2] = static_cast<uint8_t>(pointer + 8);
                room = true;
            } else if (flag == 3 && length > pointer + 6) {
                if (!ForRouter(ipGet32(option + pointer - 1), info))
                    break;
                ipPut32(option + pointer + 3, stamp);
                option[2] = static_cast<uint8_t>(pointer + 8);
                room = true;
            }
            if (!room) {
                if ((flag == 0 || flag == 1 || flag == 3) && pointer <= length) {
                    error = at;
                    break;
                }
                if ((option[3] >> 4) == 15) {
                    error = at;
                    break;
                }
                option[3] = static_cast<uint8_t>(option[3] + 0x10);
            }
            modified = true;
            break;
        }
        default:
            break;
        }
        at += length;
    }
    if (error != 0) {
        ++ipCounters_g.inHdrErrors;
        ipIcmpErrorSend(packet, error << 24, 0, 12);
        return 0;
    }
    ipPktInfo(packet)->flags |= IP_PKT_OPTIONS_DONE;
    if (modified) {
        ip[10] = ip[11] = 0;
        ipPut16(ip + 10, ipChecksum(ip, header));
    }
    return 1;
}
