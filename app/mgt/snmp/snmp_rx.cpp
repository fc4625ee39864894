// The receive side of the agent: each datagram for port 161 is admitted or
// refused before anything is copied, then copied into a request record and
// queued at the tail of the receive queue for the service.
#include <cstring>

#include "ip.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_rx.h"
#include "snmp_stats.h"
#include "snmpstk.h"

namespace {

constexpr char LOG_SOURCE[] = "snmp_rx";
constexpr char MEMORY_SHORT_TEXT[] = "SNMP request not processed due to excessive memory usage";

utlListT queue_f = nullptr;
uint32_t dropCount_f = 0;
// The next refusal for memory is logged; cleared by a logged one, set again
// by an admission.
bool shortageLogArmed_f = true;

uint32_t refuse_f()
{
    ++dropCount_f;
    return 0;
}

}  // namespace

uint32_t snmpUdpReceive(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    if (ipHeader == nullptr)
        return 0;
    // A unit of a stack that is not its SNMP host hands the whole datagram
    // (the IP module checked its lengths) to the SNMP host.
    if (snmpStkIsSnmpHost() == 0) {
        ++snmpCounters_g.snmpInPkts;
        snmpStkSendRequest(ipHeader, static_cast<uint32_t>(ipHeader[2]) << 8 | ipHeader[3]);
        return 0;
    }
    snmpProcessRxdMessage(ipHeader);
    return 0;
}

uint32_t snmpRequestAdmit(uint32_t source)
{
    if (snmpAgent_g.enabled == 0 || queue_f == nullptr)
        return 0;
    const uint32_t queued = utlListCountGet(queue_f);
    if (queued > SNMP_RX_QUEUE_MAX || snmpBuffersSpare() == 0) {
        if (shortageLogArmed_f) {
            shortageLogArmed_f = false;
            snmpBuffersShortLog(LOG_SOURCE, __LINE__, MEMORY_SHORT_TEXT);
        }
        return refuse_f();
    }
    if (queued >= SNMP_RX_QUEUE_SAME_SOURCE) {
        const auto *last = reinterpret_cast<const snmpRequestT *>(utlListGetLast(queue_f));
        if (last != nullptr && last->sourceAddress == source)
            return refuse_f();
    }
    shortageLogArmed_f = true;
    return 1;
}

void snmpProcessRxdMessage(const uint8_t *ipHeader)
{
    if (ipHeader == nullptr)
        return;
    ++snmpCounters_g.snmpInPkts;
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    if (snmpRequestAdmit(datagram.source) == 0)
        return;
    // The UDP length is the data's and the header's.
    if (datagram.length + IP_UDP_HEADER_SIZE > SNMP_UDP_LENGTH_MAX ||
        datagram.length > SNMP_MESSAGE_MAX) {
        ++snmpCounters_g.snmpSilentDrops;
        return;
    }
    snmpRequestT *request = snmpRequestCreate();
    if (request == nullptr) {
        ++dropCount_f;
        return;
    }
    request->sourceAddress = datagram.source;
    request->destinationAddress = datagram.destination;
    request->sourcePort = datagram.sourcePort;
    request->messageLength = datagram.length;
    std::memcpy(request->message, datagram.data, datagram.length);
    request->stage = 0;
    if (utlListAddTail(queue_f, reinterpret_cast<uintptr_t>(request)) != 0) {
        snmpRequestFree(request);
        return;
    }
    snmpWork_g = snmpWork_g | SNMP_WORK_REQUEST;
}

void snmpRxQueueCreate()
{
    if (queue_f != nullptr) {
        snmpRxQueueFlush();
        utlListDestroy(queue_f);
    }
    queue_f = utlListCreate(UTL_LIST_FRONT, utlListMatchDefault, nullptr);
    dropCount_f = 0;
    shortageLogArmed_f = true;
}

void snmpRxQueueFlush()
{
    while (snmpRequestT *request = snmpRxQueueTake())
        snmpRequestFree(request);
}

snmpRequestT *snmpRxQueueTake()
{
    if (queue_f == nullptr || utlListStateGet(queue_f) != UTL_LIST_STATE_ITEMS)
        return nullptr;
    return reinterpret_cast<snmpRequestT *>(utlListRemoveFirst(queue_f));
}

void snmpRxQueuePutFirst(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    if (queue_f == nullptr) {
        snmpRequestFree(request);
        return;
    }
    if (utlListAdd(queue_f, reinterpret_cast<uintptr_t>(request)) != 0) {
        snmpRequestFree(request);
        return;
    }
    snmpWork_g = snmpWork_g | SNMP_WORK_REQUEST;
}

uint32_t snmpRxQueueCountGet()
{
    return queue_f != nullptr ? utlListCountGet(queue_f) : 0;
}

uint32_t snmpRequestDropCountGet()
{
    return dropCount_f;
}
