// Certificate extensions: finding one by its identifier and reading the
// values of the five the PKI units use.
#include <array>

#include "pkix509.h"
#include "pkix509int.h"
#include "utlstr.h"

namespace {

// The element tag bytes the extension walk compares exactly.
constexpr uint32_t EXTENSIONS_TAG = 0xA3;
constexpr uint32_t KEY_IDENTIFIER_TAG = 0x80;
// The extensions follow subjectPublicKeyInfo within this many elements.
constexpr uint32_t EXTENSIONS_SEARCH = 3;

// An extension's value: its OCTET STRING content parsed as a tree.
struct extensionValueT {
    utlAsn1NodeT *tree = nullptr;
    bool flagged = false;   // the extension carries the critical BOOLEAN
    uint32_t critical = 0;
    ~extensionValueT() { utlAsn1TreeNodesFree(tree, 0); }
    // The found field's answer: the critical flag written when carried.
    uint32_t report(uint32_t found, uint32_t *out) const
    {
        if (found != 0 && flagged && out != nullptr)
            *out = critical;
        return found;
    }
};

const utlAsn1NodeT *extensionsOf(const pkiX509T *handle)
{
    if (handle == nullptr || handle->isCrl != 0 || handle->root == nullptr)
        return nullptr;
    const utlAsn1NodeT *tbs = handle->root->child;
    const utlAsn1NodeT *first = tbs != nullptr ? tbs->child : nullptr;
    if (first == nullptr || first->next == nullptr)
        return nullptr;
    const utlAsn1NodeT *signature = pkiX509IsSequence(first->next) ? first->next : first->next->next;
    const utlAsn1NodeT *at = pkiX509Sibling(signature, 4);
    for (uint32_t i = 0; i < EXTENSIONS_SEARCH && at != nullptr; ++i) {
        at = at->next;
        if (at != nullptr && at->tag == EXTENSIONS_TAG)
            return at;
    }
    return nullptr;
}

// Finds extension `wanted` and parses its value; 1 when found.
uint32_t extensionFind(const pkiX509T *handle, uint32_t wanted, extensionValueT *value)
{
    const utlAsn1NodeT *extensions = extensionsOf(handle);
    if (extensions == nullptr || !pkiX509IsSequence(extensions->child))
        return 0;
    for (const utlAsn1NodeT *extension = extensions->child->child; extension != nullptr;
         extension = extension->next) {
        const utlAsn1NodeT *oid = extension->child;
        if (oid == nullptr || oid->tag != UTL_ASN1_OID)
            return 0;
        uint32_t index = 0;
        if (pkiX509OidIndex(oid, &index) == 0 || index != wanted)
            continue;
        const utlAsn1NodeT *at = oid->next;
        if (at != nullptr && at->tag == UTL_ASN1_BOOLEAN) {
            std::array<uint8_t, 8> element;
            uint32_t size = pkiX509NodeElement(at, element.data(), element.size());
            uint8_t flag = 0;
            if (size == 0 || utlAsn1BooleanDecode(element.data(), size, &flag) == 0)
                return 0;
            value->flagged = true;
            value->critical = flag;
            at = at->next;
        }
        if (!pkiX509IsTag(at, UTL_ASN1_OCTET_STRING) || at->child != nullptr)
            return 0;
        value->tree = utlAsn1TreeParse(at->data, at->length, 0);
        return value->tree != nullptr ? 1 : 0;
    }
    return 0;
}

uint32_t contentCopy(const utlAsn1NodeT *node, uint32_t limit, uint8_t *out, uint32_t *length)
{
    if (node == nullptr || node->length > limit)
        return 0;
    utlMemCpy(out, node->data, node->length);
    *length = node->length;
    return 1;
}

}  // namespace

uint32_t pkiX509AuthKeyIdGet(const pkiX509T *handle, uint8_t *id, uint32_t *length,
                             uint32_t *critical)
{
    extensionValueT value;
    if (extensionFind(handle, PKI_X509_OID_AUTH_KEY_ID, &value) == 0 ||
        !pkiX509IsSequence(value.tree) || value.tree->child == nullptr ||
        value.tree->child->tag != KEY_IDENTIFIER_TAG)
        return 0;
    return value.report(contentCopy(value.tree->child, PKI_X509_EXTENSION_MAX, id, length), critical);
}

uint32_t pkiX509SubjKeyIdGet(const pkiX509T *handle, uint8_t *id, uint32_t *length,
                             uint32_t *critical)
{
    extensionValueT value;
    if (extensionFind(handle, PKI_X509_OID_SUBJ_KEY_ID, &value) == 0 ||
        !pkiX509IsTag(value.tree, UTL_ASN1_OCTET_STRING) || value.tree->child != nullptr)
        return 0;
    return value.report(contentCopy(value.tree, PKI_X509_EXTENSION_MAX, id, length), critical);
}

uint32_t pkiX509BasicConstraintsGet(const pkiX509T *handle, uint32_t *ca, int32_t *pathLength,
                                    uint32_t *critical)
{
    extensionValueT value;
    if (extensionFind(handle, PKI_X509_OID_BASIC_CONSTRAINTS, &value) == 0 ||
        !pkiX509IsSequence(value.tree))
        return 0;
    // cA is DEFAULT FALSE: DER leaves it out, so an empty SEQUENCE (what a
    // certificate that is no CA carries) reads as cA 0, not as no extension.
    const utlAsn1NodeT *at = value.tree->child;
    uint8_t caFlag = 0;
    if (at != nullptr && at->tag == UTL_ASN1_BOOLEAN) {
        std::array<uint8_t, 8> element;
        uint32_t size = pkiX509NodeElement(at, element.data(), element.size());
        if (size == 0 || utlAsn1BooleanDecode(element.data(), size, &caFlag) == 0)
            return 0;
        at = at->next;
    }
    int32_t path = -1;
    if (at != nullptr) {
        if (at->tag != UTL_ASN1_INTEGER || at->length > 4 || at->next != nullptr)
            return 0;
        path = utlAsn1IntValueDecode(at->data, at->length);
    }
    *ca = caFlag;
    *pathLength = path;
    return value.report(1, critical);
}

uint32_t pkiX509KeyUsageGet(const pkiX509T *handle, uint8_t *bits, uint32_t *length,
                            uint32_t *critical)
{
    extensionValueT value;
    if (extensionFind(handle, PKI_X509_OID_KEY_USAGE, &value) == 0)
        return 0;
    return value.report(pkiX509BitsGet(value.tree, PKI_X509_EXTENSION_MAX, bits, length), critical);
}

uint32_t pkiX509SubjAltNameGet(const pkiX509T *handle, uint32_t kind, uint8_t *bytes,
                               uint32_t *length, uint32_t *critical)
{
    uint32_t limit = 0;
    switch (kind) {
    case PKI_X509_ALT_RFC822:
    case PKI_X509_ALT_DNS:
    case PKI_X509_ALT_IP:
        limit = PKI_X509_EXTENSION_MAX;
        break;
    case PKI_X509_ALT_DIRNAME:
        limit = PKI_X509_DIRNAME_MAX;
        break;
    default:
        return 0;
    }
    extensionValueT value;
    if (extensionFind(handle, PKI_X509_OID_SUBJ_ALT_NAME, &value) == 0 ||
        !pkiX509IsSequence(value.tree))
        return 0;
    for (const utlAsn1NodeT *name = value.tree->child; name != nullptr; name = name->next) {
        if (pkiX509TagNumber(name) == kind)
            return value.report(contentCopy(name, limit, bytes, length), critical);
    }
    return 0;
}

uint32_t pkiX509SubjAltNameAt(const pkiX509T *handle, uint32_t kind, uint32_t index, uint8_t *bytes,
                              uint32_t size, uint32_t *length)
{
    extensionValueT value;
    if (extensionFind(handle, PKI_X509_OID_SUBJ_ALT_NAME, &value) == 0 ||
        !pkiX509IsSequence(value.tree))
        return 0;
    for (const utlAsn1NodeT *name = value.tree->child; name != nullptr; name = name->next) {
        if (kind != 0 && pkiX509TagNumber(name) != kind)
            continue;
        if (index-- != 0)
            continue;
        *length = name->length;
        if (name->length > size)
            return 2;
        utlMemCpy(bytes, name->data, name->length);
        return 1;
    }
    return 0;
}
