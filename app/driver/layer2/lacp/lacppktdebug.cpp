// Debug output of one LACPDU: its fields decoded (MSG) and its bytes in
// hexadecimal (PACKET). Both read only the bytes the frame holds.
#include <algorithm>
#include <cstring>

#include "lacpint.h"
#include "lacppktint.h"
#include "utl_wire.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t DECODE_TEXT_SIZE = 1600;
constexpr uint32_t DUMP_TEXT_SIZE = 512;
constexpr uint32_t DUMP_BREAKS[] = {28, 64, 100};

constexpr const char *DECODE_FORMAT =
    "%sing on Port %P\r\n\r\nDest MAC = %E,   Src MAC  = %E\r\nEth type = %u,   subtype = %u,   version = %u\r\n"
    "\r\nTLV type (Actor) = %u,   TLV info Length = %u\r\nPriority = %u,   ID = %E\r\n"
    "Key = %u,   Port Priority = %u,   Port = %u\r\nActivity = %u,    Timeout = %u\r\n"
    "Aggregation = %u, Synchonisation = %u\r\nCollecting = %u,  Distributing = %u\r\n"
    "Defaulted = %u,   Expired = %u\r\n"
    "\r\nTLV type (Partner) = %u,   TLV info Length = %u\r\nPriority = %u,   ID = %E\r\n"
    "Key = %u,   Port Priority = %u,   Port = %u\r\nActivity = %u,    Timeout = %u\r\n"
    "Aggregation = %u, Synchonisation = %u\r\nCollecting = %u,  Distributing = %u\r\n"
    "Defaulted = %u,   Expired = %u\r\n"
    "\r\nTLV type (Collector) = %u,   TLV info Length = %u\r\nCollector delay = %u\r\n"
    "\r\nTLV type (Terminator) = %u,   TLV info Length = %u\r\n";

uint32_t bit_f(uint8_t state, uint8_t bit)
{
    return (state & bit) != 0 ? 1 : 0;
}

const char *directionText_f(uint32_t direction)
{
    return direction == LACP_DIRECTION_TX ? "Tx" : "Rx";
}

}  // namespace

uint32_t lacpPktDecodeFormat(const uint8_t *frame, uint32_t length, absPortNumT port, uint32_t direction,
                             char *buffer, uint32_t size)
{
    // The fields of a short frame past its end print as 0.
    uint8_t f[LACP_PDU_SIZE] = {};
    if (frame != nullptr)
        std::memcpy(f, frame, std::min(length, LACP_PDU_SIZE));
    const uint8_t actor = f[LACP_OFF_ACTOR_STATE];
    const uint8_t partner = f[LACP_OFF_PARTNER_STATE];
    return utlSnprint(
        buffer, size, DECODE_FORMAT, directionText_f(direction), switchPortGetDisplayNum(port), f + LACP_OFF_DA, f + LACP_OFF_SA,
        UtlWireGetU16(f + LACP_OFF_ETHERTYPE), f[LACP_OFF_SUBTYPE], f[LACP_OFF_VERSION], f[LACP_OFF_ACTOR_TLV],
        f[LACP_OFF_ACTOR_LEN], UtlWireGetU16(f + LACP_OFF_ACTOR_SYS_PRI), f + LACP_OFF_ACTOR_SYSTEM,
        UtlWireGetU16(f + LACP_OFF_ACTOR_KEY), UtlWireGetU16(f + LACP_OFF_ACTOR_PORT_PRI),
        UtlWireGetU16(f + LACP_OFF_ACTOR_PORT), bit_f(actor, LACP_BIT_ACTIVITY), bit_f(actor, LACP_BIT_TIMEOUT),
        bit_f(actor, LACP_BIT_AGGREGATION), bit_f(actor, LACP_BIT_SYNCHRONIZATION), bit_f(actor, LACP_BIT_COLLECTING),
        bit_f(actor, LACP_BIT_DISTRIBUTING), bit_f(actor, LACP_BIT_DEFAULTED), bit_f(actor, LACP_BIT_EXPIRED),
        f[LACP_OFF_PARTNER_TLV], f[LACP_OFF_PARTNER_LEN], UtlWireGetU16(f + LACP_OFF_PARTNER_SYS_PRI),
        f + LACP_OFF_PARTNER_SYSTEM, UtlWireGetU16(f + LACP_OFF_PARTNER_KEY),
        UtlWireGetU16(f + LACP_OFF_PARTNER_PORT_PRI), UtlWireGetU16(f + LACP_OFF_PARTNER_PORT),
        bit_f(partner, LACP_BIT_ACTIVITY), bit_f(partner, LACP_BIT_TIMEOUT), bit_f(partner, LACP_BIT_AGGREGATION),
        bit_f(partner, LACP_BIT_SYNCHRONIZATION), bit_f(partner, LACP_BIT_COLLECTING),
        bit_f(partner, LACP_BIT_DISTRIBUTING), bit_f(partner, LACP_BIT_DEFAULTED), bit_f(partner, LACP_BIT_EXPIRED),
        f[LACP_OFF_COLLECTOR_TLV], f[LACP_OFF_COLLECTOR_LEN], UtlWireGetU16(f + LACP_OFF_COLLECTOR_DELAY),
        f[LACP_OFF_TERMINATOR_TLV], f[LACP_OFF_TERMINATOR_LEN]);
}

uint32_t lacpPktDumpFormat(const uint8_t *frame, uint32_t length, absPortNumT port, uint32_t direction,
                           char *buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    uint32_t used = utlSnprint(buffer, size, "\r\nLACP Port%P %s: ", switchPortGetDisplayNum(port),
                               directionText_f(direction));
    const uint32_t end = frame != nullptr ? std::min(length, LACP_PDU_SIZE) : 0;
    for (uint32_t at = 0; at < end && used + 1 < size; ++at) {
        if (at >= LACP_OFF_TPID && at < LACP_OFF_ETHERTYPE)
            continue;  // the tag is not part of the frame on the wire
        const char *gap = "";
        if (std::find(std::begin(DUMP_BREAKS), std::end(DUMP_BREAKS), at) != std::end(DUMP_BREAKS))
            gap = "\r\n";
        else if (at % 4 == 0)
            gap = " ";
        used += utlSnprint(buffer + used, size - used, "%s%x", gap, frame[at], 2);
    }
    return used;
}

void lacpPktDebugDecode(const switchPktT *packet, absPortNumT port, uint32_t direction)
{
    if (lacpDebugEnabledGet(LACP_DEBUG_MSG) == 0 || packet == nullptr)
        return;
    char text[DECODE_TEXT_SIZE];
    const uint32_t length = direction == LACP_DIRECTION_TX ? packet->length : lacpPktReceivedLength(packet);
    lacpPktDecodeFormat(packet->data, length, port, direction, text, sizeof(text));
    lacpDebugPrint(LACP_DEBUG_MSG, "%s", text);
}

void lacpPktDebugDump(const switchPktT *packet, absPortNumT port, uint32_t direction)
{
    if (lacpDebugEnabledGet(LACP_DEBUG_PACKET) == 0 || packet == nullptr)
        return;
    char text[DUMP_TEXT_SIZE];
    const uint32_t length = direction == LACP_DIRECTION_TX ? packet->length : lacpPktReceivedLength(packet);
    lacpPktDumpFormat(packet->data, length, port, direction, text, sizeof(text));
    lacpDebugPrint(LACP_DEBUG_PACKET, "%s", text);
}
