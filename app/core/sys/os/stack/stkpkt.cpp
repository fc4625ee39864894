// Stacking packets: the common header, the packet checksum and
// authentication, sending through the transport, and the checks and
// dispatch of a received packet. Every length from the wire is checked
// against the bytes received before it is used.
#include <cstring>

#include "stkint.h"
#include "stkpktint.h"
#include "sysmod.h"
#include "utlhmac.h"
#include "utlprint.h"
#include "utlrandom.h"

namespace {

constexpr uint32_t HELLO_AFTER_PACKETS = 50;
constexpr uint32_t AUTH_OFFSET = 16;
constexpr uint32_t AUTH_SIZE = 8;
constexpr uint32_t MD5_RANDOM_SIZE = 4;
constexpr uint32_t MD5_DIGEST_PART = 4;

// Bytes each packet type needs at least, and the size of its repeated
// entries after the fixed part (0: none checked here).
struct typeShapeT {
    uint32_t minimum;
    uint32_t entry;
};
constexpr typeShapeT SHAPES_f[STK_PKT_SACK + 1] = {
    {0, 0}, {STK_HELLO_FIXED, 4}, {STK_DD_FIXED, STK_SDR_HEADER_SIZE}, {STK_PKT_HEADER_SIZE, STK_SR_ENTRY},
    {STK_SU_FIXED, 0}, {STK_PKT_HEADER_SIZE, STK_SDR_HEADER_SIZE}};

// Compares all of both spans in time independent of where they differ.
bool sameBytes_f(const uint8_t *a, const uint8_t *b, uint32_t length)
{
    uint8_t difference = 0;
    for (uint32_t i = 0; i < length; ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

void passwordBytes_f(uint8_t (&out)[AUTH_SIZE])
{
    std::memset(out, 0, sizeof out);
    std::memcpy(out, stkMain_g.password, AUTH_SIZE);
}

uint32_t passwordLength_f() { return static_cast<uint32_t>(strnlen(reinterpret_cast<const char *>(stkMain_g.password), STK_PASSWORD_MAX)); }

void md5Digest_f(const uint8_t *bytes, uint32_t length, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE])
{
    utlHmacMd5(bytes, length, digest, stkMain_g.password, passwordLength_f());
}

void discard_f()
{
    stkUtilCounterIncrement(STK_CNT_RX_DISCARD);
}

}  // namespace

uint16_t stkPktChecksum(const uint8_t *bytes, uint32_t length)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(bytes[i]) << 8 | bytes[i + 1];
    if ((length & 1) != 0)
        sum += static_cast<uint32_t>(bytes[length - 1]) << 8;
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    const auto checksum = static_cast<uint16_t>(~sum & 0xFFFF);
    return checksum == 0 ? 0xFFFF : checksum;
}

stkNeighbourT *stkPktNeighbourFind(stkInterfaceT *interface, uint32_t hostId)
{
    if (interface == nullptr)
        return nullptr;
    for (stkNeighbourT *neighbour : interface->neighbours)
        if (neighbour->hostId == hostId)
            return neighbour;
    return nullptr;
}

bool stkPktSendPacket(stkPktT *packet, stkInterfaceT *interface, uint32_t type, stkNeighbourT *neighbour)
{
    uint8_t *b = packet->bytes;
    const uint32_t length = packet->length;
    if (type == STK_PKT_SU && length >= STK_SU_FIXED + STK_SDR_HEADER_SIZE) {
        const uint32_t first = stkPktGet16(b + STK_SU_FIXED + 22);
        if (first < STK_SDR_HEADER_SIZE || STK_SU_FIXED + first > length ||
            !stkSdrChecksumValid(b + STK_SU_FIXED, first)) {
            stkUtilError("stkPktSendPacket", "type: STK_PKTTYPE_SSU - discarded (bad checksum)");
            return false;
        }
    }
    b[0] = static_cast<uint8_t>(STK_PKT_VERSION);
    b[1] = static_cast<uint8_t>(type);
    stkPktPut16(b + 2, length);
    stkPktPut32(b + 4, interface->ownHostId);
    stkPktPut32(b + 8, stkMain_g.stackId);
    stkPktPut16(b + 12, 0);
    stkPktPut16(b + 14, stkMain_g.authType);
    std::memset(b + AUTH_OFFSET, 0, AUTH_SIZE);
    stkPktPut16(b + 12, stkPktChecksum(b, length));
    if (stkMain_g.authType == STK_AUTH_SIMPLE) {
        uint8_t password[AUTH_SIZE];
        passwordBytes_f(password);
        std::memcpy(b + AUTH_OFFSET, password, AUTH_SIZE);
    } else if (stkMain_g.authType == STK_AUTH_MD5) {
        const uint16_t checksum = static_cast<uint16_t>(stkPktGet16(b + 12));
        stkPktPut16(b + 12, 0);
        utlRandomBytesGet(b + AUTH_OFFSET, MD5_RANDOM_SIZE);
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        md5Digest_f(b, length, digest);
        std::memcpy(b + AUTH_OFFSET + MD5_RANDOM_SIZE, digest, MD5_DIGEST_PART);
        stkPktPut16(b + 12, checksum);
    }
    stkUtilTrace("stkPktSendPacket", "pktPt %x", reinterpret_cast<uintptr_t>(packet), 8);
    if ((stkTraceFlags_g & STK_DEBUG_PACKET) != 0)
        stkPktPacketDebug(b, length, false);
    if (!stkTranTransmit(interface, packet, neighbour))
        return false;
    stkUtilCounterIncrement(STK_CNT_TX_TOTAL);
    if (type == STK_PKT_HELLO)
        return true;
    if (stkMain_g.packetsSinceHello >= HELLO_AFTER_PACKETS)
        stkPktSendHello(reinterpret_cast<uintptr_t>(interface));
    else
        ++stkMain_g.packetsSinceHello;
    return true;
}

namespace {

// The checks of reception up to authentication; the packet's length, or 0
// when it is to be discarded. `b` is a private copy the checks may change.
uint32_t check_f(uint8_t *b, uint32_t received)
{
    constexpr const char *FN = "stkPktProcessPacket";
    if (received < STK_PKT_HEADER_SIZE) {
        stkUtilError(FN, "short packet len %u", received);
        return 0;
    }
    uint8_t auth[AUTH_SIZE];
    std::memcpy(auth, b + AUTH_OFFSET, AUTH_SIZE);
    std::memset(b + AUTH_OFFSET, 0, AUTH_SIZE);
    const uint32_t stackId = stkPktGet32(b + 8);
    if (stackId != stkMain_g.stackId) {
        stkUtilTrace(FN, "Wrong stackId %u for this stack stackId: %u", stackId, stkMain_g.stackId);
        return 0;
    }
    const uint32_t length = stkPktGet16(b + 2);
    if (length >= STK_PKT_LENGTH_LIMIT) {
        stkUtilError(FN, "over long packet %x len %u", reinterpret_cast<uintptr_t>(b), 8, length);
        return 0;
    }
    if (length < STK_PKT_HEADER_SIZE || length > received) {
        stkUtilError(FN, "bad packet length %u received %u", length, received);
        return 0;
    }
    const uint32_t checksum = stkPktGet16(b + 12);
    stkPktPut16(b + 12, 0);
    if (b[0] != STK_PKT_VERSION) {
        stkUtilInfo(FN, "bad protocol version %x version %u", reinterpret_cast<uintptr_t>(b), 8, b[0]);
        return 0;
    }
    const uint32_t computed = stkPktChecksum(b, length);
    if (computed != checksum) {
        stkUtilError(FN, "bad packet checksum calc: %x", computed, 8);
        return 0;
    }
    const uint32_t authType = stkPktGet16(b + 14);
    if (authType != stkMain_g.authType) {
        stkUtilError(FN, "bad authen type %x type %u", reinterpret_cast<uintptr_t>(b), 8, authType);
        return 0;
    }
    if (authType == STK_AUTH_SIMPLE) {
        uint8_t password[AUTH_SIZE];
        passwordBytes_f(password);
        if (!sameBytes_f(auth, password, AUTH_SIZE)) {
            // The bytes received may be a near miss of the password: never shown.
            stkUtilError(FN, "bad simple password: %w", reinterpret_cast<uintptr_t>("****"), 0);
            return 0;
        }
    } else if (authType == STK_AUTH_MD5) {
        std::memcpy(b + AUTH_OFFSET, auth, MD5_RANDOM_SIZE);
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        md5Digest_f(b, length, digest);
        if (!sameBytes_f(digest, auth + MD5_RANDOM_SIZE, MD5_DIGEST_PART)) {
            stkUtilError(FN, "bad Md5 hash: %h", reinterpret_cast<uintptr_t>(auth + MD5_RANDOM_SIZE), MD5_DIGEST_PART);
            return 0;
        }
    } else if (authType != STK_AUTH_NONE) {
        stkUtilError(FN, "unsupported auth type %x type %u", reinterpret_cast<uintptr_t>(b), 8, authType);
        return 0;
    }
    const uint32_t type = b[1];
    if (type < STK_PKT_HELLO || type > STK_PKT_SACK) {
        stkUtilError(FN, "unknown packet type %x %u", reinterpret_cast<uintptr_t>(b), 8, type);
        return 0;
    }
    const typeShapeT &shape = SHAPES_f[type];
    if (length < shape.minimum || (shape.entry != 0 && (length - shape.minimum) % shape.entry != 0)) {
        stkUtilError(FN, "bad length %u for packet type %u", length, type);
        return 0;
    }
    const uint32_t sender = stkPktGet32(b + 4);
    if (sender < 1 || sender > STK_HOST_MAX) {
        stkUtilError(FN, "illegal hostId %u out of range", sender);
        return 0;
    }
    return length;
}

}  // namespace

void stkPktProcessPacket(stkInterfaceT *interface, const uint8_t *bytes, uint32_t received, const uint8_t *srcMac)
{
    constexpr const char *FN = "stkPktProcessPacket";
    stkUtilCounterIncrement(STK_CNT_RX_TOTAL);
    if (interface == nullptr || interface->magic != STK_MAGIC_INTERFACE || stkMain_g.enabled == 0 ||
        bytes == nullptr) {
        discard_f();
        return;
    }
    stkPktT packet;
    packet.length = received < sizeof packet.bytes ? received : static_cast<uint32_t>(sizeof packet.bytes);
    std::memcpy(packet.bytes, bytes, packet.length);
    if ((stkTraceFlags_g & STK_DEBUG_PACKET) != 0)
        stkPktPacketDebug(packet.bytes, packet.length, true);
    const uint32_t length = check_f(packet.bytes, packet.length);
    if (length == 0) {
        discard_f();
        return;
    }
    packet.length = length;
    const uint32_t type = packet.bytes[1];
    const uint32_t sender = stkPktGet32(packet.bytes + 4);
    if (type == STK_PKT_HELLO) {
        stkUtilCounterIncrement(STK_CNT_RX_HELLO);
        if (!stkPktProcessHello(interface, &packet, srcMac))
            discard_f();
        return;
    }
    stkNeighbourT *neighbour = stkPktNeighbourFind(interface, sender);
    if (neighbour == nullptr) {
        stkUtilInfo(FN, "unknown neighbour hostId%u", sender);
        discard_f();
        return;
    }
    stkUtilTrace(FN, "received packet type:%u from hostID:%u", type, sender);
    switch (type) {
    case STK_PKT_DD:
        stkUtilCounterIncrement(STK_CNT_RX_DB_DESC);
        stkPktProcessDatabaseDescription(neighbour, &packet);
        break;
    case STK_PKT_SR:
        stkUtilCounterIncrement(STK_CNT_RX_STAT_REQ);
        stkPktProcessSDRRequest(neighbour, &packet);
        break;
    case STK_PKT_SU:
        stkUtilCounterIncrement(STK_CNT_RX_STAT_UPDATE);
        stkPktProcessSDRUpdate(neighbour, &packet);
        break;
    default:
        stkUtilCounterIncrement(STK_CNT_RX_STAT_ACK);
        stkPktProcessSDRAck(neighbour, &packet);
        break;
    }
}
