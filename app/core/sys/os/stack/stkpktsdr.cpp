// Requests, updates and acknowledgements: packing records into SUs,
// answering requests, installing received records, acknowledging them
// directly or delayed, and retransmitting what is not acknowledged.
#include <algorithm>
#include <cstring>

#include "stkint.h"
#include "stkpktint.h"

namespace {

constexpr const char *FN_UPDATE = "stkPktProcessSDRUpdate";

void suStart_f(stkPktT *packet)
{
    std::memset(packet->bytes, 0, STK_SU_FIXED);
    packet->length = STK_SU_FIXED;
}

uint32_t suCount_f(const stkPktT *packet) { return stkPktGet32(packet->bytes + STK_PKT_HEADER_SIZE); }

bool suSend_f(stkPktT *packet, stkInterfaceT *interface, stkNeighbourT *neighbour, uint32_t counter)
{
    if (suCount_f(packet) == 0)
        return true;
    const bool sent = stkPktSendPacket(packet, interface, STK_PKT_SU, neighbour);
    stkUtilCounterIncrement(sent ? counter : STK_CNT_TX_FAIL);
    suStart_f(packet);
    return sent;
}

uint32_t sentAge_f(const stkSdrT *record, const stkInterfaceT *interface)
{
    const uint32_t age = record->header.age + interface->transmitDelay;
    return age > STK_SDR_MAX_AGE ? STK_SDR_MAX_AGE : age;
}

stkListEntryT *requestEntry_f(stkNeighbourT *neighbour, const stkSdrHeaderT &header)
{
    for (stkListEntryT &entry : neighbour->requestList)
        if (stkDbHeaderKeyEqual(entry.header, header))
            return &entry;
    return nullptr;
}

bool removeRetrans_f(stkNeighbourT *neighbour, const stkSdrHeaderT &header)
{
    auto &list = neighbour->retransList;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const stkListEntryT &e) { return stkDbHeaderKeyEqual(e.header, header); });
    if (at == list.end())
        return false;
    list.erase(at);
    if (neighbour->retransCount != 0)
        --neighbour->retransCount;
    if (list.empty())
        utlTimerStop(&neighbour->updateTimer);
    return true;
}

// One received record: the steps of update reception. FALSE stops the
// packet (BadLSReq).
bool receiveRecord_f(stkNeighbourT *neighbour, const uint8_t *image, uint32_t length)
{
    stkInterfaceT *interface = neighbour->interface;
    const stkSdrHeaderT header = stkSdrHeaderDecode(image);
    const stkSdrTypeT *descriptor = stkApiSdrTypeGet(header.type);
    if (descriptor == nullptr || !stkSdrChecksumValid(image, length) || header.host < 1 ||
        header.host > STK_HOST_MAX || length - STK_SDR_HEADER_SIZE > descriptor->maxDataSize) {
        stkUtilError(FN_UPDATE, "bad checksum %u or type %u len:%u", header.checksum, header.type, length);
        stkUtilCounterIncrement(STK_CNT_RX_DISCARD);
        return true;
    }
    stkSdrT *ours = stkDbSdrFind(header.type, header.id0, header.id1, header.host);
    const bool exchanging = neighbour->state == STK_NBR_EXCHANGE || neighbour->state == STK_NBR_LOADING;
    if (header.age == STK_SDR_MAX_AGE && ours == nullptr) {
        stkUtilTrace(FN_UPDATE, "ss age maxage %u", header.age);
        stkPktScheduleSDRAck(neighbour, header, STK_ACK_DIRECT);
        stkUpdateSSRList(neighbour, header, true);
        if (!exchanging)
            return true;
    }
    if (ours == nullptr || stkDbSdrCompare(ours->header, header) > 0) {
        uint32_t floodedBack = 0;
        stkSdrT *record = stkDbSdrListGet(header.type);
        if (record == nullptr) {
            stkUtilError(FN_UPDATE, "No Memory Allocation for SDR type:%u size:%u", header.type, length);
        } else {
            record->receivedFrom = neighbour;
            record->receivedOn = interface;
            record->header = header;
            record->dataLength = length - STK_SDR_HEADER_SIZE;
            std::memcpy(record->data, image + STK_SDR_HEADER_SIZE, record->dataLength);
            record->refreshCountdown = descriptor->refreshTime;
            stkUpdateSSRList(neighbour, header, true);
            if (stkDbSdrAdd(record)) {
                stkUtilTrace(FN_UPDATE, "adding new SDR %x", reinterpret_cast<uintptr_t>(record), 8);
                stkDbSdrFlood(neighbour, record, &floodedBack);
            } else {
                stkDbSdrListPut(record);
                record = nullptr;
            }
        }
        if (floodedBack == 0 && !(interface->state == STK_IF_BACKUP && neighbour->hostId != interface->dm))
            stkPktScheduleSDRAck(neighbour, header, STK_ACK_DELAYED);
        if (record != nullptr && header.host == interface->ownHostId)
            stkDbSdrRefresh(record);
        return true;
    }
    if (stkListEntryT *entry = requestEntry_f(neighbour, header); entry != nullptr) {
        stkNbrEvent(neighbour, STK_NBR_EV_BAD_LS_REQ);
        return false;
    }
    if (stkDbSdrCompare(ours->header, header) == 0) {
        if (removeRetrans_f(neighbour, header)) {
            if (interface->state == STK_IF_BACKUP && neighbour->hostId == interface->dm)
                stkPktScheduleSDRAck(neighbour, header, STK_ACK_DELAYED);
        } else {
            stkPktScheduleSDRAck(neighbour, header, STK_ACK_DIRECT);
        }
        stkUtilTrace(FN_UPDATE, "schedule Ack");
        return true;
    }
    if (!(ours->header.age == STK_SDR_MAX_AGE && ours->header.sequence == STK_SDR_SEQUENCE_MAX))
        stkPktSendSDRUpdate(interface, neighbour, ours);
    return true;
}

}  // namespace

bool stkCopyAdvertToPacket(stkPktT *packet, const stkSdrT *record, uint32_t age)
{
    if (packet == nullptr || record == nullptr) {
        stkUtilError("stkCopyAdvertToPacket", "Invalid src or dest Ptrs Src:%x", reinterpret_cast<uintptr_t>(record), 8);
        return false;
    }
    const uint32_t length = STK_SDR_HEADER_SIZE + record->dataLength;
    if (packet->length + length > STK_SU_MAX)
        return false;
    stkSdrHeaderT header = record->header;
    header.age = static_cast<uint16_t>(age);
    stkSdrHeaderEncode(header, packet->bytes + packet->length);
    std::memcpy(packet->bytes + packet->length + STK_SDR_HEADER_SIZE, record->data, record->dataLength);
    packet->length += length;
    stkPktPut32(packet->bytes + STK_PKT_HEADER_SIZE, suCount_f(packet) + 1);
    return true;
}

void stkUpdateSSRList(stkNeighbourT *neighbour, const stkSdrHeaderT &header, bool remove)
{
    auto &list = neighbour->requestList;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const stkListEntryT &e) { return stkDbHeaderKeyEqual(e.header, header); });
    if (at == list.end() || !remove)
        return;
    list.erase(at);
    if (!list.empty())
        return;
    utlTimerStop(&neighbour->requestTimer);
    if (neighbour->state == STK_NBR_LOADING)
        stkNbrEvent(neighbour, STK_NBR_EV_LOAD_DONE);
}

void stkPktSendSDRRequest(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<stkNeighbourT *>(argument);
    if (neighbour == nullptr || neighbour->magic != STK_MAGIC_NEIGHBOUR || neighbour->requestList.empty())
        return;
    stkPktT packet;
    std::memset(packet.bytes, 0, STK_PKT_HEADER_SIZE);
    uint32_t length = STK_PKT_HEADER_SIZE;
    for (stkListEntryT &entry : neighbour->requestList) {
        if (length + STK_SR_ENTRY > STK_SR_MAX)
            break;
        stkPktPut32(packet.bytes + length, entry.header.type);
        stkPktPut32(packet.bytes + length + 4, entry.header.id0);
        stkPktPut32(packet.bytes + length + 8, entry.header.id1);
        stkPktPut32(packet.bytes + length + 12, entry.header.host);
        entry.mark = 1;
        length += STK_SR_ENTRY;
    }
    packet.length = length;
    stkUtilCounterIncrement(stkPktSendPacket(&packet, neighbour->interface, STK_PKT_SR, neighbour)
                                ? STK_CNT_TX_STAT_REQ
                                : STK_CNT_TX_FAIL);
    stkTimerStart(&neighbour->requestTimer, neighbour->interface->retransmitInterval * 10);
}

void stkPktProcessSDRRequest(stkNeighbourT *neighbour, const stkPktT *packet)
{
    if (neighbour->state < STK_NBR_EXCHANGE)
        return;
    std::vector<stkSdrT *> records;
    for (uint32_t at = STK_PKT_HEADER_SIZE; at + STK_SR_ENTRY <= packet->length; at += STK_SR_ENTRY) {
        const uint8_t *e = packet->bytes + at;
        stkSdrT *record = stkDbSdrFind(stkPktGet32(e), stkPktGet32(e + 4), stkPktGet32(e + 8), stkPktGet32(e + 12));
        if (record == nullptr) {
            stkNbrEvent(neighbour, STK_NBR_EV_BAD_LS_REQ);
            return;
        }
        records.push_back(record);
    }
    stkUtilTrace("stkPktProcessSDRRequest", "replying to ssr %x", reinterpret_cast<uintptr_t>(packet), 8);
    // stkReplyToStackStateRequest: the records in SUs of at most 1400 bytes.
    stkInterfaceT *interface = neighbour->interface;
    stkPktT reply;
    suStart_f(&reply);
    for (const stkSdrT *record : records) {
        if (stkCopyAdvertToPacket(&reply, record, sentAge_f(record, interface)))
            continue;
        suSend_f(&reply, interface, neighbour, STK_CNT_TX_STAT_REQ_RPY);
        if (!stkCopyAdvertToPacket(&reply, record, sentAge_f(record, interface)))
            stkUtilTrace("stkReplyToStackStateRequest", "SDR Type:%u too big", record->header.type);
    }
    suSend_f(&reply, interface, neighbour, STK_CNT_TX_STAT_UPDATE);
}

void stkPktSendSDRUpdate(stkInterfaceT *interface, stkNeighbourT *neighbour, stkSdrT *record)
{
    stkPktT packet;
    suStart_f(&packet);
    if (!stkCopyAdvertToPacket(&packet, record, sentAge_f(record, interface))) {
        stkUtilCounterIncrement(STK_CNT_TX_FAIL);
        return;
    }
    suSend_f(&packet, interface, neighbour, STK_CNT_TX_STAT_UPDATE);
}

void stkPktProcessSDRUpdate(stkNeighbourT *neighbour, const stkPktT *packet)
{
    if (neighbour->state < STK_NBR_EXCHANGE)
        return;
    const uint32_t count = stkPktGet32(packet->bytes + STK_PKT_HEADER_SIZE);
    uint32_t at = STK_SU_FIXED;
    for (uint32_t i = 0; i < count && at + STK_SDR_HEADER_SIZE <= packet->length; ++i) {
        const uint32_t length = stkPktGet16(packet->bytes + at + 22);
        if (length < STK_SDR_HEADER_SIZE || length > packet->length - at) {
            stkUtilError(FN_UPDATE, "bad checksum %u or type %u len:%u", stkPktGet16(packet->bytes + at + 20),
                         packet->bytes[at + 3], length);
            stkUtilCounterIncrement(STK_CNT_RX_DISCARD);
            break;
        }
        if (!receiveRecord_f(neighbour, packet->bytes + at, length))
            return;
        // The record may have ended the adjacency (a state change).
        if (neighbour->state < STK_NBR_EXCHANGE)
            return;
        at += length;
    }
    if (neighbour->requestList.empty() || neighbour->requestList.front().mark == 0) {
        utlTimerStop(&neighbour->requestTimer);
        if (!neighbour->requestList.empty()) {
            stkUtilTrace(FN_UPDATE, "send another request %x", reinterpret_cast<uintptr_t>(neighbour), 8);
            stkPktSendSDRRequest(reinterpret_cast<uintptr_t>(neighbour));
        }
    }
}

void stkPktRetransmitSDRUpdate(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<stkNeighbourT *>(argument);
    if (neighbour == nullptr || neighbour->magic != STK_MAGIC_NEIGHBOUR)
        return;
    constexpr const char *FN = "stkPktRetransmitSDRUpdate";
    stkInterfaceT *interface = neighbour->interface;
    stkUtilTrace(FN, "Qlen:%u", static_cast<uint32_t>(neighbour->retransList.size()));
    stkPktT packet;
    suStart_f(&packet);
    uint32_t sent = 0;
    uint32_t packets = 0;
    for (size_t i = 0; i < neighbour->retransList.size();) {
        const stkSdrHeaderT &h = neighbour->retransList[i].header;
        const stkSdrT *record = stkDbSdrFind(h.type, h.id0, h.id1, h.host);
        if (record == nullptr || STK_SU_FIXED + STK_SDR_HEADER_SIZE + record->dataLength > STK_SU_MAX) {
            stkUtilTrace(FN, record == nullptr ? "Remove invalid SDR Type:%u [%u,%u] from list."
                                               : "SDR Type:%u [%u,%u] too big",
                         h.type, h.id0, h.id1);
            neighbour->retransList.erase(neighbour->retransList.begin() + static_cast<std::ptrdiff_t>(i));
            if (neighbour->retransCount != 0)
                --neighbour->retransCount;
            continue;
        }
        stkUtilTrace(FN, "Re Tx SDR Type:%u [%u,%u]", h.type, h.id0, h.id1);
        if (!stkCopyAdvertToPacket(&packet, record, sentAge_f(record, interface))) {
            suSend_f(&packet, interface, neighbour, STK_CNT_TX_STAT_UPDATE);
            ++packets;
            stkCopyAdvertToPacket(&packet, record, sentAge_f(record, interface));
        }
        ++sent;
        ++i;
    }
    if (suCount_f(&packet) != 0) {
        suSend_f(&packet, interface, neighbour, STK_CNT_TX_STAT_UPDATE);
        ++packets;
    }
    if (!neighbour->retransList.empty())
        stkTimerStart(&neighbour->updateTimer, interface->retransmitInterval * 10);
    stkUtilTrace(FN, "%u SDRs sent in %u packets", sent, packets);
}

void stkPktScheduleSDRAck(stkNeighbourT *neighbour, const stkSdrHeaderT &header, uint32_t kind)
{
    const stkSdrTypeT *descriptor = stkApiSdrTypeGet(header.type);
    if (descriptor == nullptr || descriptor->delayedAck == 0)
        kind = STK_ACK_DIRECT;
    neighbour->ackList.push_back({header, 0});
    if (kind == STK_ACK_DIRECT) {
        utlTimerStop(&neighbour->ackTimer);
        stkUtilTrace("stkPktScheduleSDRAck", "Direct tx SDR type:%u l[0]:%u l[1]:%u", header.type, header.id0,
                     header.id1);
        stkPktSendSDRAck(neighbour, STK_ACK_DIRECT);
    }
    if (!neighbour->ackList.empty() && utlTimerIsRunning(&neighbour->ackTimer) == 0)
        stkTimerStart(&neighbour->ackTimer, neighbour->interface->retransmitInterval * 5);
}

void stkPktSendSDRAck(stkNeighbourT *neighbour, uint32_t kind)
{
    stkInterfaceT *interface = neighbour->interface;
    while (!neighbour->ackList.empty()) {
        stkPktT packet;
        std::memset(packet.bytes, 0, STK_PKT_HEADER_SIZE);
        packet.length = STK_PKT_HEADER_SIZE;
        const uint32_t take = kind == STK_ACK_DIRECT ? 1 : STK_SACK_HEADERS_MAX;
        uint32_t taken = 0;
        while (taken < take && !neighbour->ackList.empty()) {
            const stkSdrHeaderT &h = neighbour->ackList.front().header;
            if (kind != STK_ACK_DIRECT)
                stkUtilTrace("stkPktSendSDRAck", "Delayed tx SDR type:%u l[0]:%u l[1]:%u", h.type, h.id0, h.id1);
            stkSdrHeaderEncode(h, packet.bytes + packet.length);
            packet.length += STK_SDR_HEADER_SIZE;
            neighbour->ackList.erase(neighbour->ackList.begin());
            ++taken;
        }
        stkUtilCounterIncrement(stkPktSendPacket(&packet, interface, STK_PKT_SACK,
                                                 kind == STK_ACK_DIRECT ? neighbour : nullptr)
                                    ? STK_CNT_TX_STAT_ACK
                                    : STK_CNT_TX_FAIL);
        if (kind == STK_ACK_DIRECT)
            return;
    }
}

void stkPktDelayedAckTimeout(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<stkNeighbourT *>(argument);
    if (neighbour != nullptr && neighbour->magic == STK_MAGIC_NEIGHBOUR)
        stkPktSendSDRAck(neighbour, STK_ACK_DELAYED);
}

void stkPktProcessSDRAck(stkNeighbourT *neighbour, const stkPktT *packet)
{
    constexpr const char *FN = "stkPktProcessSDRAck";
    if (neighbour->state < STK_NBR_EXCHANGE) {
        stkUtilTrace(FN, "ignoring packet nbr state %u", neighbour->state);
        return;
    }
    for (uint32_t at = STK_PKT_HEADER_SIZE; at + STK_SDR_HEADER_SIZE <= packet->length; at += STK_SDR_HEADER_SIZE) {
        const stkSdrHeaderT header = stkSdrHeaderDecode(packet->bytes + at);
        stkSdrT *record = stkDbSdrFind(header.type, header.id0, header.id1, header.host);
        if (record == nullptr)
            continue;
        stkUtilCounterTypeIncrement(header.type, STK_TYPE_CNT_ACK);
        if (record->header.sequence != header.sequence)
            continue;
        stkUtilTrace(FN, "SDR Acked by host:%u", neighbour->hostId);
        if (stkDbSdrCompare(header, record->header) >= 0)
            removeRetrans_f(neighbour, header);
        else
            stkUtilTrace(FN, "not latest ssrPt %x", reinterpret_cast<uintptr_t>(record), 8);
        stkUtilCounterTypeIncrement(header.type, STK_TYPE_CNT_ACK);
        const stkSdrHeaderT &h = record->header;
        if (stkDbSdrOnNbrLists(neighbour->interface, record)) {
            stkUtilTrace(FN, "ack processed, hosts yet to ack..., SDR type:%u DBId:%u Block:%u", h.type, h.id0, h.id1);
            continue;
        }
        const stkSdrTypeT *descriptor = stkApiSdrTypeGet(h.type);
        auto &ackList = stkDb_g.ackList;
        const auto waiting = std::find(ackList.begin(), ackList.end(), record);
        if (descriptor != nullptr && descriptor->acknowledged != nullptr && h.age != STK_SDR_MAX_AGE &&
            record->ackTicks <= STK_ACK_TIMEOUT_TICKS && waiting != ackList.end()) {
            stkUtilTrace(FN, "last ack, SDR type:%u DBId:%u Block:%u", h.type, h.id0, h.id1);
            ackList.erase(waiting);
            descriptor->acknowledged(record);
        }
    }
}
