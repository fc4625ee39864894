// The CMP state machine's packet dumps: every byte of a message sent or
// received, with a password-protected request's reference number masked.
#include "pkimcmpint.h"
#include "pkimtcpint.h"
#include "pkix509.h"
#include "utlasn1.h"

namespace {

// Bytes of a message read to find its header's senderKID, and its tag.
constexpr uint32_t HEADER_PEEK_f = 1024;
constexpr uint32_t SENDER_KID_TAG_f = 0xA2;
constexpr uint32_t BYTES_PER_LINE_f = 20;

// Where the header's senderKID content lies in a PKIMessage ([2] around an
// OCTET STRING); none when the header cannot be read from the first bytes.
void senderKidFind_f(const switchPktT *chain, uint32_t *from, uint32_t *to)
{
    uint8_t head[HEADER_PEEK_f];
    const uint32_t total = pkimtcpChainLength(chain);
    const uint32_t have = total < sizeof head ? total : static_cast<uint32_t>(sizeof head);
    if (pkiX509ChainCopy(head, chain, 0, have) == 0)
        return;
    // The message may run past the bytes read; its header may not.
    if (have < 2 || head[0] != UTL_ASN1_SEQUENCE)
        return;
    const uint32_t outer = head[1] < 0x80 ? 2 : 2 + (head[1] & 0x7F);
    if (outer >= have)
        return;
    const uint8_t *header = head + outer;
    uint32_t tag = 0;
    uint32_t size = 0;
    uint32_t length = 0;
    if (utlAsn1HeaderDecode(header, have - outer, &tag, &size, &length) == 0 || tag != UTL_ASN1_SEQUENCE)
        return;
    const uint8_t *at = header + size;
    const uint8_t *end = at + length;
    while (at < end) {
        if (utlAsn1HeaderDecode(at, static_cast<uint32_t>(end - at), &tag, &size, &length) == 0)
            return;
        uint32_t innerTag = 0;
        uint32_t innerSize = 0;
        uint32_t innerLength = 0;
        if (tag == SENDER_KID_TAG_f &&
            utlAsn1HeaderDecode(at + size, length, &innerTag, &innerSize, &innerLength) != 0) {
            *from = static_cast<uint32_t>(at + size + innerSize - head);
            *to = *from + innerLength;
            return;
        }
        at += size + length;
    }
}

}  // namespace

void mcmpPacketDump(const char *title, const switchPktT *chain, bool maskSenderKid)
{
    if (!pkiDebugOn(PKI_DEBUG_MPPKT))
        return;
    uint32_t maskFrom = 0;
    uint32_t maskTo = 0;
    if (maskSenderKid)
        senderKidFind_f(chain, &maskFrom, &maskTo);
    pkiTracePrint(PKI_DEBUG_MPPKT, "%s", title);
    uint32_t count = 0;
    for (const switchPktT *piece = chain; piece != nullptr; piece = piece->nextBuffer) {
        for (uint32_t at = 0; at < piece->length; ++at) {
            if (count >= maskFrom && count < maskTo)
                pkiTracePrint(PKI_DEBUG_MPPKT, "**");
            else
                pkiTracePrint(PKI_DEBUG_MPPKT, "%x", piece->data[at], 2);
            if (++count % BYTES_PER_LINE_f == 0)
                pkiTracePrint(PKI_DEBUG_MPPKT, "\r\n");
        }
    }
    pkiTracePrint(PKI_DEBUG_MPPKT, "\r\nLength = %u bytes\r\n", count);
}
