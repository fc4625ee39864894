// Certificate and CRL parsing on any bytes: the input as DER, as PEM or
// base64 through the PEM decoder, in one buffer and cut into three (so the
// work area and the CRL's chain reads run), with every getter on each
// handle, and the element decoders on the raw bytes. Each buffer's data is
// a heap copy of exactly its size, so a read past a piece is seen; every
// handle, element, name attribute and pool buffer taken must be given back.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mono.h"
#include "pkix509.h"
#include "sys.h"
#include "utlasn1int.h"

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "x509_fuzz: %s\n", what);
    std::abort();
}

// Pool buffer records whose data are the pieces.
class piecesT {
public:
    piecesT(const uint8_t *data, size_t size, std::initializer_list<size_t> cuts)
    {
        size_t from = 0;
        std::vector<size_t> edges(cuts);
        edges.push_back(size);
        switchPktT *last = nullptr;
        for (size_t edge : edges) {
            if (edge < from || edge > size)
                continue;
            pieces_.emplace_back(data + from, data + edge);
            auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
            *buffer = switchPktT{};
            buffer->data = pieces_.back().data();
            buffer->length = static_cast<uint16_t>(edge - from);
            if (last == nullptr)
                first_ = buffer;
            else
                last->nextBuffer = buffer;
            last = buffer;
            from = edge;
        }
        if (first_ != nullptr)
            first_->totalLength = static_cast<uint32_t>(size);
    }
    ~piecesT()
    {
        if (first_ != nullptr)
            monoAppBufferChainFree(first_);
    }
    switchPktT *get() { return first_; }
    switchPktT *release()
    {
        switchPktT *chain = first_;
        first_ = nullptr;
        return chain;
    }

private:
    std::vector<std::vector<uint8_t>> pieces_;
    switchPktT *first_ = nullptr;
};

void NameRead(uint32_t (*get)(const pkiX509T *, utlAsn1DnAttrT *), const pkiX509T *handle)
{
    utlAsn1DnAttrT *list = utlAsn1DnAlloc();
    get(handle, list);
    utlAsn1DnFree(list);
}

void Certificate(const switchPktT *chain)
{
    pkiX509T *handle = pkiX509CertParse(chain);
    if (handle == nullptr)
        return;
    static std::array<uint8_t, PKI_X509_CERT_WORK_MAX> tbs;
    uint8_t bytes[PKI_X509_DIRNAME_MAX];
    uint8_t signature[PKI_X509_SIGNATURE_MAX];
    uint32_t length = 0;
    uint32_t value = 0;
    uint32_t critical = 0;
    int32_t path = 0;
    utlDateTimeT time{};
    encoKeyRsaBodyT key{};
    pkiX509VersionGet(handle, &value);
    pkiX509SerialGet(handle, bytes, &length);
    NameRead(pkiX509IssuerGet, handle);
    NameRead(pkiX509SubjectGet, handle);
    pkiX509NotBeforeGet(handle, &time);
    pkiX509NotAfterGet(handle, &time);
    if (pkiX509PublicKeyAlgGet(handle, &value) != 0 && pkiX509PublicKeyGet(handle, &key, value) != 0) {
        uint8_t encoded[600];
        if (pkiX509RsaKeyEncode(encoded, sizeof encoded, &key, value) == 0)
            Fail("a decoded key does not encode");
    }
    pkiX509SignatureAlgGet(handle, &value);
    if (pkiX509SignatureGet(handle, signature, &length) != 0 && length > PKI_X509_SIGNATURE_MAX)
        Fail("signature past its limit");
    if (pkiX509TbsGet(handle, tbs.data(), static_cast<uint32_t>(tbs.size()), &length) != 0 &&
        length > tbs.size())
        Fail("tbs past its room");
    pkiX509AuthKeyIdGet(handle, bytes, &length, &critical);
    pkiX509SubjKeyIdGet(handle, bytes, &length, &critical);
    pkiX509BasicConstraintsGet(handle, &value, &path, &critical);
    pkiX509KeyUsageGet(handle, bytes, &length, &critical);
    for (uint32_t kind = 0; kind <= 8; ++kind) {
        if (pkiX509SubjAltNameGet(handle, kind, bytes, &length, &critical) != 0 &&
            length > (kind == PKI_X509_ALT_DIRNAME ? PKI_X509_DIRNAME_MAX : PKI_X509_EXTENSION_MAX))
            Fail("alt name past its limit");
    }
    pkiX509CertFree(handle);
}

void Crl(const switchPktT *chain)
{
    pkiX509T *handle = pkiX509CrlParse(chain);
    if (handle == nullptr)
        return;
    uint32_t value = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
    utlDateTimeT time{};
    uint8_t signature[PKI_X509_SIGNATURE_MAX];
    pkiX509CrlVersionGet(handle, &value);
    NameRead(pkiX509CrlIssuerGet, handle);
    pkiX509CrlThisUpdateGet(handle, &time);
    pkiX509CrlNextUpdateGet(handle, &time);
    pkiX509CrlSignatureAlgGet(handle, &value);
    pkiX509CrlSignatureGet(handle, signature, &length);
    if (pkiX509CrlTbsGet(handle, &offset, &length) != 0 &&
        uint64_t{offset} + length > pkiX509ChainLength(chain))
        Fail("tbsCertList past the chain");
    uint32_t count = 0;
    if (pkiX509CrlCountGet(handle, &count) != 0) {
        for (uint32_t i = 0; i < count && i < 64; ++i) {
            uint8_t serial[PKI_X509_SERIAL_MAX];
            uint32_t reason = 0;
            if (pkiX509CrlEntryGet(handle, i, serial, &length, &time, &reason) != 0) {
                uint32_t index = 0;
                if (pkiX509CrlSerialFind(handle, serial, length, &index) == 0 || index > i)
                    Fail("an entry's serial is not found at or before it");
            }
        }
    }
    pkiX509CrlFree(handle);
}

void Parses(const uint8_t *data, size_t size)
{
    const size_t cut = size > 2 ? data[0] % size : 0;
    {
        piecesT whole(data, size, {});
        Certificate(whole.get());
        Crl(whole.get());
    }
    {
        piecesT split(data, size, {cut, cut + (size - cut) / 2});
        Certificate(split.get());
        Crl(split.get());
        switchPktT *der = pkiX509PemDecode(split.release());
        if (der != nullptr) {
            Certificate(der);
            Crl(der);
            monoAppBufferChainFree(der);
        }
    }
}

void Decoders(const uint8_t *data, uint32_t size)
{
    uint32_t index = 0;
    const uint8_t *parameters = nullptr;
    uint32_t parameterLength = 0;
    if (pkiX509AlgIdDecode(data, size, &index, &parameters, &parameterLength) != 0 && parameters != nullptr &&
        (parameters < data || parameters + parameterLength > data + size))
        Fail("parameters outside the input");
    utlAsn1DnAttrT *list = utlAsn1DnAlloc();
    if (pkiX509NameDecode(data, size, list) != 0) {
        uint8_t encoded[1024];
        pkiX509NameEncode(encoded, sizeof encoded, list);
    }
    utlAsn1DnFree(list);
    encoKeyRsaBodyT key{};
    pkiX509RsaKeyDecode(data, size, PKI_X509_OID_RSA_ENCRYPTION, &key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = [] {
        if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
            return false;
        sysUtilitiesInitialise();
        pkiX509Init();
        // The first diagnostic sets up its output for good: print one
        // before buffers are counted.
        const uint8_t refused[] = {0x30, 0x00};
        piecesT warm(refused, sizeof refused, {});
        pkiX509CertParse(warm.get());
        return true;
    }();
    (void)initialised;
    // Inputs longer than a buffer's 16-bit length are cut to one.
    if (size > 3 * 0xFFFF)
        size = 3 * 0xFFFF;
    const std::vector<uint8_t> bytes(data, data + size);
    const uint32_t nodes = utlFreeListInUseGet(&utlAsn1Nodes_g);
    const uint32_t attrs = utlFreeListInUseGet(&utlAsn1DnAttrs_g);
    const uint32_t buffers = monoAppBufferFreeCountGet();
    Parses(bytes.data(), bytes.size());
    Decoders(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (utlFreeListInUseGet(&utlAsn1Nodes_g) != nodes || utlFreeListInUseGet(&utlAsn1DnAttrs_g) != attrs ||
        monoAppBufferFreeCountGet() != buffers)
        Fail("elements, attributes or buffers not given back");
    // Every handle is free again: a least certificate parses into each.
    static const uint8_t least[] = {0x30, 0x19, 0x30, 0x12, 0x02, 0x01, 0x01, 0x30, 0x00, 0x30, 0x00,
                                    0x30, 0x00, 0x30, 0x00, 0x30, 0x05, 0x30, 0x00, 0x03, 0x01, 0x00,
                                    0x30, 0x00, 0x03, 0x01, 0x00};
    piecesT one(least, sizeof least, {});
    std::array<pkiX509T *, PKI_X509_HANDLES> held{};
    for (pkiX509T *&handle : held) {
        handle = pkiX509CertParse(one.get());
        if (handle == nullptr)
            Fail("a parse handle was not given back");
    }
    for (pkiX509T *handle : held)
        pkiX509CertFree(handle);
    return 0;
}
