// The packet dump of the packets debug option: a header line, the common
// header's fields, and as the detail bits ask the body by type with its LSA
// headers or whole LSAs. Every read stays inside the datagram and inside
// each LSA's own length; the authentication data is never printed.
#include <algorithm>

#include "ipgbytes.h"
#include "ospflsdb.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfpktint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t TYPE_NAME_WIDTH_f = 26;
// Numbers left-aligned in columns as wide as their largest value.
constexpr int32_t WIDTH_8_f = -3, WIDTH_16_f = -5, WIDTH_24_f = -8;
constexpr uint32_t LSA_TYPE_WIDTH_f = 10;
// The options bits the dump shows besides the LSA code's E, N/P and DC.
constexpr uint8_t OPT_EA_f = 0x10, OPT_MC_f = 0x04, OPT_T_f = 0x01;
constexpr uint32_t ROUTER_LINK_SIZE_f = 12, TOS_METRIC_SIZE_f = 4;

const char *LinkTypeName(uint32_t type)
{
    switch (type) {
    case 1: return "PTP";
    case 2: return "Transit";
    case 3: return "Stub";
    case 4: return "Virtual";
    default: return "???";
    }
}

char Flag(uint8_t value, uint8_t bit, char letter)
{
    return (value & bit) != 0 ? letter : '-';
}

void Options(uint32_t handle, uint8_t options)
{
    utlPrint(handle, "  Opts:%c%c%c%c%c%c", Flag(options, OSPF_OPT_DC, 'D'), Flag(options, OPT_EA_f, 'A'),
             Flag(options, OSPF_OPT_NP, 'N'), Flag(options, OPT_MC_f, 'M'), Flag(options, OSPF_OPT_E, 'E'),
             Flag(options, OPT_T_f, 'T'));
}

void HeaderTableTitle(uint32_t handle)
{
    utlPrint(handle, "%rType        LS ID            Router ID        Sequence    Age    Len  Csum\r\n", ' ', 2u);
}

void LsaHeaderRow(uint32_t handle, const uint8_t *lsa)
{
    utlPrint(handle, "  %w  %I  %I  %x  %U  %U  %x\r\n", ospfLsaTypeName(lsa[3]), LSA_TYPE_WIDTH_f, ipGet32(lsa + 4), 1u,
             ipGet32(lsa + 8), 1u, ipGet32(lsa + 12), 8, static_cast<uint32_t>(ipGet16(lsa)), 5,
             static_cast<uint32_t>(ipGet16(lsa + 18)), 5, static_cast<uint32_t>(ipGet16(lsa + 16)), 4);
}

// The header rows of `count` headers from `at`, as many as the bytes hold.
void HeaderTable(uint32_t handle, const uint8_t *at, const uint8_t *end, uint32_t count)
{
    HeaderTableTitle(handle);
    for (uint32_t i = 0; i < count && end - at >= static_cast<ptrdiff_t>(OSPF_LSA_HDR_LEN);
         ++i, at += OSPF_LSA_HDR_LEN)
        LsaHeaderRow(handle, at);
}

void RouterLinks(uint32_t handle, const uint8_t *body, const uint8_t *end)
{
    if (end - body < 4)
        return;
    const uint32_t links = ipGet16(body + 2);
    const uint8_t *link = body + 4;
    for (uint32_t n = 1; n <= links && end - link >= static_cast<ptrdiff_t>(ROUTER_LINK_SIZE_f); ++n) {
        const uint32_t others = link[9];
        utlPrint(handle, "\r\n      Link %U:  Type: %w   ID: %I   Data: %I", n, WIDTH_8_f, LinkTypeName(link[8]), 7u,
                 ipGet32(link), 0u, ipGet32(link + 4), 0u);
        utlPrint(handle, "\r\n        TOS 0 metric: %U    Number of other metrics: %u",
                 static_cast<uint32_t>(ipGet16(link + 10)), WIDTH_16_f, others);
        link += ROUTER_LINK_SIZE_f;
        for (uint32_t i = 0; i < others && end - link >= static_cast<ptrdiff_t>(TOS_METRIC_SIZE_f);
             ++i, link += TOS_METRIC_SIZE_f)
            utlPrint(handle, "\r\n          TOS: %U  Metric: %U", static_cast<uint32_t>(link[0]), WIDTH_8_f,
                     static_cast<uint32_t>(ipGet16(link + 2)), WIDTH_16_f);
    }
}

void AttachedRouter(uint32_t handle, const uint8_t *router)
{
    utlPrint(handle, "\r\n      Attached router: %I", ipGet32(router), 0u);
}

void SummaryMetric(uint32_t handle, const uint8_t *tos)
{
    utlPrint(handle, "\r\n      TOS: %U  Metric: %U", static_cast<uint32_t>(tos[0]), WIDTH_8_f, ipGet32(tos) & 0xFFFFFF,
             WIDTH_24_f);
}

void ExternalMetric(uint32_t handle, const uint8_t *tos)
{
    utlPrint(handle, "\r\n      TOS: %U  Metric: E%c-%U  Forward: %I Tag: %x", static_cast<uint32_t>(tos[0] & 0x7F),
             WIDTH_8_f, (tos[0] & 0x80) != 0 ? '2' : '1', ipGet32(tos) & 0xFFFFFF, WIDTH_24_f, ipGet32(tos + 4), 0u,
             ipGet32(tos + 8), 8);
}

// The network mask that network, summary and external bodies begin with,
// then each whole entry of `size` bytes after it.
void MaskAndEntries(uint32_t handle, const uint8_t *body, const uint8_t *end, uint32_t size,
                    void (*entry)(uint32_t, const uint8_t *))
{
    if (end - body < 4)
        return;
    utlPrint(handle, "    Network Mask: %I", ipGet32(body), 0u);
    for (const uint8_t *at = body + 4; end - at >= static_cast<ptrdiff_t>(size); at += size)
        entry(handle, at);
}

void LsaBody(uint32_t handle, uint32_t type, const uint8_t *body, const uint8_t *end)
{
    switch (type) {
    case OSPF_LSA_ROUTER: RouterLinks(handle, body, end); break;
    case OSPF_LSA_NETWORK: MaskAndEntries(handle, body, end, 4, AttachedRouter); break;
    case OSPF_LSA_SUMMARY:
    case OSPF_LSA_AS_SUMMARY: MaskAndEntries(handle, body, end, 4, SummaryMetric); break;
    case OSPF_LSA_AS_EXTERNAL:
    case OSPF_LSA_NSSA: MaskAndEntries(handle, body, end, 12, ExternalMetric); break;
    default: break;
    }
    utlPrint(handle, "\r\n");
}

// Whole LSAs of an update, each within its own length and the packet.
void LsaFull(uint32_t handle, const uint8_t *at, const uint8_t *end, uint32_t count)
{
    for (uint32_t i = 0; i < count && end - at >= static_cast<ptrdiff_t>(OSPF_LSA_HDR_LEN); ++i) {
        const uint32_t length = ipGet16(at + 18);
        if (length < OSPF_LSA_HDR_LEN || end - at < static_cast<ptrdiff_t>(length))
            break;
        HeaderTableTitle(handle);
        LsaHeaderRow(handle, at);
        LsaBody(handle, at[3], at + OSPF_LSA_HDR_LEN, at + length);
        at += length;
    }
}

void Hello(uint32_t handle, const uint8_t *body, const uint8_t *end)
{
    if (end - body < static_cast<ptrdiff_t>(OSPF_HELLO_FIXED_SIZE))
        return;
    Options(handle, body[6]);
    utlPrint(handle, "  RtrPri:%U HInv:%U  DR:%I  BUpDR:%I\r\n", static_cast<uint32_t>(body[7]), WIDTH_8_f,
             static_cast<uint32_t>(ipGet16(body + 4)), WIDTH_16_f, ipGet32(body + 12), 0u, ipGet32(body + 16), 0u);
    utlPrint(handle, "  Nbrs:");
    const char *separator = "";
    for (const uint8_t *id = body + OSPF_HELLO_FIXED_SIZE; end - id >= 4; id += 4) {
        utlPrint(handle, "%s %I", separator, ipGet32(id), 0u);
        separator = ",";
    }
    utlPrint(handle, "\r\n");
}

void Dd(uint32_t handle, const uint8_t *body, const uint8_t *end, uint32_t length, uint32_t detail)
{
    if (end - body < static_cast<ptrdiff_t>(OSPF_DD_FIXED_SIZE))
        return;
    const uint8_t flags = body[3];
    const uint32_t headers = static_cast<uint32_t>(end - body - OSPF_DD_FIXED_SIZE) / OSPF_LSA_HDR_LEN;
    Options(handle, body[2]);
    utlPrint(handle, "  I:%c M:%c MS:%c  DDSeqNum:0x%x  DDLen:%U  NumLSAHdr:%u\r\n",
             (flags & OSPF_DD_FLAG_I) != 0 ? '1' : '0', (flags & OSPF_DD_FLAG_M) != 0 ? '1' : '0',
             (flags & OSPF_DD_FLAG_MS) != 0 ? '1' : '0', ipGet32(body + 4), 8, length, WIDTH_16_f, headers);
    if ((detail & (OSPF_DEBUG_PKT_LSASUMMARY | OSPF_DEBUG_PKT_LSAFULL)) != 0)
        HeaderTable(handle, body + OSPF_DD_FIXED_SIZE, end, headers);
}

void Lsr(uint32_t handle, const uint8_t *body, const uint8_t *end)
{
    const uint32_t count = static_cast<uint32_t>(end - body) / OSPF_LSR_ENTRY_SIZE;
    utlPrint(handle, "  NumReqs:%u\r\n", count);
    utlPrint(handle, "  Type        LS ID            Advert. Router \r\n");
    for (uint32_t i = 0; i < count; ++i, body += OSPF_LSR_ENTRY_SIZE)
        utlPrint(handle, "  %w  %I  %I\r\n", ospfLsaTypeName(ipGet32(body)), LSA_TYPE_WIDTH_f, ipGet32(body + 4), 1u,
                 ipGet32(body + 8), 1u);
}

void Lsu(uint32_t handle, const uint8_t *body, const uint8_t *end, uint32_t detail)
{
    if (end - body < static_cast<ptrdiff_t>(OSPF_LSU_FIXED_SIZE))
        return;
    const uint32_t count = ipGet32(body);
    utlPrint(handle, "  NumLSAs:%u\r\n", count);
    if ((detail & OSPF_DEBUG_PKT_LSAFULL) != 0)
        LsaFull(handle, body + OSPF_LSU_FIXED_SIZE, end, count);
    else if ((detail & OSPF_DEBUG_PKT_LSASUMMARY) != 0) {
        HeaderTableTitle(handle);
        const uint8_t *at = body + OSPF_LSU_FIXED_SIZE;
        for (uint32_t i = 0; i < count && end - at >= static_cast<ptrdiff_t>(OSPF_LSA_HDR_LEN); ++i) {
            const uint32_t length = ipGet16(at + 18);
            LsaHeaderRow(handle, at);
            if (length < OSPF_LSA_HDR_LEN || end - at < static_cast<ptrdiff_t>(length))
                break;
            at += length;
        }
    }
}

}  // namespace

void ospfPktPrintDetail(const uint8_t *datagram, uint32_t length, uint32_t direction, uint32_t handle,
                        uint32_t detail)
{
    if ((detail & OSPF_DEBUG_PKT_DETAIL) == 0 || length < OSPF_IP_HEADER_SIZE)
        return;
    const uint32_t ipHeader = (datagram[0] & 0x0F) * 4u;
    if (ipHeader < OSPF_IP_HEADER_SIZE || length < ipHeader + OSPF_PKT_HEADER_SIZE)
        return;
    const uint8_t *ospf = datagram + ipHeader;
    const uint32_t source = ipGet32(datagram + 12);
    const uint32_t destination = ipGet32(datagram + 16);
    const bool rx = direction == OSPF_PKT_DIR_RX;
    const uint32_t ospfLength = ipGet16(ospf + OSPF_HDR_LENGTH);
    const uint32_t type = ospf[OSPF_HDR_TYPE];
    utlPrint(handle, "OSPF ");
    utlPrint(handle, "%s %w  Ver:%u  %I%s%I\r\n", rx ? "Rx" : "Tx", ospfPktTypeName(type), TYPE_NAME_WIDTH_f,
             static_cast<uint32_t>(ospf[OSPF_HDR_VERSION]), rx ? destination : source, 0u, rx ? "<-" : "->",
             rx ? source : destination, 0u);
    utlPrint(handle, "  RtrId:%I Area:%I  Len:%U  CSum:0x%x  Au:0x%x\r\n", ipGet32(ospf + OSPF_HDR_ROUTER_ID), 0u,
             ipGet32(ospf + OSPF_HDR_AREA_ID), 0u, ospfLength, WIDTH_16_f,
             static_cast<uint32_t>(ipGet16(ospf + OSPF_HDR_CHECKSUM)), 4,
             static_cast<uint32_t>(ipGet16(ospf + OSPF_HDR_AUTH_TYPE)), 4);
    if ((detail & (OSPF_DEBUG_PKT_BRIEF | OSPF_DEBUG_PKT_LSASUMMARY | OSPF_DEBUG_PKT_LSAFULL)) == 0)
        return;
    // The body as far as both the length field and the bytes at hand go.
    const uint32_t held = std::min(ospfLength, length - ipHeader);
    if (held < OSPF_PKT_HEADER_SIZE)
        return;
    const uint8_t *body = ospf + OSPF_PKT_HEADER_SIZE;
    const uint8_t *end = ospf + held;
    switch (type) {
    case OSPF_PKT_HELLO: Hello(handle, body, end); break;
    case OSPF_PKT_DD: Dd(handle, body, end, ospfLength, detail); break;
    case OSPF_PKT_LSR: Lsr(handle, body, end); break;
    case OSPF_PKT_LSU: Lsu(handle, body, end, detail); break;
    case OSPF_PKT_LSACK: {
        const uint32_t count = static_cast<uint32_t>(end - body) / OSPF_LSA_HDR_LEN;
        utlPrint(handle, "  NumLSAHdrs:%u\r\n", count);
        HeaderTable(handle, body, end, count);
        break;
    }
    default: utlPrint(handle, "Unknown OSPF packet type (%u)\r\n", type); break;
    }
}
