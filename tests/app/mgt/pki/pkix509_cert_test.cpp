// Certificates: openssl-made files in every form read back as openssl
// reads them, the extension getters on known shapes, and malformed or
// oversized input refused with nothing kept.
#include <algorithm>
#include <cctype>
#include <string>

#include "pki_test_ca.h"
#include "pkix509_test_der.h"
#include "pkix509_test_rsa.h"
#include "utlasn1.h"

namespace {

// The parsed certificate of a fixture file (PEM and base64 through the
// PEM decoder, as every retrieved certificate goes).
class parsedT {
public:
    explicit parsedT(const std::string &file) : chain_(pki_test_ca::read(file))
    {
        chain_.adopt(pkiX509PemDecode(chain_.release()));
        handle_ = chain_.get() != nullptr ? pkiX509CertParse(chain_.get()) : nullptr;
    }
    ~parsedT() { pkiX509CertFree(handle_); }
    const pkiX509T *get() const { return handle_; }

private:
    chainT chain_;
    pkiX509T *handle_ = nullptr;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "cn=x, o=y, c=z" as openssl prints a name with -nameopt RFC2253, lowered.
std::string NameOf(uint32_t (*get)(const pkiX509T *, utlAsn1DnAttrT *), const pkiX509T *handle)
{
    utlAsn1DnAttrT *list = utlAsn1DnAlloc();
    std::string text = "(not decoded)";
    if (get(handle, list) != 0) {
        char buffer[512];
        utlAsn1DnFormat(buffer, list, sizeof buffer);
        text = buffer;
        for (size_t at; (at = text.find(", ")) != std::string::npos;)
            text.replace(at, 2, ",");
    }
    utlAsn1DnFree(list);
    return Lower(text);
}

// What `openssl x509` says of a file, one field a line ("serial=1000", ...).
class opensslViewT {
public:
    explicit opensslViewT(const std::string &file)
        : text_(pki_test_ca::run("openssl x509 -noout -nameopt RFC2253 -serial -subject -issuer -startdate "
                                 "-enddate -modulus -in " + pki_test_ca::path(file)))
    {
    }
    std::string field(const std::string &key) const
    {
        const size_t at = text_.find(key + "=");
        if (at == std::string::npos)
            return "(" + key + " missing)";
        const size_t from = at + key.size() + 1;
        return text_.substr(from, text_.find('\n', from) - from);
    }

private:
    std::string text_;
};

// As openssl -dates prints a time: "Jan  1 00:00:00 2026 GMT".
std::string DateText(const utlDateTimeT &time)
{
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const uint32_t year = time.year < 80 ? 2000 + time.year : 1900 + time.year;
    char text[40];
    std::snprintf(text, sizeof text, "%s %2u %02u:%02u:%02u %u GMT", months[(time.month + 11) % 12],
                  time.day, time.hour, time.minute, time.second, year);
    return text;
}

class PkiX509Cert : public PkiX509Test {};

// Every certificate in every form: the fields openssl reads, and the
// signature over the to-be-signed bytes verifying with the issuer's key as
// the getters hand them out.
TEST_F(PkiX509Cert, FixtureCertificatesReadAsOpensslReadsThem)
{
    struct rowT {
        const char *stem;
        const char *issuer;
        uint32_t version;
        uint32_t modulusWords;
    };
    const rowT rows[] = {
        {"root", "root", 2, 64},     {"inter", "root", 2, 64},     {"notca", "root", 2, 32},
        {"ee1024", "inter", 2, 32},  {"ee2048", "inter", 2, 64},   {"revoked", "inter", 2, 64},
        {"expired", "inter", 2, 32}, {"undernotca", "notca", 2, 32}, {"v1", "inter", 0, 32},
    };
    for (const rowT &row : rows) {
        const opensslViewT reference(std::string(row.stem) + ".pem");
        for (const char *form : {".der", ".pem", ".b64"}) {
            const std::string file = std::string(row.stem) + form;
            SCOPED_TRACE(file);
            parsedT certificate(file);
            const pkiX509T *handle = certificate.get();
            ASSERT_NE(handle, nullptr) << Diagnostics();

            uint32_t version = 99;
            EXPECT_EQ(pkiX509VersionGet(handle, &version), 1u);
            EXPECT_EQ(version, row.version);
            uint8_t serial[PKI_X509_SERIAL_MAX];
            uint32_t serialLength = 0;
            ASSERT_EQ(pkiX509SerialGet(handle, serial, &serialLength), 1u);
            std::string serialHex = Hex(serial, serialLength);
            serialHex.erase(std::remove(serialHex.begin(), serialHex.end(), ' '), serialHex.end());
            EXPECT_EQ(serialHex, reference.field("serial"));
            EXPECT_EQ(NameOf(pkiX509SubjectGet, handle), Lower(reference.field("subject")));
            EXPECT_EQ(NameOf(pkiX509IssuerGet, handle), Lower(reference.field("issuer")));
            utlDateTimeT notBefore{};
            utlDateTimeT notAfter{};
            ASSERT_EQ(pkiX509NotBeforeGet(handle, &notBefore), 1u);
            ASSERT_EQ(pkiX509NotAfterGet(handle, &notAfter), 1u);
            EXPECT_EQ(DateText(notBefore), reference.field("notBefore"));
            EXPECT_EQ(DateText(notAfter), reference.field("notAfter"));

            uint32_t algorithm = 0;
            EXPECT_EQ(pkiX509SignatureAlgGet(handle, &algorithm), 1u);
            EXPECT_EQ(algorithm, PKI_X509_OID_SHA1_WITH_RSA);
            uint32_t keyAlgorithm = 0;
            ASSERT_EQ(pkiX509PublicKeyAlgGet(handle, &keyAlgorithm), 1u);
            EXPECT_EQ(keyAlgorithm, PKI_X509_OID_RSA_ENCRYPTION);
            encoKeyRsaBodyT key{};
            ASSERT_EQ(pkiX509PublicKeyGet(handle, &key, keyAlgorithm), 1u);
            EXPECT_EQ(key.nCount, row.modulusWords);
            const Bytes modulus = Words(key.n, key.nCount);
            std::string modulusHex = Hex(modulus.data(), modulus.size());
            modulusHex.erase(std::remove(modulusHex.begin(), modulusHex.end(), ' '), modulusHex.end());
            EXPECT_EQ(modulusHex, reference.field("Modulus"));

            Bytes tbs(PKI_X509_CERT_WORK_MAX);
            uint32_t tbsLength = 0;
            ASSERT_EQ(pkiX509TbsGet(handle, tbs.data(), static_cast<uint32_t>(tbs.size()), &tbsLength), 1u);
            tbs.resize(tbsLength);
            EXPECT_EQ(pkiX509TbsGet(handle, tbs.data(), tbsLength - 1, &tbsLength), 0u) << "room checked";
            Bytes signature(PKI_X509_SIGNATURE_MAX);
            uint32_t signatureLength = 0;
            ASSERT_EQ(pkiX509SignatureGet(handle, signature.data(), &signatureLength), 1u);
            signature.resize(signatureLength);
            parsedT issuer(std::string(row.issuer) + ".der");
            encoKeyRsaBodyT issuerKey{};
            ASSERT_EQ(pkiX509PublicKeyGet(issuer.get(), &issuerKey, PKI_X509_OID_RSA_ENCRYPTION), 1u);
            EXPECT_TRUE(SignatureVerifies(tbs, signature, issuerKey));
        }
    }
}

// The extension getters on the fixture's shapes (values as the openssl
// configuration made them).
TEST_F(PkiX509Cert, ExtensionsOfTheFixtureCertificates)
{
    parsedT root("root.der");
    parsedT inter("inter.der");
    parsedT ee1024("ee1024.der");
    parsedT ee2048("ee2048.der");
    parsedT v1("v1.der");
    uint8_t bytes[PKI_X509_DIRNAME_MAX];
    uint32_t length = 0;
    uint32_t critical = 7;

    // subjectAltName: the first of each kind; two dNSNames give the first.
    ASSERT_EQ(pkiX509SubjAltNameGet(ee1024.get(), PKI_X509_ALT_IP, bytes, &length, &critical), 1u);
    EXPECT_EQ(Hex(bytes, length), "C6 12 00 0A");
    EXPECT_EQ(critical, 7u) << "no BOOLEAN: the flag is left as it was";
    ASSERT_EQ(pkiX509SubjAltNameGet(ee1024.get(), PKI_X509_ALT_DNS, bytes, &length, nullptr), 1u);
    EXPECT_EQ(std::string(bytes, bytes + length), "switch.example.net");
    ASSERT_EQ(pkiX509SubjAltNameGet(ee1024.get(), PKI_X509_ALT_RFC822, bytes, &length, nullptr), 1u);
    EXPECT_EQ(std::string(bytes, bytes + length), "ops@example.net");
    EXPECT_EQ(pkiX509SubjAltNameGet(ee1024.get(), PKI_X509_ALT_DIRNAME, bytes, &length, nullptr), 0u);
    EXPECT_EQ(pkiX509SubjAltNameGet(ee1024.get(), 6, bytes, &length, nullptr), 0u) << "kind never found";
    EXPECT_EQ(pkiX509SubjAltNameGet(ee2048.get(), PKI_X509_ALT_DNS, bytes, &length, nullptr), 0u);

    // keyUsage: non-critical digitalSignature+keyEncipherment, critical
    // digitalSignature, critical keyCertSign+cRLSign.
    critical = 7;
    ASSERT_EQ(pkiX509KeyUsageGet(ee1024.get(), bytes, &length, &critical), 1u);
    EXPECT_EQ(Hex(bytes, length), "05 A0");
    EXPECT_EQ(critical, 7u);
    ASSERT_EQ(pkiX509KeyUsageGet(ee2048.get(), bytes, &length, &critical), 1u);
    EXPECT_EQ(Hex(bytes, length), "07 80");
    EXPECT_EQ(critical, 1u);
    ASSERT_EQ(pkiX509KeyUsageGet(root.get(), bytes, &length, &critical), 1u);
    EXPECT_EQ(Hex(bytes, length), "01 06");

    // basicConstraints: root without a path length, inter with 0; an end
    // entity's cA FALSE is the empty SEQUENCE (the default left out), which
    // reads as cA 0: a certificate that says it is no CA is never taken for
    // one whose extension is missing.
    uint32_t ca = 9;
    int32_t path = 9;
    critical = 0;
    ASSERT_EQ(pkiX509BasicConstraintsGet(root.get(), &ca, &path, &critical), 1u);
    EXPECT_EQ(ca, 1u);
    EXPECT_EQ(path, -1);
    EXPECT_EQ(critical, 1u);
    ASSERT_EQ(pkiX509BasicConstraintsGet(inter.get(), &ca, &path, &critical), 1u);
    EXPECT_EQ(path, 0);
    critical = 7;
    ASSERT_EQ(pkiX509BasicConstraintsGet(ee1024.get(), &ca, &path, &critical), 1u);
    EXPECT_EQ(ca, 0u);
    EXPECT_EQ(path, -1);
    EXPECT_EQ(critical, 7u);
    parsedT notca("notca.der");
    ASSERT_EQ(pkiX509BasicConstraintsGet(notca.get(), &ca, &path, nullptr), 1u);
    EXPECT_EQ(ca, 0u);

    // Key identifiers chain: the end entity's authority key id is the
    // intermediate's subject key id; the root has no authority key id.
    uint8_t subject[PKI_X509_EXTENSION_MAX];
    uint32_t subjectLength = 0;
    ASSERT_EQ(pkiX509SubjKeyIdGet(inter.get(), subject, &subjectLength, nullptr), 1u);
    EXPECT_EQ(subjectLength, 20u);
    ASSERT_EQ(pkiX509AuthKeyIdGet(ee1024.get(), bytes, &length, nullptr), 1u);
    EXPECT_EQ(Hex(bytes, length), Hex(subject, subjectLength));
    EXPECT_EQ(pkiX509AuthKeyIdGet(root.get(), bytes, &length, nullptr), 0u);

    // A version 1 certificate has none of them.
    EXPECT_EQ(pkiX509KeyUsageGet(v1.get(), bytes, &length, nullptr), 0u);
    EXPECT_EQ(pkiX509SubjKeyIdGet(v1.get(), bytes, &length, nullptr), 0u);
    EXPECT_EQ(pkiX509BasicConstraintsGet(v1.get(), &ca, &path, nullptr), 0u);
}

// Other algorithms parse, but what the table does not know is not decoded.
TEST_F(PkiX509Cert, UnknownAlgorithmsParseButDoNotDecode)
{
    parsedT sha256("sha256.der");
    ASSERT_NE(sha256.get(), nullptr);
    uint32_t algorithm = 0;
    EXPECT_EQ(pkiX509SignatureAlgGet(sha256.get(), &algorithm), 0u);

    parsedT ec("ec.pem");
    ASSERT_NE(ec.get(), nullptr);
    encoKeyRsaBodyT key{};
    EXPECT_EQ(pkiX509PublicKeyAlgGet(ec.get(), &algorithm), 0u);
    EXPECT_EQ(pkiX509PublicKeyGet(ec.get(), &key, PKI_X509_OID_RSA_ENCRYPTION), 0u);
}

// A certificate that is not whole, or whose lengths run past its bytes, is
// refused with the diagnostic of the first element that was wrong.
TEST_F(PkiX509Cert, MalformedCertificatesAreRefusedWithTheirDiagnostic)
{
    const Bytes good = pki_test_ca::read("ee1024.der");
    ASSERT_GT(good.size(), 400u);
    Diagnostics();

    struct rowT {
        const char *what;
        Bytes der;
        const char *diagnostic;
    };
    Bytes longer = good;
    longer[3] = static_cast<uint8_t>(longer[3] + 1);  // outer length one past the end
    Bytes innerLonger = good;
    innerLonger[7] = static_cast<uint8_t>(innerLonger[7] + 1);  // tbsCertificate past its parent
    certPartsT noVersionBadSecond;
    noVersionBadSecond.version = Tlv(0x02, {0x05});
    noVersionBadSecond.serial = Tlv(0x04, {0x01});
    certPartsT issuerNotSequence;
    issuerNotSequence.issuer = Tlv(0x31, Tlv(0x05, {}));
    const Bytes cert = CertBuild({});
    const rowT rows[] = {
        {"truncated", Bytes(good.begin(), good.end() - 1), "PKI_X509:Failed to parse ASN1\r\n"},
        {"cut to its header", Bytes(good.begin(), good.begin() + 4), "PKI_X509:Failed to parse ASN1\r\n"},
        {"length past the end", longer, "PKI_X509:Failed to parse ASN1\r\n"},
        {"inner length past its parent", innerLonger, "PKI_X509:Failed to parse ASN1\r\n"},
        {"not a SEQUENCE", Tlv(0x31, Tlv(0x30, Tlv(0x02, {1}))), "PKI_X509:Expected certificate\r\n"},
        {"tbs not a SEQUENCE", Seq({Tlv(0x02, {1}), Seq({Oid(6)})}), "PKI_X509:Expected certificateInfo\r\n"},
        {"algorithm not a SEQUENCE", Seq({Seq({Tlv(0x02, {1})}), Tlv(0x02, {1})}),
         "PKI_X509:Expected signatureAlgorithm\r\n"},
        {"no signatureAlgorithm", Seq({Seq({Tlv(0x02, {1})})}), ""},
        {"signature not a BIT STRING", Seq({Seq({Tlv(0x02, {1})}), Seq({Oid(6)}), Tlv(0x04, {1})}),
         "PKI_X509:Expected signature\r\n"},
        {"something after the signature",
         Tlv(0x30, Cat({Bytes(cert.begin() + 2 + (cert[1] & 0x7F), cert.end()), Tlv(0x05, {})})), ""},
        {"second tbs element neither", CertBuild(noVersionBadSecond), "PKI_X509:Expected signature\r\n"},
        {"issuer a SET", CertBuild(issuerNotSequence), "PKI_X509:Expected issuer\r\n"},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        chainT chain(row.der);
        EXPECT_EQ(pkiX509CertParse(chain.get()), nullptr);
        EXPECT_EQ(Diagnostics(), row.diagnostic);
    }
}

// Fields longer than their buffers are refused, never cut: at the limit
// they read, one byte over they do not.
TEST_F(PkiX509Cert, FieldsOverTheirLimitAreRefusedNotCut)
{
    const auto altNames = [](uint8_t tag, size_t length) {
        return Seq({Extension(PKI_X509_OID_SUBJ_ALT_NAME,
                              Seq({Tlv(0x82, Text("first.example")), Tlv(tag, Bytes(length, 'a'))}))});
    };
    struct rowT {
        const char *what;
        certPartsT parts;
        uint32_t (*read)(const pkiX509T *);
        uint32_t expected;
    };
    const auto serialRead = [](const pkiX509T *h) {
        uint8_t serial[PKI_X509_SERIAL_MAX + 16];
        uint32_t length = 0;
        return pkiX509SerialGet(h, serial, &length) != 0 ? length : 0;
    };
    const auto signatureRead = [](const pkiX509T *h) {
        uint8_t signature[PKI_X509_SIGNATURE_MAX + 16];
        uint32_t length = 0;
        return pkiX509SignatureGet(h, signature, &length) != 0 ? length : 0;
    };
    const auto ipRead = [](const pkiX509T *h) {
        uint8_t bytes[PKI_X509_DIRNAME_MAX + 16];
        uint32_t length = 0;
        return pkiX509SubjAltNameGet(h, PKI_X509_ALT_IP, bytes, &length, nullptr) != 0 ? length : 0;
    };
    const auto dirRead = [](const pkiX509T *h) {
        uint8_t bytes[PKI_X509_DIRNAME_MAX + 16];
        uint32_t length = 0;
        return pkiX509SubjAltNameGet(h, PKI_X509_ALT_DIRNAME, bytes, &length, nullptr) != 0 ? length : 0;
    };
    const auto nameRead = [](const pkiX509T *h) {
        utlAsn1DnAttrT *list = utlAsn1DnAlloc();
        uint32_t got = pkiX509SubjectGet(h, list);
        char value[UTL_ASN1_DN_VALUE_MAX + 1];
        uint32_t length = 0;
        if (got != 0)
            got = utlAsn1DnAttrGet(list, UTL_ASN1_OID_CN, value, &length) != 0 ? length : 0;
        utlAsn1DnFree(list);
        return got;
    };
    std::vector<rowT> rows;
    auto add = [&](const char *what, auto change, uint32_t (*read)(const pkiX509T *), uint32_t expected) {
        certPartsT parts;
        change(parts);
        rows.push_back({what, parts, read, expected});
    };
    add("serial of 64 bytes", [](certPartsT &p) { p.serial = Tlv(0x02, Bytes(64, 0x11)); }, serialRead, 64);
    add("serial of 64 bytes after a zero", [](certPartsT &p) {
        p.serial = Tlv(0x02, Cat({Bytes{0}, Bytes(64, 0x81)}));
    }, serialRead, 64);
    add("serial of 65 bytes", [](certPartsT &p) { p.serial = Tlv(0x02, Bytes(65, 0x11)); }, serialRead, 0);
    add("signature of 257 bytes", [](certPartsT &p) {
        p.signature = Tlv(0x03, Cat({Bytes{0x01}, Bytes(256, 0x22)}));
    }, signatureRead, 257);
    add("signature of 258 bytes", [](certPartsT &p) {
        p.signature = Tlv(0x03, Cat({Bytes{0x01}, Bytes(257, 0x22)}));
    }, signatureRead, 0);
    add("iPAddress of 64 bytes", [&](certPartsT &p) { p.extensions = altNames(0x87, 64); }, ipRead, 64);
    add("iPAddress of 65 bytes", [&](certPartsT &p) { p.extensions = altNames(0x87, 65); }, ipRead, 0);
    add("directoryName of 384 bytes", [&](certPartsT &p) {
        p.extensions = Seq({Extension(PKI_X509_OID_SUBJ_ALT_NAME, Seq({Tlv(0xA4, Tlv(0x30, Tlv(0x04, Bytes(376, 'x'))))}))});
    }, dirRead, 384);
    add("directoryName of 385 bytes", [&](certPartsT &p) {
        p.extensions = Seq({Extension(PKI_X509_OID_SUBJ_ALT_NAME, Seq({Tlv(0xA4, Tlv(0x30, Tlv(0x04, Bytes(377, 'x'))))}))});
    }, dirRead, 0);
    add("name value of 64 bytes", [](certPartsT &p) { p.subject = CnName(std::string(64, 'n')); }, nameRead, 64);
    add("name value of 65 bytes", [](certPartsT &p) { p.subject = CnName(std::string(65, 'n')); }, nameRead, 0);
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        chainT chain(CertBuild(row.parts));
        pkiX509T *handle = pkiX509CertParse(chain.get());
        ASSERT_NE(handle, nullptr) << Diagnostics();
        EXPECT_EQ(row.read(handle), row.expected);
        pkiX509CertFree(handle);
    }
}

// The edge shapes of the fields and extensions.
TEST_F(PkiX509Cert, FieldAndExtensionShapes)
{
    uint8_t bytes[PKI_X509_DIRNAME_MAX];
    uint32_t length = 0;
    uint32_t critical = 7;
    uint32_t ca = 0;
    int32_t path = 0;

    // Version 1: no version field; the serial is the first element; a
    // serial 00 8A 01 is kept as its magnitude 8A 01.
    certPartsT v1;
    v1.version.clear();
    v1.serial = Tlv(0x02, {0x00, 0x8A, 0x01});
    chainT v1Chain(CertBuild(v1));
    pkiX509T *handle = pkiX509CertParse(v1Chain.get());
    ASSERT_NE(handle, nullptr);
    uint32_t version = 9;
    EXPECT_EQ(pkiX509VersionGet(handle, &version), 1u);
    EXPECT_EQ(version, 0u);
    ASSERT_EQ(pkiX509SerialGet(handle, bytes, &length), 1u);
    EXPECT_EQ(Hex(bytes, length), "8A 01");
    utlAsn1DnAttrT *list = utlAsn1DnAlloc();
    EXPECT_EQ(pkiX509IssuerGet(handle, list), 1u);
    utlAsn1DnFree(list);
    pkiX509CertFree(handle);

    struct rowT {
        const char *what;
        Bytes extensions;
        uint32_t (*read)(const pkiX509T *, uint8_t *, uint32_t *, uint32_t *);
        const char *expected;  // hex of what is read, nullptr: not found
        uint32_t critical;     // 7: not written
    };
    const auto keyUsage = [](const pkiX509T *h, uint8_t *b, uint32_t *l, uint32_t *c) {
        return pkiX509KeyUsageGet(h, b, l, c);
    };
    const auto basic = [](const pkiX509T *h, uint8_t *b, uint32_t *l, uint32_t *c) {
        uint32_t cA = 0;
        int32_t limit = 0;
        if (pkiX509BasicConstraintsGet(h, &cA, &limit, c) == 0)
            return 0u;
        b[0] = static_cast<uint8_t>(cA);
        b[1] = static_cast<uint8_t>(limit);
        *l = 2;
        return 1u;
    };
    const auto authority = [](const pkiX509T *h, uint8_t *b, uint32_t *l, uint32_t *c) {
        return pkiX509AuthKeyIdGet(h, b, l, c);
    };
    const auto dns = [](const pkiX509T *h, uint8_t *b, uint32_t *l, uint32_t *c) {
        return pkiX509SubjAltNameGet(h, PKI_X509_ALT_DNS, b, l, c);
    };
    const Bytes ku = Tlv(0x03, {0x05, 0xA0});
    const rowT rows[] = {
        {"keyUsage with unused bits", Seq({Extension(PKI_X509_OID_KEY_USAGE, ku)}), keyUsage, "05 A0", 7},
        {"keyUsage without unused bits", Seq({Extension(PKI_X509_OID_KEY_USAGE, Tlv(0x03, {0x00, 0x86}), 1)}),
         keyUsage, "86", 1},
        {"keyUsage marked not critical", Seq({Extension(PKI_X509_OID_KEY_USAGE, ku, 0)}), keyUsage, "05 A0", 0},
        {"keyUsage not a BIT STRING", Seq({Extension(PKI_X509_OID_KEY_USAGE, Tlv(0x04, {0x86}))}), keyUsage,
         nullptr, 7},
        {"after an unknown extension", Seq({Extension(PKI_X509_OID_SUBJ_KEY_ID, Tlv(0x04, {1})),
                                            Seq({Tlv(0x06, {0x2A, 0x03}), Tlv(0x04, {0x05, 0x00})}),
                                            Extension(PKI_X509_OID_KEY_USAGE, ku)}),
         keyUsage, "05 A0", 7},
        {"extension not led by an OID", Seq({Seq({Tlv(0x02, {1}), Tlv(0x04, {0x05, 0x00})}),
                                             Extension(PKI_X509_OID_KEY_USAGE, ku)}),
         keyUsage, nullptr, 7},
        {"basicConstraints empty: cA FALSE", Seq({Extension(PKI_X509_OID_BASIC_CONSTRAINTS, Tlv(0x30, {}))}),
         basic, "00 FF", 7},
        {"basicConstraints path without cA", Seq({Extension(PKI_X509_OID_BASIC_CONSTRAINTS,
                                                            Seq({Tlv(0x02, {3})}))}),
         basic, "00 03", 7},
        {"basicConstraints cA not a BOOLEAN", Seq({Extension(PKI_X509_OID_BASIC_CONSTRAINTS,
                                                             Seq({Tlv(0x04, {1})}))}),
         basic, nullptr, 7},
        {"basicConstraints cA and path 5", Seq({Extension(PKI_X509_OID_BASIC_CONSTRAINTS,
                                                          Seq({Tlv(0x01, {0xFF}), Tlv(0x02, {5})}), 1)}),
         basic, "01 05", 1},
        {"authority key id by issuer and serial only",
         Seq({Extension(PKI_X509_OID_AUTH_KEY_ID, Seq({Tlv(0xA1, Tlv(0xA4, CnName("x"))), Tlv(0x82, {1})}))}),
         authority, nullptr, 7},
        {"two dNSNames", Seq({Extension(PKI_X509_OID_SUBJ_ALT_NAME,
                                        Seq({Tlv(0x81, Text("a@b")), Tlv(0x82, Text("one")),
                                             Tlv(0x82, Text("two"))}))}),
         dns, "6F 6E 65", 7},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        certPartsT parts;
        parts.extensions = row.extensions;
        chainT chain(CertBuild(parts));
        handle = pkiX509CertParse(chain.get());
        ASSERT_NE(handle, nullptr) << Diagnostics();
        critical = 7;
        length = 0;
        uint32_t found = row.read(handle, bytes, &length, &critical);
        if (row.expected == nullptr) {
            EXPECT_EQ(found, 0u);
        } else {
            ASSERT_EQ(found, 1u);
            EXPECT_EQ(Hex(bytes, length), row.expected);
        }
        EXPECT_EQ(critical, row.critical);
        pkiX509CertFree(handle);
    }
    (void)ca;
    (void)path;

    // A name whose SET holds two attributes does not decode.
    certPartsT twoInOne;
    twoInOne.subject = Seq({Tlv(0x31, Cat({Seq({Oid(UTL_ASN1_OID_CN), Tlv(0x13, Text("a"))}),
                                            Seq({Oid(UTL_ASN1_OID_O), Tlv(0x13, Text("b"))})}))});
    chainT twoChain(CertBuild(twoInOne));
    handle = pkiX509CertParse(twoChain.get());
    ASSERT_NE(handle, nullptr);
    list = utlAsn1DnAlloc();
    EXPECT_EQ(pkiX509SubjectGet(handle, list), 0u);
    utlAsn1DnFree(list);
    pkiX509CertFree(handle);
}

// A certificate over several buffers is parsed in the one work area: a
// second such parse waits for the first handle's release, one over 5000
// bytes is refused, and one-buffer parses go on meanwhile.
TEST_F(PkiX509Cert, SeveralBufferCertificatesUseTheOneWorkArea)
{
    const Bytes der = pki_test_ca::read("ee2048.der");
    chainT split(der, {1, 3, 500});
    chainT again(der, {700});
    chainT whole(der);
    pkiX509T *first = pkiX509CertParse(split.get());
    ASSERT_NE(first, nullptr) << Diagnostics();
    uint8_t serial[PKI_X509_SERIAL_MAX];
    uint32_t length = 0;
    ASSERT_EQ(pkiX509SerialGet(first, serial, &length), 1u);
    EXPECT_EQ(Hex(serial, length), "10 01");
    EXPECT_EQ(pkiX509CertParse(again.get()), nullptr) << "the work area is held";
    pkiX509T *inPlace = pkiX509CertParse(whole.get());
    EXPECT_NE(inPlace, nullptr);
    pkiX509CertFree(first);
    pkiX509T *second = pkiX509CertParse(again.get());
    EXPECT_NE(second, nullptr);
    pkiX509CertFree(second);
    pkiX509CertFree(inPlace);

    // The total says more than the buffers hold: refused, nothing read past.
    chainT shortChain(der, {600});
    shortChain.get()->totalLength = static_cast<uint32_t>(der.size() + 10);
    EXPECT_EQ(pkiX509CertParse(shortChain.get()), nullptr);

    certPartsT big;
    big.subject = Seq({Tlv(0x31, Seq({Oid(UTL_ASN1_OID_CN), Tlv(0x13, Text("big"))})),
                       Tlv(0x31, Seq({Oid(UTL_ASN1_OID_O), Tlv(0x04, Bytes(4900, 'x'))}))});
    const Bytes bigDer = CertBuild(big);
    ASSERT_GT(bigDer.size(), PKI_X509_CERT_WORK_MAX);
    chainT bigChain(bigDer, {1800, 3600});
    EXPECT_EQ(pkiX509CertParse(bigChain.get()), nullptr);
    Diagnostics();
}

}  // namespace
