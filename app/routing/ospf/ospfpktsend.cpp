// Sending: the static buffers packets are built in, the common header, the
// destination and source by interface type and state, the checksum or the
// password, one MD5-signed copy per key back from the chosen key, and the
// hand-over of each datagram to IP.
#include <array>
#include <cstring>

#include "if_table.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfpktint.h"
#include "sys.h"
#include "utldate.h"

namespace {

constexpr uint32_t KEYS_MAX_f = 256;  // one per key ID
constexpr uint32_t TTL_GROUP_f = 1;

// An IP header, the OSPF packet and room for the digest after it.
using BufferT = std::array<uint8_t, OSPF_IP_HEADER_SIZE + OSPF_PKT_SEND_MAX + OSPF_MD5_DIGEST_SIZE>;
BufferT helloBuffer_f{};
BufferT otherBuffer_f{};
BufferT ackCopyBuffer_f{};

uint32_t Destination(const ospfIfT *intf, const ospfNbrT *nbr, uint32_t type)
{
    if (nbr != nullptr && intf->type != OSPF_IF_NET_PTP)
        return nbr->cfg.ipAddress;
    if (type == OSPF_PKT_HELLO || intf->state == OSPF_IFS_DR || intf->state == OSPF_IFS_BACKUP ||
        intf->type == OSPF_IF_NET_PTP)
        return OSPF_ALL_SPF_ROUTERS;
    return OSPF_ALL_D_ROUTERS;
}

// The source address: the interface's own, or IP's choice towards the
// destination for a virtual link or an unnumbered link. 0 when none, or
// when the interface's logical interface is gone.
uint32_t Source(const ospfIfT *intf, uint32_t destination)
{
    uint32_t source = 0;
    if (intf->type == OSPF_IF_NET_VIRTUAL)
        return ipSourceAddressGet(destination, 0xFF, &source) != 0 ? source : 0;
    if (ipLogIntGet(intf->ipIntIndex, intf->cfg.logIntNumber) == nullptr)
        return 0;
    if (intf->address != 0)
        return intf->address;
    return ipSourceAddressGet(destination, 0xFF, &source) != 0 ? source : 0;
}

void HeaderFill(uint8_t *packet, const ospfIfT *intf, uint32_t ospfLength, uint32_t type, uint32_t authType)
{
    packet[OSPF_HDR_VERSION] = OSPF_VERSION;
    packet[OSPF_HDR_TYPE] = static_cast<uint8_t>(type);
    ipPut16(packet + OSPF_HDR_LENGTH, ospfLength);
    ipPut32(packet + OSPF_HDR_ROUTER_ID, ospf_g.cfg.routerId);
    ipPut32(packet + OSPF_HDR_AREA_ID, intf->area != nullptr ? intf->area->cfg.areaId : OSPF_AREA_BACKBONE);
    ipPut16(packet + OSPF_HDR_CHECKSUM, 0);
    ipPut16(packet + OSPF_HDR_AUTH_TYPE, authType);
    std::memset(packet + OSPF_HDR_AUTH_DATA, 0, OSPF_AUTH_DATA_SIZE);
}

uint32_t SecondsSince1970()
{
    utlDateTimeT now{};
    rtcTimeKeptGet(&now);
    return utlDateTimeToEpoch(&now);
}

// The interface's keys in list order; the count.
uint32_t KeysGet(const ospfIfT *intf, std::array<const ospfMd5KeyT *, KEYS_MAX_f> &keys)
{
    uint32_t count = 0;
    utlListIterT iterator{};
    if (intf->md5Keys == nullptr || utlListIterInit(&iterator, intf->md5Keys) != 0)
        return 0;
    while (count < KEYS_MAX_f && utlListIterValid(&iterator))
        keys[count++] = reinterpret_cast<const ospfMd5KeyT *>(utlListIterNext(&iterator));
    return count;
}

uint32_t Md5Send(uint8_t *packet, const ospfIfT *intf, ospfNbrT *nbr, uint32_t ospfLength, uint32_t destination,
                 uint32_t source)
{
    uint8_t *datagram = packet - OSPF_IP_HEADER_SIZE;
    const uint32_t ipLength = OSPF_IP_HEADER_SIZE + ospfLength + OSPF_MD5_DIGEST_SIZE;
    packet[OSPF_HDR_MD5_LENGTH] = OSPF_MD5_DIGEST_SIZE;
    ipPut32(packet + OSPF_HDR_MD5_SEQUENCE, SecondsSince1970());
    uint8_t (&digest)[OSPF_MD5_DIGEST_SIZE] = *reinterpret_cast<uint8_t(*)[OSPF_MD5_DIGEST_SIZE]>(packet + ospfLength);
    std::array<const ospfMd5KeyT *, KEYS_MAX_f> keys{};
    const uint32_t count = KeysGet(intf, keys);
    if (count == 0) {
        // Signed with an empty key, so that a key added later takes over.
        packet[OSPF_HDR_MD5_KEY_ID] = 0;
        ospfPktMd5Digest(packet, ospfLength, "", digest);
        return ospfPktOutput(destination, datagram, source, intf->ipIntIndex, intf->cfg.logIntNumber, ipLength);
    }
    const uint32_t chosen = ospfMd5KeyIdSelect(const_cast<ospfIfT *>(intf), nbr);
    uint32_t first = count - 1;
    for (uint32_t i = 0; i < count; ++i)
        if (keys[i]->keyId == chosen)
            first = i;
    uint32_t sent = 0;
    for (uint32_t i = first + 1; i-- > 0;) {
        packet[OSPF_HDR_MD5_KEY_ID] = keys[i]->keyId;
        ospfPktMd5Digest(packet, ospfLength, keys[i]->key, digest);
        sent |= ospfPktOutput(destination, datagram, source, intf->ipIntIndex, intf->cfg.logIntNumber, ipLength);
    }
    return sent;
}

}  // namespace

uint8_t *ospfPktBufferGet(uint32_t type)
{
    BufferT &buffer = type == OSPF_PKT_HELLO ? helloBuffer_f : otherBuffer_f;
    return buffer.data() + OSPF_IP_HEADER_SIZE;
}

uint8_t *ospfPktAckCopyBufferGet()
{
    return ackCopyBuffer_f.data() + OSPF_IP_HEADER_SIZE;
}

uint32_t ospfPktSend(uint8_t *buffer, ospfIfT *intf, ospfNbrT *nbr, uint32_t ospfLength, uint32_t type)
{
    if (intf == nullptr || ospfLength < OSPF_PKT_HEADER_SIZE || ospfLength > OSPF_PKT_SEND_MAX) {
        ++ospfPktCounters_g.sendFailures;
        return 0;
    }
    const uint32_t destination = Destination(intf, nbr, type);
    const uint32_t source = Source(intf, destination);
    if (source == 0) {
        ++ospfPktCounters_g.sendFailures;
        return 0;
    }
    const uint32_t authType = ospfIfAuthType(intf);
    HeaderFill(buffer, intf, ospfLength, type, authType);
    if (authType == OSPF_IF_AUTH_MD5)
        return Md5Send(buffer, intf, nbr, ospfLength, destination, source);
    ipPut16(buffer + OSPF_HDR_CHECKSUM, ospfPktChecksum(buffer, ospfLength));
    if (authType == OSPF_IF_AUTH_PASSWORD)
        std::memcpy(buffer + OSPF_HDR_AUTH_DATA, intf->cfg.password, OSPF_IF_PASSWORD_LEN);
    const uint32_t sent = ospfPktOutput(destination, buffer - OSPF_IP_HEADER_SIZE, source, intf->ipIntIndex,
                                        intf->cfg.logIntNumber, OSPF_IP_HEADER_SIZE + ospfLength);
    // The password stays in the send buffer no longer than the transmission.
    std::memset(buffer + OSPF_HDR_AUTH_DATA, 0, OSPF_AUTH_DATA_SIZE);
    return sent;
}

uint32_t ospfPktOutput(uint32_t destination, uint8_t *datagram, uint32_t source, uint32_t ipIndex, uint32_t logInt,
                       uint32_t ipLength)
{
    const bool group = ipIsMulticast(destination);
    ipHeaderBuild(datagram, ipLength, OSPF_IP_PROTOCOL, source, destination, OSPF_IP_TOS, group ? TTL_GROUP_f : 0);
    if (ospfDebugOn(OSPF_DEBUG_PACKET))
        ospfPktPrint(datagram, ipLength, OSPF_PKT_DIR_TX, ospf_g.debugHandle);
    switchPktT *packet = ipPktFromData(datagram, ipLength);
    if (packet == nullptr) {
        ++ospfPktCounters_g.sendFailures;
        return 0;
    }
    ipPktInfoT *info = ipPktInfo(packet);
    info->priority = OSPF_TX_PRIORITY;
    info->txIpIndex = ipIndex;
    info->txLogInt = logInt;
    if (ipPacketOutput(packet, destination) == 0) {
        ++ospfPktCounters_g.sendFailures;
        return 0;
    }
    ++ospfPktCounters_g.sent;
    return 1;
}

uint16_t ospfPktIfMtu(const ospfIfT *intf)
{
    uint32_t mtu = 0;
    if (intf->type == OSPF_IF_NET_VIRTUAL || intf->mibIfIndex == 0 || ifMtuGet(intf->mibIfIndex, &mtu) == FALSE)
        return 0;
    return static_cast<uint16_t>(mtu);
}
