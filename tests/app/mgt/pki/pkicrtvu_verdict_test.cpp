// Chain validation against openssl's verdict on the same files: each row
// builds a small database from the openssl test CA (and a scratch CA for
// the key-usage rows), validates one certificate, and compares the state
// and reason with `openssl verify -CAfile .. -untrusted .. -crl_check`.
// One row differs on purpose: keyCertSign is checked only when the
// key-usage extension is critical, where openssl refuses an issuer whose
// key usage leaves it out either way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pkicrli.h"
#include "pkicrtvu_fixture.h"

namespace {

struct addT {
    const char *name;
    const char *stem;  // DER file stem in the CA's directory
    uint32_t type;
    bool trusted;
};

struct rowT {
    const char *title;
    std::vector<addT> adds;  // in order; the last is the certificate judged
    const char *crl;         // stem of a CRL put in force before the last add, or nullptr
    const char *verdict;     // ours
    bool opensslAgrees;      // false only for the key-usage exception
};

const addT ROOT{"root", "root", PKI_CERT_TYPE_SELF, true};
const addT INTER{"inter", "inter", PKI_CERT_TYPE_CA, false};

const std::vector<rowT> &rows_f()
{
    static const std::vector<rowT> rows = {
        {"chain of three, RSA 2048", {ROOT, INTER, {"ee", "ee2048", PKI_CERT_TYPE_EE, false}}, nullptr,
         "TRUSTED   ", true},
        {"chain of three, RSA 1024 end entity", {ROOT, INTER, {"ee", "ee1024", PKI_CERT_TYPE_EE, false}}, nullptr,
         "TRUSTED   ", true},
        {"end entity of more than one buffer", {ROOT, INTER, {"ee", "big", PKI_CERT_TYPE_EE, false}}, nullptr,
         "TRUSTED   ", true},
        {"root not trusted", {{"root", "root", PKI_CERT_TYPE_SELF, false}}, nullptr,
         "UNTRUSTED : certificate self-signed and not manually trusted", true},
        {"expired", {ROOT, INTER, {"ee", "expired", PKI_CERT_TYPE_EE, false}}, nullptr,
         "UNTRUSTED : certificate not valid at current time", true},
        {"issuer without cA", {ROOT, {"notca", "notca", PKI_CERT_TYPE_EE, false},
                               {"ee", "undernotca", PKI_CERT_TYPE_EE, false}},
         nullptr, "UNTRUSTED : issuer certificate not a CA certificate", true},
        // The certificate's own basicConstraints decide, not the type it was given.
        {"issuer without cA added as a CA", {ROOT, {"notca", "notca", PKI_CERT_TYPE_CA, false},
                                             {"ee", "undernotca", PKI_CERT_TYPE_EE, false}},
         nullptr, "UNTRUSTED : issuer certificate not a CA certificate", true},
        {"signature changed by one bit", {ROOT, INTER, {"ee", "flipped", PKI_CERT_TYPE_EE, false}}, nullptr,
         "UNTRUSTED : no issuer certificate found", true},
        {"revoked serial with its CRL", {ROOT, INTER, {"ee", "revoked", PKI_CERT_TYPE_EE, false}}, "inter.crl",
         "UNTRUSTED : certificate has been revoked", true},
        {"issuer with critical key usage without keyCertSign",
         {ROOT, {"nosign", "nosigncrit", PKI_CERT_TYPE_CA, false}, {"ee", "undernosigncrit", PKI_CERT_TYPE_EE, false}},
         nullptr, "UNTRUSTED : certificate not valid for certificate signing", true},
        // The exception: a key usage that is not critical is not checked.
        {"issuer with non-critical key usage without keyCertSign",
         {ROOT, {"nosign", "nosign", PKI_CERT_TYPE_CA, false}, {"ee", "undernosign", PKI_CERT_TYPE_EE, false}},
         nullptr, "TRUSTED   ", false},
    };
    return rows;
}

class pkiVerdictTest : public pkiValidationTest {
protected:
    void SetUp() override
    {
        pkiValidationTest::SetUp();
        ASSERT_FALSE(ca_.dir().empty());
        ASSERT_TRUE(ca_.Issue("nosign", "No Sign CA", "root", "nosign_ext"));
        ASSERT_TRUE(ca_.Issue("undernosign", "under nosign", "nosign", "ee_plain_ext"));
        ASSERT_TRUE(ca_.Issue("nosigncrit", "No Sign Critical CA", "root", "nosign_crit_ext"));
        ASSERT_TRUE(ca_.Issue("undernosigncrit", "under nosigncrit", "nosigncrit", "ee_plain_ext"));
        ASSERT_TRUE(ca_.Issue("big", "big certificate", "inter", "big_ext"));
        ASSERT_GT(pki_test_ca::readFile(ca_.path("big.der")).size(), 2500u);
        // ee2048 with the last bit of its signature changed.
        std::vector<uint8_t> flipped = pki_test_ca::readFile(ca_.path("ee2048.der"));
        flipped.back() ^= 0x01;
        FILE *out = std::fopen(ca_.path("flipped.der").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(flipped.data(), 1, flipped.size(), out);
        std::fclose(out);
        ASSERT_TRUE(ca_.Shell("openssl x509 -inform DER -in flipped.der -out flipped.pem"));
    }

    // openssl's verdict on the row's last certificate: the row's first add
    // is the trust anchor unless it is not trusted (then nothing is).
    pki_test_ca::verdictT Reference(const rowT &row)
    {
        const addT &judged = row.adds.back();
        std::vector<std::string> untrusted;
        for (size_t index = 1; index + 1 < row.adds.size(); ++index)
            untrusted.push_back(ca_.path(std::string(row.adds[index].stem) + ".pem"));
        std::vector<std::string> crls;
        if (row.crl != nullptr)
            crls.push_back(ca_.path(std::string(row.crl) + ".pem"));
        const bool anchor = row.adds.front().trusted && row.adds.size() > 1;
        return pki_test_ca::verify(ca_.path(std::string(judged.stem) + ".pem"),
                                   anchor ? ca_.path("root.pem") : ca_.path("inter.pem"), untrusted, crls);
    }

    scratchIssuerT ca_;
};

TEST_F(pkiVerdictTest, EachRowAgreesWithOpensslVerify)
{
    for (const rowT &row : rows_f()) {
        SCOPED_TRACE(row.title);
        pkiCmdActionPurge(CONSOLE);
        Run();
        for (size_t index = 0; index + 1 < row.adds.size(); ++index) {
            const addT &add = row.adds[index];
            ASSERT_NE(Add(add.name, ca_.path(std::string(add.stem) + ".der"), add.type, add.trusted), nullptr);
        }
        if (row.crl != nullptr) {
            const std::vector<uint8_t> crl = pki_test_ca::readFile(ca_.path(std::string(row.crl) + ".der"));
            FlashPut("crl.der", std::string(crl.begin(), crl.end()));
            pkiLocationT location{};
            location.type = PKI_LOCATION_FILE;
            std::strcpy(location.string, "flash:crl.der");
            ASSERT_EQ(crliAdd("c", &location, nullptr), 1u);
            Run();
        }
        const addT &judged = row.adds.back();
        const pkiCertT *cert = Add(judged.name, ca_.path(std::string(judged.stem) + ".der"), judged.type);
        const std::string verdict = Verdict(cert);
        EXPECT_EQ(verdict, row.verdict);
        const pki_test_ca::verdictT reference = Reference(row);
        const bool trusted = verdict == "TRUSTED   ";
        EXPECT_EQ(trusted == reference.ok, row.opensslAgrees) << reference.output;
        EXPECT_EQ(crtvuRequestCount(), 0u);
    }
}

// The path a trusted chain was validated along: each certificate names the
// one whose key verified it, the trusted root its own, and the display
// follows the names.
TEST_F(pkiVerdictTest, TrustedChainRecordsItsValidationPath)
{
    Add("root", ca_.path("root.der"), PKI_CERT_TYPE_SELF, true);
    Add("inter", ca_.path("inter.der"), PKI_CERT_TYPE_CA);
    const pkiCertT *ee = Add("ee", ca_.path("ee2048.der"));
    ASSERT_EQ(Verdict(ee), "TRUSTED   ");
    EXPECT_STREQ(ee->validatedBy, "inter");
    EXPECT_STREQ(pkiCrtdbFindByName("inter")->validatedBy, "root");
    EXPECT_STREQ(pkiCrtdbFindByName("root")->validatedBy, "root");
    // As SHOW PKI CERTIFICATE shows it.
    EXPECT_NE(Command("show pki certificate=ee").find("validation path ..... <- inter<- root[ manually trusted, "
                                                       "self-signed ]"),
              std::string::npos);
}

}  // namespace
