// HTTP loads of a booted unit against real servers in its eth0's host
// namespace: busybox httpd with Basic authorisation (the right password
// loads, a wrong one ends with the server's 401), the request the unit
// sends as a recording server reads it (one GET, User-Agent, Host, the
// Authorization line only with both USERNAME and PASSWORD, Connection:
// close; through a proxy the whole URL; its dump masks the credentials),
// bodies without Content-Length, chunked or with header names in another
// letter case loaded whole, and a body that ends short or a server killed
// in the middle ending the load with the connection lost, and RESET LOADER
// in the middle, each with no file; every session closed again. LDAP loads
// from slapd: an entry's CA certificate and CRL stored as the DER the entry
// holds, an attribute the entry lacks ending the load with no file. One unit;
// as root, skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "loader_peers.h"
#include "pki_slapd.h"
#include "pki_test_ca.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t BUSYBOX_PORT = 8080;
constexpr uint32_t RECORDING_PORT = 8081;
constexpr char USER[] = "alice";
constexpr char PASSWORD[] = "Load4me";

class LoaderHttpPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart("lh"); }
    // A file of binary bytes in the servers' directory; its path.
    static std::string Served(const std::string &name, size_t size, uint32_t seed)
    {
        std::string bytes(size, '\0');
        std::mt19937 random(seed);
        for (char &byte : bytes)
            byte = static_cast<char>(random());
        const std::string path = unit_->served + "/" + name;
        LoaderFilePut(path, bytes);
        return path;
    }
    // Starts the load and waits for its end; what the console showed.
    static std::string Load(const std::string &line)
    {
        const size_t mark = LoaderMark(*unit_);
        const std::string said = Command(line);
        if (!LoaderHas(said, "Load initiated"))
            return said;
        return LoaderTransferEnd(*unit_, mark);
    }
};

TEST_F(LoaderHttpPeersTest, BasicAuthorisationFromBusyboxHttpd)
{
    const std::string served = Served("auth.zip", 150000, 1);
    auto httpd = LoaderBusyboxHttpdStart(*unit_->host, unit_->served, BUSYBOX_PORT, USER, PASSWORD);
    const std::string base = "load method=http server=198.18.255.2 servport=" + std::to_string(BUSYBOX_PORT) +
                             " file=auth.zip username=" + USER + " password=";
    const std::string refused = Load(base + "Wrong1");
    EXPECT_TRUE(LoaderHas(refused, "Load aborted : Unauthorised")) << refused;
    EXPECT_TRUE(LoaderIdleWithout(*unit_, "auth.zip"));
    const std::string loaded = Load(base + PASSWORD);
    ASSERT_TRUE(LoaderHas(loaded, "File transfer successfully completed")) << loaded;
    EXPECT_TRUE(LoaderFlashEquals(*unit_, "auth.zip", served));
    // The password is in no display of the load.
    const std::string show = Command("show loader");
    EXPECT_FALSE(LoaderHas(show, PASSWORD)) << show;
}

TEST_F(LoaderHttpPeersTest, TheRequestCarriesItsLinesCredentialsOnlyWhenBothAreGivenAndAProxyTheWholeUrl)
{
    Served("asked.zip", 2000, 2);
    Served("asked2.zip", 2000, 3);
    const std::string record = unit_->served + "/requests.txt";
    auto server = LoaderRecordingHttpStart(*unit_->host, unit_->served, RECORDING_PORT, "plain", record);
    const std::string port = " servport=" + std::to_string(RECORDING_PORT);
    // The request's dump shows the Authorization line with its value masked.
    ASSERT_TRUE(LoaderHas(Command("enable http debug=msg"), "Operation successful"));
    const std::string both =
        Load("load method=http server=198.18.255.2" + port + " file=asked.zip username=alice password=" + PASSWORD);
    ASSERT_TRUE(LoaderHas(Command("disable http debug=msg"), "Operation successful"));
    ASSERT_TRUE(LoaderHas(both, "File transfer successfully completed")) << both;
    EXPECT_TRUE(LoaderHas(both, "\r\nGET /asked.zip HTTP/1.")) << both;
    EXPECT_TRUE(LoaderHas(both, "\r\nAuthorization: Basic ")) << both;
    EXPECT_FALSE(LoaderHas(both, "YWxpY2U6TG9hZDRtZQ")) << both;
    const std::string first = LoaderFileBytes(record);
    EXPECT_EQ(first.find("GET /asked.zip HTTP/1."), 0u) << first;
    EXPECT_EQ(first.find("GET ", 1), std::string::npos) << "one request only:\n" << first;
    EXPECT_TRUE(LoaderHas(first, "\r\nUser-Agent: VEK-HTTP-Server/")) << first;
    EXPECT_TRUE(LoaderHas(first, "\r\nHost: 198.18.255.2")) << first;
    // "alice:Load4me" in Base64.
    EXPECT_TRUE(LoaderHas(first, "\r\nAuthorization: Basic YWxpY2U6TG9hZDRtZQ==\r\n")) << first;
    EXPECT_TRUE(LoaderHas(first, "\r\nConnection: close\r\n")) << first;

    // A user name alone sends no credentials.
    std::filesystem::remove(record);
    const std::string alone = Load("load method=http server=198.18.255.2" + port + " file=asked2.zip username=alice");
    ASSERT_TRUE(LoaderHas(alone, "File transfer successfully completed")) << alone;
    const std::string second = LoaderFileBytes(record);
    EXPECT_EQ(second.find("GET /asked2.zip HTTP/1."), 0u) << second;
    EXPECT_FALSE(LoaderHas(second, "Authorization")) << second;

    // Through a proxy (the recording server) to the default server known
    // by its address only, the request line holds the absolute URL with
    // that address in dotted form.
    std::filesystem::remove(record);
    ASSERT_TRUE(LoaderHas(Command("set loader server=198.18.255.2"), "Operation successful"));
    const std::string proxied =
        Load("load method=http httpproxy=198.18.255.2 proxyport=" + std::to_string(RECORDING_PORT) + " file=asked.zip destfile=proxied.zip");
    ASSERT_TRUE(LoaderHas(Command("set loader server=default"), "Operation successful"));
    EXPECT_TRUE(LoaderHas(proxied, "File transfer successfully completed")) << proxied;
    const std::string third = LoaderFileBytes(record);
    EXPECT_EQ(third.find("GET http://198.18.255.2/asked.zip HTTP/1."), 0u) << third;
}

TEST_F(LoaderHttpPeersTest, BodiesAreTakenWholeHoweverTheyAreFramed)
{
    const std::string record = unit_->served + "/framed.txt";
    struct {
        const char *mode;
        bool whole;  // the load completes with the served bytes
    } const cases[] = {{"nolength", true}, {"chunked", true}, {"lower", true}, {"upper", true}, {"short", false}};
    uint32_t seed = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string name = std::string(c.mode) + ".zip";
        const std::string served = Served(name, 100000, seed++);
        auto server = LoaderRecordingHttpStart(*unit_->host, unit_->served, RECORDING_PORT, c.mode, record);
        const std::string end =
            Load("load method=http server=198.18.255.2 servport=" + std::to_string(RECORDING_PORT) + " file=" + name);
        if (c.whole) {
            EXPECT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
            EXPECT_TRUE(LoaderFlashEquals(*unit_, name, served));
        } else {
            EXPECT_TRUE(LoaderHas(end, "Load aborted : Connection with HTTP server lost")) << end;
            EXPECT_TRUE(LoaderIdleWithout(*unit_, name));
        }
    }
}

TEST_F(LoaderHttpPeersTest, AServerKilledOrAResetInTheMiddleEndsTheLoadWithNoFile)
{
    Served("killed.zip", 400000, 20);
    const std::string record = unit_->served + "/killed.txt";
    struct {
        bool reset;  // RESET LOADER, else the server killed
        const char *said;
    } const cases[] = {{false, "Load aborted : Connection with HTTP server lost"},
                       {true, "Loader module reset, active transfers aborted"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reset ? "reset" : "killed");
        auto server = LoaderRecordingHttpStart(*unit_->host, unit_->served, RECORDING_PORT, "stall", record);
        const size_t mark = LoaderMark(*unit_);
        const std::string said = Command("load method=http server=198.18.255.2 servport=" +
                                         std::to_string(RECORDING_PORT) + " file=killed.zip");
        ASSERT_TRUE(LoaderHas(said, "Load initiated")) << said;
        // The server has sent the first part and waits: the unit holds bytes.
        std::string show;
        EXPECT_TRUE(TestWaitUntil(
            [&] {
                show = Command("show loader");
                return LoaderBytesShown(show) > 0;
            },
            20s, 200ms))
            << show;
        EXPECT_EQ(LoaderShown(show, "Current Load:", "Status"), "Loading") << show;
        if (c.reset)
            Command("reset loader");
        else
            server.reset();
        const std::string end = LoaderTransferEnd(*unit_, mark);
        EXPECT_TRUE(LoaderHas(end, c.said)) << end;
        EXPECT_TRUE(LoaderIdleWithout(*unit_, "killed.zip"));
    }
    // Every session the loads of this suite opened is closed again.
    const std::string counted = Command("show http client");
    EXPECT_EQ(LoaderShown(counted, "", "Sessions opened"), LoaderShown(counted, "", "Sessions closed")) << counted;
}

TEST_F(LoaderHttpPeersTest, LdapLoadsAnEntrysCertificateAndCrlAsTheirDer)
{
    if (const std::string missing = PkiSlapd::Missing(); !missing.empty())
        GTEST_SKIP() << missing;
    const auto der = [](const std::string &file) {
        const std::vector<uint8_t> bytes = pki_test_ca::read(file);
        return std::string(bytes.begin(), bytes.end());
    };
    PkiSlapd slapd(*unit_->host, LOADER_SERVER_ADDRESS);
    ASSERT_TRUE(slapd.Start());
    ASSERT_TRUE(slapd.Add(PkiSlapd::Entry("cn=ca,o=test", {"applicationProcess", "pkiCA"})
                              .Text("cn", "ca")
                              .Binary("cACertificate", der("inter.der"))
                              .Binary("certificateRevocationList", der("inter.crl.der"))));
    const std::string base = "load method=ldap server=198.18.255.2 baseobject=cn=ca,o=test ";
    struct {
        const char *line;
        const char *destFile;
        const char *fixture;  // the DER the file must hold; nullptr: no file
        const char *said;
        const char *searched;  // slapd's log of the search's attribute
    } const cases[] = {
        {"attribute=cacert destfile=ldca.cer", "ldca.cer", "inter.der", "File transfer successfully completed",
         "SRCH attr=cACertificate"},
        {"attribute=crl destfile=ldca.crl", "ldca.crl", "inter.crl.der", "File transfer successfully completed",
         "SRCH attr=certificateRevocationList"},
        {"attribute=cert destfile=ldee.cer", "ldee.cer", nullptr, "Load aborted : No results were returned",
         "SRCH attr=userCertificate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string end = Load(base + c.line);
        EXPECT_TRUE(LoaderHas(end, c.said)) << end;
        EXPECT_TRUE(slapd.LogWait(c.searched)) << slapd.Log();
        if (c.fixture != nullptr) {
            EXPECT_TRUE(LoaderFlashEquals(*unit_, c.destFile, pki_test_ca::path(c.fixture)));
        } else {
            EXPECT_TRUE(LoaderIdleWithout(*unit_, c.destFile));
        }
    }
    // Each load bound by a simple bind; none left a request open.
    EXPECT_TRUE(slapd.LogWait("BIND dn=\"\" method=128")) << slapd.Log();
    const std::string shown = Command("show ldap");
    EXPECT_TRUE(LoaderHas(shown, "Number of outstanding requests: 0")) << shown;
}

}  // namespace
