// Packet debugging: every packet received (before its checks) and sent
// (before the VLAN layer) printed on the stack debug output: a summary
// header line, the raw bytes, and with full detail the body. Reads stay
// within the bytes there are, whatever the packet claims.
#include "stkint.h"
#include "stkpktint.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

constexpr const char *TYPE_NAMES_f[STK_PKT_SACK + 1] = {"UNKNOWN", "HELLO", "DD", "SR", "SU", "SACK"};

void headerLine_f(uint32_t out, const uint8_t *h)
{
    utlPrint(out, "  %u  %u  %u %u  %x  %U  %U  %x\r\n", h[3], stkPktGet32(h + 4), stkPktGet32(h + 8),
             stkPktGet32(h + 12), stkPktGet32(h + 16), 8, stkPktGet16(h), 4, stkPktGet16(h + 22), 4,
             stkPktGet16(h + 20), 4);
}

void hello_f(uint32_t out, const uint8_t *b, uint32_t length)
{
    if (length < STK_HELLO_FIXED)
        return;
    utlPrint(out, "HELLO Packet HelloInt:%u Opt:%u MPrio:%u DeadInt%u DM:%u BDM:%u\r\n", stkPktGet16(b + 24), b[26],
             b[27], stkPktGet32(b + 28), stkPktGet32(b + 32), stkPktGet32(b + 36));
    utlPrint(out, "Neighbours:");
    for (uint32_t at = STK_HELLO_FIXED; at + 4 <= length; at += 4)
        utlPrint(out, " %u", stkPktGet32(b + at));
    utlPrint(out, "\r\n");
}

void dd_f(uint32_t out, const uint8_t *b, uint32_t length)
{
    if (length < STK_DD_FIXED)
        return;
    const uint32_t flags = stkPktGet16(b + 26);
    const uint32_t headers = (length - STK_DD_FIXED) / STK_SDR_HEADER_SIZE;
    utlPrint(out, "DATABASEDESCRIPTION Packet  I:%c M:%c MS:%c  DDSeqNum:0x%x  DDLen:%U  NumSDRHdr:%u\r\n",
             (flags & STK_DD_I) != 0 ? 'Y' : 'N', (flags & STK_DD_M) != 0 ? 'Y' : 'N',
             (flags & STK_DD_MS) != 0 ? 'Y' : 'N', stkPktGet32(b + 28), 8, length, 4, headers);
    for (uint32_t i = 0; i < headers; ++i)
        headerLine_f(out, b + STK_DD_FIXED + i * STK_SDR_HEADER_SIZE);
}

void request_f(uint32_t out, const uint8_t *b, uint32_t length)
{
    utlPrint(out, "SDRREQUEST Packet\r\n");
    for (uint32_t at = STK_PKT_HEADER_SIZE; at + STK_SR_ENTRY <= length; at += STK_SR_ENTRY)
        utlPrint(out, "  Type:%u  Id:%u-%u  Advertising Device:%ur\n", stkPktGet32(b + at), stkPktGet32(b + at + 4),
                 stkPktGet32(b + at + 8), stkPktGet32(b + at + 12));
}

void update_f(uint32_t out, const uint8_t *b, uint32_t length)
{
    utlPrint(out, "SDRUPDATE Packet\r\n");
    for (uint32_t at = STK_SU_FIXED; at + STK_SDR_HEADER_SIZE <= length;) {
        headerLine_f(out, b + at);
        const uint32_t recordLength = stkPktGet16(b + at + 22);
        if (recordLength < STK_SDR_HEADER_SIZE)
            break;
        at += recordLength;
    }
}

void ack_f(uint32_t out, const uint8_t *b, uint32_t length)
{
    utlPrint(out, "SDRACK Packet\r\n");
    for (uint32_t at = STK_PKT_HEADER_SIZE; at + STK_SDR_HEADER_SIZE <= length; at += STK_SDR_HEADER_SIZE)
        headerLine_f(out, b + at);
}

}  // namespace

void stkPktPacketDebug(const uint8_t *bytes, uint32_t length, bool received)
{
    const uint32_t out = stkDebug_g.outputHandle;
    if (length < STK_PKT_HEADER_SIZE)
        return;
    const char *direction = received ? "RX< " : "TX> ";
    if ((stkTraceFlags_g & STK_DEBUG_DETAIL_RAW) != 0) {
        utlPrint(out, "%s", direction);
        for (uint32_t i = 0; i < length; ++i)
            utlPrint(out, (i % 24) == 23 ? "%x\r\n" : "%x ", bytes[i], 2);
        utlPrint(out, "\r\n");
    }
    if ((stkTraceFlags_g & (STK_DEBUG_DETAIL_SUMMARY | STK_DEBUG_DETAIL_FULL)) == 0)
        return;
    const uint32_t type = bytes[1] <= STK_PKT_SACK ? bytes[1] : 0;
    // Simple-password bytes are shown as zeros.
    const uint32_t authType = stkPktGet16(bytes + 14);
    const uint32_t authHigh = authType == STK_AUTH_SIMPLE ? 0 : stkPktGet32(bytes + 16);
    const uint32_t authLow = authType == STK_AUTH_SIMPLE ? 0 : stkPktGet32(bytes + 20);
    utlPrint(out, "%sVer:%u Type:%s Len:%u DId:%u SId:%u Chk:%x AuType:%u Auth:%x%x\r\n", direction, bytes[0],
             TYPE_NAMES_f[type], stkPktGet16(bytes + 2), stkPktGet32(bytes + 4), stkPktGet32(bytes + 8),
             stkPktGet16(bytes + 12), 4, authType, authHigh, 8, authLow, 8);
    if ((stkTraceFlags_g & STK_DEBUG_DETAIL_FULL) == 0)
        return;
    switch (bytes[1]) {
    case STK_PKT_HELLO:
        hello_f(out, bytes, length);
        break;
    case STK_PKT_DD:
        dd_f(out, bytes, length);
        break;
    case STK_PKT_SR:
        request_f(out, bytes, length);
        break;
    case STK_PKT_SU:
        update_f(out, bytes, length);
        break;
    case STK_PKT_SACK:
        ack_f(out, bytes, length);
        break;
    default:
        utlPrint(out, "Unknown packet type: %u.", bytes[1]);
        break;
    }
}
