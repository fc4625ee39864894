// The parser of received RSVP messages: the datagram (raw protocol 46 or
// inside UDP) is checked step by step and its objects are noted in an
// rsvpPacketT that points into the packet buffer (or into a copy of a
// datagram held in several buffers). The first failing step gives the
// reason; the parsed record is returned in every case so that the caller
// frees record and packet together.
#include <new>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "rsvpint.h"

namespace {

constexpr uint32_t IP_PROTOCOL_UDP_f = 17;
constexpr uint32_t LENGTH_MIN_f = 4;             // the smallest RSVP length accepted
constexpr uint32_t CHECKSUM_OFFSET_f = 2;
constexpr uint32_t LENGTH_OFFSET_f = 6;

// Bodies the processing reads field by field must hold those fields.
constexpr uint32_t BODY_SESSION_f = 8;
constexpr uint32_t BODY_HOP_f = 8;
constexpr uint32_t BODY_TIME_VALUES_f = 4;
constexpr uint32_t BODY_ERROR_SPEC_f = 8;
constexpr uint32_t BODY_STYLE_f = 4;
constexpr uint32_t BODY_FILTER_f = 8;
constexpr uint32_t BODY_CONFIRM_f = 4;
// The stored records' limits: a longer body would not fit its record.
constexpr uint32_t BODY_TSPEC_MAX_f = RSVP_TSPEC_WORDS * 4;
constexpr uint32_t BODY_FLOWSPEC_MAX_f = RSVP_FLOWSPEC_WORDS * 4;
constexpr uint32_t BODY_ADSPEC_MAX_f = RSVP_ADSPEC_WORDS * 4;

constexpr uint8_t CLASS_IGNORED_FIRST_f = 128;
constexpr uint8_t CLASS_FORWARD_FIRST_f = 192;

const char *const REASON_TEXT_f[] = {
    "Ok", "Version", "Checksum", "Length", "Bad Object", "Out of Order Object", "Unknown Object",
    "No Session", "No Style", "No Flow Desc", "Bad Style", "More than one Flow Desc in Resv Err",
};

bool isResvType_f(uint8_t type)
{
    return type == RSVP_MSG_RESV || type == RSVP_MSG_RESV_ERR || type == RSVP_MSG_RESV_TEAR ||
           type == RSVP_MSG_RESV_CONF;
}

bool isPathType_f(uint8_t type)
{
    return type == RSVP_MSG_PATH || type == RSVP_MSG_PATH_ERR || type == RSVP_MSG_PATH_TEAR;
}

// Step 1: where the RSVP message starts in the datagram's `size` bytes and
// how many of them follow. 0 when the IPv4 (and UDP) header does not fit.
uint32_t locate_f(rsvpPacketT *parsed, uint8_t *ip, uint32_t size, uint32_t *available)
{
    uint32_t end = size;
    if (end < RSVP_IP_HEADER_SIZE)
        return 0;
    const uint32_t headerLength = ipHdrLength(ip);
    const uint32_t total = ipHdrTotal(ip);
    if (total >= headerLength && total < end)
        end = total;
    uint32_t start = headerLength;
    if (headerLength < RSVP_IP_HEADER_SIZE || start > end)
        return 0;
    parsed->ip = ip;
    if (ip[9] == IP_PROTOCOL_UDP_f) {
        if (start + RSVP_UDP_HEADER_SIZE > end)
            return 0;
        parsed->udp = ip + start;
        start += RSVP_UDP_HEADER_SIZE;
    }
    parsed->rsvp = ip + start;
    *available = end - start;
    return 1;
}

// Step 4: the Internet checksum over the message with its checksum field
// taken as 0.
bool checksumGood_f(const uint8_t *rsvp, uint32_t length)
{
    uint32_t sum = ipChecksumAdd(0, rsvp, CHECKSUM_OFFSET_f);
    sum = ipChecksumAdd(sum, rsvp + CHECKSUM_OFFSET_f + 2, length - CHECKSUM_OFFSET_f - 2);
    return static_cast<uint16_t>(~sum) == ipGet16(rsvp + CHECKSUM_OFFSET_f);
}

// Remembers a body whose fixed fields must be there; a repeated object
// replaces the earlier one.
uint32_t remember_f(rsvpObjRefT *ref, const uint8_t *body, uint32_t length, uint32_t minimum)
{
    if (length < minimum)
        return RSVP_PARSE_LENGTH;
    *ref = rsvpObjRefT{body, length};
    return RSVP_PARSE_OK;
}

void descriptorOpen_f(rsvpPacketT *parsed, rsvpObjRefT flowspec)
{
    rsvpFlowDescT *descriptor = &parsed->flowDesc[parsed->flowDescCount];
    descriptor->flowspec = flowspec;
    descriptor->filterList = rsvpFilterListCreate();
    descriptor->sent = 0;
    descriptor->mark = 0;
    ++parsed->flowDescCount;
}

uint32_t flowspec_f(rsvpPacketT *parsed, const uint8_t *body, uint32_t length)
{
    if (!isResvType_f(parsed->messageType))
        return RSVP_PARSE_BAD_OBJECT;
    if (parsed->style.body == nullptr)
        return RSVP_PARSE_ORDER;
    if (parsed->flowDescCount == RSVP_FLOWDESC_MAX || length > BODY_FLOWSPEC_MAX_f)
        return RSVP_PARSE_LENGTH;
    descriptorOpen_f(parsed, rsvpObjRefT{body, length});
    return RSVP_PARSE_OK;
}

// A FILTER_SPEC joins the current flow descriptor, or opens one: the first
// of a ResvTear that names senders only, or the next of an FF shorthand
// (one FLOWSPEC followed by several FILTER_SPECs) sharing its flowspec.
uint32_t filterSpec_f(rsvpPacketT *parsed, const uint8_t *body, uint32_t length)
{
    if (!isResvType_f(parsed->messageType))
        return RSVP_PARSE_BAD_OBJECT;
    if (parsed->style.body == nullptr)
        return RSVP_PARSE_ORDER;
    if (length < BODY_FILTER_f)
        return RSVP_PARSE_LENGTH;
    if (parsed->flowDescCount == 0) {
        if (parsed->messageType != RSVP_MSG_RESV_TEAR)
            return RSVP_PARSE_ORDER;
        descriptorOpen_f(parsed, rsvpObjRefT{nullptr, 0});
    } else {
        const rsvpFlowDescT *current = &parsed->flowDesc[parsed->flowDescCount - 1];
        if (rsvpObjStyleGet(parsed) == RSVP_STYLE_FF && utlListCountGet(current->filterList) != 0 &&
            parsed->flowDescCount < RSVP_FLOWDESC_MAX)
            descriptorOpen_f(parsed, current->flowspec);
    }
    // A filter record the router cannot take leaves the message too large
    // for it to hold.
    const rsvpFlowDescT *descriptor = &parsed->flowDesc[parsed->flowDescCount - 1];
    if (rsvpFilterListAdd(descriptor->filterList, ipGet32(body), ipGet16(body + 6)) == nullptr)
        return RSVP_PARSE_LENGTH;
    return RSVP_PARSE_OK;
}

uint32_t senderObject_f(rsvpPacketT *parsed, uint8_t objectClass, const uint8_t *body, uint32_t length)
{
    if (!isPathType_f(parsed->messageType))
        return RSVP_PARSE_BAD_OBJECT;
    switch (objectClass) {
    case RSVP_CLASS_SENDER_TEMPLATE:
        return remember_f(&parsed->senderTemplate, body, length, BODY_FILTER_f);
    case RSVP_CLASS_SENDER_TSPEC:
        // Path state copies the body as it came: a body beyond the record
        // is refused rather than cut.
        if (length > BODY_TSPEC_MAX_f)
            return RSVP_PARSE_LENGTH;
        parsed->senderTspec = rsvpObjRefT{body, length};
        return RSVP_PARSE_OK;
    default:
        if (length > BODY_ADSPEC_MAX_f)
            return RSVP_PARSE_LENGTH;
        parsed->adspec = rsvpObjRefT{body, length};
        return RSVP_PARSE_OK;
    }
}

// Step 5 for one object (header at `object`, `length` bytes in all).
uint32_t object_f(rsvpPacketT *parsed, const uint8_t *object, uint32_t length)
{
    const uint8_t objectClass = object[2];
    const uint8_t *body = object + RSVP_OBJ_HEADER_SIZE;
    const uint32_t bodyLength = length - RSVP_OBJ_HEADER_SIZE;
    switch (objectClass) {
    case RSVP_CLASS_SESSION:
        return remember_f(&parsed->session, body, bodyLength, BODY_SESSION_f);
    case RSVP_CLASS_HOP:
        return remember_f(&parsed->hop, body, bodyLength, BODY_HOP_f);
    case RSVP_CLASS_INTEGRITY:
        return remember_f(&parsed->integrity, body, bodyLength, 0);
    case RSVP_CLASS_TIME_VALUES:
        return remember_f(&parsed->timeValues, body, bodyLength, BODY_TIME_VALUES_f);
    case RSVP_CLASS_ERROR_SPEC:
        return remember_f(&parsed->errorSpec, body, bodyLength, BODY_ERROR_SPEC_f);
    case RSVP_CLASS_SCOPE:
        parsed->scope = body;
        parsed->scopeLength = bodyLength;
        return RSVP_PARSE_OK;
    case RSVP_CLASS_RESV_CONFIRM:
        return remember_f(&parsed->resvConfirm, body, bodyLength, BODY_CONFIRM_f);
    case RSVP_CLASS_STYLE:
        if (!isResvType_f(parsed->messageType))
            return RSVP_PARSE_BAD_OBJECT;
        return remember_f(&parsed->style, body, bodyLength, BODY_STYLE_f);
    case RSVP_CLASS_FLOWSPEC:
        return flowspec_f(parsed, body, bodyLength);
    case RSVP_CLASS_FILTER_SPEC:
        return filterSpec_f(parsed, body, bodyLength);
    case RSVP_CLASS_SENDER_TEMPLATE:
    case RSVP_CLASS_SENDER_TSPEC:
    case RSVP_CLASS_ADSPEC:
        return senderObject_f(parsed, objectClass, body, bodyLength);
    case RSVP_CLASS_POLICY_DATA:
        utlListAddTail(parsed->policyObjects, reinterpret_cast<uintptr_t>(object));
        return RSVP_PARSE_OK;
    default:
        break;
    }
    if (objectClass >= CLASS_FORWARD_FIRST_f) {
        utlListAddTail(parsed->forwardObjects, reinterpret_cast<uintptr_t>(object));
        return RSVP_PARSE_OK;
    }
    if (objectClass >= CLASS_IGNORED_FIRST_f)
        return RSVP_PARSE_OK;
    parsed->unknownClass = objectClass;
    parsed->unknownCType = object[3];
    return RSVP_PARSE_UNKNOWN_OBJECT;
}

uint32_t objectsWalk_f(rsvpPacketT *parsed)
{
    const uint8_t *rsvp = parsed->rsvp;
    uint32_t offset = RSVP_HEADER_SIZE;
    while (offset < parsed->rsvpLength) {
        if (offset + RSVP_OBJ_HEADER_SIZE > parsed->rsvpLength)
            return RSVP_PARSE_LENGTH;
        const uint32_t length = ipGet16(rsvp + offset);
        if (length % 4 != 0 || length < RSVP_OBJ_HEADER_SIZE || length > parsed->rsvpLength - offset)
            return RSVP_PARSE_LENGTH;
        if (const uint32_t reason = object_f(parsed, rsvp + offset, length); reason != RSVP_PARSE_OK)
            return reason;
        offset += length;
    }
    return RSVP_PARSE_OK;
}

// Step 6: what each kind of message must carry.
uint32_t completeness_f(const rsvpPacketT *parsed)
{
    if (parsed->session.body == nullptr)
        return RSVP_PARSE_NO_SESSION;
    if (parsed->messageType == RSVP_MSG_RESV_ERR && parsed->flowDescCount > 1)
        return RSVP_PARSE_RESV_ERR_FLOWS;
    if (!isResvType_f(parsed->messageType))
        return RSVP_PARSE_OK;
    if (parsed->style.body == nullptr)
        return RSVP_PARSE_NO_STYLE;
    if (parsed->messageType != RSVP_MSG_RESV_TEAR && parsed->flowDescCount == 0)
        return RSVP_PARSE_NO_FLOW_DESC;
    const uint32_t style = rsvpObjStyleGet(parsed);
    if (style != RSVP_STYLE_FF && style != RSVP_STYLE_WF && style != RSVP_STYLE_SE)
        return RSVP_PARSE_BAD_STYLE;
    return RSVP_PARSE_OK;
}

uint32_t parse_f(rsvpPacketT *parsed, uint8_t *datagram, uint32_t size)
{
    uint32_t available = 0;
    if (locate_f(parsed, datagram, size, &available) == 0)
        return RSVP_PARSE_LENGTH;
    parsed->forwardObjects = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    parsed->policyObjects = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    const uint8_t *rsvp = parsed->rsvp;
    if (available == 0 || rsvp[0] >> 4 != RSVP_VERSION)
        return available == 0 ? RSVP_PARSE_LENGTH : RSVP_PARSE_VERSION;
    if (available < RSVP_HEADER_SIZE)
        return RSVP_PARSE_LENGTH;
    parsed->messageType = rsvp[1];
    parsed->rsvpLength = ipGet16(rsvp + LENGTH_OFFSET_f);
    if (parsed->rsvpLength > available || parsed->rsvpLength < LENGTH_MIN_f)
        return RSVP_PARSE_LENGTH;
    if (!checksumGood_f(rsvp, parsed->rsvpLength))
        return RSVP_PARSE_CHECKSUM;
    if (const uint32_t reason = objectsWalk_f(parsed); reason != RSVP_PARSE_OK)
        return reason;
    return completeness_f(parsed);
}

void objectListDestroy_f(utlListT list)
{
    if (list == nullptr)
        return;
    while (utlListRemoveFirst(list) != 0) {
    }
    utlListDestroy(list);
}

}  // namespace

uint32_t rsvpPacketParse(switchPktT *packet, rsvpPacketT **parsed)
{
    // A datagram in several buffers (a reassembled one) is read from a
    // copy of its bytes kept right behind the record, so that the objects'
    // bodies lie in one piece.
    const uint32_t held = packet->nextBuffer != nullptr ? ipPktChainBytes(packet) : 0;
    void *memory = ::operator new(sizeof(rsvpPacketT) + held, std::nothrow);
    *parsed = nullptr;
    if (memory == nullptr)
        return RSVP_PARSE_LENGTH;
    auto *record = new (memory) rsvpPacketT{};
    *parsed = record;
    record->packet = packet;
    if (held == 0)
        return parse_f(record, packet->data, packet->length);
    auto *copy = reinterpret_cast<uint8_t *>(record + 1);
    return parse_f(record, copy, ipPktChainCopy(packet, 0, copy, held));
}

void rsvpPacketFree(rsvpPacketT *parsed)
{
    if (parsed == nullptr)
        return;
    for (uint32_t i = 0; i < parsed->flowDescCount; ++i) {
        if (parsed->flowDesc[i].filterList != nullptr)
            rsvpFilterListDestroy(parsed->flowDesc[i].filterList);
    }
    objectListDestroy_f(parsed->forwardObjects);
    objectListDestroy_f(parsed->policyObjects);
    if (parsed->packet != nullptr)
        monoAppBufferChainFree(parsed->packet);
    parsed->~rsvpPacketT();
    ::operator delete(parsed);
}

const char *rsvpParseReasonText(uint32_t reason)
{
    return reason < sizeof REASON_TEXT_f / sizeof REASON_TEXT_f[0] ? REASON_TEXT_f[reason] : "";
}
