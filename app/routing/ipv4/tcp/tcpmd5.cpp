// The RFC 2385 MD5 signature option: the key of a TCB, the digest over the
// pseudo-header, the fixed TCP header, the data and the key, adding the
// option to a segment we send and checking it on one we receive; and the
// last step of every IPv4 segment we send, its checksum.
#include <cstring>

#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "tcpint.h"
#include "utlmd5.h"

namespace {

constexpr const char *STEM_f = "tcpmain";

}  // namespace

int32_t TCP_SetMd5Key(tcpTcbT *tcb, const uint8_t *key, uint32_t length)
{
    if (!tcpTcbValid(tcb) || length > TCP_MD5_KEY_MAX || (key == nullptr && length != 0))
        return -1;
    if ((tcb->openFlags & TCP_FLAG_MD5) == 0)
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "Setting password when MD5 not enabled\r\n");
    std::memset(tcb->md5Key, 0, sizeof tcb->md5Key);
    if (length != 0)
        std::memcpy(tcb->md5Key, key, length);
    tcb->md5KeyLen = length;
    return 1;
}

void tcpMd5Digest(const tcpTcbT *tcb, const uint8_t *tcp, const uint8_t *ip, const uint8_t *data,
                  uint32_t dataLength, uint8_t *digest)
{
    if ((tcb->openFlags & TCP_FLAG_MD5) == 0) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, " ERROR: MD5 Authentication not enabled\r\n");
        return;
    }
    uint8_t pseudo[12];
    std::memcpy(pseudo, ip + 12, 8);
    pseudo[8] = 0;
    pseudo[9] = ip[9];
    ipPut16(pseudo + 10, tcpIpTotalLength(ip) - tcpIpHeaderLength(ip));
    uint8_t header[20];
    std::memcpy(header, tcp, 20);
    header[16] = 0;
    header[17] = 0;
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, pseudo, sizeof pseudo);
    utlMd5Update(&context, header, sizeof header);
    utlMd5Update(&context, data, dataLength);
    utlMd5Update(&context, tcb->md5Key, tcb->md5KeyLen);
    uint8_t result[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(result, &context);
    std::memcpy(digest, result, UTL_MD5_DIGEST_SIZE);
}

int32_t tcpMd5OptionAdd(const tcpTcbT *tcb, switchPktT *packet, uint32_t mode)
{
    if (mode != 1)
        return -1;
    uint8_t *ip = packet->data;
    const uint32_t ipHeader = tcpIpHeaderLength(ip);
    uint8_t *tcp = ip + ipHeader;
    const uint32_t tcpHeader = tcpHeaderLength(tcp);
    const uint32_t total = tcpIpTotalLength(ip);
    if (ipPktRoomFor(packet, total + TCP_MD5_OPTION_SIZE) == 0 || tcpHeader + TCP_MD5_OPTION_SIZE > 60)
        return -1;
    uint8_t *option = tcp + tcpHeader;
    const uint32_t dataLength = total - ipHeader - tcpHeader;
    std::memmove(option + TCP_MD5_OPTION_SIZE, option, dataLength);
    ipPut16(ip + 2, total + TCP_MD5_OPTION_SIZE);
    tcp[12] = static_cast<uint8_t>((tcpHeader + TCP_MD5_OPTION_SIZE) / 4 << 4);
    option[0] = 19;
    option[1] = 18;
    tcpMd5Digest(tcb, tcp, ip, option + TCP_MD5_OPTION_SIZE, dataLength, option + 2);
    option[18] = 1;
    option[19] = 0;
    ipPut16(ip + 10, 0);
    ipPut16(ip + 10, ipChecksum(ip, ipHeader));
    packet->length = static_cast<uint16_t>(packet->length + TCP_MD5_OPTION_SIZE);
    packet->totalLength += TCP_MD5_OPTION_SIZE;
    return 1;
}

uint32_t tcpMd5OptionCheck(const tcpTcbT *tcb, const uint8_t *tcp, const uint8_t *ip, const uint8_t *option,
                           uint32_t mode)
{
    if (ip == nullptr)
        return 0;
    if ((tcb->openFlags & TCP_FLAG_MD5) == 0) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "MD5 authentication not enabled on tcb %u, dropping packet\r\n\r\n",
                  tcb->tcbId);
        return 0;
    }
    if (mode != 1) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "Authentication type not recognised\r\n");
        return 0;
    }
    if (option[1] != 18)
        return 0;
    const uint8_t *data = tcp + tcpHeaderLength(tcp);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    tcpMd5Digest(tcb, tcp, ip, data, tcpDataLength(ip, tcp), digest);
    return std::memcmp(digest, option + 2, UTL_MD5_DIGEST_SIZE) == 0 ? 1 : 0;
}

void tcpSegmentFinish(const tcpTcbT *tcb, switchPktT *packet)
{
    if (tcb != nullptr && (tcb->openFlags & TCP_FLAG_MD5) != 0 && tcb->localAddrType == TCP_ADDR_IPV4)
        tcpMd5OptionAdd(tcb, packet, 1);
    uint8_t *ip = packet->data;
    uint8_t *tcp = ip + tcpIpHeaderLength(ip);
    ipPut16(tcp + 16, 0);
    ipPut16(tcp + 16, tcpChecksum(ip));
}
