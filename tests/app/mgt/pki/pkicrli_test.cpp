// The CRL database with the real parser, retrieval unit, certificate
// database and the engine's signature check, on lists made by openssl: a
// list is put in force only when its signature verifies with a TRUSTED
// certificate of its issuer (a broken, forged or not yet checkable list
// leaves the list in force before), updates by the update timer and by a
// location change, the states of a record's fetches, the update period's
// changes, the display and the configuration lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pki.h"
#include "pki_test_ca.h"
#include "pki_unit.h"
#include "pkicert.h"
#include "pkicrli.h"
#include "pkicrliint.h"
#include "utlasn1.h"

namespace {

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// openssl's "Last Update: Jan  4 10:02:03 2027 GMT" as the display's
// "  This update .............. 10:02:03 - 04-Jan-2027 (GMT)" writes it,
// after the dots.
std::string PkiTime(const std::string &openssl)
{
    char month[4] = "";
    unsigned day = 0;
    char time[9] = "";
    unsigned year = 0;
    if (std::sscanf(openssl.c_str(), "%*s %*s %3s %u %8s %u", month, &day, time, &year) != 4)
        return "unreadable: " + openssl;
    char text[40];
    std::snprintf(text, sizeof(text), "%s - %02u-%s-%u (GMT)", time, day, month, year);
    return text;
}

// The text from `from` up to `to`.
std::string Section(const std::string &text, const std::string &from, const std::string &to)
{
    const size_t start = text.find(from);
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find(to, start) - start);
}

pkiLocationT FileLocation(const std::string &file)
{
    pkiLocationT location{};
    location.type = PKI_LOCATION_FILE;
    const std::string name = "flash:" + file;
    std::strncpy(location.string, name.c_str(), PKI_LOCATION_TEXT_MAX);
    return location;
}

std::string Bytes(const std::vector<uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string FileText(const std::string &path) { return Bytes(pki_test_ca::readFile(path)); }

class crliTest : public pkiUnitTest {
protected:
    // A certificate added as the operator adds one from a file; its record.
    pkiCertT *CertAdd(const std::string &name, const std::string &file, uint32_t type, uint32_t trusted)
    {
        const pkiLocationT location = FileLocation(file);
        pkiCertRetrieve(PKI_CERT_SOURCE_COMMAND, CONSOLE, name.c_str(), &location, type, trusted, 0, nullptr);
        Run();
        return pkiCertFind(name.c_str());
    }
    // The test CA's root (trusted) and intermediate from the flash files
    // root.cer and inter.cer; both end TRUSTED.
    void TrustChain()
    {
        pkiCertT *root = CertAdd("root", "root.cer", PKI_CERT_TYPE_SELF, 1);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->state, PKI_CERT_STATE_TRUSTED);
        pkiCertT *inter = CertAdd("inter", "inter.cer", PKI_CERT_TYPE_CA, 0);
        ASSERT_NE(inter, nullptr);
        ASSERT_EQ(inter->state, PKI_CERT_STATE_TRUSTED);
    }
    void CaFiles()
    {
        FlashPutCa("root.cer", "root.der");
        FlashPutCa("inter.cer", "inter.der");
    }
    static uint32_t Add(const std::string &name, const std::string &file)
    {
        const pkiLocationT location = FileLocation(file);
        const uint32_t added = crliAdd(name.c_str(), &location, nullptr);
        Run();
        return added;
    }
    static uint32_t State(const std::string &name)
    {
        const pkiCrlT *crl = crliFindByName(name.c_str());
        return crl != nullptr ? crl->state : 0xFFFFFFFF;
    }
    static std::string Show(const char *name)
    {
        Output();
        crliShow(name, CONSOLE);
        return Output();
    }
    static std::string Config()
    {
        Output();
        crliConfigWrite(CONSOLE);
        return Output();
    }
    // The intermediate's subject, as the certificate database holds it.
    static const utlAsn1DnAttrT *InterName()
    {
        const pkiCertT *inter = pkiCertFind("inter");
        return inter != nullptr ? inter->subject : nullptr;
    }
    static const char *RevokedIn(const utlAsn1DnAttrT *issuer)
    {
        return crliRevokedFind(pki_test_ca::REVOKED_SERIAL, sizeof(pki_test_ca::REVOKED_SERIAL), issuer);
    }
};

// --- the signature check of fetched lists -------------------------------------

TEST_F(crliTest, ListFromFileIsInForceOnceItsSignatureVerifies)
{
    CaFiles();
    TrustChain();
    FlashPutCa("inter.crl", "inter.crl.der");
    const pkiLocationT location = FileLocation("inter.crl");
    const uint32_t checkGood = pkiCrliCounters_g.checkGood;
    ASSERT_EQ(crliAdd("c", &location, nullptr), 1u);
    // Read and parsed at once; in force only after the engine's check.
    EXPECT_EQ(State("c"), PKI_CRL_STATE_NOTVALIDATED);
    EXPECT_EQ(RevokedIn(InterName()), nullptr);
    Run();
    EXPECT_EQ(State("c"), PKI_CRL_STATE_UPTODATE);
    EXPECT_STREQ(RevokedIn(InterName()), "c");
    // A serial the list holds, asked for another issuer, is not revoked.
    EXPECT_EQ(RevokedIn(pkiCertFind("root")->subject), nullptr);
    const uint8_t notListed[] = {0x10, 0x00};
    EXPECT_EQ(crliRevokedFind(notListed, sizeof(notListed), InterName()), nullptr);
    EXPECT_EQ(pkiCrliCounters_g.checkGood, checkGood + 1);
}

TEST_F(crliTest, ListInPemDerOrBareBase64GivesTheSameEntries)
{
    CaFiles();
    TrustChain();
    const std::string pem = FileText(pki_test_ca::path("inter.crl.pem"));
    std::string brokenLine = pem;
    brokenLine.erase(brokenLine.find('\n', brokenLine.find('\n') + 1) - 5, 1);  // second line cut by one
    struct rowT {
        const char *what;
        std::string bytes;
        uint32_t state;
    };
    const rowT rows[] = {
        {"DER", FileText(pki_test_ca::path("inter.crl.der")), PKI_CRL_STATE_UPTODATE},
        {"PEM as openssl ca -gencrl writes it", pem, PKI_CRL_STATE_UPTODATE},
        {"bare base64", FileText(pki_test_ca::path("inter.crl.b64")), PKI_CRL_STATE_UPTODATE},
        {"PEM with a broken base64 line", brokenLine, PKI_CRL_STATE_UNRECFORMAT},
    };
    std::string entries;
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        FlashPut("form.crl", row.bytes);
        ASSERT_EQ(Add("c", "form.crl"), 1u);
        EXPECT_EQ(State("c"), row.state);
        const std::string shown = Show("c");
        if (row.state == PKI_CRL_STATE_UPTODATE) {
            EXPECT_STREQ(RevokedIn(InterName()), "c");
            EXPECT_TRUE(Has(shown, "  Number of entries ........ 1\r\n")) << shown;
            const std::string list = Section(shown, "  Certificate List", "<end>");
            if (entries.empty())
                entries = list;
            EXPECT_EQ(list, entries);
        } else {
            EXPECT_EQ(crliFindByName("c")->inForce.der, nullptr);
            EXPECT_EQ(RevokedIn(InterName()), nullptr);
        }
        ASSERT_EQ(crliDelete("c"), 1u);
    }
    EXPECT_NE(entries.find("Serial"), std::string::npos) << entries;
}

TEST_F(crliTest, BrokenForgedOrFailedFetchNeverReplacesTheListInForce)
{
    CaFiles();
    TrustChain();
    const pkiCrliCountersT before = pkiCrliCounters_g;
    pki_test_ca::scratchCaT ca;
    // An empty list under the intermediate's name, signed by a key of the
    // forger's own: what an attacker on the path would hand out.
    ASSERT_EQ(std::system(("cd " + pki_test_ca::shellQuote(ca.dir()) +
                           " && mkdir -p fakedb && : > fakedb/index.txt && echo 01 > fakedb/crlnumber"
                           " && openssl genrsa -out fake.key 2048 2>/dev/null"
                           " && openssl req -x509 -new -key fake.key -days 3650 -subj "
                           "'/C=US/O=Test PKI/OU=Issuing/CN=Test Intermediate CA' -out fake.pem -sha1"
                           " && CADB=fakedb openssl ca -gencrl -config ca.cnf -cert fake.pem -keyfile fake.key"
                           " -out fake.crl.pem 2>/dev/null && openssl crl -in fake.crl.pem -outform DER"
                           " -out fake.crl.der")
                              .c_str()),
              0);
    std::string broken = FileText(ca.path("inter.crl.der"));
    broken[broken.size() - 1] = static_cast<char>(broken[broken.size() - 1] ^ 0x01);

    FlashPutCa("good.crl", "inter.crl.der");
    ASSERT_EQ(Add("c", "good.crl"), 1u);
    ASSERT_EQ(State("c"), PKI_CRL_STATE_UPTODATE);
    const std::string shown = Show("c");

    struct rowT {
        const char *what;
        std::string bytes;
        uint32_t state;
        uint32_t badSignatures;  // counted so far
    };
    const rowT rows[] = {
        {"signature changed by one bit", broken, PKI_CRL_STATE_NOTVALIDATED, 1},
        {"empty list signed by another key under the issuer's name", FileText(ca.path("fake.crl.der")),
         PKI_CRL_STATE_NOTVALIDATED, 2},
        {"empty file: the fetch fails", "", PKI_CRL_STATE_NOTFOUND, 2},
        {"a certificate, not a list", FileText(pki_test_ca::path("ee1024.der")), PKI_CRL_STATE_UNRECFORMAT, 2},
    };
    uint32_t file = 0;
    for (const rowT &row : rows) {
        const std::string name = "next" + std::to_string(file++) + ".crl";
        FlashPut(name, row.bytes);
        const pkiLocationT next = FileLocation(name);
        ASSERT_EQ(crliSet("c", &next, nullptr), 1u) << row.what;
        Run();
        EXPECT_EQ(State("c"), row.state) << row.what;
        EXPECT_EQ(pkiCrliCounters_g.checkBadSignature - before.checkBadSignature, row.badSignatures) << row.what;
        // The verified list stays in force and on display.
        EXPECT_STREQ(RevokedIn(InterName()), "c") << row.what;
        const std::string now = Show("c");
        EXPECT_TRUE(Has(now, "  Number of entries ........ 1\r\n")) << row.what << now;
        EXPECT_EQ(Section(now, "  Version", "\r\n  Source"), Section(shown, "  Version", "\r\n  Source"))
            << row.what;
        EXPECT_EQ(Section(now, "  Certificate List", "<end>"), Section(shown, "  Certificate List", "<end>"))
            << row.what;
    }
}

TEST_F(crliTest, ListOfAnIssuerNotYetTrustedWaitsForItsCertificate)
{
    CaFiles();
    const pkiCrliCountersT before = pkiCrliCounters_g;
    FlashPutCa("inter.crl", "inter.crl.der");
    ASSERT_EQ(Add("c", "inter.crl"), 1u);
    EXPECT_EQ(State("c"), PKI_CRL_STATE_NOTVALIDATED);
    EXPECT_EQ(pkiCrliCounters_g.checkNoTrustedIssuer - before.checkNoTrustedIssuer, 1u);
    // The root alone does not sign the intermediate's list.
    ASSERT_EQ(CertAdd("root", "root.cer", PKI_CERT_TYPE_SELF, 1)->state, PKI_CERT_STATE_TRUSTED);
    EXPECT_EQ(State("c"), PKI_CRL_STATE_NOTVALIDATED);
    // The intermediate as an untrusted certificate (its issuer missing) is no key either.
    pkiCertDelete("root");
    Run();
    pkiCertT *inter = CertAdd("inter", "inter.cer", PKI_CERT_TYPE_CA, 0);
    ASSERT_NE(inter, nullptr);
    ASSERT_EQ(inter->state, PKI_CERT_STATE_UNTRUSTED);
    EXPECT_EQ(State("c"), PKI_CRL_STATE_NOTVALIDATED);
    EXPECT_EQ(RevokedIn(InterName()), nullptr);
    // Once the intermediate validates, the waiting list is checked and used.
    ASSERT_EQ(CertAdd("root", "root.cer", PKI_CERT_TYPE_SELF, 1)->state, PKI_CERT_STATE_TRUSTED);
    Run();
    ASSERT_EQ(pkiCertFind("inter")->state, PKI_CERT_STATE_TRUSTED);
    EXPECT_EQ(State("c"), PKI_CRL_STATE_UPTODATE);
    EXPECT_STREQ(RevokedIn(InterName()), "c");
}

// --- updates -----------------------------------------------------------------

TEST_F(crliTest, UpdateTimerFetchesTheNewListAndItRevokesACertificate)
{
    pki_test_ca::scratchCaT ca;
    ASSERT_TRUE(ca.issue("late", "late"));
    FlashPut("root.cer", FileText(ca.path("root.der")));
    FlashPut("inter.cer", FileText(ca.path("inter.der")));
    FlashPut("late.cer", FileText(ca.path("late.der")));
    FlashPut("inter.crl", FileText(ca.path("inter.crl.der")));
    TrustChain();
    pkiCertT *late = CertAdd("late", "late.cer", PKI_CERT_TYPE_EE, 0);
    ASSERT_NE(late, nullptr);
    ASSERT_EQ(late->state, PKI_CERT_STATE_TRUSTED);
    ASSERT_EQ(Add("c", "inter.crl"), 1u);
    ASSERT_EQ(State("c"), PKI_CRL_STATE_UPTODATE);
    Command("set pki crlupdateperiod=1");
    ASSERT_EQ(pkiGlobalParams_g.crlUpdatePeriod, 1u);

    ASSERT_TRUE(ca.revoke("late"));
    FlashPut("inter.crl", FileText(ca.path("inter.crl.der")));
    Advance(3599);
    EXPECT_EQ(pkiCertFind("late")->state, PKI_CERT_STATE_TRUSTED);
    Advance(2);
    Run();
    EXPECT_EQ(crliFindByName("c")->updates, 2u);
    EXPECT_TRUE(Has(Show("c"), "  Number of entries ........ 2\r\n"));
    late = pkiCertFind("late");
    EXPECT_EQ(late->state, PKI_CERT_STATE_UNTRUSTED);
    EXPECT_EQ(late->failReason, PKI_CERT_FAIL_REVOKED);
    // openssl's verdict on the same files agrees.
    const auto verdict = pki_test_ca::verify(ca.path("late.pem"), ca.path("root.pem"), {ca.path("inter.pem")},
                                             {ca.path("inter.crl.pem")});
    EXPECT_FALSE(verdict.ok);
    EXPECT_TRUE(Has(verdict.output, "revoked")) << verdict.output;
}

TEST_F(crliTest, FetchStatesOfAFileLocation)
{
    CaFiles();
    TrustChain();
    const pkiCrliCountersT before = pkiCrliCounters_g;
    // Missing file: NOTFOUNDFIRST, tried again a period later.
    ASSERT_EQ(Add("missing", "later.crl"), 1u);
    EXPECT_EQ(State("missing"), PKI_CRL_STATE_NOTFOUNDFIRST);
    EXPECT_TRUE(utlTimerIsRunning(&crliFindByName("missing")->updateTimer));
    FlashPutCa("later.crl", "inter.crl.der");
    Advance(24 * 3600 + 1);
    Run();
    EXPECT_EQ(State("missing"), PKI_CRL_STATE_UPTODATE);
    // Not a CRL: UNRECFORMAT, nothing in force, timer running.
    FlashPutCa("cert.crl", "ee1024.der");
    ASSERT_EQ(Add("notacrl", "cert.crl"), 1u);
    EXPECT_EQ(State("notacrl"), PKI_CRL_STATE_UNRECFORMAT);
    EXPECT_EQ(pkiCrliCounters_g.retrievedParseFail - before.retrievedParseFail, 1u);
    EXPECT_EQ(crliFindByName("notacrl")->inForce.der, nullptr);
    EXPECT_TRUE(utlTimerIsRunning(&crliFindByName("notacrl")->updateTimer));
    // A name that exists changes nothing.
    const pkiLocationT other = FileLocation("cert.crl");
    EXPECT_EQ(crliAdd("missing", &other, nullptr), 0u);
    EXPECT_EQ(pkiCrliCounters_g.addAlreadyExists - before.addAlreadyExists, 1u);
    EXPECT_STREQ(crliFindByName("missing")->location.string, "flash:later.crl");
    // A set that gives nothing new.
    const pkiLocationT nothing{};
    EXPECT_EQ(crliSet("missing", &nothing, nullptr), 1u);
    EXPECT_EQ(pkiCrliCounters_g.setNothingSet - before.setNothingSet, 1u);
    EXPECT_EQ(crliSet("absent", &other, nullptr), 0u);
    // A result for a CRL deleted meanwhile is counted and dropped.
    ASSERT_EQ(crliDelete("notacrl"), 1u);
    crliRetrieved(0, nullptr, "notacrl");
    EXPECT_EQ(pkiCrliCounters_g.retrievedNotFound - before.retrievedNotFound, 1u);
}

TEST_F(crliTest, SetDuringTheFirstFetchFetchesAgainWhenItEnds)
{
    CaFiles();
    TrustChain();
    FlashPutCa("inter.crl", "inter.crl.der");
    // A location the retrieval unit keeps pending, as an LDAP or HTTP
    // fetch is while its server answers.
    pkiLocationT pending{};
    pending.type = PKI_LOCATION_IP;
    pending.addressType = PKI_ADDR_IPV4;
    pending.address.ipv4 = 0xC6120001;
    ASSERT_EQ(crliAdd("c", &pending, nullptr), 1u);
    ASSERT_EQ(State("c"), PKI_CRL_STATE_GETTINGFIRST);
    // Its update timer expiring meanwhile changes nothing.
    crliTimeout(crliFindByName("c")->id);
    EXPECT_EQ(State("c"), PKI_CRL_STATE_GETTINGFIRST);
    const pkiLocationT file = FileLocation("inter.crl");
    ASSERT_EQ(crliSet("c", &file, nullptr), 1u);
    EXPECT_EQ(State("c"), PKI_CRL_STATE_GETTINGFIRST);
    EXPECT_EQ(crliFindByName("c")->restartPending, 1u);
    // The first fetch fails; the second starts at once from the file.
    crliRetrieved(0, nullptr, "c");
    Run();
    EXPECT_EQ(State("c"), PKI_CRL_STATE_UPTODATE);
    EXPECT_EQ(crliFindByName("c")->restartPending, 0u);
    EXPECT_EQ(crliFindByName("c")->updates, 1u);
}

TEST_F(crliTest, PeriodChangeKeepsTheTimeAlreadyElapsed)
{
    struct rowT {
        uint32_t newPeriod;
        uint32_t minutesLeft;
    };
    const rowT rows[] = {{12, 7 * 60}, {4, 4 * 60}};
    FlashPutCa("inter.crl", "inter.crl.der");
    for (const rowT &row : rows) {
        pkiCmdActionPurge(CONSOLE);
        Run();
        ASSERT_EQ(pkiGlobalParams_g.crlUpdatePeriod, 24u);
        ASSERT_EQ(Add("c", "inter.crl"), 1u);
        Advance(5 * 3600);
        pkiCmdActionSetGlobalParameters(CONSOLE, false, nullptr, true, row.newPeriod, false, 0, false, 0, false, 0);
        EXPECT_EQ(utlTimerRemainingGet(&crliFindByName("c")->updateTimer) / 60, row.minutesLeft)
            << "24 -> " << row.newPeriod;
    }
}

// --- display and configuration --------------------------------------------------

TEST_F(crliTest, ShowMatchesOpensslAndListsEveryEntry)
{
    pki_test_ca::scratchCaT ca;
    // 70 revoked entries: 4-byte serials, one 20-byte serial, two reasons.
    std::string index;
    for (uint32_t i = 0; i < 69; ++i) {
        char line[160];
        std::snprintf(line, sizeof(line), "R\t460101000000Z\t260102030405Z%s\t0A0B%04X\tunknown\t/CN=e%u\n",
                      i % 2 == 0 ? ",keyCompromise" : ",superseded", i, i);
        index += line;
    }
    index += "R\t460101000000Z\t260102030405Z\t0102030405060708090A0B0C0D0E0F1011121314\tunknown\t/CN=long\n";
    {
        std::FILE *out = std::fopen(ca.path("interdb/index.txt").c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(index.c_str(), out);
        std::fclose(out);
    }
    ASSERT_EQ(std::system(("cd " + pki_test_ca::shellQuote(ca.dir()) +
                           " && CADB=interdb openssl ca -gencrl -config ca.cnf -cert inter.pem -keyfile inter.key"
                           " -crlexts crl_ext -out big.crl.pem 2>/dev/null"
                           " && openssl crl -in big.crl.pem -outform DER -out big.crl.der")
                              .c_str()),
              0);
    CaFiles();
    TrustChain();
    FlashPut("big.crl", FileText(ca.path("big.crl.der")));
    ASSERT_EQ(Add("big", "big.crl"), 1u);
    ASSERT_EQ(State("big"), PKI_CRL_STATE_UPTODATE);

    const std::string shown = Show("big");
    const std::string reference = pki_test_ca::text(ca.path("big.crl.pem"), true);
    EXPECT_TRUE(Has(shown, "\r\nPKI CRL: big\r\n  State .................... UPTODATE      \r\n"
                           "  Minutes to next update ... 1440\r\n  Number of updates ........ 1\r\n\r\n"
                           "  Type ..................... CRL\r\n  Version .................. V2\r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "  Issuer ................... "));
    EXPECT_TRUE(Has(shown, "  Signature algorithm ...... SHA1 with RSA\r\n  Number of entries ........ 70\r\n"));
    EXPECT_TRUE(Has(shown, "\r\n  Source Location:\r\n    file .............. flash:big.crl\r\n\r\n"
                           "  Certificate List:\r\n"));
    EXPECT_TRUE(Has(reference, "Signature Algorithm: sha1WithRSAEncryption")) << reference;
    EXPECT_EQ("  This update .............. " + PkiTime(Section(reference, "Last Update: ", "\n")),
              Section(shown, "  This update", "\r\n"));
    EXPECT_EQ("  Next update .............. " + PkiTime(Section(reference, "Next Update: ", "\n")),
              Section(shown, "  Next update", "\r\n"));
    // Every entry is listed; the 4-byte serials with their decimal value.
    EXPECT_TRUE(Has(shown, "    0a0b 0000 [168493056]         03:04:05 - 02-Jan-2026  keyCompromise       \r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "    0a0b 0044 [168493124]         03:04:05 - 02-Jan-2026  keyCompromise       \r\n"));
    EXPECT_TRUE(Has(shown, "    0102030405060708090a0b0c0d0e...   03:04:05 - 02-Jan-2026  unused              \r\n"));
    size_t entries = 0;
    for (size_t at = shown.find("keyCompromise"); at != std::string::npos; at = shown.find("keyCompromise", at + 1))
        ++entries;
    for (size_t at = shown.find("superseded"); at != std::string::npos; at = shown.find("superseded", at + 1))
        ++entries;
    EXPECT_EQ(entries, 69u);
    EXPECT_TRUE(Has(shown, "unused              \r\n"));
    // The list display.
    const std::string list = Show(nullptr);
    EXPECT_TRUE(Has(list, "  big                       UPTODATE        1440\r\n")) << list;
    EXPECT_EQ(Show("absent"), "");
    EXPECT_EQ(crliShow("absent", CONSOLE), 0u);
}

TEST_F(crliTest, ConfigurationLinesContinueWhenLongAndNeverShowThePassword)
{
    pkiLocationT ldap{};
    ldap.type = PKI_LOCATION_LDAP;
    ldap.addressType = PKI_ADDR_IPV4;
    ldap.address.ipv4 = 0xC6120002;  // 198.18.0.2
    ldap.port = 3389;
    std::strcpy(ldap.string, "cn=Test Intermediate CA, ou=Issuing, o=Test PKI, c=US");
    std::strcpy(ldap.user, "cn=admin, o=Test PKI");
    std::strcpy(ldap.password, "s3cret pw");
    pkiLocationT http{};
    http.type = PKI_LOCATION_HTTP;
    http.addressType = PKI_ADDR_NAME;
    std::strcpy(http.address.text, "ca.example.net");
    std::strcpy(http.string, "ca.crl");
    pkiLocationT proxy{};
    proxy.addressType = PKI_ADDR_IPV4;
    proxy.address.ipv4 = 0xC6120003;
    proxy.port = 8080;
    ASSERT_EQ(crliAdd("c", &ldap, nullptr), 1u);
    ASSERT_EQ(crliAdd("d", &http, &proxy), 1u);
    Run();
    const std::string written = Config();
    EXPECT_EQ(written,
              "add pki crl=\"c\" loc=\"ldap://198.18.0.2:3389/cn=Test Intermediate CA, ou=Issuing, o=Test PKI, c=US\" "
              "\r\nset pki crl=\"c\" user=\"cn=admin, o=Test PKI\" pass=\"s3cret pw\"\r\n"
              "add pki crl=\"d\" loc=\"http://ca.example.net/ca.crl\"  proxya=198.18.0.3 proxyp=8080\r\n");
    const std::string shown = Show("c");
    EXPECT_TRUE(Has(shown, "    type .............. LDAP   \r\n    IP address ........ 198.18.0.2\r\n"
                           "    port .............. 3389\r\n"
                           "    distinguished name  cn=Test Intermediate CA, ou=Issuing, o=Test PKI, c=US\r\n"
                           "    username .......... cn=admin, o=Test PKI\r\n    password .......... ********\r\n"))
        << shown;
    EXPECT_FALSE(Has(shown, "s3cret"));
    EXPECT_TRUE(Has(Show("d"), "    domain name ....... ca.example.net\r\n    HTTP file name .... ca.crl\r\n"
                               "    proxy address...... 198.18.0.3\r\n    proxy port ........ 8080\r\n\r\n"
                               "  Certificate List:\r\n"));
    // The lines, run as the boot script runs them, give back the same
    // CRLs in the same order.
    crliPurge();
    for (size_t at = 0; at < written.size();) {
        const size_t end = written.find("\r\n", at);
        const std::string reply = Command(written.substr(at, end - at));
        EXPECT_TRUE(Has(reply, "successful")) << written.substr(at, end - at) << reply;
        at = end + 2;
    }
    EXPECT_EQ(Config(), written);
}

}  // namespace
