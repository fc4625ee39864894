// Element trees written as DER and parsed from DER.
#include "utlasn1.h"
#include "utlasn1int.h"
#include "utlstr.h"

namespace {

bool highTagNumber(uint32_t tag)
{
    return (tag & UTL_ASN1_TAG_NUMBER_MASK) == UTL_ASN1_TAG_NUMBER_MASK;
}

// One element (with its children) at `buffer`; its size, or 0 on failure.
uint32_t nodeWrite(const utlAsn1NodeT *node, uint8_t *buffer, uint32_t size, uint32_t depth)
{
    if (node->tag == UTL_ASN1_TAG_RAW) {
        if (node->length > size) {
            return 0;
        }
        utlMemMove(buffer, node->data, node->length);
        return node->length;
    }
    if (node->closed == 0 || utlAsn1ElementSize(node->length) > size) {
        return 0;
    }
    buffer[0] = static_cast<uint8_t>(node->tag);
    uint32_t header = 1 + utlAsn1LengthEncode(buffer + 1, size - 1, node->length);
    uint8_t *content = buffer + header;
    if ((node->tag & UTL_ASN1_CONSTRUCTED) != 0) {
        // An empty constructed element (an empty attribute set) has no children;
        // any other must hold children of exactly its length.
        if (node->child == nullptr) {
            return node->length == 0 ? header : 0;
        }
        uint32_t written = utlAsn1TreeWrite(node->child, content, node->length, depth + 1);
        return written == node->length ? header + written : 0;
    }
    if (node->data != nullptr) {
        utlMemMove(content, node->data, node->length);
    } else {
        utlMemZero(content, node->length);  // room the caller fills later
    }
    return header + node->length;
}

}  // namespace

uint32_t utlAsn1TreeWrite(const utlAsn1NodeT *chain, uint8_t *buffer, uint32_t size, uint32_t depth)
{
    if (depth > UTL_ASN1_DEPTH_MAX || chain == nullptr) {
        return 0;
    }
    uint32_t total = 0;
    for (const utlAsn1NodeT *node = chain; node != nullptr; node = node->next) {
        uint32_t written = nodeWrite(node, buffer + total, size - total, depth);
        if (written == 0) {
            return 0;
        }
        total += written;
    }
    return total;
}

utlAsn1NodeT *utlAsn1TreeParse(const uint8_t *bytes, uint32_t length, uint32_t depth)
{
    if (depth > UTL_ASN1_DEPTH_MAX || length == 0) {
        return nullptr;
    }
    utlAsn1NodeT *first = nullptr;
    utlAsn1NodeT *previous = nullptr;
    uint32_t at = 0;
    while (at < length) {
        const uint8_t *element = bytes + at;
        uint32_t tag = 0;
        uint32_t header = 0;
        uint32_t contentLength = 0;
        bool constructed = (element[0] & UTL_ASN1_CONSTRUCTED) != 0;
        // A zero byte would be an end-of-contents marker, which only the
        // indefinite length form (refused) has.
        if (element[0] == 0 || highTagNumber(element[0]) ||
            utlAsn1HeaderDecode(element, length - at, &tag, &header, &contentLength) == 0 ||
            (contentLength == 0 && !constructed && (tag & UTL_ASN1_TAG_NUMBER_MASK) != UTL_ASN1_NULL)) {
            utlAsn1TreeNodesFree(first, depth);
            return nullptr;
        }
        utlAsn1NodeT *node = utlAsn1NodeAlloc();
        // The tag byte of a private primitive element of number 1 is the value
        // that marks raw bytes: such an element is kept whole as raw bytes, so
        // that it is written back as it was read and not without its header.
        const bool raw = tag == UTL_ASN1_TAG_RAW;
        node->tag = tag;
        node->length = raw ? header + contentLength : contentLength;
        node->closed = 1;
        node->data = raw ? element : element + header;
        node->back = previous;
        if (previous != nullptr) {
            previous->next = node;
        } else {
            first = node;
        }
        previous = node;
        if (constructed && contentLength != 0) {
            node->child = utlAsn1TreeParse(node->data, contentLength, depth + 1);
            if (node->child == nullptr) {
                utlAsn1TreeNodesFree(first, depth);
                return nullptr;
            }
        }
        at += header + contentLength;
    }
    return first;
}
