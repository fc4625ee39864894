// Manual enrollment through CREATE PKI ENROLLMENTREQUEST ... PROTOCOL=MANUAL
// with a real key pair: the request file in each format as openssl reads
// it, the CMP initialization request as pyasn1-modules decodes it, the
// refusals of a file that exists or a name the file system will not take,
// the counters, and a request signed by the test CA coming back TRUSTED.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "pkicert.h"
#include "pkim.h"
#include "pkim_fixture.h"

namespace {

using pkim_test::Has;

class pkimManTest : public pkim_test::Test {
protected:
    static std::string Line(const std::string &arguments)
    {
        return "create pki enrollmentrequest=e keypair=1 protocol=manual " + arguments;
    }

    // `openssl req -verify` of the request file; its subject line.
    std::string Verified(const std::string &file, const std::string &inform)
    {
        int status = 1;
        const std::string said =
            Shell("openssl req -inform " + inform + " -in " + Scratch("e.csr", file) + " -verify -noout -subject",
                  &status);
        EXPECT_EQ(status, 0) << said;
        EXPECT_TRUE(Has(said, "verify OK")) << said;
        return said;
    }
};

struct formatT {
    const char *format;  // FORMAT= value, "" for the default
    const char *inform;  // how openssl reads the file
};

TEST_F(pkimManTest, Pkcs10RequestFileInEachFormat)
{
    const formatT rows[] = {{"", "DER"}, {"format=der", "DER"}, {"format=pem", "PEM"}, {"format=base64", "PEM"}};
    for (const formatT &row : rows) {
        SCOPED_TRACE(row.format);
        const pkimCountersT before = pkimCounters_g;
        const std::string said = Command(Line(std::string("type=pkcs10 ") + row.format));
        EXPECT_EQ(said, "\r\nInfo (1095265): PKI Management Request e Completed.\r\n");
        std::string file = Written("e.csr");
        ASSERT_FALSE(file.empty());
        const std::string format = row.format;
        if (format == "format=pem")
            EXPECT_EQ(file.rfind("-----BEGIN CERTIFICATE REQUEST-----\r\n", 0), 0u) << file;
        if (format == "format=base64") {
            EXPECT_EQ(file.find("-----"), std::string::npos) << file;
            file = "-----BEGIN CERTIFICATE REQUEST-----\n" + file + "\n-----END CERTIFICATE REQUEST-----\n";
        }
        EXPECT_TRUE(Has(Verified(file, row.inform), "subject=C = NZ, O = Quillon Test, CN = switch1"));
        EXPECT_EQ(pkimRequestFindByName("e"), nullptr);
        EXPECT_EQ(pkimCounters_g.manualStarted, before.manualStarted + 1);
        EXPECT_EQ(pkimCounters_g.manualFileOpenOK, before.manualFileOpenOK + 1);
        EXPECT_EQ(pkimCounters_g.manualCompleted, before.manualCompleted + 1);
        EXPECT_EQ(pkimCounters_g.manualFileClosed, before.manualFileClosed + 1);
        EXPECT_EQ(pkimCounters_g.manualFailed, before.manualFailed);
        fileDelete("flash:e.csr");
    }
}

// A PKIX request is the DER initialization request whatever the format.
TEST_F(pkimManTest, PkixRequestFileIsADerInitializationRequest)
{
    const std::string said = Command(Line("type=pkix format=pem referencenumber=4711 secretvalue=Sekr3t"));
    EXPECT_TRUE(Has(said, "PKI Management Request e Completed")) << said;
    const std::string path = Scratch("ir.der", Written("e.csr"));
    int status = 1;
    const std::string decoded = Shell("/usr/bin/python3 -c '"
                                      "import sys\n"
                                      "from pyasn1.codec.der import decoder\n"
                                      "from pyasn1_modules import rfc4210\n"
                                      "m, rest = decoder.decode(open(sys.argv[1], \"rb\").read(), "
                                      "asn1Spec=rfc4210.PKIMessage())\n"
                                      "print(len(rest), int(m[\"header\"][\"pvno\"]), m[\"body\"].getName(), "
                                      "bytes(m[\"header\"][\"senderKID\"]))\n"
                                      "' " + path,
                                      &status);
    EXPECT_EQ(status, 0) << decoded;
    EXPECT_EQ(decoded, "0 1 ir b'4711'\n");
}

// With every PKI debug type on, neither the command's trace nor the
// builders' show the secret value or the reference number.
TEST_F(pkimManTest, NoTraceShowsTheSecrets)
{
    Command("enable pki debug=all");
    const std::string said = Command(Line("type=pkix referencenumber=Ref4711 secretvalue=Sekr3tValue"));
    EXPECT_TRUE(Has(said, "pkiCmdActionCreateEnrollmentRequest called")) << said;
    EXPECT_TRUE(Has(said, "PKI Management Request e Completed")) << said;
    EXPECT_FALSE(Has(said, "Ref4711")) << said;
    EXPECT_FALSE(Has(said, "Sekr3tValue")) << said;
    Written("e.csr");
}

// Refusals before the file is opened count started only and leave no
// request; an existing file keeps its bytes.
TEST_F(pkimManTest, ExistingFileAndUnusableNameAreRefused)
{
    FlashPut("e.csr", "keep me");
    pkimCountersT before = pkimCounters_g;
    EXPECT_EQ(Command(Line("type=pkcs10")), "\r\nError (3095267): e.csr already exists.\r\n");
    EXPECT_EQ(Content("flash:e.csr"), "keep me");
    EXPECT_EQ(pkimCounters_g.manualStarted, before.manualStarted + 1);
    EXPECT_EQ(pkimCounters_g.manualFileOpenOK, before.manualFileOpenOK);
    EXPECT_EQ(pkimCounters_g.manualFailed, before.manualFailed);
    EXPECT_EQ(pkimRequestFindByName("e"), nullptr);

    before = pkimCounters_g;
    const std::string said =
        Command("create pki enrollmentrequest=\"bad*name\" keypair=1 protocol=manual type=pkcs10");
    EXPECT_TRUE(Has(said, "bad*name.csr is not a valid filename")) << said;
    EXPECT_EQ(pkimCounters_g.manualStarted, before.manualStarted + 1);
    EXPECT_EQ(pkimCounters_g.manualFileOpenOK, before.manualFileOpenOK);
    EXPECT_EQ(pkimRequestNext(true), nullptr);
}

// A request destroyed while its signature job runs: the job's end finds no
// request, nothing is reported, and the empty file goes with the close.
TEST_F(pkimManTest, DestroyedWhileSigningLeavesNoFile)
{
    ASSERT_EQ(pkimEnrollmentCreate(CONSOLE, "e", KEY, PKIM_PROTOCOL_MANUAL, nullptr, PKIM_TYPE_PKCS10,
                                   PKIM_FORMAT_DER, nullptr, nullptr, nullptr, 0),
              PKIM_CREATE_DONE);
    ASSERT_NE(pkimRequestFindByName("e"), nullptr);
    const pkimCountersT before = pkimCounters_g;
    EXPECT_EQ(pkimEnrollmentDestroy("e"), 1u);
    const std::string said = Output();
    EXPECT_FALSE(Has(said, "PKI Management Request")) << said;
    EXPECT_EQ(pkimCounters_g.manualFileClosed, before.manualFileClosed + 1);
    EXPECT_EQ(pkimCounters_g.manualCompleted, before.manualCompleted);
    EXPECT_FALSE(fileExists("flash:e.csr"));
}

// The request as a certification authority would take it: signed by the
// test CA's intermediate, added from flash, and TRUSTED under the root.
TEST_F(pkimManTest, SignedRequestValidatesUnderTheCa)
{
    ASSERT_TRUE(Has(Command(Line("type=pkcs10")), "Completed"));
    const std::string csr = Scratch("e.csr", Written("e.csr"));
    const std::string cer = scratch_ + "/e.cer";
    int status = 1;
    const std::string said = Shell("openssl x509 -req -inform DER -in " + csr + " -CA " + pki_test_ca::path("inter.pem") +
                                       " -CAkey " + pki_test_ca::path("inter.key") +
                                       " -set_serial 4242 -days 365 -sha1 -outform DER -out " + cer,
                                   &status);
    ASSERT_EQ(status, 0) << said;
    // openssl's validity starts at the machine's time: the unit's clock
    // goes a day past it.
    const std::time_t tomorrow = std::time(nullptr) + 86400;
    std::tm utc{};
    gmtime_r(&tomorrow, &utc);
    ClockSet(static_cast<uint32_t>(utc.tm_year + 1900), static_cast<uint32_t>(utc.tm_mon + 1),
             static_cast<uint32_t>(utc.tm_mday), 12, 0, 0);
    const std::vector<uint8_t> issued = pki_test_ca::readFile(cer);
    FlashPut("e.cer", std::string(issued.begin(), issued.end()));
    FlashPutCa("root.cer", "root.der");
    FlashPutCa("inter.cer", "inter.der");
    for (const char *line : {"add pki certificate=root location=root.cer trusted=yes type=self",
                             "add pki certificate=inter location=inter.cer type=ca",
                             "add pki certificate=mine location=e.cer type=ee"})
        ASSERT_TRUE(Has(Command(line), "Operation successful")) << line;
    const pkiCertT *mine = pkiCrtdbFindByName("mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->state, PKI_CERT_STATE_TRUSTED);
}

}  // namespace
