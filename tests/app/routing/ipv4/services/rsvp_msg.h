// RSVP messages for the component tests: a builder that appends objects one
// by one and wraps the message in an IPv4 datagram (raw, with or without
// Router Alert, or in UDP), and a decoder of what the unit sent.
#pragma once

#include <cstdint>
#include <vector>

#include "rsvpint.h"

using rsvpBytesT = std::vector<uint8_t>;

// The token bucket of a TSPEC or Controlled-Load FLOWSPEC: rates and the
// bucket in bytes (per second), as the bodies carry them.
struct rsvpTestBucketT {
    float r = 125000;
    float b = 2000;
    float p = 250000;
    uint32_t m = 64;
    uint32_t maxSize = 1500;
};

class rsvpTestMsg {
public:
    explicit rsvpTestMsg(uint8_t type) : type_(type) {}

    // Objects, in the order appended (class / C-Type as the unit uses them).
    rsvpTestMsg &Session(uint32_t destination, uint8_t protocol, uint16_t port, uint8_t flags = 0);
    rsvpTestMsg &Hop(uint32_t address, uint32_t lih);
    rsvpTestMsg &TimeValues(uint32_t refreshMs = RSVP_REFRESH_PERIOD);
    rsvpTestMsg &ErrorSpec(uint32_t node, uint8_t flags, uint8_t code, uint16_t value);
    rsvpTestMsg &Scope(const std::vector<uint32_t> &senders);
    rsvpTestMsg &Style(uint8_t style);
    rsvpTestMsg &FlowspecCl(const rsvpTestBucketT &bucket = {});
    // Guaranteed service: the token bucket, then rate R and slack term S.
    rsvpTestMsg &FlowspecGuaranteed(const rsvpTestBucketT &bucket, float rate, uint32_t slack);
    rsvpTestMsg &FilterSpec(uint32_t sender, uint16_t port);
    rsvpTestMsg &SenderTemplate(uint32_t sender, uint16_t port);
    rsvpTestMsg &SenderTspec(const rsvpTestBucketT &bucket = {});
    // A default general parameters fragment (hop count, path bandwidth in
    // bytes per second, minimum latency, path MTU) and an empty
    // Controlled-Load fragment.
    rsvpTestMsg &Adspec(uint32_t hops = 1, float bandwidth = 12500000, uint32_t latency = 0, uint32_t mtu = 1500);
    rsvpTestMsg &ResvConfirm(uint32_t receiver);
    // Any object: the body as given; the length field is 4 + body size
    // unless `length` is given (0..65535).
    rsvpTestMsg &Raw(uint8_t objectClass, uint8_t cType, const rsvpBytesT &body, int32_t length = -1);

    // Common header fields that are computed unless set.
    rsvpTestMsg &VersionFlags(uint8_t byte0);
    rsvpTestMsg &SendTtl(uint8_t ttl);
    rsvpTestMsg &Checksum(uint16_t checksum);
    rsvpTestMsg &Length(uint16_t length);

    // The RSVP message: common header (checksum over the message) and objects.
    rsvpBytesT Bytes() const;
    // In an IPv4 datagram, protocol 46: with the Router Alert option (24-byte
    // header) or without (20 bytes).
    rsvpBytesT Datagram(uint32_t source, uint32_t destination, uint8_t ttl = 63, bool routerAlert = true) const;
    // In UDP (4660 -> 1698 unless given, checksum 0) in a plain IPv4 datagram.
    rsvpBytesT UdpDatagram(uint32_t source, uint32_t destination, uint8_t ttl = 1,
                           uint16_t sourcePort = RSVP_UDP_PORT_SOURCE, uint16_t destinationPort = RSVP_UDP_PORT) const;

private:
    rsvpTestMsg &Object(uint8_t objectClass, uint8_t cType, const rsvpBytesT &body, int32_t length = -1);

    uint8_t type_;
    uint8_t byte0_ = RSVP_VERSION << 4;
    uint8_t sendTtl_ = RSVP_LOCAL_TTL;
    int32_t checksum_ = -1;
    int32_t length_ = -1;
    rsvpBytesT objects_;
};

// Common messages: a Path from `sender` (port) through previous hop `hop`
// for session destination/protocol/port, with TIME_VALUES, SENDER_TEMPLATE
// and SENDER_TSPEC; a Resv of one style with its RSVP_HOP and TIME_VALUES,
// objects for the flow descriptors to be appended.
rsvpTestMsg rsvpTestPath(uint32_t destination, uint8_t protocol, uint16_t port, uint32_t sender, uint16_t senderPort,
                         uint32_t hop, uint32_t lih = 0, const rsvpTestBucketT &tspec = {});
rsvpTestMsg rsvpTestResv(uint32_t destination, uint8_t protocol, uint16_t port, uint32_t hop, uint32_t lih,
                         uint8_t style);

// One object of a decoded message.
struct rsvpTestObjT {
    uint8_t objectClass = 0;
    uint8_t cType = 0;
    rsvpBytesT body;

    uint32_t U8(uint32_t at) const { return at < body.size() ? body[at] : 0; }
    uint32_t U16(uint32_t at) const;
    uint32_t U32(uint32_t at) const;
    float F32(uint32_t at) const;
};

// A message the unit sent, decoded: the common header and the objects in
// order. ok is false when the bytes are no whole message (short, a bad
// object length).
struct rsvpTestDecodedT {
    bool ok = false;
    bool checksumOk = false;
    uint8_t version = 0;
    uint8_t flags = 0;
    uint8_t type = 0;
    uint8_t sendTtl = 0;
    uint16_t length = 0;
    std::vector<rsvpTestObjT> objects;

    // The n-th object of a class (0 first), nullptr when there is none.
    const rsvpTestObjT *Find(uint8_t objectClass, uint32_t n = 0) const;
    uint32_t Count(uint8_t objectClass) const;
    std::vector<uint8_t> Classes() const;
    // Fields of the usual objects (0 when absent).
    uint32_t SessionAddress() const;
    uint32_t SessionPort() const;
    uint32_t SessionFlags() const;
    uint32_t HopAddress() const;
    uint32_t HopLih() const;
    uint32_t Style() const;
    uint32_t ErrorCode() const;
    uint32_t ErrorValue() const;
    uint32_t ErrorFlags() const;
    // The token bucket rate r of the n-th FLOWSPEC (bytes per second).
    float FlowspecRate(uint32_t n = 0) const;
};

rsvpTestDecodedT rsvpTestDecode(const uint8_t *message, uint32_t size);
