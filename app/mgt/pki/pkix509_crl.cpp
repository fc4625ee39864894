// CRLs: the parse (the elements before the revoked list from the first
// buffer, the rest through the chain) and the getters. The revoked list is
// never flattened: entries are read through the chain one at a time.
#include <array>

#include "pkix509.h"
#include "pkix509int.h"
#include "utlstr.h"

namespace {

// One revoked entry, copied out of the chain to be parsed.
std::array<uint8_t, PKI_X509_CRL_ENTRY_MAX + 8> entryArea_f;

// The outer signatureAlgorithm is copied out whole; longer ones hold
// parameters no signature check here knows.
constexpr uint32_t SIGNATURE_ALG_MAX = 128;

constexpr bool isTime(uint32_t tag)
{
    return tag == UTL_ASN1_UTC_TIME || tag == UTL_ASN1_GEN_TIME;
}

// Reads the CRL's layout; each failure diagnoses. The handle records where
// the parts lie; the tree holds the elements of the first buffer.
class crlReaderT {
public:
    crlReaderT(pkiX509T *handle, utlAsn1TreeT *tree)
        : handle_(handle), tree_(tree), chain_(handle->chain),
          first_(handle->chain->data), firstLength_(handle->chain->length),
          total_(pkiX509ChainLength(handle->chain))
    {
    }

    bool read()
    {
        uint32_t tag = 0, header = 0, length = 0;
        // 1, 2: the CertificateList and tbsCertList, opened.
        if (!headerAt(0, total_, &tag, &header, &length) || tag != UTL_ASN1_SEQUENCE)
            return fail("Expected certificateRevocationList\r\n");
        const uint32_t crlEnd = header + length;
        if (!add(UTL_ASN1_SEQUENCE, nullptr, 0, 1, "ADD certificateRevocationList\r\n"))
            return false;
        uint32_t at = header;
        if (!headerAt(at, crlEnd, &tag, &header, &length) || tag != UTL_ASN1_SEQUENCE)
            return fail("Expected certificateList\r\n");
        handle_->crlTbsOffset = at;
        handle_->crlTbsLength = header + length;
        const uint32_t tbsEnd = at + header + length;
        if (!add(UTL_ASN1_SEQUENCE, nullptr, 0, 1, "ADD certificateList\r\n"))
            return false;
        at += header;

        // 3 to 7: the elements that must lie in the first buffer.
        if (firstAt(at, tbsEnd, &tag, &header, &length) && tag == UTL_ASN1_INTEGER) {
            if (!addHere(at, tag, header, length, "ADD version\r\n"))
                return false;
            at += header + length;
        }
        if (!firstAt(at, tbsEnd, &tag, &header, &length) || tag != UTL_ASN1_SEQUENCE)
            return fail("Expected signature\r\n");
        if (!addHere(at, tag, header, length, "ADD signature\r\n"))
            return false;
        at += header + length;
        if (!firstAt(at, tbsEnd, &tag, &header, &length) || tag != UTL_ASN1_SEQUENCE)
            return fail("Expected issuer\r\n");
        if (!addHere(at, tag, header, length, "ADD issuer\r\n"))
            return false;
        at += header + length;
        if (!firstAt(at, tbsEnd, &tag, &header, &length) || !isTime(tag))
            return fail("Expected thisUpdate\r\n");
        if (!addHere(at, tag, header, length, "ADD thisUpdate\r\n"))
            return false;
        at += header + length;
        if (firstAt(at, tbsEnd, &tag, &header, &length) && isTime(tag)) {
            if (!addHere(at, tag, header, length, "ADD nextUpdate\r\n"))
                return false;
            at += header + length;
        }

        // 8: the revoked list, recognised by its first entry; read through the chain.
        uint32_t entryTag = 0, entryHeader = 0, entryLength = 0;
        if (headerAt(at, tbsEnd, &tag, &header, &length) && tag == UTL_ASN1_SEQUENCE && length != 0 &&
            headerAt(at + header, at + header + length, &entryTag, &entryHeader, &entryLength) &&
            entryTag == UTL_ASN1_SEQUENCE) {
            if (!add(UTL_ASN1_SEQUENCE, nullptr, length, 0, "ADD revokedCertificates\r\n"))
                return false;
            handle_->crlRevokedOffset = at + header;
            handle_->crlRevokedLength = length;
            at += header + length;
        }

        // 9: crlExtensions ([0]) are passed over.
        if (at >= crlEnd)
            return fail("Expected crlExtensions\r\n");
        if (headerAt(at, crlEnd, &tag, &header, &length) && (tag & UTL_ASN1_TAG_NUMBER_MASK) == 0)
            at += header + length;
        // 10.
        if (utlAsn1TreeClose(tree_) == 0)
            return fail("CLOSE certificateList\r\n");

        // 11, 12: signatureAlgorithm and signatureValue.
        if (!headerAt(at, crlEnd, &tag, &header, &length) ||
            (tag & UTL_ASN1_TAG_NUMBER_MASK) != (UTL_ASN1_SEQUENCE & UTL_ASN1_TAG_NUMBER_MASK))
            return fail("Expected signatureAlgorithm\r\n");
        if (!add(tag, nullptr, length, 0, "ADD signatureAlgorithm\r\n"))
            return false;
        handle_->crlSigAlgOffset = at;
        handle_->crlSigAlgLength = header + length;
        at += header + length;
        if (!headerAt(at, crlEnd, &tag, &header, &length) ||
            (tag & UTL_ASN1_TAG_NUMBER_MASK) != UTL_ASN1_BIT_STRING)
            return fail("Expected signatureValue\r\n");
        if (!add(tag, nullptr, length, 0, "ADD signatureValue\r\n"))
            return false;
        handle_->crlSignatureOffset = at;
        handle_->crlSignatureLength = header + length;
        // 13.
        if (utlAsn1TreeClose(tree_) == 0)
            return fail("CLOSE certificateRevocationList\r\n");
        return true;
    }

private:
    bool fail(const char *text)
    {
        pkiX509Diagnose(text);
        return false;
    }
    bool headerAt(uint32_t at, uint32_t end, uint32_t *tag, uint32_t *header, uint32_t *length)
    {
        return end <= total_ && pkiX509ChainHeaderRead(chain_, at, end, tag, header, length) != 0;
    }
    // An element wholly within the first buffer and before `end`.
    bool firstAt(uint32_t at, uint32_t end, uint32_t *tag, uint32_t *header, uint32_t *length)
    {
        return at < firstLength_ && end <= total_ &&
               utlAsn1HeaderDecode(first_ + at, firstLength_ - at, tag, header, length) != 0 &&
               uint64_t{at} + *header + *length <= end;
    }
    bool add(uint32_t tag, const uint8_t *data, uint32_t length, uint32_t constructed,
             const char *text)
    {
        return utlAsn1TreeAdd(tree_, tag, data, length, constructed) != 0 || fail(text);
    }
    bool addHere(uint32_t at, uint32_t tag, uint32_t header, uint32_t length, const char *text)
    {
        return add(tag, first_ + at + header, length, 0, text);
    }

    pkiX509T *handle_;
    utlAsn1TreeT *tree_;
    const switchPktT *chain_;
    const uint8_t *first_;
    uint32_t firstLength_;
    uint32_t total_;
};

const utlAsn1NodeT *tbsListOf(const pkiX509T *handle)
{
    return handle != nullptr && handle->isCrl != 0 && handle->root != nullptr ? handle->root->child
                                                                              : nullptr;
}

// Field of tbsCertList: 0 signature, 1 issuer, 2 thisUpdate, 3 nextUpdate.
const utlAsn1NodeT *crlField(const pkiX509T *handle, uint32_t position)
{
    const utlAsn1NodeT *tbs = tbsListOf(handle);
    if (tbs == nullptr || tbs->child == nullptr)
        return nullptr;
    const utlAsn1NodeT *signature = tbs->child->tag == UTL_ASN1_INTEGER ? tbs->child->next : tbs->child;
    return pkiX509Sibling(signature, position);
}

// Walks the revoked entries: calls visit(index, entry tree) for each
// entry until it answers true. 1 when the walk reached its end or a visit
// stopped it, 0 for a malformed entry (or, when `copy`, one too long to read).
template <typename visitT>
uint32_t entriesWalk(const pkiX509T *handle, bool copy, uint32_t *count, visitT visit)
{
    *count = 0;
    if (handle->crlRevokedOffset == 0)
        return 1;
    const uint32_t end = handle->crlRevokedOffset + handle->crlRevokedLength;
    for (uint32_t at = handle->crlRevokedOffset; at < end; ++*count) {
        uint32_t tag = 0, header = 0, length = 0;
        if (pkiX509ChainHeaderRead(handle->chain, at, end, &tag, &header, &length) == 0 ||
            tag != UTL_ASN1_SEQUENCE)
            return 0;
        if (copy) {
            if (length > PKI_X509_CRL_ENTRY_MAX ||
                pkiX509ChainCopy(entryArea_f.data(), handle->chain, at, header + length) == 0)
                return 0;
            utlAsn1NodeT *entry = utlAsn1TreeParse(entryArea_f.data(), header + length, 0);
            if (entry == nullptr)
                return 0;
            bool stop = visit(*count, entry);
            utlAsn1TreeNodesFree(entry, 0);
            if (stop)
                return 1;
        }
        at += header + length;
    }
    return 1;
}

// The cRLReason of an entry's extensions (0 when none); false for a bad element.
bool reasonRead(const utlAsn1NodeT *extensions, uint32_t *reason)
{
    *reason = 0;
    if (extensions == nullptr)
        return true;
    if (!pkiX509IsSequence(extensions))
        return false;
    for (const utlAsn1NodeT *extension = extensions->child; extension != nullptr;
         extension = extension->next) {
        const utlAsn1NodeT *oid = pkiX509IsSequence(extension) ? extension->child : nullptr;
        if (oid == nullptr || oid->tag != UTL_ASN1_OID)
            return false;
        const utlAsn1NodeT *value = oid->next;
        if (value != nullptr && value->tag == UTL_ASN1_BOOLEAN)
            value = value->next;
        if (value == nullptr || value->tag != UTL_ASN1_OCTET_STRING)
            return false;
        uint32_t index = 0;
        if (pkiX509OidIndex(oid, &index) == 0 || index != PKI_X509_OID_CRL_REASON)
            continue;
        utlAsn1NodeT *code = utlAsn1TreeParse(value->data, value->length, 0);
        bool good = code != nullptr && code->tag == UTL_ASN1_ENUMERATED && code->length <= 4;
        if (good)
            *reason = static_cast<uint32_t>(utlAsn1IntValueDecode(code->data, code->length));
        utlAsn1TreeNodesFree(code, 0);
        if (!good)
            return false;
    }
    return true;
}

}  // namespace

pkiX509T *pkiX509CrlParse(const switchPktT *der)
{
    if (der == nullptr || der->data == nullptr || der->length == 0)
        return nullptr;
    pkiX509T *handle = pkiX509HandleTake();
    if (handle == nullptr)
        return nullptr;
    handle->chain = der;
    handle->isCrl = 1;
    utlAsn1TreeT *tree = utlAsn1TreeCreate();
    if (tree == nullptr) {
        pkiX509HandleGive(handle);
        return nullptr;
    }
    crlReaderT reader(handle, tree);
    if (!reader.read()) {
        utlAsn1TreeDestroy(tree);
        pkiX509HandleGive(handle);
        return nullptr;
    }
    handle->root = utlAsn1TreeDetach(tree);
    return handle;
}

void pkiX509CrlFree(pkiX509T *handle)
{
    if (handle != nullptr)
        pkiX509HandleGive(handle);
}

uint32_t pkiX509CrlVersionGet(const pkiX509T *handle, uint32_t *version)
{
    const utlAsn1NodeT *tbs = tbsListOf(handle);
    if (tbs == nullptr || tbs->child == nullptr)
        return 0;
    if (tbs->child->tag != UTL_ASN1_INTEGER) {
        *version = 1;
        return 1;
    }
    if (tbs->child->length > 4)
        return 0;
    *version = static_cast<uint32_t>(utlAsn1IntValueDecode(tbs->child->data, tbs->child->length)) + 1;
    return 1;
}

uint32_t pkiX509CrlIssuerGet(const pkiX509T *handle, utlAsn1DnAttrT *list)
{
    const utlAsn1NodeT *issuer = crlField(handle, 1);
    if (issuer == nullptr)
        return 0;
    // The issuer was kept whole: its RDNs are parsed from its content now.
    utlAsn1NodeT name = *issuer;
    name.child = issuer->length != 0 ? utlAsn1TreeParse(issuer->data, issuer->length, 1) : nullptr;
    name.next = nullptr;
    uint32_t decoded = issuer->length == 0 || name.child != nullptr ? pkiX509NameNodeDecode(&name, list)
                                                                    : 0;
    utlAsn1TreeNodesFree(name.child, 0);
    return decoded;
}

uint32_t pkiX509CrlThisUpdateGet(const pkiX509T *handle, utlDateTimeT *time)
{
    return pkiX509TimeDecode(crlField(handle, 2), time);
}

uint32_t pkiX509CrlNextUpdateGet(const pkiX509T *handle, utlDateTimeT *time)
{
    const utlAsn1NodeT *next = crlField(handle, 3);
    return next != nullptr && isTime(next->tag) ? pkiX509TimeDecode(next, time) : 0;
}

uint32_t pkiX509CrlSignatureAlgGet(const pkiX509T *handle, uint32_t *index)
{
    std::array<uint8_t, SIGNATURE_ALG_MAX> element;
    if (tbsListOf(handle) == nullptr || handle->crlSigAlgLength > element.size() ||
        pkiX509ChainCopy(element.data(), handle->chain, handle->crlSigAlgOffset,
                         handle->crlSigAlgLength) == 0)
        return 0;
    const uint8_t *parameters = nullptr;
    uint32_t parameterLength = 0;
    return pkiX509AlgIdDecode(element.data(), handle->crlSigAlgLength, index, &parameters,
                              &parameterLength);
}

uint32_t pkiX509CrlSignatureGet(const pkiX509T *handle, uint8_t *signature, uint32_t *length)
{
    std::array<uint8_t, PKI_X509_SIGNATURE_MAX + 8> element;
    if (tbsListOf(handle) == nullptr || handle->crlSignatureLength > element.size() ||
        pkiX509ChainCopy(element.data(), handle->chain, handle->crlSignatureOffset,
                         handle->crlSignatureLength) == 0)
        return 0;
    utlAsn1NodeT *node = utlAsn1TreeParse(element.data(), handle->crlSignatureLength, 0);
    uint32_t found = pkiX509BitsGet(node, PKI_X509_SIGNATURE_MAX, signature, length);
    utlAsn1TreeNodesFree(node, 0);
    return found;
}

uint32_t pkiX509CrlTbsGet(const pkiX509T *handle, uint32_t *offset, uint32_t *length)
{
    if (tbsListOf(handle) == nullptr)
        return 0;
    *offset = handle->crlTbsOffset;
    *length = handle->crlTbsLength;
    return 1;
}

uint32_t pkiX509CrlCountGet(const pkiX509T *handle, uint32_t *count)
{
    uint32_t entries = 0;
    if (tbsListOf(handle) == nullptr ||
        entriesWalk(handle, false, &entries, [](uint32_t, const utlAsn1NodeT *) { return false; }) == 0)
        return 0;
    *count = entries;
    return 1;
}

uint32_t pkiX509CrlSerialFind(const pkiX509T *handle, const uint8_t *serial, uint32_t length,
                              uint32_t *index)
{
    if (tbsListOf(handle) == nullptr || serial == nullptr)
        return 0;
    bool found = false;
    uint32_t at = 0;
    entriesWalk(handle, true, &at, [&](uint32_t, const utlAsn1NodeT *entry) {
        const uint8_t *bytes = nullptr;
        uint32_t count = 0;
        found = pkiX509IsSequence(entry) &&
                pkiX509MagnitudeGet(entry->child, UINT32_MAX, &bytes, &count) != 0 &&
                count == length && utlMemCmp(bytes, serial, length) == 0;
        return found;
    });
    if (found)
        *index = at;
    return found ? 1 : 0;
}

uint32_t pkiX509CrlEntryGet(const pkiX509T *handle, uint32_t index, uint8_t *serial,
                            uint32_t *length, utlDateTimeT *revocationDate, uint32_t *reason)
{
    if (tbsListOf(handle) == nullptr)
        return 0;
    uint32_t got = 0;
    uint32_t walked = 0;
    entriesWalk(handle, true, &walked, [&](uint32_t at, const utlAsn1NodeT *entry) {
        if (at != index)
            return false;
        const utlAsn1NodeT *number = pkiX509IsSequence(entry) ? entry->child : nullptr;
        const utlAsn1NodeT *date = number != nullptr ? number->next : nullptr;
        uint8_t bytes[PKI_X509_SERIAL_MAX];
        uint32_t count = 0;
        utlDateTimeT time{};
        uint32_t code = 0;
        if (pkiX509MagnitudeCopy(number, PKI_X509_SERIAL_MAX, bytes, &count) != 0 &&
            pkiX509TimeDecode(date, &time) != 0 && reasonRead(date->next, &code)) {
            utlMemCpy(serial, bytes, count);
            *length = count;
            *revocationDate = time;
            *reason = code;
            got = 1;
        }
        return true;
    });
    return got;
}
