// SSL 3.0 and TLS 1.0 on a booted unit (ssl_peers.h) against scapy's TLS
// layer and GnuTLS: the unit's server role on TCP's echo service with each
// version and suite, the SSL 2.0-compatible hello, resumption, crafted
// failures, the client role against scapy's and gnutls-serv's servers, and
// HTTPS on the HTTP server, also with the unit's self-signed and enrolled
// certificates.
#include <algorithm>

#include "ssl_peers.h"

namespace {

constexpr char SUITE_TAG[] = "slp";

class SslUnitPeersTest : public SslSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart(SUITE_TAG); }

    static std::string Counters() { return Command("show ssl counters"); }
};

// What a row's line says when it is expected to succeed.
::testing::AssertionResult RowOk(const std::map<std::string, std::string> &rows, const std::string &row)
{
    const auto found = rows.find(row);
    if (found == rows.end())
        return ::testing::AssertionFailure() << row << ": no result";
    if (found->second.rfind("ok", 0) != 0)
        return ::testing::AssertionFailure() << row << ": " << found->second;
    return ::testing::AssertionSuccess();
}

std::string RowOf(const std::map<std::string, std::string> &rows, const std::string &row)
{
    const auto found = rows.find(row);
    return found == rows.end() ? "" : found->second;
}

// The first 8 bytes of a hex text as the traces dump them ("0f cc 12 ..."),
// in small letters; "" when the text is shorter.
std::string HexDump(const std::string &hex)
{
    if (hex.size() < 16)
        return "";
    std::string dump;
    for (size_t i = 0; i < 16; i += 2)
        dump += (i == 0 ? "" : " ") + LoaderLower(hex.substr(i, 2));
    return dump;
}

// The six version and suite rows complete with data echoed through the
// unit's keys, every handshake is counted and every session is listed with
// its version and suite, the traces show each client random but no master
// secret; a hello with extensions and GnuTLS's client complete TLS 1.0 with
// 3DES.
TEST_F(SslUnitPeersTest, EachVersionAndSuiteCompletesAndIsCachedWithItsNames)
{
    struct rowT {
        const char *row;
        const char *version;  // as SHOW SSL SESSIONS names it
        const char *suite;
    };
    const rowT rows[] = {
        {"full:tls10:000a", "TLSv1", "RSA_3DES_SHA"}, {"full:tls10:0009", "TLSv1", "RSA_DES_SHA"},
        {"full:tls10:0008", "TLSv1", "RSA_DES40_SHA"}, {"full:ssl30:000a", "SSLv3", "RSA_3DES_SHA"},
        {"full:ssl30:0009", "SSLv3", "RSA_DES_SHA"},   {"full:ssl30:0008", "SSLv3", "RSA_DES40_SHA"},
    };
    const long before = SslCounter(Counters(), "Server", "inFinished");
    std::vector<std::string> names;
    for (const rowT &r : rows)
        names.push_back(r.row);
    Command("enable ssl debug=trace");
    const size_t mark = LoaderMark(*unit_);
    const auto results = ClientRows(SSL_ECHO_PORT, names);
    // The console shows the traces a little after the handshakes.
    std::vector<std::string> randoms;
    for (const rowT &r : rows)
        randoms.push_back(HexDump(SslValue(RowOf(results, r.row), "random")));
    std::string traced;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);;) {
        traced = LoaderLower(LoaderSince(*unit_, mark));
        const bool all = std::all_of(randoms.begin(), randoms.end(),
                                     [&](const std::string &random) { return PkiHas(traced, random); });
        if (all || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Command("disable ssl debug=all");
    EXPECT_EQ(SslCounter(Counters(), "Server", "inFinished"), before + 6);

    const std::string sessions = Command("show ssl sessions");
    EXPECT_TRUE(PkiHas(sessions, " SessionId                Version  CipherSuite    TimeCreated  TimeToLive"))
        << sessions;
    for (const rowT &r : rows) {
        ASSERT_TRUE(RowOk(results, r.row));
        // The session's line: the first 10 bytes of its id, its version and suite.
        const std::string id = SslValue(RowOf(results, r.row), "sid").substr(0, 20);
        const size_t at = LoaderLower(sessions).find(id);
        ASSERT_NE(at, std::string::npos) << r.row << " " << id << "\n" << sessions;
        const std::string line = sessions.substr(at, sessions.find("\r\n", at) - at);
        EXPECT_TRUE(PkiHas(line, r.version) && PkiHas(line, r.suite)) << r.row << ": " << line;
        // The traces dump the randoms, never the master secret.
        const std::string random = HexDump(SslValue(RowOf(results, r.row), "random"));
        const std::string master = HexDump(SslValue(RowOf(results, r.row), "master"));
        EXPECT_TRUE(PkiHas(traced, random)) << r.row << ": " << random;
        EXPECT_FALSE(master.empty() || PkiHas(traced, master)) << r.row;
    }

    // GnuTLS's hello carries extensions, as every current client's does:
    // they are hashed and otherwise ignored.
    const auto gnutls = ClientRows(SSL_ECHO_PORT, {"ext:tls10:000a", "bulk:ssl30:0009", "bulk:tls10:000a", "gnutls:echo"},
                                   {"--cafile", work_ + "/cas.pem"});
    EXPECT_TRUE(RowOk(gnutls, "ext:tls10:000a"));
    // More than the echo's 1,024-byte buffers hold at once comes back whole.
    EXPECT_TRUE(RowOk(gnutls, "bulk:ssl30:0009"));
    EXPECT_TRUE(RowOk(gnutls, "bulk:tls10:000a"));
    ASSERT_TRUE(RowOk(gnutls, "gnutls:echo"));
    EXPECT_EQ(SslValue(RowOf(gnutls, "gnutls:echo"), "description"), "(TLS1.0-X.509)-(RSA)-(3DES-CBC)-(SHA1)");
    EXPECT_EQ(SslValue(RowOf(gnutls, "gnutls:echo"), "echo"), "yes");
}

// An SSL 2.0-compatible CLIENT HELLO offering 0x000A is answered in TLS 1.0
// and completes.
TEST_F(SslUnitPeersTest, Ssl2CompatibleHelloGetsTls10)
{
    const auto results = ClientRows(SSL_ECHO_PORT, {"sslv2:000a"});
    ASSERT_TRUE(RowOk(results, "sslv2:000a"));
    EXPECT_EQ(SslValue(RowOf(results, "sslv2:000a"), "version"), "0x0301");
    EXPECT_EQ(SslValue(RowOf(results, "sslv2:000a"), "suite"), "0x000a");
}

// A second hello naming the first session's id resumes it (no CERTIFICATE,
// both FINISHED checked with the kept master secret), in both versions.
TEST_F(SslUnitPeersTest, KnownSessionIdResumesWithTheKeptMasterSecret)
{
    const long hits = SslCounter(Counters(), "Server", "cacheHit");
    const auto results = ClientRows(SSL_ECHO_PORT, {"resume:tls10:000a", "resume:ssl30:0009"});
    for (const char *row : {"resume:tls10:000a", "resume:ssl30:0009"}) {
        ASSERT_TRUE(RowOk(results, row));
        EXPECT_EQ(SslValue(RowOf(results, row), "resumed"), "yes") << row;
    }
    EXPECT_EQ(SslCounter(Counters(), "Server", "cacheHit"), hits + 2);
}

// Crafted failures: a flipped byte (in the MAC's block or the padding's)
// ends the connection with the same fatal alert, counted; suites the unit
// lacks get HANDSHAKE FAILURE; a CLIENT KEY EXCHANGE with inconsistent
// lengths is traced and refused; a CLIENT KEY EXCHANGE the unit cannot
// decrypt shows only at FINISHED, with the alert a well-formed one of
// another secret gets.
TEST_F(SslUnitPeersTest, CraftedRecordsAndMessagesEndWithFatalAlerts)
{
    Command("enable ssl debug=all");
    const size_t mark = LoaderMark(*unit_);
    const std::string before = Counters();
    const auto results = ClientRows(
        SSL_ECHO_PORT, {"flip:mac", "flip:pad", "suites", "ckelen", "badpms:random", "badpms:other", "badfinished"});
    const std::string console = LoaderSince(*unit_, mark);
    Command("disable ssl debug=all");
    const std::string after = Counters();

    for (const char *row : {"flip:mac", "flip:pad", "suites", "ckelen", "badpms:random", "badpms:other", "badfinished"})
        ASSERT_TRUE(RowOk(results, row));
    const std::string mac = SslValue(RowOf(results, "flip:mac"), "alert");
    EXPECT_EQ(mac.substr(0, 2), "2:") << "fatal";
    EXPECT_EQ(SslValue(RowOf(results, "flip:pad"), "alert"), mac) << "padding and MAC errors look the same";
    EXPECT_GE(SslCounter(after, "Enco", "decodeFail"), SslCounter(before, "Enco", "decodeFail") + 2);

    EXPECT_EQ(SslValue(RowOf(results, "suites"), "alert"), "2:40");
    EXPECT_TRUE(PkiHas(console, "HANDSHAKE FAILURE.")) << console;

    EXPECT_EQ(SslValue(RowOf(results, "ckelen"), "alert"), "2:40");
    EXPECT_TRUE(PkiHas(console, " TRACE: CKE handshake header has inconsistant lengths.\r\n")) << console;

    for (const char *row : {"badpms:random", "badpms:other"})
        EXPECT_EQ(SslValue(RowOf(results, row), "early"), "none") << row << ": no answer before FINISHED";
    EXPECT_EQ(SslValue(RowOf(results, "badpms:random"), "alert"), SslValue(RowOf(results, "badpms:other"), "alert"));
    EXPECT_EQ(SslValue(RowOf(results, "badpms:random"), "alert").substr(0, 2), "2:");
    EXPECT_EQ(SslValue(RowOf(results, "badfinished"), "alert").substr(0, 2), "2:");
    EXPECT_GT(SslCounter(after, "Alerts Sent", "total"), SslCounter(before, "Alerts Sent", "total"));
}

// The client role against scapy's server: a certificate under the trusted
// CA completes and data flows (also with the export suite, whose server
// signs a temporary key in SERVER KEY EXCHANGE); asked for a certificate the
// unit sends its own with a CERTIFICATE VERIFY scapy checks (TLS 1.0 and
// SSL 3.0, whose hashes differ); a certificate
// under an unknown CA ends the handshake with the trace and bad_certificate;
// a SERVER KEY EXCHANGE whose signed block is not exactly the 36 bytes of
// the two hashes fails with handshake_failure.
TEST_F(SslUnitPeersTest, ClientRoleTrustsOnlyCertificatesUnderTrustedCas)
{
    struct caseT {
        const char *stem;
        std::vector<std::string> options;
        const char *result;      // "ok" or the fail line's start
        const char *clientCert;  // what scapy received, "" when not asked
    };
    const caseT cases[] = {
        {"server", {}, "ok", ""},
        {"server", {"--suite", "0008"}, "ok", ""},
        {"server", {"--request-cert"}, "ok", "given"},
        {"server", {"--request-cert", "--version", "ssl30"}, "ok", "given"},
        {"untrusted", {}, "fail alert=2:42", ""},
        {"server", {"--suite", "0008", "--ske", "exact"}, "ok", ""},
        {"server", {"--suite", "0008", "--ske", "extra"}, "fail alert=2:40", ""},
    };
    Command("enable ssl debug=trace");
    for (const caseT &c : cases) {
        const size_t mark = LoaderMark(*unit_);
        auto server = ServerStart(c.stem, c.options);
        ASSERT_NE(server, nullptr) << c.stem;
        ASSERT_TRUE(Trigger());
        const std::string result = ServerResult(server);
        const std::string console = LoaderSince(*unit_, mark);
        EXPECT_EQ(result.rfind(c.result, 0), 0u) << c.stem << ": " << result << console;
        if (std::string(c.result) == "ok")
            EXPECT_EQ(SslValue(result, "echo"), "yes") << result;
        if (c.clientCert[0] != '\0') {
            EXPECT_EQ(SslValue(result, "clientcert"), c.clientCert) << result;
            EXPECT_EQ(SslValue(result, "verify"), "good") << result;
        }
        if (c.clientCert[0] != '\0')
            EXPECT_FALSE(PkiHas(console, "Failed to find certificate")) << console;
        // The verdict comes at once or after the database's validation.
        if (std::string(c.stem) == "untrusted")
            EXPECT_TRUE(PkiHas(console, " TRACE: Certificate not trusted.\r\n") ||
                        PkiHas(console, " TRACE: Received a new untrusted certificate.\r\n"))
                << console;
    }
    Command("disable ssl debug=all");
}

// The HTTP client's HTTPS load: gnutls-serv's and scapy's pages under the
// trusted CA arrive; scapy's server presenting a certificate for another
// address is refused with the trace (the host the client asked for must be
// the certificate's).
TEST_F(SslUnitPeersTest, HttpsLoadChecksTheServersCertificateAndName)
{
    const std::string load = std::string("load method=https server=") + PKI_HOST_ADDRESS +
                             " servport=" + std::to_string(SSL_HOST_SERVER_PORT) + " destination=flash file=index.html";
    {
        auto gnutls = GnutlsServerStart("server");
        ASSERT_NE(gnutls, nullptr);
        const size_t mark = LoaderMark(*unit_);
        Command(load + " destfile=gnutls.htm");
        const std::string ended = LoaderTransferEnd(*unit_, mark);
        EXPECT_TRUE(PkiHas(ended, "File transfer successfully completed")) << ended;
    }
    struct caseT {
        const char *stem;
        const char *destination;
        bool loads;
    };
    Command("enable ssl debug=trace");
    for (const caseT &c : {caseT{"server", "scapy.htm", true}, caseT{"wrongname", "wrong.htm", false}}) {
        auto server = ServerStart(c.stem, {"--http"});
        ASSERT_NE(server, nullptr);
        const size_t mark = LoaderMark(*unit_);
        Command(load + " destfile=" + c.destination);
        const std::string ended = LoaderTransferEnd(*unit_, mark);
        EXPECT_EQ(PkiHas(ended, "File transfer successfully completed"), c.loads) << c.stem << ended;
        const std::string result = ServerResult(server);
        if (c.loads) {
            EXPECT_EQ(result.rfind("ok", 0), 0u) << result;
            continue;
        }
        EXPECT_EQ(result.rfind("fail alert=2:42", 0), 0u) << result;
        // The database refuses a certificate that does not belong to the
        // peer's address, or the handshake's own check of the asked name does.
        const std::string console = LoaderSince(*unit_, mark);
        EXPECT_TRUE(PkiHas(console, " TRACE: Certificate does not name 198.18.255.2.\r\n") ||
                    PkiHas(console, " TRACE: Certificate not trusted.\r\n"))
            << console;
        // Nothing of the handshake goes on after the refusal.
        EXPECT_FALSE(PkiHas(console.substr(console.find(" TRACE: Tx ALERT.")), "Generate CKE done")) << console;
    }
    Command("disable ssl debug=all");
}

// HTTPS on the HTTP server with key 1: a flash file it serves, asked with a
// manager's credentials over TLS 1.0 and SSL 3.0 (and GnuTLS), arrives;
// plain HTTP to the now secure port gets no page. (The GUI's own pages need
// a release's resource file, which only a package-mode unit has: the GUI is
// off, so that the server answers the path itself.)
TEST_F(SslUnitPeersTest, HttpServerServesOverTlsAndSslOnly)
{
    const std::string set = Command("disable gui") + Command("set http server security=on sslkey=1");
    ASSERT_FALSE(PkiHas(set, "Error")) << set;
    const std::string path = std::string("/flash/") + SSL_SERVED_FILE;
    const std::vector<std::string> options = {"--user",   "manager",          "--password", "friend",
                                              "--cafile", work_ + "/cas.pem", "--expect",   SSL_SERVED_TEXT};
    const std::vector<std::string> secure = {"https:tls10:" + path, "https:ssl30:" + path, "gnutls:https:" + path};
    std::vector<std::string> rows = secure;
    rows.push_back("plainhttp:" + path);
    const auto results = ClientRows(SSL_HTTP_PORT, rows, options);
    Command("set http server security=off");
    for (const std::string &row : secure) {
        ASSERT_TRUE(RowOk(results, row));
        EXPECT_EQ(SslValue(RowOf(results, row), "status"), "HTTP/1.0_200_OK") << row << ": " << RowOf(results, row);
    }
    for (const std::string &row : {secure[0], secure[1]})
        EXPECT_EQ(SslValue(RowOf(results, row), "found"), "yes") << row << ": " << RowOf(results, row);
    ASSERT_TRUE(RowOk(results, rows.back()));
    EXPECT_EQ(SslValue(RowOf(results, rows.back()), "page"), "no") << RowOf(results, rows.back());
}

// The unit's own certificates serve HTTPS: one CREATE PKI CERTIFICATE made
// for key 2 in the system distinguished name (self-signed, accepted by
// openssl as such), and one the test CA issued for key 3's PKCS #10
// request from CREATE PKI ENROLLMENTREQUEST (its signature good, its
// subject the system name); each added to PKI, the HTTP server presents it.
TEST_F(SslUnitPeersTest, OwnCertificatesFromCreationAndEnrollmentServeHttps)
{
    for (const uint32_t key : {2u, 3u}) {
        const size_t done = SystemOutputCount(&unit_->launcher, SSL_KEY_DONE);
        const std::string made = Command("create enco key=" + std::to_string(key) + " type=rsa length=1024");
        ASSERT_FALSE(PkiHas(made, "Error")) << made;
        ASSERT_TRUE(SystemOutputWait(&unit_->launcher, SSL_KEY_DONE, SSL_KEY_LIMIT, done + 1)) << made;
    }
    const std::string named = Command("set system distinguishedname=\"cn=quillon unit,o=Quillon Test,c=NZ\"");
    ASSERT_FALSE(PkiHas(named, "Error")) << named;

    // The self-signed certificate of key 2.
    size_t mark = LoaderMark(*unit_);
    Command("create pki certificate=self serialnumber=7 keypair=2");
    ASSERT_TRUE(LoaderAwait(*unit_, mark, "Certificate written to \"self.cer\"."));
    std::string der;
    ASSERT_TRUE(PkiFlashFile(*unit_, "self.cer", &der));
    std::ofstream(work_ + "/self.der", std::ios::binary) << der;
    // The unit's clock runs a little ahead of the host's.
    const std::string self = work_ + "/self.pem";
    ASSERT_TRUE(SslShell("openssl x509 -inform DER -in " + work_ + "/self.der -out " + self +
                         " && openssl verify -no_check_time -CAfile " + self + " " + self));
    std::string added = Command("add pki certificate=self location=self.cer trusted=yes type=self");

    // The CA-issued certificate of key 3, from the unit's request file.
    mark = LoaderMark(*unit_);
    Command("create pki enrollmentrequest=e keypair=3 protocol=manual type=pkcs10");
    ASSERT_TRUE(LoaderAwait(*unit_, mark, "PKI Management Request e Completed"));
    std::string csr;
    ASSERT_TRUE(PkiFlashFile(*unit_, "e.csr", &csr));
    std::ofstream(work_ + "/e.csr", std::ios::binary) << csr;
    std::ofstream(work_ + "/e.ext") << "subjectAltName=IP:" << LOADER_UNIT_ADDRESS << "\n";
    ASSERT_TRUE(SslShell("openssl req -inform DER -in " + work_ +
                         "/e.csr -verify -noout -subject 2>&1 | grep -q 'CN = quillon unit'"));
    ASSERT_TRUE(SslShell("openssl x509 -req -inform DER -in " + work_ + "/e.csr -CA " +
                         pki_test_ca::path("inter.pem") + " -CAkey " + pki_test_ca::path("inter.key") +
                         " -set_serial 0x6001 -days 3650 -sha1 -extfile " + work_ + "/e.ext -outform DER -out " +
                         work_ + "/e.cer"));
    {
        auto http = PkiHttpServerStart(*unit_);
        mark = LoaderMark(*unit_);
        Command(std::string("load method=http server=") + PKI_HOST_ADDRESS + " file=e.cer destination=flash");
        const std::string loaded = LoaderTransferEnd(*unit_, mark);
        ASSERT_TRUE(PkiHas(loaded, "File transfer successfully completed")) << loaded;
    }
    added += Command("add pki certificate=enrolled location=e.cer");
    ASSERT_FALSE(PkiHas(added, "Error")) << added;
    std::string shown;
    ASSERT_TRUE(PkiCommandUntil(*unit_, "show pki certificate=enrolled", "TRUSTED", std::chrono::seconds(30), &shown))
        << shown;

    struct caseT {
        uint32_t key;
        const char *peer;  // the presented certificate's subject/issuer
    };
    const caseT cases[] = {
        {2, "CN=quillon_unit,O=Quillon_Test,C=NZ/CN=quillon_unit,O=Quillon_Test,C=NZ"},
        {3, "CN=quillon_unit,O=Quillon_Test,C=NZ/CN=Test_Intermediate_CA,OU=Issuing,O=Test_PKI,C=US"},
    };
    const std::string path = std::string("https:tls10:/flash/") + SSL_SERVED_FILE;
    for (const caseT &c : cases) {
        const std::string set = Command("set http server security=on sslkey=" + std::to_string(c.key));
        ASSERT_FALSE(PkiHas(set, "Error")) << set;
        const auto results = ClientRows(SSL_HTTP_PORT, {path}, {"--user", "manager", "--password", "friend"});
        ASSERT_TRUE(RowOk(results, path)) << c.key;
        EXPECT_EQ(SslValue(RowOf(results, path), "status"), "HTTP/1.0_200_OK") << RowOf(results, path);
        EXPECT_EQ(SslValue(RowOf(results, path), "peer"), c.peer) << c.key;
        Command("set http server security=off");
    }
}

}  // namespace
