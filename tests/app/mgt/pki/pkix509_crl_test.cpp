// CRLs: openssl's lists read back field by field with a signature that
// verifies over the located tbsCertList, revoked lists of any size read
// through buffer chains cut anywhere, and the refused shapes.
#include <algorithm>
#include <string>

#include "pki_test_ca.h"
#include "pkix509_test_der.h"
#include "pkix509_test_rsa.h"

namespace {

Bytes Entry(const Bytes &serial, const Bytes &extensions = {})
{
    Bytes entry = Cat({Tlv(0x02, serial), Tlv(0x17, Text("270102030405Z"))});
    if (!extensions.empty())
        entry = Cat({entry, extensions});
    return Tlv(0x30, entry);
}

Bytes ReasonExtensions(uint8_t reason, bool critical = false)
{
    return Seq({Extension(PKI_X509_OID_CRL_REASON, Tlv(0x0A, {reason}), critical ? 1 : -1)});
}

struct crlPartsT {
    Bytes version = Tlv(0x02, {0x01});
    Bytes nextUpdate = Tlv(0x17, Text("270201000000Z"));
    Bytes revoked;  // the whole revokedCertificates element, or none
    Bytes extensions = Tlv(0xA0, Seq({Seq({Tlv(0x06, {0x55, 0x1D, 0x14}), Tlv(0x04, Tlv(0x02, {1}))})}));
};

Bytes CrlBuild(const crlPartsT &parts)
{
    const Bytes algorithm = Seq({Oid(6), Tlv(0x05, {})});
    const Bytes tbs = Tlv(0x30, Cat({parts.version, algorithm, CnName("crl issuer"),
                                     Tlv(0x17, Text("270101000000Z")), parts.nextUpdate, parts.revoked,
                                     parts.extensions}));
    return Seq({tbs, algorithm, Tlv(0x03, Cat({Bytes{0x00}, Bytes(128, 0x77)}))});
}

// A revoked list of `count` entries with two-byte serials 0x1000 + i.
Bytes ManyEntries(uint32_t count)
{
    Bytes entries;
    for (uint32_t i = 0; i < count; ++i)
        entries = Cat({entries, Entry({static_cast<uint8_t>(0x10 + (i >> 8)), static_cast<uint8_t>(i)},
                                      i % 3 == 0 ? ReasonExtensions(static_cast<uint8_t>(i % 7)) : Bytes{})});
    return Tlv(0x30, entries);
}

class PkiX509Crl : public PkiX509Test {};

// The intermediate's CRL as openssl made it: its fields, its one entry
// and a signature that verifies with the intermediate's key over the bytes
// the handle locates; the root's CRL has no revoked list.
TEST_F(PkiX509Crl, OpensslCrlsReadBack)
{
    const Bytes der = pki_test_ca::read("inter.crl.der");
    for (size_t cut : {size_t{0}, size_t{200}, der.size() - 3}) {
        SCOPED_TRACE(cut);
        chainT chain(der, cut == 0 ? std::initializer_list<size_t>{} : std::initializer_list<size_t>{cut});
        pkiX509T *crl = pkiX509CrlParse(chain.get());
        ASSERT_NE(crl, nullptr) << Diagnostics();
        uint32_t value = 0;
        EXPECT_EQ(pkiX509CrlVersionGet(crl, &value), 1u);
        EXPECT_EQ(value, 2u);
        utlAsn1DnAttrT *issuer = utlAsn1DnAlloc();
        ASSERT_EQ(pkiX509CrlIssuerGet(crl, issuer), 1u);
        char text[256];
        utlAsn1DnFormat(text, issuer, sizeof text);
        EXPECT_STREQ(text, "cn=Test Intermediate CA, ou=Issuing, o=Test PKI, c=US") << "DER order C, O, OU, CN";
        utlAsn1DnFree(issuer);
        utlDateTimeT thisUpdate{};
        utlDateTimeT nextUpdate{};
        EXPECT_EQ(pkiX509CrlThisUpdateGet(crl, &thisUpdate), 1u);
        EXPECT_EQ(pkiX509CrlNextUpdateGet(crl, &nextUpdate), 1u);
        EXPECT_EQ((nextUpdate.year + 100 - thisUpdate.year) % 100, 10u) << "3650 days apart";
        EXPECT_EQ(pkiX509CrlSignatureAlgGet(crl, &value), 1u);
        EXPECT_EQ(value, PKI_X509_OID_SHA1_WITH_RSA);
        EXPECT_EQ(pkiX509CrlCountGet(crl, &value), 1u);
        EXPECT_EQ(value, 1u);

        uint32_t index = 9;
        EXPECT_EQ(pkiX509CrlSerialFind(crl, pki_test_ca::REVOKED_SERIAL, 2, &index), 1u);
        EXPECT_EQ(index, 0u);
        EXPECT_EQ(pkiX509CrlSerialFind(crl, pki_test_ca::EE1024_SERIAL, 2, &index), 0u);
        uint8_t serial[PKI_X509_SERIAL_MAX];
        uint32_t length = 0;
        utlDateTimeT revoked{};
        uint32_t reason = 9;
        ASSERT_EQ(pkiX509CrlEntryGet(crl, 0, serial, &length, &revoked, &reason), 1u);
        EXPECT_EQ(Hex(serial, length), "10 02");
        EXPECT_EQ(reason, 1u) << "keyCompromise";
        EXPECT_EQ(pkiX509CrlEntryGet(crl, 1, serial, &length, &revoked, &reason), 0u);

        // The signature: tbsCertList located in the chain, the key from inter.
        uint32_t offset = 0;
        uint32_t tbsLength = 0;
        ASSERT_EQ(pkiX509CrlTbsGet(crl, &offset, &tbsLength), 1u);
        Bytes tbs(tbsLength);
        ASSERT_EQ(pkiX509ChainCopy(tbs.data(), chain.get(), offset, tbsLength), 1u);
        Bytes signature(PKI_X509_SIGNATURE_MAX);
        ASSERT_EQ(pkiX509CrlSignatureGet(crl, signature.data(), &length), 1u);
        signature.resize(length);
        pkiX509CrlFree(crl);

        chainT interChain(pki_test_ca::read("inter.der"));
        pkiX509T *inter = pkiX509CertParse(interChain.get());
        ASSERT_NE(inter, nullptr);
        encoKeyRsaBodyT key{};
        ASSERT_EQ(pkiX509PublicKeyGet(inter, &key, PKI_X509_OID_RSA_ENCRYPTION), 1u);
        pkiX509CertFree(inter);
        EXPECT_TRUE(SignatureVerifies(tbs, signature, key));
    }

    chainT rootChain(pki_test_ca::read("root.crl.der"));
    pkiX509T *rootCrl = pkiX509CrlParse(rootChain.get());
    ASSERT_NE(rootCrl, nullptr) << Diagnostics();
    uint32_t count = 9;
    uint32_t index = 0;
    EXPECT_EQ(pkiX509CrlCountGet(rootCrl, &count), 1u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(pkiX509CrlSerialFind(rootCrl, pki_test_ca::REVOKED_SERIAL, 2, &index), 0u);
    pkiX509CrlFree(rootCrl);
}

// A long revoked list over many buffers, cut inside headers and entries:
// counted, searched and read one entry at a time.
TEST_F(PkiX509Crl, LongListsAreReadThroughTheChain)
{
    crlPartsT parts;
    parts.revoked = ManyEntries(600);
    const Bytes der = CrlBuild(parts);
    ASSERT_GT(der.size(), 3 * 1900u);
    chainT chain(der, {101, 102, 1900, 1901, 3803, 5700});
    pkiX509T *crl = pkiX509CrlParse(chain.get());
    ASSERT_NE(crl, nullptr) << Diagnostics();
    uint32_t count = 0;
    ASSERT_EQ(pkiX509CrlCountGet(crl, &count), 1u);
    EXPECT_EQ(count, 600u);
    uint32_t index = 0;
    const uint8_t last[] = {0x12, 0x57};
    ASSERT_EQ(pkiX509CrlSerialFind(crl, last, 2, &index), 1u);
    EXPECT_EQ(index, 599u);
    for (uint32_t i : {0u, 3u, 299u, 598u}) {
        uint8_t serial[PKI_X509_SERIAL_MAX];
        uint32_t length = 0;
        utlDateTimeT date{};
        uint32_t reason = 99;
        ASSERT_EQ(pkiX509CrlEntryGet(crl, i, serial, &length, &date, &reason), 1u) << i;
        EXPECT_EQ(Hex(serial, length), Hex(Bytes{static_cast<uint8_t>(0x10 + (i >> 8)),
                                                  static_cast<uint8_t>(i)}.data(), 2));
        EXPECT_EQ(reason, i % 3 == 0 ? i % 7 : 0u);
        EXPECT_EQ(date.year, 27u);
        EXPECT_EQ(date.second, 5u);
    }
    uint32_t algorithm = 0;
    EXPECT_EQ(pkiX509CrlSignatureAlgGet(crl, &algorithm), 1u);
    EXPECT_EQ(algorithm, PKI_X509_OID_SHA1_WITH_RSA);
    pkiX509CrlFree(crl);
}

// The shapes the parse and the entry readers take or refuse.
TEST_F(PkiX509Crl, ShapesTakenAndRefused)
{
    Diagnostics();
    struct rowT {
        const char *what;
        crlPartsT parts;
        const char *diagnostic;  // nullptr: parses
    };
    std::vector<rowT> rows;
    auto add = [&](const char *what, auto change, const char *diagnostic) {
        crlPartsT parts;
        change(parts);
        rows.push_back({what, parts, diagnostic});
    };
    add("v1 without nextUpdate, list or extensions", [](crlPartsT &p) {
        p.version.clear();
        p.nextUpdate.clear();
        p.extensions.clear();
    }, nullptr);
    add("revoked list present but empty", [](crlPartsT &p) { p.revoked = Tlv(0x30, {}); },
        "PKI_X509:Expected signatureValue\r\n");
    add("something else where nextUpdate may be", [](crlPartsT &p) { p.nextUpdate = Tlv(0x02, {1}); },
        "PKI_X509:Expected signatureAlgorithm\r\n");
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        chainT chain(CrlBuild(row.parts));
        pkiX509T *crl = pkiX509CrlParse(chain.get());
        if (row.diagnostic == nullptr) {
            ASSERT_NE(crl, nullptr) << Diagnostics();
            uint32_t version = 0;
            uint32_t count = 9;
            utlDateTimeT next{};
            EXPECT_EQ(pkiX509CrlVersionGet(crl, &version), 1u);
            EXPECT_EQ(version, 1u);
            EXPECT_EQ(pkiX509CrlNextUpdateGet(crl, &next), 0u);
            EXPECT_EQ(pkiX509CrlCountGet(crl, &count), 1u);
            EXPECT_EQ(count, 0u);
            pkiX509CrlFree(crl);
        } else {
            EXPECT_EQ(crl, nullptr);
            EXPECT_EQ(Diagnostics(), row.diagnostic);
        }
    }

    // Elements before the list must be whole and in their place.
    const Bytes good = CrlBuild({});
    struct badT {
        const char *what;
        Bytes der;
        const char *diagnostic;
    };
    const badT bad[] = {
        {"truncated", Bytes(good.begin(), good.end() - 5), "PKI_X509:Expected certificateRevocationList\r\n"},
        {"a SET", Tlv(0x31, Bytes(good.begin() + 2, good.end())), "PKI_X509:Expected certificateRevocationList\r\n"},
        {"tbs a SET", Seq({Tlv(0x31, {0x02, 0x01, 0x01})}), "PKI_X509:Expected certificateList\r\n"},
        {"no signature", Seq({Seq({Tlv(0x02, {1}), Tlv(0x02, {2})})}), "PKI_X509:Expected signature\r\n"},
        {"no issuer", Seq({Seq({Seq({Oid(6)}), Tlv(0x17, Text("270101000000Z"))})}), "PKI_X509:Expected issuer\r\n"},
        {"nothing after thisUpdate", Seq({Seq({Seq({Oid(6)}), CnName("i"), Tlv(0x17, Text("270101000000Z"))})}),
         "PKI_X509:Expected crlExtensions\r\n"},
        {"no signatureAlgorithm", Seq({Seq({Seq({Oid(6)}), CnName("i"), Tlv(0x17, Text("270101000000Z"))}),
                                       Tlv(0x03, {0, 1})}),
         "PKI_X509:Expected signatureAlgorithm\r\n"},
    };
    for (const badT &row : bad) {
        SCOPED_TRACE(row.what);
        chainT chain(row.der);
        EXPECT_EQ(pkiX509CrlParse(chain.get()), nullptr);
        EXPECT_EQ(Diagnostics(), row.diagnostic);
    }

    // The issuer must lie in the first buffer.
    chainT split(good, {40});
    EXPECT_EQ(pkiX509CrlParse(split.get()), nullptr);
    Diagnostics();
}

// Entries: serials compared as magnitudes, the reason after an optional
// BOOLEAN, other extensions passed over, and a bad or overlong entry
// failing the read instead of being misread.
TEST_F(PkiX509Crl, EntriesReadAndRefused)
{
    const Bytes otherExtension = Seq({Tlv(0x06, {0x55, 0x1D, 0x18}), Tlv(0x04, Tlv(0x18, Text("20270101000000Z")))});
    crlPartsT parts;
    parts.revoked = Tlv(0x30, Cat({
        Entry({0x00, 0x8A, 0x01}, ReasonExtensions(4, true)),
        Entry({0x05}, Seq({otherExtension, Extension(PKI_X509_OID_CRL_REASON, Tlv(0x0A, {6}))})),
        Entry({0x06}, Seq({Seq({Tlv(0x02, {1}), Tlv(0x04, {0x05, 0x00})})})),
        Entry({0x07}, Seq({Extension(PKI_X509_OID_CRL_REASON, Tlv(0x02, {1}))})),
        Tlv(0x30, Cat({Tlv(0x02, {0x08}), Tlv(0x02, {1})})),
        Entry(Bytes(65, 0x11)),
        Tlv(0x30, Cat({Tlv(0x02, {0x09}), Tlv(0x17, Text("270102030405Z")), Tlv(0x04, Bytes(2100, 0))})),
        Entry({0x0A}),
    }));
    chainT chain(CrlBuild(parts), {300, 1500});
    pkiX509T *crl = pkiX509CrlParse(chain.get());
    ASSERT_NE(crl, nullptr) << Diagnostics();
    uint32_t count = 0;
    EXPECT_EQ(pkiX509CrlCountGet(crl, &count), 1u);
    EXPECT_EQ(count, 8u);

    struct rowT {
        uint32_t index;
        uint32_t read;
        const char *serial;
        uint32_t reason;
    };
    const rowT rows[] = {
        {0, 1, "8A 01", 4},  // magnitude; reason after a critical flag
        {1, 1, "05", 6},     // an unknown extension passed over
        {2, 0, "", 0},       // extension not led by an OID
        {3, 0, "", 0},       // cRLReason not ENUMERATED
        {4, 0, "", 0},       // revocationDate not a time
        {5, 0, "", 0},       // serial over 64 bytes
        {6, 0, "", 0},       // entry over 2068 bytes ends the walk
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.index);
        uint8_t serial[PKI_X509_SERIAL_MAX];
        uint32_t length = 0;
        utlDateTimeT date{};
        uint32_t reason = 0;
        ASSERT_EQ(pkiX509CrlEntryGet(crl, row.index, serial, &length, &date, &reason), row.read);
        if (row.read != 0) {
            EXPECT_EQ(Hex(serial, length), row.serial);
            EXPECT_EQ(reason, row.reason);
        }
    }
    uint32_t index = 9;
    const uint8_t serial8A01[] = {0x8A, 0x01};
    EXPECT_EQ(pkiX509CrlSerialFind(crl, serial8A01, 2, &index), 1u);
    EXPECT_EQ(index, 0u);
    const uint8_t serial0A[] = {0x0A};
    EXPECT_EQ(pkiX509CrlSerialFind(crl, serial0A, 1, &index), 0u) << "not past the overlong entry";
    pkiX509CrlFree(crl);
}

}  // namespace
