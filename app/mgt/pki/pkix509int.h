// What the X.509 files share: the handle list, the diagnostic line, the
// walk over element trees and the node-based decoders behind the getters.
#pragma once

#include <cstdint>

#include "pkix509.h"
#include "utlasn1.h"

// Diagnostic texts, printed as "PKI_X509:%s" on handle 16.
void pkiX509Diagnose(const char *text);

// A handle from the free list, zeroed; nullptr when all are held.
pkiX509T *pkiX509HandleTake();
void pkiX509HandleGive(pkiX509T *handle);

// The certificate work area and whether a handle holds it.
uint8_t *pkiX509WorkAreaTake();
void pkiX509WorkAreaGive();

// Tags: the low five bits (the number) and the class bits.
inline uint32_t pkiX509TagNumber(const utlAsn1NodeT *node)
{
    return node->tag & UTL_ASN1_TAG_NUMBER_MASK;
}
inline bool pkiX509IsSequence(const utlAsn1NodeT *node)
{
    return node != nullptr && pkiX509TagNumber(node) == (UTL_ASN1_SEQUENCE & UTL_ASN1_TAG_NUMBER_MASK);
}
inline bool pkiX509IsTag(const utlAsn1NodeT *node, uint32_t number)
{
    return node != nullptr && pkiX509TagNumber(node) == number;
}
inline bool pkiX509IsContextSpecific(const utlAsn1NodeT *node)
{
    return node != nullptr && (node->tag & 0xC0) == 0x80;
}

// The node `count` siblings after `node`; nullptr past the end.
const utlAsn1NodeT *pkiX509Sibling(const utlAsn1NodeT *node, uint32_t count);

// A primitive node written back as one element into `buffer` of `size`
// bytes, for the single-element decoders; its size, or 0 when it does not fit.
uint32_t pkiX509NodeElement(const utlAsn1NodeT *node, uint8_t *buffer, uint32_t size);

// An INTEGER node's magnitude (one leading zero octet dropped when more
// follow); 0 when it is not an INTEGER or longer than `limit`.
uint32_t pkiX509MagnitudeGet(const utlAsn1NodeT *node, uint32_t limit, const uint8_t **bytes,
                             uint32_t *length);
// Copies the magnitude into `out` (at most `limit` bytes).
uint32_t pkiX509MagnitudeCopy(const utlAsn1NodeT *node, uint32_t limit, uint8_t *out,
                              uint32_t *length);
// A BIT STRING node's bits as the BIT STRING decoder delivers them, at
// most `limit` bytes.
uint32_t pkiX509BitsGet(const utlAsn1NodeT *node, uint32_t limit, uint8_t *out, uint32_t *length);
// UTCTime or GeneralizedTime node.
uint32_t pkiX509TimeDecode(const utlAsn1NodeT *node, utlDateTimeT *time);
// An OBJECT IDENTIFIER node's table index; 0 when not one or not in the table.
uint32_t pkiX509OidIndex(const utlAsn1NodeT *node, uint32_t *index);

// Node forms of the public decoders.
uint32_t pkiX509AlgIdNodeDecode(const utlAsn1NodeT *node, uint32_t *index,
                                const uint8_t **parameters, uint32_t *parameterLength);
uint32_t pkiX509NameNodeDecode(const utlAsn1NodeT *node, utlAsn1DnAttrT *list);
uint32_t pkiX509RsaKeyContentDecode(const uint8_t *content, uint32_t length, encoKeyRsaBodyT *key);

// The header at `element` within `available` bytes, content not checked
// against them: tag byte, header size and content length. 0 for a high tag
// number, the indefinite form or length octets past `available`.
uint32_t pkiX509HeaderRead(const uint8_t *element, uint32_t available, uint32_t *tag,
                           uint32_t *headerSize, uint32_t *length);
// The same for the element at `offset` of a chain (its header copied out).
uint32_t pkiX509ChainHeaderRead(const switchPktT *chain, uint32_t offset, uint32_t end,
                                uint32_t *tag, uint32_t *headerSize, uint32_t *length);
