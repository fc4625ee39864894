// The DER encoders: exact bytes for the small ones, and round trips with
// the decoders and openssl for keys and names.
#include <cstring>
#include <functional>
#include <string>

#include "pki_test_ca.h"
#include "pkix509_test_der.h"

namespace {

class PkiX509Encode : public PkiX509Test {};

TEST_F(PkiX509Encode, SmallElementsAsDer)
{
    uint8_t buffer[64];
    const uint8_t parameters[] = {0x04, 0x02, 0xAB, 0xCD};
    const uint8_t bytes[] = {0x01, 0x02};
    struct rowT {
        const char *what;
        std::function<uint32_t()> encode;
        const char *hex;
    };
    const rowT rows[] = {
        {"integer 0", [&] { return pkiX509IntegerEncode(buffer, sizeof buffer, 0); }, "02 01 00"},
        {"integer 0x7F", [&] { return pkiX509IntegerEncode(buffer, sizeof buffer, 0x7F); }, "02 01 7F"},
        {"integer 0x80", [&] { return pkiX509IntegerEncode(buffer, sizeof buffer, 0x80); }, "02 02 00 80"},
        {"integer 0x123456", [&] { return pkiX509IntegerEncode(buffer, sizeof buffer, 0x123456); },
         "02 03 12 34 56"},
        {"integer 0xFFFFFFFF", [&] { return pkiX509IntegerEncode(buffer, sizeof buffer, 0xFFFFFFFF); },
         "02 05 00 FF FF FF FF"},
        {"sha1WithRSA, NULL",
         [&] { return pkiX509AlgIdEncode(buffer, sizeof buffer, PKI_X509_OID_SHA1_WITH_RSA, nullptr, 0); },
         "30 0D 06 09 2A 86 48 86 F7 0D 01 01 05 05 00"},
        {"sha1 with parameters",
         [&] { return pkiX509AlgIdEncode(buffer, sizeof buffer, PKI_X509_OID_SHA1, parameters, 4); },
         "30 0B 06 05 2B 0E 03 02 1A 04 02 AB CD"},
        {"[2] primitive", [&] { return pkiX509TaggedEncode(buffer, sizeof buffer, 2, bytes, 2, 0); },
         "82 02 01 02"},
        {"[0] constructed", [&] { return pkiX509TaggedEncode(buffer, sizeof buffer, 0, bytes, 2, 1); },
         "A0 02 01 02"},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        const uint32_t length = row.encode();
        EXPECT_EQ(Hex(buffer, length), row.hex);
    }

    // No room, or an identifier the table does not hold: nothing.
    EXPECT_EQ(pkiX509AlgIdEncode(buffer, 14, PKI_X509_OID_SHA1_WITH_RSA, nullptr, 0), 0u);
    EXPECT_EQ(pkiX509AlgIdEncode(buffer, sizeof buffer, UTL_ASN1_OID_ROWS + 1, nullptr, 0), 0u);
    EXPECT_EQ(pkiX509IntegerEncode(buffer, 2, 5), 0u);
    EXPECT_EQ(pkiX509TaggedEncode(buffer, sizeof buffer, 31, bytes, 2, 0), 0u);
}

// The identifier indexes named here are the rows they claim to be.
TEST_F(PkiX509Encode, IdentifierIndexesMatchTheTable)
{
    const struct {
        uint32_t index;
        const char *hex;
    } rows[] = {
        {PKI_X509_OID_RSA_ENCRYPTION, "2A 86 48 86 F7 0D 01 01 01"},
        {PKI_X509_OID_MD5_WITH_RSA, "2A 86 48 86 F7 0D 01 01 04"},
        {PKI_X509_OID_SHA1_WITH_RSA, "2A 86 48 86 F7 0D 01 01 05"},
        {PKI_X509_OID_MD5, "2A 86 48 86 F7 0D 02 05"},
        {PKI_X509_OID_SHA1, "2B 0E 03 02 1A"},
        {PKI_X509_OID_SUBJ_KEY_ID, "55 1D 0E"},
        {PKI_X509_OID_KEY_USAGE, "55 1D 0F"},
        {PKI_X509_OID_SUBJ_ALT_NAME, "55 1D 11"},
        {PKI_X509_OID_BASIC_CONSTRAINTS, "55 1D 13"},
        {PKI_X509_OID_CRL_REASON, "55 1D 15"},
        {PKI_X509_OID_AUTH_KEY_ID, "55 1D 23"},
    };
    for (const auto &row : rows) {
        const utlAsn1OidRowT &oid = utlAsn1OidTable_g[row.index];
        EXPECT_EQ(Hex(oid.bytes.data(), oid.length), row.hex) << row.index;
    }
}

// A key decoded from a certificate encodes back to openssl's
// subjectPublicKey, for both key sizes.
TEST_F(PkiX509Encode, RsaKeyRoundTripsToOpensslsEncoding)
{
    for (const char *stem : {"ee1024", "ee2048"}) {
        SCOPED_TRACE(stem);
        chainT chain(pki_test_ca::read(std::string(stem) + ".der"));
        pkiX509T *handle = pkiX509CertParse(chain.get());
        ASSERT_NE(handle, nullptr);
        encoKeyRsaBodyT key{};
        ASSERT_EQ(pkiX509PublicKeyGet(handle, &key, PKI_X509_OID_RSA_ENCRYPTION), 1u);
        pkiX509CertFree(handle);
        uint8_t encoded[600];
        const uint32_t length = pkiX509RsaKeyEncode(encoded, sizeof encoded, &key, PKI_X509_OID_RSA_ENCRYPTION);
        ASSERT_GT(length, 0u);
        const std::string reference = pki_test_ca::run(
            "openssl x509 -in " + pki_test_ca::path(std::string(stem) + ".pem") +
            " -pubkey -noout | openssl rsa -pubin -RSAPublicKey_out -outform DER 2>/dev/null");
        const Bytes expected = Tlv(0x03, Cat({Bytes{0x00}, Bytes(reference.begin(), reference.end())}));
        EXPECT_EQ(Hex(encoded, length), Hex(expected.data(), expected.size()));

        encoKeyRsaBodyT again{};
        std::memset(&again, 0xEE, sizeof again);
        ASSERT_EQ(pkiX509RsaKeyDecode(encoded, length, PKI_X509_OID_RSA_ENCRYPTION, &again), 1u);
        EXPECT_EQ(std::memcmp(&again, &key, PKI_X509_RSA_KEY_RECORD_SIZE), 0) << "equal keys, equal records";
        EXPECT_EQ(again.dCount, 0xEEEEEEEEu) << "only the public record is written";
        EXPECT_EQ(pkiX509RsaKeyEncode(encoded, length - 1, &key, PKI_X509_OID_RSA_ENCRYPTION), 0u);
        EXPECT_EQ(pkiX509RsaKeyEncode(encoded, sizeof encoded, &key, PKI_X509_OID_SHA1_WITH_RSA), 0u);
        EXPECT_EQ(pkiX509RsaKeyDecode(encoded, length, PKI_X509_OID_SHA1_WITH_RSA, &again), 0u);
    }
    // A modulus over 2048 bits does not fit the record: refused.
    const Bytes big = Tlv(0x03, Cat({Bytes{0x00}, Seq({Tlv(0x02, Cat({Bytes{0x00}, Bytes(257, 0xC3)})),
                                                      Tlv(0x02, {0x01, 0x00, 0x01})})}));
    encoKeyRsaBodyT key{};
    EXPECT_EQ(pkiX509RsaKeyDecode(big.data(), static_cast<uint32_t>(big.size()), PKI_X509_OID_RSA_ENCRYPTION, &key),
              0u);
}

// A name encodes as openssl's subject and decodes back; an empty list
// encodes to nothing.
TEST_F(PkiX509Encode, NamesRoundTrip)
{
    utlAsn1DnAttrT *list = utlAsn1DnAlloc();
    ASSERT_EQ(utlAsn1DnAttrAdd(list, UTL_ASN1_OID_C, "US", 2), 1u);
    ASSERT_EQ(utlAsn1DnAttrAdd(list, UTL_ASN1_OID_O, "Test PKI", 8), 1u);
    ASSERT_EQ(utlAsn1DnAttrAdd(list, UTL_ASN1_OID_CN, "ee2048", 6), 1u);
    uint8_t encoded[256];
    const uint32_t length = pkiX509NameEncode(encoded, sizeof encoded, list);
    ASSERT_GT(length, 0u);
    const std::string reference = pki_test_ca::run("openssl x509 -in " + pki_test_ca::path("ee2048.pem") +
                                                   " -noout -subject -nameopt RFC2253");
    EXPECT_NE(reference.find("CN=ee2048,O=Test PKI,C=US"), std::string::npos) << reference;
    const Bytes expected = Seq({Tlv(0x31, Seq({Oid(UTL_ASN1_OID_C), Tlv(0x13, Text("US"))})),
                                Tlv(0x31, Seq({Oid(UTL_ASN1_OID_O), Tlv(0x13, Text("Test PKI"))})),
                                Tlv(0x31, Seq({Oid(UTL_ASN1_OID_CN), Tlv(0x13, Text("ee2048"))}))});
    EXPECT_EQ(Hex(encoded, length), Hex(expected.data(), expected.size()));

    utlAsn1DnAttrT *back = utlAsn1DnAlloc();
    EXPECT_EQ(pkiX509NameDecode(encoded, length, back), 1u);
    EXPECT_EQ(utlAsn1DnCompare(list, back), 1u);
    EXPECT_EQ(pkiX509NameEncode(encoded, length - 1, list), 0u) << "no room";
    utlAsn1DnFree(back);
    utlAsn1DnFree(list);

    utlAsn1DnAttrT *empty = utlAsn1DnAlloc();
    EXPECT_EQ(pkiX509NameEncode(encoded, sizeof encoded, empty), 0u);
    const uint8_t emptyName[] = {0x30, 0x00};
    EXPECT_EQ(pkiX509NameDecode(emptyName, 2, empty), 1u);
    EXPECT_EQ(empty->next, nullptr);
    EXPECT_EQ(pkiX509NameDecode(emptyName, 1, empty), 0u) << "past the bytes given";
    utlAsn1DnFree(empty);
}

// AlgorithmIdentifier decoding: parameters absent, NULL or present.
TEST_F(PkiX509Encode, AlgorithmIdentifiersDecode)
{
    uint8_t buffer[64];
    uint32_t index = 0;
    const uint8_t *parameters = reinterpret_cast<const uint8_t *>(1);
    uint32_t parameterLength = 9;
    uint32_t length = pkiX509AlgIdEncode(buffer, sizeof buffer, PKI_X509_OID_MD5_WITH_RSA, nullptr, 0);
    ASSERT_EQ(pkiX509AlgIdDecode(buffer, length, &index, &parameters, &parameterLength), 1u);
    EXPECT_EQ(index, PKI_X509_OID_MD5_WITH_RSA);
    EXPECT_EQ(parameters, nullptr);
    EXPECT_EQ(parameterLength, 0u);

    const Bytes absent = Seq({Oid(PKI_X509_OID_SHA1)});
    ASSERT_EQ(pkiX509AlgIdDecode(absent.data(), static_cast<uint32_t>(absent.size()), &index, &parameters,
                                 &parameterLength), 1u);
    EXPECT_EQ(index, PKI_X509_OID_SHA1);
    EXPECT_EQ(parameters, nullptr);

    const Bytes withParameters = Seq({Oid(PKI_X509_OID_SHA1), Tlv(0x04, {0xAA, 0xBB, 0xCC})});
    ASSERT_EQ(pkiX509AlgIdDecode(withParameters.data(), static_cast<uint32_t>(withParameters.size()), &index,
                                 &parameters, &parameterLength), 1u);
    EXPECT_EQ(Hex(parameters, parameterLength), "AA BB CC");

    const Bytes unknown = Seq({Tlv(0x06, {0x2A, 0x03, 0x04}), Tlv(0x05, {})});
    EXPECT_EQ(pkiX509AlgIdDecode(unknown.data(), static_cast<uint32_t>(unknown.size()), &index, &parameters,
                                 &parameterLength), 0u);
    EXPECT_EQ(pkiX509AlgIdDecode(withParameters.data(), static_cast<uint32_t>(withParameters.size()) - 1, &index,
                                 &parameters, &parameterLength), 0u);
}

}  // namespace
