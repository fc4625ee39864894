// The DER building blocks of the management protocol's requests and of
// the certificates built on the switch.
#include <array>

#include "pkix509.h"
#include "pkix509int.h"
#include "utlbn.h"
#include "utlstr.h"

namespace {

constexpr uint32_t CONTEXT_TAG = 0x80;

// An INTEGER of a key record number (words, least significant first).
uint32_t numberEncode(uint8_t *buffer, uint32_t size, const uint32_t *words, uint32_t count)
{
    if (count > ENCO_KEY_RSA_WORDS)
        return 0;
    std::array<uint8_t, ENCO_KEY_RSA_WORDS * 4> bytes;
    uint32_t length = count != 0 ? utlBnToBytes(words, count, bytes.data()) : 0;
    // Leading zero bytes of the top words go too.
    uint32_t skip = 0;
    while (skip < length && bytes[skip] == 0)
        ++skip;
    return utlAsn1IntegerEncode(buffer, size, bytes.data() + skip, length - skip);
}

}  // namespace

uint32_t pkiX509AlgIdEncode(uint8_t *buffer, uint32_t size, uint32_t index,
                            const uint8_t *parameters, uint32_t parameterLength)
{
    std::array<uint8_t, UTL_ASN1_OID_MAX> oid;
    if (utlAsn1OidCopy(oid.data(), index) == 0)
        return 0;
    const uint32_t oidLength = utlAsn1OidTable_g[index].length;
    if (parameters != nullptr && parameterLength != 0)
        return utlAsn1Build(buffer, size, "{or}", oid.data(), oidLength, parameters, parameterLength);
    return utlAsn1Build(buffer, size, "{on}", oid.data(), oidLength);
}

uint32_t pkiX509RsaKeyEncode(uint8_t *buffer, uint32_t size, const encoKeyRsaBodyT *key,
                             uint32_t index)
{
    if (index != PKI_X509_OID_RSA_ENCRYPTION || key == nullptr)
        return 0;
    std::array<uint8_t, ENCO_KEY_RSA_WORDS * 4 + 8> modulus;
    std::array<uint8_t, ENCO_KEY_RSA_WORDS * 4 + 8> exponent;
    const uint32_t modulusLength = numberEncode(modulus.data(), modulus.size(), key->n, key->nCount);
    const uint32_t exponentLength = numberEncode(exponent.data(), exponent.size(), key->e, key->eCount);
    if (modulusLength == 0 || exponentLength == 0)
        return 0;
    std::array<uint8_t, 2 * (ENCO_KEY_RSA_WORDS * 4 + 8) + 8> sequence;
    const uint32_t sequenceLength = utlAsn1Build(sequence.data(), sequence.size(), "{rr}",
                                                 modulus.data(), modulusLength, exponent.data(),
                                                 exponentLength);
    if (sequenceLength == 0)
        return 0;
    return utlAsn1BitStringEncode(buffer, size, sequence.data(), sequenceLength);
}

uint32_t pkiX509IntegerEncode(uint8_t *buffer, uint32_t size, uint32_t value)
{
    std::array<uint8_t, 4> bytes;
    const uint32_t count = utlAsn1IntValueEncode(bytes.data(), value);
    return utlAsn1IntegerEncode(buffer, size, bytes.data(), count);
}

uint32_t pkiX509NameEncode(uint8_t *buffer, uint32_t size, const utlAsn1DnAttrT *list)
{
    // The head node carries no attribute; a list longer than the Name
    // builder holds is refused rather than cut.
    if (list == nullptr || list->next == nullptr)
        return 0;
    uint32_t count = 0;
    for (const utlAsn1DnAttrT *attribute = list->next; attribute != nullptr; attribute = attribute->next)
        ++count;
    if (count > UTL_ASN1_DN_ATTRS_MAX)
        return 0;
    utlAsn1TreeT *tree = utlAsn1TreeCreate();
    if (tree == nullptr)
        return 0;
    utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    for (const utlAsn1DnAttrT *attribute = list->next; attribute != nullptr; attribute = attribute->next) {
        const uint8_t *oid = attribute->oid;
        uint32_t oidLength = attribute->oidLength;
        if (attribute->type != 0 && attribute->type <= UTL_ASN1_OID_ROWS) {
            oid = utlAsn1OidTable_g[attribute->type].bytes.data();
            oidLength = utlAsn1OidTable_g[attribute->type].length;
        }
        if (oidLength == 0 || oidLength > UTL_ASN1_OID_MAX) {
            utlAsn1TreeDestroy(tree);
            return 0;
        }
        utlAsn1TreeAdd(tree, UTL_ASN1_SET, nullptr, 0, 1);
        utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
        utlAsn1TreeAdd(tree, UTL_ASN1_OID, oid, oidLength, 0);
        utlAsn1TreeAdd(tree, UTL_ASN1_PRINTABLE_STRING, reinterpret_cast<const uint8_t *>(attribute->value),
                       attribute->length, 0);
        utlAsn1TreeClose(tree);
        utlAsn1TreeClose(tree);
    }
    utlAsn1TreeClose(tree);
    utlAsn1NodeT *name = utlAsn1TreeDetach(tree);
    if (name == nullptr) {
        utlAsn1TreeDestroy(tree);
        return 0;
    }
    const uint32_t written = utlAsn1TreeWrite(name, buffer, size, 0);
    utlAsn1TreeNodesFree(name, 0);
    return written;
}

uint32_t pkiX509TaggedEncode(uint8_t *buffer, uint32_t size, uint32_t tagNumber,
                             const uint8_t *bytes, uint32_t length, uint32_t constructed)
{
    if (tagNumber >= UTL_ASN1_TAG_NUMBER_MASK || (length != 0 && bytes == nullptr))
        return 0;
    const uint32_t tag = CONTEXT_TAG | (constructed != 0 ? UTL_ASN1_CONSTRUCTED : 0) | tagNumber;
    return utlAsn1TlvEncode(buffer, size, bytes, length, tag);
}
