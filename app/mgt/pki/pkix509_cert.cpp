// Certificates: the parse into an element tree, the shape check, and the
// getters of the fields before the extensions.
#include <cstring>

#include "pkix509.h"
#include "pkix509int.h"
#include "utlstr.h"

namespace {

// The tbsCertificate node of a parsed certificate.
const utlAsn1NodeT *tbsOf(const pkiX509T *handle)
{
    return handle != nullptr && handle->root != nullptr && handle->isCrl == 0 ? handle->root->child
                                                                              : nullptr;
}

// The signature AlgorithmIdentifier inside tbsCertificate: the element after
// the first when that is a SEQUENCE (no version), else the one after it.
const utlAsn1NodeT *tbsSignatureOf(const pkiX509T *handle)
{
    const utlAsn1NodeT *tbs = tbsOf(handle);
    if (tbs == nullptr || tbs->child == nullptr || tbs->child->next == nullptr)
        return nullptr;
    const utlAsn1NodeT *second = tbs->child->next;
    return pkiX509IsSequence(second) ? second : second->next;
}

bool versionPresent(const utlAsn1NodeT *tbs)
{
    return tbs->child->next != nullptr && !pkiX509IsSequence(tbs->child->next);
}

// Field `position` after the signature: 1 issuer, 2 validity, 3 subject, 4 key info.
const utlAsn1NodeT *tbsField(const pkiX509T *handle, uint32_t position)
{
    return pkiX509Sibling(tbsSignatureOf(handle), position);
}

// Diagnoses and answers false.
bool refuse(const char *text)
{
    pkiX509Diagnose(text);
    return false;
}

// The layout the getters rely on.
bool shapeCheck(const utlAsn1NodeT *root)
{
    if (!pkiX509IsSequence(root))
        return refuse("Expected certificate\r\n");
    const utlAsn1NodeT *tbs = root->child;
    if (!pkiX509IsSequence(tbs))
        return refuse("Expected certificateInfo\r\n");
    const utlAsn1NodeT *signatureAlg = tbs->next;
    if (signatureAlg == nullptr)
        return false;
    if (!pkiX509IsSequence(signatureAlg))
        return refuse("Expected signatureAlgorithm\r\n");
    const utlAsn1NodeT *signature = signatureAlg->next;
    if (signature == nullptr || !pkiX509IsTag(signature, UTL_ASN1_BIT_STRING))
        return refuse("Expected signature\r\n");
    if (signature->next != nullptr)
        return false;

    const utlAsn1NodeT *first = tbs->child;
    if (first == nullptr || first->next == nullptr ||
        !(pkiX509IsTag(first, UTL_ASN1_INTEGER) || pkiX509IsContextSpecific(first)))
        return refuse("Expected signature\r\n");
    const utlAsn1NodeT *at = first->next;
    if (pkiX509IsTag(at, UTL_ASN1_INTEGER))
        at = at->next;  // serial number: the signature follows it
    else if (!pkiX509IsSequence(at))
        return refuse("Expected signature\r\n");
    if (at == nullptr)
        return false;

    static constexpr const char *FIELD_TEXTS[] = {"Expected issuer\r\n", "Expected validity\r\n",
                                                  "Expected subject\r\n",
                                                  "Expected subjectPublicKeyInfo\r\n"};
    for (const char *text : FIELD_TEXTS) {
        at = at->next;
        if (at == nullptr)
            return false;
        if (!pkiX509IsSequence(at))
            return refuse(text);
    }
    const utlAsn1NodeT *algorithm = at->child;
    if (!pkiX509IsSequence(algorithm))
        return refuse("Expected subjectPublicKeyInfo:seq\r\n");
    const utlAsn1NodeT *key = algorithm->next;
    if (key == nullptr || !pkiX509IsTag(key, UTL_ASN1_BIT_STRING) || key->next != nullptr)
        return refuse("Expected subjectPublicKeyInfo:key\r\n");
    return true;
}

}  // namespace

pkiX509T *pkiX509CertParse(const switchPktT *der)
{
    if (der == nullptr || der->data == nullptr)
        return nullptr;
    pkiX509T *handle = pkiX509HandleTake();
    if (handle == nullptr)
        return nullptr;
    handle->chain = der;
    const uint32_t total = pkiX509ChainLength(der);
    const uint8_t *bytes = der->data;
    uint32_t length = total < der->length ? total : der->length;
    if (der->nextBuffer != nullptr || total > der->length) {
        // Several buffers: one contiguous copy in the work area.
        uint8_t *area = total <= PKI_X509_CERT_WORK_MAX ? pkiX509WorkAreaTake() : nullptr;
        if (area == nullptr) {
            pkiX509HandleGive(handle);
            return nullptr;
        }
        handle->inWorkArea = 1;
        if (pkiX509ChainCopy(area, der, 0, total) == 0) {
            pkiX509Diagnose("Failed to parse ASN1\r\n");
            pkiX509HandleGive(handle);
            return nullptr;
        }
        bytes = area;
        length = total;
    }
    handle->root = length != 0 ? utlAsn1TreeParse(bytes, length, 0) : nullptr;
    if (handle->root == nullptr) {
        pkiX509Diagnose("Failed to parse ASN1\r\n");
        pkiX509HandleGive(handle);
        return nullptr;
    }
    if (!shapeCheck(handle->root)) {
        pkiX509HandleGive(handle);
        return nullptr;
    }
    return handle;
}

void pkiX509CertFree(pkiX509T *handle)
{
    if (handle != nullptr)
        pkiX509HandleGive(handle);
}

uint32_t pkiX509VersionGet(const pkiX509T *handle, uint32_t *version)
{
    const utlAsn1NodeT *tbs = tbsOf(handle);
    if (tbs == nullptr || tbs->child == nullptr)
        return 0;
    if (!versionPresent(tbs)) {
        *version = 0;
        return 1;
    }
    const utlAsn1NodeT *integer = tbs->child->child;
    if (!pkiX509IsContextSpecific(tbs->child) || integer == nullptr ||
        integer->tag != UTL_ASN1_INTEGER || integer->length > 4)
        return 0;
    *version = static_cast<uint32_t>(utlAsn1IntValueDecode(integer->data, integer->length));
    return 1;
}

uint32_t pkiX509SerialGet(const pkiX509T *handle, uint8_t *serial, uint32_t *length)
{
    const utlAsn1NodeT *tbs = tbsOf(handle);
    if (tbs == nullptr || tbs->child == nullptr)
        return 0;
    const utlAsn1NodeT *node = versionPresent(tbs) ? tbs->child->next : tbs->child;
    return pkiX509MagnitudeCopy(node, PKI_X509_SERIAL_MAX, serial, length);
}

uint32_t pkiX509IssuerGet(const pkiX509T *handle, utlAsn1DnAttrT *list)
{
    return pkiX509NameNodeDecode(tbsField(handle, 1), list);
}

uint32_t pkiX509SubjectGet(const pkiX509T *handle, utlAsn1DnAttrT *list)
{
    return pkiX509NameNodeDecode(tbsField(handle, 3), list);
}

uint32_t pkiX509NotBeforeGet(const pkiX509T *handle, utlDateTimeT *time)
{
    const utlAsn1NodeT *validity = tbsField(handle, 2);
    return validity != nullptr ? pkiX509TimeDecode(validity->child, time) : 0;
}

uint32_t pkiX509NotAfterGet(const pkiX509T *handle, utlDateTimeT *time)
{
    const utlAsn1NodeT *validity = tbsField(handle, 2);
    return validity != nullptr && validity->child != nullptr
               ? pkiX509TimeDecode(validity->child->next, time)
               : 0;
}

uint32_t pkiX509PublicKeyAlgGet(const pkiX509T *handle, uint32_t *index)
{
    const utlAsn1NodeT *keyInfo = tbsField(handle, 4);
    const uint8_t *parameters = nullptr;
    uint32_t parameterLength = 0;
    return keyInfo != nullptr
               ? pkiX509AlgIdNodeDecode(keyInfo->child, index, &parameters, &parameterLength)
               : 0;
}

uint32_t pkiX509PublicKeyGet(const pkiX509T *handle, encoKeyRsaBodyT *key, uint32_t index)
{
    const utlAsn1NodeT *keyInfo = tbsField(handle, 4);
    if (index != PKI_X509_OID_RSA_ENCRYPTION || keyInfo == nullptr || keyInfo->child == nullptr)
        return 0;
    const utlAsn1NodeT *bits = keyInfo->child->next;
    if (bits == nullptr || bits->tag != UTL_ASN1_BIT_STRING)
        return 0;
    return pkiX509RsaKeyContentDecode(bits->data, bits->length, key);
}

uint32_t pkiX509SignatureAlgGet(const pkiX509T *handle, uint32_t *index)
{
    const utlAsn1NodeT *tbs = tbsOf(handle);
    const uint8_t *parameters = nullptr;
    uint32_t parameterLength = 0;
    return tbs != nullptr ? pkiX509AlgIdNodeDecode(tbs->next, index, &parameters, &parameterLength)
                          : 0;
}

uint32_t pkiX509SignatureGet(const pkiX509T *handle, uint8_t *signature, uint32_t *length)
{
    const utlAsn1NodeT *tbs = tbsOf(handle);
    return tbs != nullptr ? pkiX509BitsGet(pkiX509Sibling(tbs, 2), PKI_X509_SIGNATURE_MAX,
                                           signature, length)
                          : 0;
}

uint32_t pkiX509TbsGet(const pkiX509T *handle, uint8_t *buffer, uint32_t size, uint32_t *length)
{
    // The element as it lies in the DER: from the root's content start to
    // the end of the tbsCertificate content.
    const utlAsn1NodeT *tbs = tbsOf(handle);
    if (tbs == nullptr)
        return 0;
    const uint8_t *start = handle->root->data;
    const uint64_t count = static_cast<uint64_t>(tbs->data - start) + tbs->length;
    if (count > size)
        return 0;
    utlMemCpy(buffer, start, static_cast<uint32_t>(count));
    *length = static_cast<uint32_t>(count);
    return 1;
}
