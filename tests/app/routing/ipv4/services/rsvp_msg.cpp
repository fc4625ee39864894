// The test-side RSVP message builder and decoder.
#include "rsvp_msg.h"

#include <cstring>

#include "ipgoutput.h"

namespace {

constexpr uint8_t CTYPE_IPV4_f = 1;
constexpr uint8_t CTYPE_INTSERV_f = 2;
constexpr uint8_t PARAMETER_TOKEN_BUCKET_f = 127;
constexpr uint8_t PARAMETER_GUARANTEED_f = 130;
constexpr uint8_t PARAMETER_HOPS_f = 4;
constexpr uint8_t PARAMETER_BANDWIDTH_f = 6;
constexpr uint8_t PARAMETER_LATENCY_f = 8;
constexpr uint8_t PARAMETER_MTU_f = 10;
constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t IP_HEADER_ALERT_f = 24;
constexpr uint32_t UDP_HEADER_f = 8;

void put8(rsvpBytesT &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
}
void put16(rsvpBytesT &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
void put32(rsvpBytesT &out, uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value);
}
void putFloat(rsvpBytesT &out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put32(out, bits);
}
// A word of an Integrated Services header: an 8-bit id or version, 8 bits
// of flags, a 16-bit length in words.
void putHeader(rsvpBytesT &out, uint32_t id, uint32_t flags, uint32_t words)
{
    put8(out, id);
    put8(out, flags);
    put16(out, words);
}
void putBucket(rsvpBytesT &out, const rsvpTestBucketT &bucket)
{
    putHeader(out, PARAMETER_TOKEN_BUCKET_f, 0, 5);
    putFloat(out, bucket.r);
    putFloat(out, bucket.b);
    putFloat(out, bucket.p);
    put32(out, bucket.m);
    put32(out, bucket.maxSize);
}
// An integrated services body: the message header, one service's header
// and token bucket.
rsvpBytesT intServBody(uint8_t service, const rsvpTestBucketT &bucket)
{
    rsvpBytesT body;
    putHeader(body, 0, 0, 7);
    putHeader(body, service, 0, 6);
    putBucket(body, bucket);
    return body;
}

}  // namespace

// ---------------------------------------------------------------- building

rsvpTestMsg &rsvpTestMsg::Object(uint8_t objectClass, uint8_t cType, const rsvpBytesT &body, int32_t length)
{
    put16(objects_, length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(body.size() + 4));
    put8(objects_, objectClass);
    put8(objects_, cType);
    objects_.insert(objects_.end(), body.begin(), body.end());
    return *this;
}

rsvpTestMsg &rsvpTestMsg::Session(uint32_t destination, uint8_t protocol, uint16_t port, uint8_t flags)
{
    rsvpBytesT body;
    put32(body, destination);
    put8(body, protocol);
    put8(body, flags);
    put16(body, port);
    return Object(RSVP_CLASS_SESSION, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::Hop(uint32_t address, uint32_t lih)
{
    rsvpBytesT body;
    put32(body, address);
    put32(body, lih);
    return Object(RSVP_CLASS_HOP, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::TimeValues(uint32_t refreshMs)
{
    rsvpBytesT body;
    put32(body, refreshMs);
    return Object(RSVP_CLASS_TIME_VALUES, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::ErrorSpec(uint32_t node, uint8_t flags, uint8_t code, uint16_t value)
{
    rsvpBytesT body;
    put32(body, node);
    put8(body, flags);
    put8(body, code);
    put16(body, value);
    return Object(RSVP_CLASS_ERROR_SPEC, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::Scope(const std::vector<uint32_t> &senders)
{
    rsvpBytesT body;
    for (uint32_t sender : senders)
        put32(body, sender);
    return Object(RSVP_CLASS_SCOPE, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::Style(uint8_t style)
{
    rsvpBytesT body;
    put32(body, style);
    return Object(RSVP_CLASS_STYLE, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::FlowspecCl(const rsvpTestBucketT &bucket)
{
    return Object(RSVP_CLASS_FLOWSPEC, CTYPE_INTSERV_f, intServBody(RSVP_SERVICE_CONTROLLED_LOAD, bucket));
}

rsvpTestMsg &rsvpTestMsg::FlowspecGuaranteed(const rsvpTestBucketT &bucket, float rate, uint32_t slack)
{
    rsvpBytesT body;
    putHeader(body, 0, 0, 10);
    putHeader(body, RSVP_SERVICE_GUARANTEED, 0, 9);
    putBucket(body, bucket);
    putHeader(body, PARAMETER_GUARANTEED_f, 0, 2);
    putFloat(body, rate);
    put32(body, slack);
    return Object(RSVP_CLASS_FLOWSPEC, CTYPE_INTSERV_f, body);
}

rsvpTestMsg &rsvpTestMsg::FilterSpec(uint32_t sender, uint16_t port)
{
    rsvpBytesT body;
    put32(body, sender);
    put16(body, 0);
    put16(body, port);
    return Object(RSVP_CLASS_FILTER_SPEC, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::SenderTemplate(uint32_t sender, uint16_t port)
{
    rsvpBytesT body;
    put32(body, sender);
    put16(body, 0);
    put16(body, port);
    return Object(RSVP_CLASS_SENDER_TEMPLATE, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::SenderTspec(const rsvpTestBucketT &bucket)
{
    return Object(RSVP_CLASS_SENDER_TSPEC, CTYPE_INTSERV_f, intServBody(RSVP_SERVICE_GENERAL, bucket));
}

rsvpTestMsg &rsvpTestMsg::Adspec(uint32_t hops, float bandwidth, uint32_t latency, uint32_t mtu)
{
    rsvpBytesT body;
    putHeader(body, 0, 0, 10);
    putHeader(body, RSVP_SERVICE_GENERAL, 0, 8);
    putHeader(body, PARAMETER_HOPS_f, 0, 1);
    put32(body, hops);
    putHeader(body, PARAMETER_BANDWIDTH_f, 0, 1);
    putFloat(body, bandwidth);
    putHeader(body, PARAMETER_LATENCY_f, 0, 1);
    put32(body, latency);
    putHeader(body, PARAMETER_MTU_f, 0, 1);
    put32(body, mtu);
    putHeader(body, RSVP_SERVICE_CONTROLLED_LOAD, 0, 0);
    return Object(RSVP_CLASS_ADSPEC, CTYPE_INTSERV_f, body);
}

rsvpTestMsg &rsvpTestMsg::ResvConfirm(uint32_t receiver)
{
    rsvpBytesT body;
    put32(body, receiver);
    return Object(RSVP_CLASS_RESV_CONFIRM, CTYPE_IPV4_f, body);
}

rsvpTestMsg &rsvpTestMsg::Raw(uint8_t objectClass, uint8_t cType, const rsvpBytesT &body, int32_t length)
{
    return Object(objectClass, cType, body, length);
}

rsvpTestMsg &rsvpTestMsg::VersionFlags(uint8_t byte0)
{
    byte0_ = byte0;
    return *this;
}

rsvpTestMsg &rsvpTestMsg::SendTtl(uint8_t ttl)
{
    sendTtl_ = ttl;
    return *this;
}

rsvpTestMsg &rsvpTestMsg::Checksum(uint16_t checksum)
{
    checksum_ = checksum;
    return *this;
}

rsvpTestMsg &rsvpTestMsg::Length(uint16_t length)
{
    length_ = length;
    return *this;
}

rsvpBytesT rsvpTestMsg::Bytes() const
{
    rsvpBytesT message;
    put8(message, byte0_);
    put8(message, type_);
    put16(message, 0);
    put8(message, sendTtl_);
    put8(message, 0);
    put16(message, length_ >= 0 ? static_cast<uint32_t>(length_)
                                : static_cast<uint32_t>(RSVP_HEADER_SIZE + objects_.size()));
    message.insert(message.end(), objects_.begin(), objects_.end());
    const uint16_t sum = ipChecksum(message.data(), static_cast<uint32_t>(message.size()));
    ipPut16(message.data() + 2, checksum_ >= 0 ? static_cast<uint32_t>(checksum_) : sum);
    return message;
}

rsvpBytesT rsvpTestMsg::Datagram(uint32_t source, uint32_t destination, uint8_t ttl, bool routerAlert) const
{
    const rsvpBytesT message = Bytes();
    const uint32_t header = routerAlert ? IP_HEADER_ALERT_f : IP_HEADER_f;
    rsvpBytesT datagram(header + message.size(), 0);
    const auto total = static_cast<uint32_t>(datagram.size());
    if (routerAlert)
        ipHeaderBuildRouterAlert(datagram.data(), total, RSVP_PROTOCOL, source, destination, 0, ttl);
    else
        ipHeaderBuild(datagram.data(), total, RSVP_PROTOCOL, source, destination, 0, ttl);
    std::memcpy(datagram.data() + header, message.data(), message.size());
    return datagram;
}

rsvpBytesT rsvpTestMsg::UdpDatagram(uint32_t source, uint32_t destination, uint8_t ttl, uint16_t sourcePort,
                                    uint16_t destinationPort) const
{
    const rsvpBytesT message = Bytes();
    rsvpBytesT datagram(IP_HEADER_f + UDP_HEADER_f + message.size(), 0);
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), 17, source, destination, 0, ttl);
    uint8_t *udp = datagram.data() + IP_HEADER_f;
    ipPut16(udp, sourcePort);
    ipPut16(udp + 2, destinationPort);
    ipPut16(udp + 4, static_cast<uint32_t>(UDP_HEADER_f + message.size()));
    std::memcpy(udp + UDP_HEADER_f, message.data(), message.size());
    return datagram;
}

rsvpTestMsg rsvpTestPath(uint32_t destination, uint8_t protocol, uint16_t port, uint32_t sender, uint16_t senderPort,
                         uint32_t hop, uint32_t lih, const rsvpTestBucketT &tspec)
{
    rsvpTestMsg message(RSVP_MSG_PATH);
    message.Session(destination, protocol, port).Hop(hop, lih).TimeValues().SenderTemplate(sender, senderPort);
    message.SenderTspec(tspec);
    return message;
}

rsvpTestMsg rsvpTestResv(uint32_t destination, uint8_t protocol, uint16_t port, uint32_t hop, uint32_t lih,
                         uint8_t style)
{
    rsvpTestMsg message(RSVP_MSG_RESV);
    message.Session(destination, protocol, port).Hop(hop, lih).TimeValues().Style(style);
    return message;
}

// ---------------------------------------------------------------- decoding

uint32_t rsvpTestObjT::U16(uint32_t at) const
{
    return at + 2 <= body.size() ? ipGet16(body.data() + at) : 0;
}

uint32_t rsvpTestObjT::U32(uint32_t at) const
{
    return at + 4 <= body.size() ? ipGet32(body.data() + at) : 0;
}

float rsvpTestObjT::F32(uint32_t at) const
{
    const uint32_t bits = U32(at);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const rsvpTestObjT *rsvpTestDecodedT::Find(uint8_t objectClass, uint32_t n) const
{
    for (const rsvpTestObjT &object : objects) {
        if (object.objectClass == objectClass && n-- == 0)
            return &object;
    }
    return nullptr;
}

uint32_t rsvpTestDecodedT::Count(uint8_t objectClass) const
{
    uint32_t count = 0;
    for (const rsvpTestObjT &object : objects)
        count += object.objectClass == objectClass ? 1 : 0;
    return count;
}

std::vector<uint8_t> rsvpTestDecodedT::Classes() const
{
    std::vector<uint8_t> classes;
    for (const rsvpTestObjT &object : objects)
        classes.push_back(object.objectClass);
    return classes;
}

namespace {

uint32_t field_f(const rsvpTestDecodedT &message, uint8_t objectClass, uint32_t at, uint32_t size)
{
    const rsvpTestObjT *object = message.Find(objectClass);
    if (object == nullptr)
        return 0;
    return size == 1 ? object->U8(at) : size == 2 ? object->U16(at) : object->U32(at);
}

}  // namespace

uint32_t rsvpTestDecodedT::SessionAddress() const { return field_f(*this, RSVP_CLASS_SESSION, 0, 4); }
uint32_t rsvpTestDecodedT::SessionFlags() const { return field_f(*this, RSVP_CLASS_SESSION, 5, 1); }
uint32_t rsvpTestDecodedT::SessionPort() const { return field_f(*this, RSVP_CLASS_SESSION, 6, 2); }
uint32_t rsvpTestDecodedT::HopAddress() const { return field_f(*this, RSVP_CLASS_HOP, 0, 4); }
uint32_t rsvpTestDecodedT::HopLih() const { return field_f(*this, RSVP_CLASS_HOP, 4, 4); }
uint32_t rsvpTestDecodedT::Style() const { return field_f(*this, RSVP_CLASS_STYLE, 3, 1); }
uint32_t rsvpTestDecodedT::ErrorFlags() const { return field_f(*this, RSVP_CLASS_ERROR_SPEC, 4, 1); }
uint32_t rsvpTestDecodedT::ErrorCode() const { return field_f(*this, RSVP_CLASS_ERROR_SPEC, 5, 1); }
uint32_t rsvpTestDecodedT::ErrorValue() const { return field_f(*this, RSVP_CLASS_ERROR_SPEC, 6, 2); }

float rsvpTestDecodedT::FlowspecRate(uint32_t n) const
{
    // r follows the message, service and parameter headers.
    const rsvpTestObjT *flowspec = Find(RSVP_CLASS_FLOWSPEC, n);
    return flowspec != nullptr ? flowspec->F32(12) : 0;
}

rsvpTestDecodedT rsvpTestDecode(const uint8_t *message, uint32_t size)
{
    rsvpTestDecodedT decoded;
    if (message == nullptr || size < RSVP_HEADER_SIZE)
        return decoded;
    decoded.version = message[0] >> 4;
    decoded.flags = message[0] & 0x0F;
    decoded.type = message[1];
    decoded.sendTtl = message[4];
    decoded.length = ipGet16(message + 6);
    if (decoded.length < RSVP_HEADER_SIZE || decoded.length > size)
        return decoded;
    rsvpBytesT copy(message, message + decoded.length);
    ipPut16(copy.data() + 2, 0);
    decoded.checksumOk = ipChecksum(copy.data(), decoded.length) == ipGet16(message + 2);
    for (uint32_t at = RSVP_HEADER_SIZE; at < decoded.length;) {
        const uint32_t length = at + RSVP_OBJ_HEADER_SIZE <= decoded.length ? ipGet16(message + at) : 0;
        if (length < RSVP_OBJ_HEADER_SIZE || length % 4 != 0 || at + length > decoded.length)
            return decoded;
        rsvpTestObjT object;
        object.objectClass = message[at + 2];
        object.cType = message[at + 3];
        object.body.assign(message + at + RSVP_OBJ_HEADER_SIZE, message + at + length);
        decoded.objects.push_back(std::move(object));
        at += length;
    }
    decoded.ok = true;
    return decoded;
}
