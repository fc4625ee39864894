// The fixed parts of the Hello and Database Description bodies, written
// after the header of a send buffer and read from a received packet, and
// the packet type names.
#include <algorithm>

#include "ipgbytes.h"
#include "ospflsdb.h"
#include "ospfpkt.h"

namespace {

constexpr uint32_t HELLO_FIXED_END_f = OSPF_PKT_HEADER_SIZE + OSPF_HELLO_FIXED_SIZE;
constexpr uint32_t DD_FIXED_END_f = OSPF_PKT_HEADER_SIZE + OSPF_DD_FIXED_SIZE;
static_assert(HELLO_FIXED_END_f + OSPF_HELLO_NBR_MAX * 4 == OSPF_PKT_SMALL_MAX);

}  // namespace

uint32_t ospfPktHelloBuild(uint8_t *buffer, const ospfPktHelloT *hello, std::span<const uint32_t> neighbours)
{
    uint8_t *body = buffer + OSPF_PKT_HEADER_SIZE;
    ipPut32(body, hello->mask);
    ipPut16(body + 4, hello->helloInterval);
    body[6] = hello->options;
    body[7] = hello->priority;
    ipPut32(body + 8, hello->deadInterval);
    ipPut32(body + 12, hello->dr);
    ipPut32(body + 16, hello->bdr);
    const size_t count = std::min<size_t>(neighbours.size(), OSPF_HELLO_NBR_MAX);
    for (size_t i = 0; i < count; ++i)
        ipPut32(body + OSPF_HELLO_FIXED_SIZE + 4 * i, neighbours[i]);
    return HELLO_FIXED_END_f + static_cast<uint32_t>(count) * 4;
}

uint32_t ospfPktHelloParse(const ospfPktRxT *rx, ospfPktHelloT *hello)
{
    *hello = ospfPktHelloT{};
    if (rx->ospfLength < HELLO_FIXED_END_f)
        return 0;
    const uint8_t *body = ospfPktRxBody(rx);
    hello->mask = ipGet32(body);
    hello->helloInterval = ipGet16(body + 4);
    hello->options = body[6];
    hello->priority = body[7];
    hello->deadInterval = ipGet32(body + 8);
    hello->dr = ipGet32(body + 12);
    hello->bdr = ipGet32(body + 16);
    return (rx->ospfLength - HELLO_FIXED_END_f) / 4;
}

uint32_t ospfPktHelloNbrGet(const ospfPktRxT *rx, uint32_t n)
{
    const uint32_t at = HELLO_FIXED_END_f + 4 * n;
    if (rx->ospfLength < HELLO_FIXED_END_f || n >= (rx->ospfLength - HELLO_FIXED_END_f) / 4)
        return 0;
    return ipGet32(rx->ospf + at);
}

uint32_t ospfPktDdBuild(uint8_t *buffer, const ospfPktDdT *dd)
{
    uint8_t *body = buffer + OSPF_PKT_HEADER_SIZE;
    ipPut16(body, dd->mtu);
    body[2] = dd->options;
    body[3] = dd->flags;
    ipPut32(body + 4, dd->sequence);
    return DD_FIXED_END_f;
}

uint32_t ospfPktDdParse(const ospfPktRxT *rx, ospfPktDdT *dd)
{
    *dd = ospfPktDdT{};
    if (rx->ospfLength < DD_FIXED_END_f)
        return 0;
    const uint8_t *body = ospfPktRxBody(rx);
    dd->mtu = ipGet16(body);
    dd->options = body[2];
    dd->flags = body[3];
    dd->sequence = ipGet32(body + 4);
    return (rx->ospfLength - DD_FIXED_END_f) / OSPF_LSA_HDR_LEN;
}

const char *ospfPktTypeName(uint32_t type)
{
    switch (type) {
    case OSPF_PKT_HELLO: return "Hello";
    case OSPF_PKT_DD: return "Database Description";
    case OSPF_PKT_LSR: return "Link State Request";
    case OSPF_PKT_LSU: return "Link State Update";
    case OSPF_PKT_LSACK: return "Link State Acknowledgement";
    default: return "???";
    }
}
