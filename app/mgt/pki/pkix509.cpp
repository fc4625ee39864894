// The X.509 unit's shared pieces: parse handles, the certificate work
// area, diagnostics, reading buffer chains, and the small node decoders
// the certificate and CRL getters share.
#include "pkix509.h"

#include <array>

#include "pkix509int.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

// Diagnostics of the parsers go to the PKI debug device's default.
constexpr utlPrintHandleT DIAGNOSTIC_HANDLE = static_cast<utlPrintHandleT>(16);

std::array<pkiX509T, PKI_X509_HANDLES> handles_f;
pkiX509T *freeHandles_f;
bool initialised_f;

std::array<uint8_t, PKI_X509_CERT_WORK_MAX> workArea_f;
bool workAreaHeld_f;

// The longest header the chain reader copies out: tag and five length octets.
constexpr uint32_t HEADER_MAX = 6;

}  // namespace

void pkiX509Init()
{
    freeHandles_f = nullptr;
    for (pkiX509T &handle : handles_f) {
        handle = pkiX509T{};
        handle.nextFree = freeHandles_f;
        freeHandles_f = &handle;
    }
    workAreaHeld_f = false;
    initialised_f = true;
}

void pkiX509Diagnose(const char *text)
{
    utlPrint(DIAGNOSTIC_HANDLE, "PKI_X509:%s", text);
}

pkiX509T *pkiX509HandleTake()
{
    if (!initialised_f)
        pkiX509Init();
    pkiX509T *handle = freeHandles_f;
    if (handle == nullptr)
        return nullptr;
    freeHandles_f = handle->nextFree;
    *handle = pkiX509T{};
    return handle;
}

void pkiX509HandleGive(pkiX509T *handle)
{
    utlAsn1TreeNodesFree(handle->root, 0);
    if (handle->inWorkArea != 0)
        pkiX509WorkAreaGive();
    *handle = pkiX509T{};
    handle->nextFree = freeHandles_f;
    freeHandles_f = handle;
}

uint8_t *pkiX509WorkAreaTake()
{
    if (workAreaHeld_f)
        return nullptr;
    workAreaHeld_f = true;
    return workArea_f.data();
}

void pkiX509WorkAreaGive()
{
    workAreaHeld_f = false;
}

uint32_t pkiX509ChainLength(const switchPktT *chain)
{
    if (chain == nullptr)
        return 0;
    if (chain->totalLength != 0)
        return chain->totalLength;
    uint64_t sum = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        sum += buffer->length;
    return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

uint32_t pkiX509ChainCopy(uint8_t *destination, const switchPktT *chain, uint32_t offset,
                          uint32_t count)
{
    const switchPktT *buffer = chain;
    while (buffer != nullptr && offset >= buffer->length) {
        offset -= buffer->length;
        buffer = buffer->nextBuffer;
    }
    uint32_t copied = 0;
    while (copied < count) {
        if (buffer == nullptr)
            return 0;
        uint32_t take = buffer->length - offset;
        if (take > count - copied)
            take = count - copied;
        utlMemCpy(destination + copied, buffer->data + offset, take);
        copied += take;
        offset = 0;
        buffer = buffer->nextBuffer;
    }
    return 1;
}

uint32_t pkiX509HeaderRead(const uint8_t *element, uint32_t available, uint32_t *tag,
                           uint32_t *headerSize, uint32_t *length)
{
    if (available < 2 || (element[0] & UTL_ASN1_TAG_NUMBER_MASK) == UTL_ASN1_TAG_NUMBER_MASK)
        return 0;
    const uint8_t first = element[1];
    if (first == 0x80)
        return 0;  // the indefinite form
    const uint32_t octets = first < 0x80 ? 1 : 1 + (first & 0x7F);
    if (octets > 5 || 1 + octets > available)
        return 0;
    uint32_t value = first < 0x80 ? first : utlAsn1LengthDecode(element + 1, available - 1);
    if (first > 0x80 && value == 0)
        return 0;
    *tag = element[0];
    *headerSize = 1 + octets;
    *length = value;
    return 1;
}

uint32_t pkiX509ChainHeaderRead(const switchPktT *chain, uint32_t offset, uint32_t end,
                                uint32_t *tag, uint32_t *headerSize, uint32_t *length)
{
    if (offset >= end)
        return 0;
    uint8_t header[HEADER_MAX];
    uint32_t count = end - offset < HEADER_MAX ? end - offset : HEADER_MAX;
    if (pkiX509ChainCopy(header, chain, offset, count) == 0 ||
        pkiX509HeaderRead(header, count, tag, headerSize, length) == 0)
        return 0;
    // The content must end within the bytes that may be read.
    return uint64_t{offset} + *headerSize + *length <= end ? 1 : 0;
}

const utlAsn1NodeT *pkiX509Sibling(const utlAsn1NodeT *node, uint32_t count)
{
    for (uint32_t i = 0; i < count && node != nullptr; ++i)
        node = node->next;
    return node;
}

uint32_t pkiX509NodeElement(const utlAsn1NodeT *node, uint8_t *buffer, uint32_t size)
{
    if (node == nullptr || node->child != nullptr)
        return 0;
    return utlAsn1TlvEncode(buffer, size, node->data, node->length, node->tag);
}

uint32_t pkiX509MagnitudeGet(const utlAsn1NodeT *node, uint32_t limit, const uint8_t **bytes,
                             uint32_t *length)
{
    if (node == nullptr || node->tag != UTL_ASN1_INTEGER || node->length == 0)
        return 0;
    const uint8_t *content = node->data;
    uint32_t count = node->length;
    if (count > 1 && content[0] == 0) {
        ++content;
        --count;
    }
    if (count > limit)
        return 0;
    *bytes = content;
    *length = count;
    return 1;
}

uint32_t pkiX509MagnitudeCopy(const utlAsn1NodeT *node, uint32_t limit, uint8_t *out,
                              uint32_t *length)
{
    const uint8_t *bytes = nullptr;
    uint32_t count = 0;
    if (pkiX509MagnitudeGet(node, limit, &bytes, &count) == 0)
        return 0;
    utlMemCpy(out, bytes, count);
    *length = count;
    return 1;
}

uint32_t pkiX509BitsGet(const utlAsn1NodeT *node, uint32_t limit, uint8_t *out, uint32_t *length)
{
    // The decoder drops a zero unused-bits octet: the content may be one
    // byte longer than what it delivers.
    if (node == nullptr || node->tag != UTL_ASN1_BIT_STRING || node->length == 0 ||
        node->length > limit + (node->data[0] == 0 ? 1 : 0))
        return 0;
    std::array<uint8_t, PKI_X509_SIGNATURE_MAX + 8> element;
    uint32_t size = pkiX509NodeElement(node, element.data(), element.size());
    std::array<uint8_t, UTL_ASN1_COPY_MAX> bits;
    uint32_t count = 0;
    if (size == 0 || utlAsn1BitStringDecode(element.data(), size, bits.data(), &count) == 0 ||
        count > limit)
        return 0;
    utlMemCpy(out, bits.data(), count);
    *length = count;
    return 1;
}

uint32_t pkiX509TimeDecode(const utlAsn1NodeT *node, utlDateTimeT *time)
{
    std::array<uint8_t, 40> element;
    uint32_t size = pkiX509NodeElement(node, element.data(), element.size());
    if (size == 0)
        return 0;
    if (node->tag == UTL_ASN1_UTC_TIME)
        return utlAsn1UtcTimeDecode(element.data(), size, time);
    if (node->tag == UTL_ASN1_GEN_TIME)
        return utlAsn1GenTimeDecode(element.data(), size, time);
    return 0;
}

uint32_t pkiX509OidIndex(const utlAsn1NodeT *node, uint32_t *index)
{
    *index = 0;
    if (node == nullptr || node->tag != UTL_ASN1_OID)
        return 0;
    return utlAsn1OidFind(node->data, node->length, index);
}
