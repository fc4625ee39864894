// The debug dump of a sent or received advertisement datagram. The
// authentication data (a plaintext password) and the HMAC digest print as
// zeros: debug output goes to a terminal and must not give a secret away.
#include <algorithm>

#include "vrrpint.h"

namespace {

constexpr int32_t BYTE_DIGITS_f = 2;
constexpr uint32_t GROUP_f = 4;  // a space before every group of four bytes

bool secretType_f(uint32_t authType) { return authType == VRRP_AUTH_PLAINTEXT || authType == VRRP_AUTH_HMAC; }

// The bytes [*first, *last) of the datagram that are secret: the 8 bytes of
// authentication data and, for a message of type 2, the digest after them.
// When the message's type or the router's is 1 or 2, the count byte is not
// trusted: everything from the lower of the offset it gives and the offset
// the message's length gives the secret (the last 8 bytes, 24 with a
// digest) to the datagram's end is secret. An empty range while the type
// byte lies beyond the datagram.
void secretRange_f(const uint8_t *datagram, uint32_t length, uint32_t routerAuthType, uint32_t *first,
                   uint32_t *last)
{
    *first = 0;
    *last = 0;
    const uint8_t *message = datagram + VRRP_IP_HEADER_SIZE;
    if (length <= VRRP_IP_HEADER_SIZE + VRRP_MSG_AUTH_TYPE)
        return;
    const uint32_t count = message[VRRP_MSG_COUNT];
    const uint32_t authType = message[VRRP_MSG_AUTH_TYPE];
    *first = VRRP_IP_HEADER_SIZE + vrrpAuthDataOffset(count);
    *last = VRRP_IP_HEADER_SIZE + vrrpMessageLength(count, authType);
    if (!secretType_f(authType) && !secretType_f(routerAuthType))
        return;
    const bool digest = authType == VRRP_AUTH_HMAC || routerAuthType == VRRP_AUTH_HMAC;
    const uint32_t tail = VRRP_AUTH_DATA_SIZE + (digest ? VRRP_DIGEST_SIZE : 0);
    const uint32_t lowest = VRRP_IP_HEADER_SIZE + vrrpAuthDataOffset(0);
    const uint32_t byLength = length >= lowest + tail ? length - tail : lowest;
    *first = std::min(*first, byLength);
    *last = length;
}

}  // namespace

void vrrpPacketDump(const uint8_t *data, uint32_t length, utlPrintHandleT handle, uint32_t transmit,
                    uint32_t routerAuthType)
{
    utlPrint(handle, transmit != 0 ? "\r\nvrrp Tx:" : "\r\nvrrp Rx:");
    uint32_t first = 0;
    uint32_t last = 0;
    secretRange_f(data, length, routerAuthType, &first, &last);
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t value = i >= first && i < last ? 0 : data[i];
        utlPrint(handle, i % GROUP_f == 0 ? " %x" : "%x", value, BYTE_DIGITS_f);
    }
    utlPrint(handle, "\r\n");
}
