// The NTP packet on the wire: 48 bytes in network byte order, the 16-bit
// root delay and dispersion widened to the module's fixed-point form and
// narrowed back, and the comparison of two timestamps.
#include "ipgbytes.h"
#include "ntpint.h"

namespace {

constexpr uint32_t LEAP_SHIFT_f = 6;
constexpr uint32_t VERSION_SHIFT_f = 3;
constexpr uint8_t FIELD_MASK_f = 0x07;
constexpr uint8_t LEAP_MASK_f = 0x03;
// Fraction bits a comparison of timestamps leaves out.
constexpr ntpTimestampT LOW_BITS_f = 0xFF;
// A 16.16 value widens to 32.32 by 16 bits.
constexpr uint32_t SHORT_SHIFT_f = 16;

enum : uint32_t {
    AT_FLAGS_f = 0,
    AT_STRATUM_f = 1,
    AT_POLL_f = 2,
    AT_PRECISION_f = 3,
    AT_ROOT_DELAY_f = 4,
    AT_ROOT_DISPERSION_f = 8,
    AT_REF_ID_f = 12,
    AT_REF_TIME_f = 16,
    AT_ORG_f = 24,
    AT_REC_f = 32,
    AT_XMT_f = 40,
};

ntpTimestampT timestampGet_f(const uint8_t *at)
{
    return ntpTimestampT{ipGet32(at)} << 32 | ipGet32(at + 4);
}

void timestampPut_f(uint8_t *at, ntpTimestampT value)
{
    ipPut32(at, static_cast<uint32_t>(value >> 32));
    ipPut32(at + 4, static_cast<uint32_t>(value));
}

// A 16.16 value of the wire as 32.32: the root delay is signed, the root
// dispersion is not.
ntpFixedT signedShortGet_f(const uint8_t *at)
{
    return ntpFixedT{static_cast<int32_t>(ipGet32(at))} * (ntpFixedT{1} << SHORT_SHIFT_f);
}

ntpFixedT unsignedShortGet_f(const uint8_t *at)
{
    return ntpFixedT{ipGet32(at)} << SHORT_SHIFT_f;
}

// 32.32 as the wire's signed 16.16, held at its limits.
void shortPut_f(uint8_t *at, ntpFixedT value)
{
    constexpr ntpFixedT LIMIT = ntpFixedT{INT32_MAX} << SHORT_SHIFT_f;
    const ntpFixedT held = value > LIMIT ? LIMIT : value < -LIMIT ? -LIMIT : value;
    ipPut32(at, static_cast<uint32_t>(static_cast<int32_t>(held / (ntpFixedT{1} << SHORT_SHIFT_f))));
}

}  // namespace

void ntpPacketDecode(const uint8_t *data, ntpPacketT *packet)
{
    packet->leap = static_cast<uint8_t>(data[AT_FLAGS_f] >> LEAP_SHIFT_f);
    packet->version = static_cast<uint8_t>(data[AT_FLAGS_f] >> VERSION_SHIFT_f & FIELD_MASK_f);
    packet->mode = static_cast<uint8_t>(data[AT_FLAGS_f] & FIELD_MASK_f);
    packet->stratum = data[AT_STRATUM_f];
    packet->poll = static_cast<int8_t>(data[AT_POLL_f]);
    packet->precision = static_cast<int8_t>(data[AT_PRECISION_f]);
    packet->rootDelay = signedShortGet_f(data + AT_ROOT_DELAY_f);
    packet->rootDispersion = unsignedShortGet_f(data + AT_ROOT_DISPERSION_f);
    packet->refId = ipGet32(data + AT_REF_ID_f);
    packet->refTime = timestampGet_f(data + AT_REF_TIME_f);
    packet->org = timestampGet_f(data + AT_ORG_f);
    packet->rec = timestampGet_f(data + AT_REC_f);
    packet->xmt = timestampGet_f(data + AT_XMT_f);
}

void ntpPacketEncode(const ntpPacketT *packet, uint8_t *data)
{
    data[AT_FLAGS_f] = static_cast<uint8_t>((packet->leap & LEAP_MASK_f) << LEAP_SHIFT_f |
                                            (packet->version & FIELD_MASK_f) << VERSION_SHIFT_f |
                                            (packet->mode & FIELD_MASK_f));
    data[AT_STRATUM_f] = packet->stratum;
    data[AT_POLL_f] = static_cast<uint8_t>(packet->poll);
    data[AT_PRECISION_f] = static_cast<uint8_t>(packet->precision);
    shortPut_f(data + AT_ROOT_DELAY_f, packet->rootDelay);
    shortPut_f(data + AT_ROOT_DISPERSION_f, packet->rootDispersion);
    ipPut32(data + AT_REF_ID_f, packet->refId);
    timestampPut_f(data + AT_REF_TIME_f, packet->refTime);
    timestampPut_f(data + AT_ORG_f, packet->org);
    timestampPut_f(data + AT_REC_f, packet->rec);
    timestampPut_f(data + AT_XMT_f, packet->xmt);
}

bool ntpTimestampsEqual(ntpTimestampT a, ntpTimestampT b)
{
    return (a & ~LOW_BITS_f) == (b & ~LOW_BITS_f);
}
