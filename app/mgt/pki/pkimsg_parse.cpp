// Reading a received PKIMessage: header and body, the protection and extra
// certificates behind them, and the header fields verification needs.
// Every length is checked against the bytes present.
#include <cstring>

#include "pkimsgint.h"
#include "utlasn1.h"

namespace {

constexpr uint32_t TAG_CONTEXT_CONSTRUCTED = 0xa0;

// The element at `at` within `end`: tag, whole size, content.
bool elementAt_f(const uint8_t *at, const uint8_t *end, uint32_t *tag, uint32_t *size, const uint8_t **content,
                 uint32_t *contentLength)
{
    uint32_t header = 0;
    uint32_t length = 0;
    if (at >= end || utlAsn1HeaderDecode(at, static_cast<uint32_t>(end - at), tag, &header, &length) != 1)
        return false;
    *size = header + length;
    *content = at + header;
    *contentLength = length;
    return true;
}

// An explicitly tagged OCTET STRING's contents.
bool octetsIn_f(const uint8_t *content, uint32_t length, const uint8_t **octets, uint32_t *octetsLength)
{
    uint32_t tag = 0;
    uint32_t size = 0;
    return elementAt_f(content, content + length, &tag, &size, octets, octetsLength) &&
           tag == UTL_ASN1_OCTET_STRING && size == length;
}

// The header fields after pvno, sender and recipient.
const char *headerFieldsRead_f(const uint8_t *at, const uint8_t *end, pkimsgParsedT *parsed)
{
    while (at < end) {
        uint32_t tag = 0;
        uint32_t size = 0;
        const uint8_t *content = nullptr;
        uint32_t length = 0;
        if (!elementAt_f(at, end, &tag, &size, &content, &length))
            return "  Decode and Verify: Failed decoding Header";
        switch (tag & ~UTL_ASN1_CONSTRUCTED) {
        case 0x81: {
            uint32_t inner = 0;
            uint32_t innerSize = 0;
            const uint8_t *innerContent = nullptr;
            uint32_t innerLength = 0;
            if (!elementAt_f(content, content + length, &inner, &innerSize, &innerContent, &innerLength) ||
                inner != UTL_ASN1_SEQUENCE || innerSize != length)
                return "  Decode and Verify: Failed extracting ProtectionAlg";
            parsed->protectionAlg = content;
            parsed->protectionAlgLength = length;
            break;
        }
        case 0x83: {
            const uint8_t *octets = nullptr;
            uint32_t count = 0;
            if (!octetsIn_f(content, length, &octets, &count))
                return "  Decode and Verify: Failed extracting RecipKID";
            break;
        }
        case 0x84:
            // A transactionID that does not decode is refused without a text of its own.
            if (!octetsIn_f(content, length, &parsed->transactionId, &parsed->transactionIdLength))
                return "";
            break;
        case 0x85:
            if (!octetsIn_f(content, length, &parsed->senderNonce, &parsed->senderNonceLength))
                return "  Decode and Verify: Failed extracting SenderNonce";
            break;
        case 0x86:
            if (!octetsIn_f(content, length, &parsed->recipNonce, &parsed->recipNonceLength))
                return "  Decode and Verify: Failed extracting RecipNonce";
            break;
        default:
            break;
        }
        at += size;
    }
    return nullptr;
}

}  // namespace

const char *pkimsgParse(const uint8_t *message, uint32_t length, pkimsgParsedT *parsed)
{
    *parsed = {};
    uint32_t tag = 0;
    uint32_t size = 0;
    const uint8_t *content = nullptr;
    uint32_t contentLength = 0;
    if (!elementAt_f(message, message + length, &tag, &size, &content, &contentLength) ||
        tag != UTL_ASN1_SEQUENCE ||
        utlAsn1Scan(content, contentLength, "rr", &parsed->header, &parsed->headerLength, &parsed->body,
                    &parsed->bodyLength) == nullptr ||
        parsed->header[0] != UTL_ASN1_SEQUENCE)
        return "  Decode and Verify: Failed extracting Hdr and Bdy";
    if (parsed->headerLength > PKIMSG_HEADER_MAX)
        return "  Decode and Verify: Header to long";

    // Protection and extra certificates follow inside the message, each optional.
    const uint8_t *end = content + contentLength;
    const uint8_t *at = parsed->body + parsed->bodyLength;
    const uint8_t *inner = nullptr;
    uint32_t innerLength = 0;
    if (at < end) {
        if (!elementAt_f(at, end, &tag, &size, &inner, &innerLength))
            return "  Decode and Verify: Failed finding Message Protection";
        if (tag == TAG_CONTEXT_CONSTRUCTED) {
            parsed->protection = at;
            parsed->protectionLength = size;
            at += size;
        }
    }
    if (at < end && elementAt_f(at, end, &tag, &size, &inner, &innerLength) &&
        tag == (TAG_CONTEXT_CONSTRUCTED | 1)) {
        parsed->extraCerts = at;
        parsed->extraCertsLength = size;
    }

    const uint8_t *sender = nullptr;
    const uint8_t *recipient = nullptr;
    uint32_t senderLength = 0;
    uint32_t recipientLength = 0;
    const uint8_t *fields = utlAsn1Scan(parsed->header, parsed->headerLength, "{irr", &parsed->pvno,
                                        &parsed->pvnoLength, &sender, &senderLength, &recipient, &recipientLength);
    if (fields == nullptr)
        return "  Decode and Verify: Failed extracting Version or SenderGN or RecipGN";
    return headerFieldsRead_f(fields, parsed->header + parsed->headerLength, parsed);
}

uint32_t pkimsgProtectedPartOf(const pkimsgParsedT &parsed, uint8_t *buffer, uint32_t size)
{
    const uint32_t content = parsed.headerLength + parsed.bodyLength;
    const uint32_t lengthSize = utlAsn1LengthSize(content);
    if (size < 1 + lengthSize || content > size - 1 - lengthSize)
        return 0;
    buffer[0] = UTL_ASN1_SEQUENCE;
    utlAsn1LengthEncode(buffer + 1, size - 1, content);
    std::memcpy(buffer + 1 + lengthSize, parsed.header, parsed.headerLength);
    std::memcpy(buffer + 1 + lengthSize + parsed.headerLength, parsed.body, parsed.bodyLength);
    return 1 + lengthSize + content;
}

const uint8_t *pkimsgProtectionBits(const pkimsgParsedT &parsed, uint32_t *length, uint32_t *failure)
{
    const uint8_t *bits = nullptr;
    uint32_t bitsLength = 0;
    uint32_t tag = 0;
    if (parsed.protection == nullptr ||
        utlAsn1Scan(parsed.protection, parsed.protectionLength, "<B>", &tag, &bits, &bitsLength) == nullptr ||
        bitsLength == 0 || bits + bitsLength != parsed.protection + parsed.protectionLength) {
        *failure = 1;
        return nullptr;
    }
    if (tag != TAG_CONTEXT_CONSTRUCTED || bits[0] != 0) {
        *failure = 2;
        return nullptr;
    }
    *length = bitsLength - 1;
    return bits + 1;
}
