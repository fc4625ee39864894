// Decoders of the pieces certificates, CRLs and protocol messages share:
// AlgorithmIdentifier, Name and the RSA subjectPublicKey.
#include <array>
#include <cstring>

#include "pkix509.h"
#include "pkix509int.h"
#include "utlbn.h"
#include "utlstr.h"

namespace {

// The bytes of a modulus or exponent the key record holds.
constexpr uint32_t RSA_NUMBER_MAX = ENCO_KEY_RSA_WORDS * 4;

// One RDN: a SET holding exactly one SEQUENCE { OID, character string }.
uint32_t rdnDecode(const utlAsn1NodeT *set, utlAsn1DnAttrT *list)
{
    if (set->tag != UTL_ASN1_SET || set->child == nullptr || set->child->next != nullptr)
        return 0;
    const utlAsn1NodeT *attribute = set->child;
    if (attribute->tag != UTL_ASN1_SEQUENCE || attribute->child == nullptr)
        return 0;
    const utlAsn1NodeT *oid = attribute->child;
    const utlAsn1NodeT *value = oid->next;
    uint32_t type = 0;
    if (value == nullptr || value->next != nullptr || pkiX509OidIndex(oid, &type) == 0)
        return 0;
    // A value longer than the list keeps is refused, not cut.
    std::array<uint8_t, UTL_ASN1_DN_VALUE_MAX + 8> element;
    uint32_t size = value->length <= UTL_ASN1_DN_VALUE_MAX
                        ? pkiX509NodeElement(value, element.data(), element.size())
                        : 0;
    std::array<uint8_t, UTL_ASN1_COPY_MAX> text;
    uint32_t stringTag = 0;
    uint32_t length = 0;
    if (size == 0 || utlAsn1StringDecode(element.data(), size, &stringTag, text.data(), &length) == 0)
        return 0;
    return utlAsn1DnAttrAdd(list, type, reinterpret_cast<const char *>(text.data()), length);
}

// Parses one whole element of `available` bytes into a tree (header and
// content within them); nullptr otherwise.
utlAsn1NodeT *elementParse(const uint8_t *element, uint32_t available)
{
    uint32_t tag = 0;
    uint32_t header = 0;
    uint32_t length = 0;
    if (element == nullptr || utlAsn1HeaderDecode(element, available, &tag, &header, &length) == 0)
        return nullptr;
    return utlAsn1TreeParse(element, header + length, 0);
}

}  // namespace

uint32_t pkiX509AlgIdNodeDecode(const utlAsn1NodeT *node, uint32_t *index,
                                const uint8_t **parameters, uint32_t *parameterLength)
{
    if (!pkiX509IsSequence(node) || node->child == nullptr || pkiX509OidIndex(node->child, index) == 0)
        return 0;
    const utlAsn1NodeT *next = node->child->next;
    if (next == nullptr || next->tag == UTL_ASN1_NULL) {
        *parameters = nullptr;
        *parameterLength = 0;
    } else {
        *parameters = next->data;
        *parameterLength = next->length;
    }
    return 1;
}

uint32_t pkiX509AlgIdDecode(const uint8_t *element, uint32_t available, uint32_t *index,
                            const uint8_t **parameters, uint32_t *parameterLength)
{
    utlAsn1NodeT *tree = elementParse(element, available);
    uint32_t found = pkiX509AlgIdNodeDecode(tree, index, parameters, parameterLength);
    utlAsn1TreeNodesFree(tree, 0);
    return found;
}

uint32_t pkiX509NameNodeDecode(const utlAsn1NodeT *node, utlAsn1DnAttrT *list)
{
    if (!pkiX509IsSequence(node) || list == nullptr)
        return 0;
    for (const utlAsn1NodeT *set = node->child; set != nullptr; set = set->next) {
        if (rdnDecode(set, list) == 0)
            return 0;
    }
    return 1;
}

uint32_t pkiX509NameDecode(const uint8_t *element, uint32_t available, utlAsn1DnAttrT *list)
{
    utlAsn1NodeT *tree = elementParse(element, available);
    uint32_t decoded = pkiX509NameNodeDecode(tree, list);
    utlAsn1TreeNodesFree(tree, 0);
    return decoded;
}

uint32_t pkiX509RsaKeyContentDecode(const uint8_t *content, uint32_t length, encoKeyRsaBodyT *key)
{
    if (length > 0 && content[0] == 0) {
        ++content;
        --length;
    }
    if (length == 0)
        return 0;
    utlAsn1NodeT *tree = utlAsn1TreeParse(content, length, 0);
    const utlAsn1NodeT *modulus = tree != nullptr && tree->tag == UTL_ASN1_SEQUENCE ? tree->child : nullptr;
    const utlAsn1NodeT *exponent = modulus != nullptr ? modulus->next : nullptr;
    const uint8_t *n = nullptr;
    const uint8_t *e = nullptr;
    uint32_t nLength = 0;
    uint32_t eLength = 0;
    uint32_t decoded = 0;
    if (tree != nullptr && tree->next == nullptr && exponent != nullptr && exponent->next == nullptr &&
        pkiX509MagnitudeGet(modulus, RSA_NUMBER_MAX, &n, &nLength) != 0 &&
        pkiX509MagnitudeGet(exponent, RSA_NUMBER_MAX, &e, &eLength) != 0) {
        std::memset(key, 0, PKI_X509_RSA_KEY_RECORD_SIZE);
        key->nCount = utlBnFromBytes(n, nLength, key->n);
        key->eCount = utlBnFromBytes(e, eLength, key->e);
        decoded = 1;
    }
    utlAsn1TreeNodesFree(tree, 0);
    return decoded;
}

uint32_t pkiX509RsaKeyDecode(const uint8_t *element, uint32_t available, uint32_t index,
                             encoKeyRsaBodyT *key)
{
    const uint8_t *content = nullptr;
    uint32_t length = 0;
    uint32_t tag = 0;
    uint32_t header = 0;
    if (index != PKI_X509_OID_RSA_ENCRYPTION || element == nullptr ||
        utlAsn1HeaderDecode(element, available, &tag, &header, &length) == 0 ||
        tag != UTL_ASN1_BIT_STRING)
        return 0;
    content = element + header;
    return pkiX509RsaKeyContentDecode(content, length, key);
}
