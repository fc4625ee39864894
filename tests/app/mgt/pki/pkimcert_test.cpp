// CREATE PKI CERTIFICATE with a real key pair, read back by openssl: a
// self-signed X.509 v3 certificate in the system distinguished name that
// `openssl verify` accepts against itself, minimal DER INTEGERs, one
// calendar year of validity (29 February, GeneralizedTime from 2050), the
// three file formats and what the terminal shows of each.
#include <gtest/gtest.h>

#include <string>

#include "pkicert.h"
#include "pkienco.h"
#include "pkim_fixture.h"
#include "pkix509.h"
#include "pkix509_test_der.h"

namespace {

using pkim_test::Has;

class pkimCertTest : public pkim_test::Test {
protected:
    // Runs the command; the certificate file as DER (PEM and Base64 files
    // decoded by openssl), "" when there is none.
    std::string Create(const std::string &arguments, std::string *said = nullptr, std::string *file = nullptr)
    {
        const std::string output = Command("create pki certificate=c keypair=1 " + arguments);
        if (said != nullptr)
            *said = output;
        const std::string bytes = Written("c.cer");
        if (file != nullptr)
            *file = bytes;
        if (bytes.empty() || static_cast<uint8_t>(bytes[0]) == 0x30)
            return bytes;
        const std::string text =
            bytes[0] == '-' ? bytes : "-----BEGIN CERTIFICATE-----\n" + bytes + "\n-----END CERTIFICATE-----\n";
        Shell("openssl x509 -in " + Scratch("c.pem", text) + " -outform DER -out " + scratch_ + "/c.der");
        const std::vector<uint8_t> der = pki_test_ca::readFile(scratch_ + "/c.der");
        return std::string(der.begin(), der.end());
    }

    // openssl's text of a DER certificate.
    std::string Text(const std::string &der)
    {
        return Shell("openssl x509 -inform DER -noout -text -in " + Scratch("t.der", der));
    }
};

TEST_F(pkimCertTest, SelfSignedCertificateIsAcceptedByOpenssl)
{
    std::string said;
    const std::string der = Create("serialnumber=1", &said);
    ASSERT_FALSE(der.empty()) << said;
    EXPECT_EQ(said, "Certificate written to \"c.cer\".\r\n");
    // The version is [0] { INTEGER 2 } in its minimal form, and the serial
    // follows as 02 01 01.
    EXPECT_EQ(der.substr(8, 8), std::string("\xa0\x03\x02\x01\x02\x02\x01\x01", 8));
    const std::string text = Text(der);
    EXPECT_TRUE(Has(text, "Version: 3 (0x2)")) << text;
    EXPECT_TRUE(Has(text, "Signature Algorithm: sha1WithRSAEncryption")) << text;
    EXPECT_TRUE(Has(text, "Issuer: C = NZ, O = Quillon Test, CN = switch1")) << text;
    EXPECT_TRUE(Has(text, "Subject: C = NZ, O = Quillon Test, CN = switch1")) << text;
    EXPECT_TRUE(Has(text, "Not Before: Jan  4 12:00:00 2027 GMT")) << text;
    EXPECT_TRUE(Has(text, "Not After : Jan  4 12:00:00 2028 GMT")) << text;
    EXPECT_FALSE(Has(text, "X509v3 extensions")) << text;
    const std::string modulus = Shell("openssl x509 -inform DER -noout -modulus -in " + Scratch("m.der", der));
    EXPECT_EQ(modulus, "Modulus=" + pkim_test::ModulusHex(key_.body.rsa) + "\n");
    const std::string pem = scratch_ + "/self.pem";
    Shell("openssl x509 -inform DER -in " + Scratch("v.der", der) + " -out " + pem);
    // The signature checks out and the certificate is its own anchor;
    // openssl refuses SHA-1 signatures at its default security level.
    int status = 1;
    const std::string verdict = Shell("openssl verify -auth_level 0 -CAfile " + pem + " " + pem, &status);
    EXPECT_EQ(status, 0) << verdict;
}

// Rows of the serial, the subject and the clock: what openssl reads, and
// DER the certificate must hold (minimal INTEGERs, the time types).
struct shapeT {
    const char *title;
    const char *arguments;
    uint32_t year, month, day;
    std::vector<std::string> seen;
    std::vector<std::string> bytes;
};

TEST_F(pkimCertTest, FieldsAndValidityEnds)
{
    const std::vector<shapeT> rows = {
        {"subject given, issuer stays the system's", "serialnumber=7 subject=\"cn=web,o=Other\"", 2027, 1, 4,
         {"Issuer: C = NZ, O = Quillon Test, CN = switch1", "Subject: O = Other, CN = web"},
         {}},
        {"serial with its top bit set", "serialnumber=2147483648", 2027, 1, 4,
         {"Serial Number: 2147483648 (0x80000000)"},
         {std::string("\x02\x05\x00\x80\x00\x00\x00", 7)}},
        {"29 February ends on 28 February", "serialnumber=1", 2028, 2, 29,
         {"Not Before: Feb 29 12:00:00 2028 GMT", "Not After : Feb 28 12:00:00 2029 GMT"},
         {}},
        {"a year that ends in 2050", "serialnumber=1", 2049, 6, 1,
         {"Not Before: Jun  1 12:00:00 2049 GMT", "Not After : Jun  1 12:00:00 2050 GMT"},
         {"\x17\x0d" "490601120000Z", "\x18\x0f" "20500601120000Z"}},
    };
    for (const shapeT &row : rows) {
        SCOPED_TRACE(row.title);
        ClockSet(row.year, row.month, row.day, 12, 0, 0);
        std::string said;
        const std::string der = Create(row.arguments, &said);
        ASSERT_FALSE(der.empty()) << said;
        const std::string text = Text(der);
        for (const std::string &line : row.seen)
            EXPECT_TRUE(Has(text, line)) << line << "\n" << text;
        for (const std::string &element : row.bytes)
            EXPECT_TRUE(Has(der, element)) << element;
        fileDelete("flash:c.cer");
    }
}

// DER is written without a word on the terminal; PEM and Base64 are shown
// after a blank line and written as shown.
TEST_F(pkimCertTest, FormatsOfTheFileAndTheTerminal)
{
    std::string said, file;
    const std::string der = Create("serialnumber=3 format=der", &said, &file);
    EXPECT_EQ(said, "Certificate written to \"c.cer\".\r\n");
    EXPECT_EQ(file, der);
    fileDelete("flash:c.cer");

    ASSERT_FALSE(Create("serialnumber=3 format=pem", &said, &file).empty());
    ASSERT_EQ(file.rfind("-----BEGIN CERTIFICATE-----\r\n", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 29), "\r\n-----END CERTIFICATE-----\r\n") << file;
    EXPECT_EQ(file.find("\r\n", 29), 29u + 64u);  // lines of 64 characters
    EXPECT_EQ(said, "\r\n" + file + "\r\nCertificate written to \"c.cer\".\r\n");
    fileDelete("flash:c.cer");

    ASSERT_FALSE(Create("serialnumber=3 format=base64", &said, &file).empty());
    EXPECT_EQ(file.find("-----"), std::string::npos);
    EXPECT_EQ(said, "\r\n" + file + "\r\nCertificate written to \"c.cer\".\r\n");
}

}  // namespace

namespace {

// Added to the database as a trusted self-signed certificate, the created
// certificate is the one the key pair's look-up finds (what SSL presents
// for the key).
TEST_F(pkimCertTest, AddedCertificateIsFoundByItsKey)
{
    const std::string der = Create("serialnumber=9");
    ASSERT_FALSE(der.empty());
    ASSERT_TRUE(Has(Command("add pki certificate=own location=c.cer trusted=yes type=self"), "Operation successful"));
    const pkiCertT *own = pkiCrtdbFindByName("own");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->state, PKI_CERT_STATE_TRUSTED);
    const switchPktT *found = pkiCertFindByKey(&key_.body.rsa, PKI_CERT_KEY_KIND_RSA);
    ASSERT_NE(found, nullptr);
    std::string bytes;
    for (const switchPktT *buffer = found; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    EXPECT_EQ(bytes, der);
}

}  // namespace

namespace {

// Older units wrote the version as a0 04 02 02 00 02; the parser still
// reads such a certificate as version 3.
TEST_F(pkimCertTest, TheOlderVersionFormStillParses)
{
    std::string der = Create("serialnumber=5");
    ASSERT_EQ(der.substr(0, 2), "\x30\x82");
    ASSERT_EQ(der.substr(4, 2), "\x30\x82");
    ASSERT_EQ(der.substr(8, 5), std::string("\xa0\x03\x02\x01\x02", 5));
    der.replace(8, 5, std::string("\xa0\x04\x02\x02\x00\x02", 6));
    for (size_t at : {size_t{2}, size_t{6}}) {  // both outer lengths one longer
        const uint32_t length = (static_cast<uint8_t>(der[at]) << 8 | static_cast<uint8_t>(der[at + 1])) + 1;
        der[at] = static_cast<char>(length >> 8);
        der[at + 1] = static_cast<char>(length);
    }
    chainT chain(Bytes(der.begin(), der.end()));
    pkiX509T *parsed = pkiX509CertParse(chain.get());
    ASSERT_NE(parsed, nullptr);
    uint32_t version = 0;
    EXPECT_EQ(pkiX509VersionGet(parsed, &version), 1u);
    EXPECT_EQ(version, 2u);
    pkiX509CertFree(parsed);
}

}  // namespace

namespace {

// A certificate whose DER is a multiple of 48 bytes fills its last Base64
// line: the end marker follows that line with no blank line between, so
// that openssl reads the PEM file.
TEST_F(pkimCertTest, PemWithAFullLastLineIsReadable)
{
    const std::string probe = Create("serialnumber=1 subject=cn=a");
    ASSERT_FALSE(probe.empty());
    fileDelete("flash:c.cer");
    // Every further character of the common name adds one byte.
    const std::string cn(1 + (48 - probe.size() % 48) % 48, 'a');
    std::string file;
    const std::string der = Create("serialnumber=1 format=pem subject=cn=" + cn, nullptr, &file);
    ASSERT_FALSE(der.empty()) << file;
    ASSERT_EQ(der.size() % 48, 0u) << der.size();
    EXPECT_EQ(file.find("\r\n\r\n"), std::string::npos) << file;
    int status = 1;
    const std::string said = Shell("openssl x509 -noout -subject -in " + Scratch("full.pem", file), &status);
    EXPECT_EQ(status, 0) << said << file;
}

}  // namespace
