// Database Description packets: the master/slave negotiation in exstart,
// the exchange of record headers, and the request list they fill.
#include <cstring>

#include "stkint.h"
#include "stkpktint.h"

namespace {

constexpr uint32_t DD_ALL = STK_DD_I | STK_DD_M | STK_DD_MS;

void dropSent_f(stkNeighbourT *neighbour)
{
    auto &list = neighbour->summaryList;
    size_t sent = 0;
    while (sent < list.size() && list[sent].mark != 0)
        ++sent;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(sent));
}

// Reads the headers of a DD; FALSE after a sequence mismatch.
bool stkReadDatabaseDescription(stkNeighbourT *neighbour, const stkPktT *packet)
{
    for (uint32_t at = STK_DD_FIXED; at + STK_SDR_HEADER_SIZE <= packet->length; at += STK_SDR_HEADER_SIZE) {
        const stkSdrHeaderT header = stkSdrHeaderDecode(packet->bytes + at);
        if (!stkUtilSdrTypeIsAttached(header.type) || header.host < 1 || header.host > STK_HOST_MAX) {
            stkUtilError("stkReadDatabaseDescription", "bad link type typ %x %u", header.type, 8, header.host);
            stkNbrEvent(neighbour, STK_NBR_EV_SEQ_MISMATCH);
            return false;
        }
        const stkSdrT *ours = stkDbSdrFind(header.type, header.id0, header.id1, header.host);
        if (ours != nullptr && stkDbSdrCompare(ours->header, header) <= 0)
            continue;
        bool listed = false;
        for (stkListEntryT &entry : neighbour->requestList) {
            if (stkDbHeaderKeyEqual(entry.header, header)) {
                if (stkDbSdrCompare(entry.header, header) > 0)
                    entry = {header, 0};
                listed = true;
            }
        }
        if (!listed)
            neighbour->requestList.push_back({header, 0});
    }
    return true;
}

void afterRead_f(stkNeighbourT *neighbour, uint32_t flags, uint32_t sequence)
{
    dropSent_f(neighbour);
    const bool moreFromPeer = (flags & STK_DD_M) != 0;
    if ((neighbour->ddFlags & STK_DD_MS) != 0) {
        ++neighbour->ddSequence;
        if (neighbour->summaryList.empty() && !moreFromPeer) {
            utlTimerStop(&neighbour->ddTimer);
            stkNbrEvent(neighbour, STK_NBR_EV_EXCH_DONE);
        } else {
            stkPktSendDatabaseDescription(reinterpret_cast<uintptr_t>(neighbour));
        }
        return;
    }
    neighbour->ddSequence = sequence;
    if (neighbour->summaryList.empty())
        neighbour->ddFlags &= ~STK_DD_M;
    stkPktSendDatabaseDescription(reinterpret_cast<uintptr_t>(neighbour));
    if (neighbour->summaryList.empty() && !moreFromPeer)
        stkNbrEvent(neighbour, STK_NBR_EV_EXCH_DONE);
}

}  // namespace

void stkPktSendDatabaseDescription(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<stkNeighbourT *>(argument);
    if (neighbour == nullptr || neighbour->magic != STK_MAGIC_NEIGHBOUR)
        return;
    stkInterfaceT *interface = neighbour->interface;
    stkPktT packet;
    uint8_t *b = packet.bytes;
    std::memset(b, 0, STK_DD_FIXED);
    stkPktPut16(b + 24, interface->ddValue);
    uint32_t length = STK_DD_FIXED;
    if (neighbour->ddFlags != DD_ALL) {
        for (stkListEntryT &entry : neighbour->summaryList) {
            if (length + STK_SDR_HEADER_SIZE > STK_DD_MAX)
                break;
            // The age as it stands now.
            stkSdrHeaderT header = entry.header;
            if (const stkSdrT *record = stkDbSdrFind(header.type, header.id0, header.id1, header.host))
                header = record->header;
            stkSdrHeaderEncode(header, b + length);
            length += STK_SDR_HEADER_SIZE;
            entry.mark = 1;
        }
        bool allSent = true;
        for (const stkListEntryT &entry : neighbour->summaryList)
            allSent = allSent && entry.mark != 0;
        if (allSent && (neighbour->ddFlags & STK_DD_MS) != 0)
            neighbour->ddFlags &= ~STK_DD_M;
    }
    stkPktPut16(b + 26, neighbour->ddFlags);
    stkPktPut32(b + 28, neighbour->ddSequence);
    packet.length = length;
    if (stkPktSendPacket(&packet, interface, STK_PKT_DD, neighbour))
        stkUtilCounterIncrement(STK_CNT_TX_DB_DESC);
    else
        stkUtilCounterIncrement(STK_CNT_TX_FAIL);
    if ((neighbour->ddFlags & STK_DD_MS) != 0)
        stkTimerStart(&neighbour->ddTimer, interface->retransmitInterval * 10);
}

void stkPktProcessDatabaseDescription(stkNeighbourT *neighbour, const stkPktT *packet)
{
    constexpr const char *FN = "stkPktProcessDatabaseDescription";
    const uint8_t *b = packet->bytes;
    const auto ddValue = static_cast<uint8_t>(stkPktGet16(b + 24));
    const uint32_t flags = stkPktGet16(b + 26) & DD_ALL;
    const uint32_t sequence = stkPktGet32(b + 28);
    const uint32_t sender = stkPktGet32(b + 4);
    const uint32_t own = neighbour->interface->ownHostId;
    switch (neighbour->state) {
    case STK_NBR_DOWN:
    case STK_NBR_ATTEMPT:
    case STK_NBR_TWOWAY:
        return;
    case STK_NBR_INIT:
        stkNbrEvent(neighbour, STK_NBR_EV_TWOWAY);
        if (neighbour->state != STK_NBR_EXSTART)
            return;
        [[fallthrough]];
    case STK_NBR_EXSTART:
        if (flags == DD_ALL && packet->length == STK_DD_FIXED && sender > own) {
            neighbour->ddFlags &= ~(STK_DD_MS | STK_DD_I);
            neighbour->ddSequence = sequence;
        } else if ((flags & (STK_DD_I | STK_DD_MS)) == 0 && sequence == neighbour->ddSequence && own > sender) {
            neighbour->ddFlags = (neighbour->ddFlags & ~STK_DD_I) | STK_DD_MS;
        } else {
            return;
        }
        stkUtilTrace(FN, "sorted seqn %u bits %u", neighbour->ddSequence, neighbour->ddFlags);
        utlTimerStop(&neighbour->ddTimer);
        stkNbrEvent(neighbour, STK_NBR_EV_NEG_DONE);
        neighbour->ddValue = ddValue;
        neighbour->ddValueKnown = 1;
        if (stkReadDatabaseDescription(neighbour, packet))
            afterRead_f(neighbour, flags, sequence);
        return;
    default:
        break;
    }
    const bool master = (neighbour->ddFlags & STK_DD_MS) != 0;
    if ((neighbour->state == STK_NBR_EXCHANGE && ((flags & STK_DD_MS) != 0) == master) || (flags & STK_DD_I) != 0 ||
        ddValue != neighbour->ddValue) {
        stkNbrEvent(neighbour, STK_NBR_EV_SEQ_MISMATCH);
        return;
    }
    if (!master) {
        if (sequence == neighbour->ddSequence + 1 && neighbour->state == STK_NBR_EXCHANGE) {
            if (stkReadDatabaseDescription(neighbour, packet))
                afterRead_f(neighbour, flags, sequence);
        } else if (sequence == neighbour->ddSequence) {
            stkPktSendDatabaseDescription(reinterpret_cast<uintptr_t>(neighbour));
        } else {
            stkNbrEvent(neighbour, STK_NBR_EV_SEQ_MISMATCH);
        }
        return;
    }
    if (sequence == neighbour->ddSequence && neighbour->state == STK_NBR_EXCHANGE) {
        if (stkReadDatabaseDescription(neighbour, packet))
            afterRead_f(neighbour, flags, sequence);
    } else if (sequence + 1 != neighbour->ddSequence) {
        stkNbrEvent(neighbour, STK_NBR_EV_SEQ_MISMATCH);
    }
}
