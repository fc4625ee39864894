// The debug dump of a sent or received advertisement datagram. The
// authentication data (a plaintext password) and the HMAC digest print as
// zeros: debug output goes to a terminal and must not give a secret away.
#include "vrrpint.h"

namespace {

constexpr int32_t BYTE_DIGITS_f = 2;
constexpr uint32_t GROUP_f = 4;  // a space before every group of four bytes

// The bytes [*first, *last) of the datagram that are secret: the 8 bytes of
// authentication data and, for a message of type 2, the digest after them;
// an empty range while the count byte lies beyond the datagram.
void secretRange_f(const uint8_t *datagram, uint32_t length, uint32_t *first, uint32_t *last)
{
    *first = 0;
    *last = 0;
    const uint8_t *message = datagram + VRRP_IP_HEADER_SIZE;
    if (length <= VRRP_IP_HEADER_SIZE + VRRP_MSG_AUTH_TYPE)
        return;
    const uint32_t count = message[VRRP_MSG_COUNT];
    *first = VRRP_IP_HEADER_SIZE + vrrpAuthDataOffset(count);
    *last = VRRP_IP_HEADER_SIZE + vrrpMessageLength(count, message[VRRP_MSG_AUTH_TYPE]);
}

}  // namespace

void vrrpPacketDump(const uint8_t *data, uint32_t length, utlPrintHandleT handle, uint32_t transmit)
{
    utlPrint(handle, transmit != 0 ? "\r\nvrrp Tx:" : "\r\nvrrp Rx:");
    uint32_t first = 0;
    uint32_t last = 0;
    secretRange_f(data, length, &first, &last);
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t value = i >= first && i < last ? 0 : data[i];
        utlPrint(handle, i % GROUP_f == 0 ? " %x" : "%x", value, BYTE_DIGITS_f);
    }
    utlPrint(handle, "\r\n");
}
