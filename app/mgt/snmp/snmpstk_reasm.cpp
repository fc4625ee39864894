// Receiving SNMP messages between stack units: each fragment record is
// checked, kept with the other fragments of its message, keyed by the
// originating host and message id, and the message is processed once every
// fragment is there: a request by the agent as if it had arrived from the
// network, a response sent by UDP. Incomplete messages age out.
#include <array>
#include <cstring>

#include "ip.h"
#include "ipgutl.h"
#include "snmp_rx.h"
#include "snmp_send.h"
#include "snmpstk.h"
#include "snmpstk_int.h"
#include "stkint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t IP_VERSION_f = 4;
constexpr uint32_t IP_PROTOCOL_UDP_f = 17;
constexpr uint32_t PORT_MAX_f = 0xFFFF;

// A message under reassembly (`snmpStkMessageT`): fragment n's data at
// data[n - 1], its bit in `present`.
struct snmpStkMessageT {
    uint32_t inUse;
    uint32_t host;
    uint32_t id;
    uint32_t type;
    uint32_t age;
    uint32_t count;
    uint32_t present;
    uint32_t length[SNMP_STK_FRAGMENTS_MAX];
    uint8_t data[SNMP_STK_FRAGMENTS_MAX][SNMP_STK_FRAGMENT_DATA_MAX];
    uint32_t tag;
};

// A fragment record's fields as received.
struct fragmentT {
    uint32_t id;
    uint32_t number;
    uint32_t length;
    uint32_t count;
    const uint8_t *data;
};

std::array<snmpStkMessageT, SNMP_STK_PENDING_MAX> pending_f;
utlTimerT agingTimer_f;
bool timerMade_f = false;

uint32_t get16_f(const uint8_t *at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }

void release_f(snmpStkMessageT &message)
{
    message.inUse = 0;
    message.tag = 0;
}

snmpStkMessageT *find_f(uint32_t host, uint32_t id)
{
    for (snmpStkMessageT &message : pending_f)
        if (message.inUse != 0 && message.host == host && message.id == id)
            return &message;
    return nullptr;
}

// `snmpStkGetSdrMessage`: the pending message of (host, id), made when
// absent; null when the table is full.
snmpStkMessageT *getSdrMessage_f(uint32_t host, uint32_t id, uint32_t type, uint32_t count)
{
    constexpr const char *FN = "snmpStkGetSdrMessage";
    stkUtilTrace(FN, "get message with sdr msg Id %u", id);
    if (snmpStkMessageT *found = find_f(host, id)) {
        stkUtilTrace(FN, "message with sdr msg Id %u found", id);
        return found;
    }
    for (snmpStkMessageT &message : pending_f) {
        if (message.inUse != 0)
            continue;
        message.inUse = 1;
        message.host = host;
        message.id = id;
        message.type = type;
        message.age = 0;
        message.count = count;
        message.present = 0;
        message.tag = SNMP_STK_TAG;
        stkUtilTrace(FN, "adding new messagePt %x", reinterpret_cast<uintptr_t>(&message), 8);
        if (utlTimerIsRunning(&agingTimer_f) == 0)
            utlTimerStart(&agingTimer_f);
        return &message;
    }
    stkUtilError(FN, "no room for message %u of host %u", id, host);
    return nullptr;
}

// A reassembled request must be the IPv4 datagram of a UDP datagram to
// port 161 whose lengths agree with the bytes received, as the IP module
// checks the ones it delivers.
bool requestValid_f(const uint8_t *datagram, uint32_t length)
{
    if (length < IP_HEADER_SIZE + IP_UDP_HEADER_SIZE || datagram[0] >> 4 != IP_VERSION_f)
        return false;
    const uint32_t header = (datagram[0] & 0x0F) * 4u;
    if (header < IP_HEADER_SIZE || header + IP_UDP_HEADER_SIZE > length || get16_f(datagram + 2) != length ||
        datagram[9] != IP_PROTOCOL_UDP_f)
        return false;
    const uint8_t *udp = datagram + header;
    return get16_f(udp + 4) == length - header && get16_f(udp + 2) == SNMP_AGENT_PORT;
}

void processRequest_f(const uint8_t *datagram, uint32_t length)
{
    constexpr const char *FN = "snmpStkProcessSdrMessageComplete";
    if (!requestValid_f(datagram, length)) {
        stkUtilError(FN, "malformed SNMP request of %u bytes", length);
        return;
    }
    stkUtilTrace(FN, "snmpProcessRxdMessage pktPt %x", reinterpret_cast<uintptr_t>(datagram), 8);
    snmpProcessRxdMessage(datagram);
}

// A response is sent only from port 161 or 162 and from one of this unit's
// own addresses; one without a source address (the output of a unit that
// has none) is sent by every unit with IP.
void processResponse_f(const uint8_t *whole, uint32_t length)
{
    constexpr const char *FN = "snmpStkProcessSdrMessageComplete";
    const uint32_t size = length >= SNMP_STK_RESPONSE_HEADER ? snmpStkGet32(whole + 16) : 0;
    const uint32_t source = length >= SNMP_STK_RESPONSE_HEADER ? snmpStkGet32(whole) : 0;
    const uint32_t sourcePort = length >= SNMP_STK_RESPONSE_HEADER ? snmpStkGet32(whole + 4) : 0;
    const uint32_t destination = length >= SNMP_STK_RESPONSE_HEADER ? snmpStkGet32(whole + 8) : 0;
    const uint32_t destinationPort = length >= SNMP_STK_RESPONSE_HEADER ? snmpStkGet32(whole + 12) : 0;
    if (size == 0 || size != length - SNMP_STK_RESPONSE_HEADER || size > IP_UDP_DATA_MAX || destination == 0 ||
        destinationPort == 0 || destinationPort > PORT_MAX_f) {
        stkUtilError(FN, "malformed SNMP response of %u bytes", length);
        return;
    }
    if (sourcePort != SNMP_AGENT_PORT && sourcePort != SNMP_TRAP_PORT) {
        stkUtilError(FN, "SNMP response from port %u refused", sourcePort);
        return;
    }
    if (source != 0 && ipAddressIsOwn(source) == 0) {
        stkUtilTrace(FN, "source %I is not this unit's", source, 0);
        return;
    }
    stkUtilTrace(FN, "snmpSendMessage pktPt %x msgLen=%u", reinterpret_cast<uintptr_t>(whole), 8, size);
    snmpSendMessage(destination, static_cast<uint16_t>(destinationPort), source, static_cast<uint16_t>(sourcePort),
                    whole + SNMP_STK_RESPONSE_HEADER, size);
}

// `snmpStkProcessSdrMessageComplete`: the fragments in number order into
// one message, the pending entry freed, then the message processed.
void processComplete_f(snmpStkMessageT &message)
{
    constexpr const char *FN = "snmpStkProcessSdrMessageComplete";
    stkUtilTrace(FN, "messageFragsPt %x, type %u", reinterpret_cast<uintptr_t>(&message), 8, message.type);
    std::array<uint8_t, SNMP_STK_FRAGMENTS_MAX * SNMP_STK_FRAGMENT_DATA_MAX> whole;
    uint32_t length = 0;
    for (uint32_t n = 0; n < message.count; ++n) {
        std::memcpy(whole.data() + length, message.data[n], message.length[n]);
        length += message.length[n];
        stkUtilTrace(FN, "retrieved %u bytes on fragment %u of  %u", message.length[n], n + 1, message.count);
    }
    const uint32_t type = message.type;
    const uint32_t id = message.id;
    release_f(message);
    if (length > SNMP_STK_MESSAGE_MAX) {
        stkUtilError(FN, "message %u of %u bytes is too long", id, length);
        return;
    }
    if (type == STK_SDR_TYPE_SNMP_REQUEST)
        processRequest_f(whole.data(), length);
    else
        processResponse_f(whole.data(), length);
}

// `snmpStkStoreMessageFragment`: the fragment kept with its message; a
// fragment that disagrees with its message's count or type is refused, a
// duplicate ignored.
void storeMessageFragment_f(uint32_t host, const fragmentT &fragment, uint32_t type)
{
    constexpr const char *FN = "snmpStkStoreMessageFragment";
    stkUtilTrace(FN, "fragment %u of %u, id %u", fragment.number, fragment.count, fragment.id);
    snmpStkMessageT *message = getSdrMessage_f(host, fragment.id, type, fragment.count);
    if (message == nullptr)
        return;
    if (message->count != fragment.count || message->type != type) {
        stkUtilError(FN, "fragment %u of %u does not fit message %u", fragment.number, fragment.count, fragment.id);
        return;
    }
    const uint32_t bit = 1u << (fragment.number - 1);
    if ((message->present & bit) != 0) {
        stkUtilTrace(FN, "duplicate fragment %u of message %u ignored", fragment.number, fragment.id);
        return;
    }
    std::memcpy(message->data[fragment.number - 1], fragment.data, fragment.length);
    message->length[fragment.number - 1] = fragment.length;
    message->present |= bit;
    if (message->present == (1u << message->count) - 1) {
        stkUtilTrace(FN, "all %u fragments present", message->count);
        processComplete_f(*message);
        return;
    }
    uint32_t held = 0;
    for (uint32_t n = 0; n < message->count; ++n)
        held += (message->present >> n) & 1u;
    stkUtilTrace(FN, "%u of %u fragments present", held, message->count);
}

// `snmpStkMsgTimerService`: every pending message 5 older; those that
// reached 30 dropped; the timer again while any remain.
void msgTimerService_f(uintptr_t)
{
    bool remaining = false;
    for (snmpStkMessageT &message : pending_f) {
        if (message.inUse == 0)
            continue;
        message.age += SNMP_STK_AGING_STEP;
        if (message.age >= SNMP_STK_AGE_MAX) {
            stkUtilTrace("snmpStkMsgTimerService", "SdrSnmpMsg aged out id  %u ", message.id);
            release_f(message);
            continue;
        }
        remaining = true;
    }
    if (remaining)
        utlTimerStart(&agingTimer_f);
}

}  // namespace

void snmpStkReassemblyInit()
{
    if (timerMade_f)
        utlTimerStop(&agingTimer_f);
    for (snmpStkMessageT &message : pending_f)
        release_f(message);
    utlTimerInit(&agingTimer_f, UTL_TIMER_TICK_100MS, msgTimerService_f, 0);
    utlTimerTimeoutSet(&agingTimer_f, SNMP_STK_AGING_TICKS);
    timerMade_f = true;
}

uint32_t snmpStkProcessSdrMessageFragment(stkSdrT *record)
{
    constexpr const char *FN = "snmpStkProcessSdrMessageFragment";
    stkUtilTrace(FN, "SDR 0x%x", reinterpret_cast<uintptr_t>(record), 8);
    if (record == nullptr || record->magic != STK_MAGIC_SDR || record->data == nullptr) {
        stkUtilError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return 0;
    }
    const stkSdrHeaderT &h = record->header;
    if (h.age == STK_SDR_MAX_AGE) {
        stkUtilTrace(FN, "ignoring max aged SDR");
        return 1;
    }
    if (h.type == STK_SDR_TYPE_SNMP_REQUEST && snmpStkIsSnmpHost() == 0) {
        stkUtilTrace(FN, "we are not the SNMP host");
        return 1;
    }
    if (h.type == STK_SDR_TYPE_SNMP_RESPONSE && ipIsEnabled() == 0) {
        stkUtilTrace(FN, "IPG not enabled on this host");
        return 1;
    }
    if (h.type != STK_SDR_TYPE_SNMP_REQUEST && h.type != STK_SDR_TYPE_SNMP_RESPONSE) {
        stkUtilError(FN, "unrecognised message type %u", h.type);
        return 1;
    }
    stkUtilTrace(FN, "SNMP message fragment [%u,%u]", h.id0, h.id1);
    if (record->dataLength < SNMP_STK_FRAGMENT_HEADER ||
        snmpStkGet32(record->data + SNMP_STK_FRAGMENT_TAG_AT) != SNMP_STK_TAG) {
        stkUtilError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record->data), 8);
        return 0;
    }
    const fragmentT fragment{snmpStkGet32(record->data), snmpStkGet32(record->data + 4),
                             snmpStkGet32(record->data + 8), snmpStkGet32(record->data + 12),
                             record->data + SNMP_STK_FRAGMENT_HEADER};
    // The record's ids name the same message and fragment; the number lies
    // in 1..count, the count within what a message can need, and the data
    // length is what the record holds, at most 1024.
    if (fragment.id != h.id0 || fragment.number != h.id1 || fragment.count == 0 ||
        fragment.count > SNMP_STK_FRAGMENTS_MAX || fragment.number == 0 || fragment.number > fragment.count ||
        fragment.length == 0 || fragment.length > SNMP_STK_FRAGMENT_DATA_MAX ||
        fragment.length != record->dataLength - SNMP_STK_FRAGMENT_HEADER) {
        stkUtilError(FN, "malformed fragment %u of %u, length %u", fragment.number, fragment.count,
                     record->dataLength - SNMP_STK_FRAGMENT_HEADER);
        return 1;
    }
    storeMessageFragment_f(h.host, fragment, h.type);
    return 1;
}

void snmpStkPendingDropHost(uint32_t host)
{
    for (snmpStkMessageT &message : pending_f)
        if (message.inUse != 0 && message.host == host)
            release_f(message);
}

uint32_t snmpStkPendingCountGet()
{
    uint32_t count = 0;
    for (const snmpStkMessageT &message : pending_f)
        count += message.inUse != 0 ? 1 : 0;
    return count;
}
