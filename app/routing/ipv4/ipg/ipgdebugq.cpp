// The IP debug queue: up to 40 rejected datagrams kept, while IP debugging
// is on, for SHOW IP DEBUG; when full the oldest gives way.
#include <array>

#include "ipg.h"
#include "ipgcmd.h"
#include "ipgip.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "mono.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

struct slotT {
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t reason;       // 0: free
    switchPktT *packet;    // its first buffer
    slotT *next;           // arrival order
};

std::array<slotT, IP_DEBUG_QUEUE_SLOTS> slots_f{};
slotT *first_f = nullptr;
slotT *last_f = nullptr;

constexpr uint32_t MSG_NOT_FOUND_f = 266;
constexpr uint32_t MSG_EMPTY_f = 292;
constexpr uint32_t SHOWN_BYTES_f = 64;

bool enabled_f() { return (ipGlobal_g.debug & IP_DEBUG_QUEUE) != 0; }

void append_f(slotT *slot)
{
    slot->next = nullptr;
    if (last_f != nullptr)
        last_f->next = slot;
    else
        first_f = slot;
    last_f = slot;
}

// The oldest slot, its packet freed and the slot out of the list.
slotT *takeOldest_f()
{
    slotT *slot = first_f;
    first_f = slot->next;
    if (first_f == nullptr)
        last_f = nullptr;
    monoAppBufferChainFree(slot->packet);
    *slot = slotT{};
    return slot;
}

const char *reasonText_f(uint32_t reason)
{
    switch (reason) {
    case IP_DEBUG_REASON_MTU: return "Packet length exceeds interface MTU";
    case IP_DEBUG_REASON_SHORT_HEADER: return "Packet IP header length too short";
    case IP_DEBUG_REASON_VERSION: return "Bad IP version";
    case IP_DEBUG_REASON_CHECKSUM: return "Bad IP header checksum";
    case IP_DEBUG_REASON_ADDRESS: return "Bad source or destination address";
    case IP_DEBUG_REASON_MISALIGNED: return "Misaligned frame buffer";
    case IP_DEBUG_REASON_TRUNCATED: return "Truncated/incomplete packet";
    default: return "Unknown";
    }
}

}  // namespace

switchPktT *ipDebugQueueAdd(switchPktT *packet, uint32_t ipIntIndex, uint32_t reason)
{
    if (reason == IP_DEBUG_REASON_ADDRESS && (ipIntIndex == IP_INT_LOCAL_INDEX || !enabled_f()))
        return packet;
    if (!enabled_f()) {
        monoAppBufferChainFree(packet);
        return nullptr;
    }
    slotT *slot = nullptr;
    for (slotT &each : slots_f) {
        if (each.reason == 0) {
            slot = &each;
            break;
        }
    }
    if (slot == nullptr)
        slot = takeOldest_f();
    slot->ipIntIndex = ipIntIndex;
    slot->logIntNumber = ipPktInfo(packet)->rxLogInt;
    slot->reason = reason;
    if (packet->nextBuffer != nullptr) {
        monoAppBufferChainFree(packet->nextBuffer);
        packet->nextBuffer = nullptr;
    }
    slot->packet = packet;
    append_f(slot);
    return nullptr;
}

uint32_t ipDebugQueueCount()
{
    uint32_t count = 0;
    for (const slotT *slot = first_f; slot != nullptr; slot = slot->next)
        ++count;
    return count;
}

void ipDebugQueueFlush()
{
    while (first_f != nullptr)
        takeOldest_f();
}

int32_t ipCmdShowDebugPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const uint32_t count = ipDebugQueueCount();
    if (count == 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_EMPTY_f);
        return 1;
    }
    utlPrint(out, "\r\n%u packets are in the IP debug queue.\r\n", count);
    if (!ipCmdValued(IP_P_DEBUG))
        return 1;
    const uint32_t wanted = ipCmd_g.number;
    const slotT *slot = first_f;
    for (uint32_t at = 1; slot != nullptr && at < wanted; ++at)
        slot = slot->next;
    if (wanted == 0 || slot == nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND_f, "Debug entry");
        return 0;
    }
    utlPrint(out, "\r\nError     = %s\r\n", reasonText_f(slot->reason));
    if (const ipIntT *ipInt = ipIntGet(slot->ipIntIndex); ipInt != nullptr)
        utlPrint(out, "Interface = %j\r\n", ipInt->ifId, slot->logIntNumber, 0);
    else
        utlPrint(out, "Interface = unknown\r\n");
    const uint32_t shown = slot->packet->length < SHOWN_BYTES_f ? slot->packet->length : SHOWN_BYTES_f;
    for (uint32_t i = 0; i < shown; ++i) {
        utlPrint(out, "%x ", slot->packet->data[i], 2);
        if (i % 16 == 7)
            utlPrint(out, "- ");
        if (i % 16 == 15)
            utlPrint(out, "\r\n");
    }
    if (shown % 16 != 0)
        utlPrint(out, "\r\n");
    return 1;
}
