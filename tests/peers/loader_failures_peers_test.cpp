// Loads that fail on a booted unit, each leaving no destination file and
// the loader Idle for the next load: refusals of the command itself (an
// existing destination, no server anywhere, an installation file or a name
// that leaves the volume as the destination), transfers the server ends
// (a file tftpd-hpa lacks, an HTTP 404), a configuration file holding a
// byte outside the text classes, and a second LOAD and RESET LOADER while
// a load runs. After them a load of the same server works. A server by
// name needs a name server (dnsmasq) that knows the name. One unit; as
// root, skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "loader_peers.h"

namespace {

class LoaderFailuresPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart("lf"); }
};

TEST_F(LoaderFailuresPeersTest, RefusedLoadsStartNothing)
{
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served);
    LoaderFilePut(unit_->served + "/boot.cfg", "set system name=other\r\n");
    LoaderFilePut(unit_->served + "/evil.ins", "x");
    struct {
        const char *line;
        const char *said;
        const char *left;  // a file that must not appear
    } const cases[] = {
        {"load method=tftp server=198.18.255.2 file=boot.cfg", "The existing file must be deleted before overwriting",
         ""},
        {"load method=tftp file=fresh.cfg", "Parameter SERVER not specified in default config or command",
         "fresh.cfg"},
        {"load method=tftp server=198.18.255.2 file=evil.ins", "Invalid file name", "evil.ins"},
        {"load method=tftp server=198.18.255.2 file=sub/..", "Invalid file name", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const size_t mark = LoaderMark(*unit_);
        const std::string said = Command(c.line);
        EXPECT_FALSE(LoaderHas(said, "Load initiated")) << said;
        EXPECT_TRUE(LoaderHas(said, c.said)) << said;
        EXPECT_TRUE(LoaderIdleWithout(*unit_, c.left));
        EXPECT_FALSE(LoaderHas(LoaderSince(*unit_, mark), "File transfer successfully completed"));
    }
    // The installation file's name is shown in the refusal.
    EXPECT_TRUE(LoaderHas(Command("load method=tftp server=198.18.255.2 file=evil.ins"), "evil.ins"));
    // The flash's boot configuration was not touched.
    std::string bytes;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", "boot.cfg", &bytes));
    EXPECT_EQ(bytes, LOADER_BOOT_CONFIG);
}

TEST_F(LoaderFailuresPeersTest, TransfersTheServerEndsLeaveNothing)
{
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served);
    auto http = LoaderPythonHttpStart(*unit_->host, unit_->served);
    std::string binary = "set system name=unit\r\n";
    binary += '\x01';
    binary += "\r\n";
    LoaderFilePut(unit_->served + "/binary.cfg", binary);
    struct {
        const char *line;
        const char *said;
        const char *name;
    } const cases[] = {
        {"load method=tftp server=198.18.255.2 file=absent.pkg", "File transfer failed with TFTP error 1, File not found",
         "absent.pkg"},
        {"load method=http server=198.18.255.2 file=absent.pkg", "Load aborted : Not Found", "absent.pkg"},
        {"load method=tftp server=198.18.255.2 file=binary.cfg", "File contents invalid", "binary.cfg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const size_t mark = LoaderMark(*unit_);
        const std::string said = Command(c.line);
        ASSERT_TRUE(LoaderHas(said, "Load initiated")) << said;
        const std::string end = LoaderTransferEnd(*unit_, mark);
        EXPECT_TRUE(LoaderHas(end, c.said)) << end;
        EXPECT_FALSE(LoaderHas(end, "File transfer successfully completed")) << end;
        EXPECT_TRUE(LoaderIdleWithout(*unit_, c.name));
    }
    // The same server then loads a file it has.
    const std::string good = "set system name=loaded\r\n";
    LoaderFilePut(unit_->served + "/good.cfg", good);
    const size_t mark = LoaderMark(*unit_);
    ASSERT_TRUE(LoaderHas(Command("load method=tftp server=198.18.255.2 file=good.cfg"), "Load initiated"));
    const std::string end = LoaderTransferEnd(*unit_, mark);
    ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
    std::string bytes;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", "good.cfg", &bytes));
    EXPECT_EQ(bytes, good);
}

TEST_F(LoaderFailuresPeersTest, ASecondLoadAndResetWhileALoadRuns)
{
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 2654435761u) >> 13);
    LoaderFilePut(unit_->served + "/big.pkg", big);
    // The server, stopped before the request reaches it, is let go until
    // data flow and then held: the load stays Loading (the client repeats
    // its acknowledgement for some 40 seconds) whatever the machine's speed.
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served);
    tftpd->Signal(SIGSTOP);
    const size_t mark = LoaderMark(*unit_);
    ASSERT_TRUE(LoaderHas(Command("load method=tftp server=198.18.255.2 file=big.pkg"), "Load initiated"));
    uint64_t shown = 0;
    ASSERT_TRUE(LoaderShownWhileLoading(*unit_, *tftpd, big.size(), &shown));
    const std::string second = Command("load method=tftp server=198.18.255.2 file=other.pkg");
    EXPECT_TRUE(LoaderHas(second, "Load already in progress")) << second;
    const std::string running = Command("show loader");
    EXPECT_EQ(LoaderShown(running, "Current Load:", "Status"), "Loading") << running;
    Command("reset loader");
    EXPECT_TRUE(LoaderHas(LoaderSince(*unit_, mark), "Loader module reset, active transfers aborted"))
        << LoaderSince(*unit_, mark);
    const std::string again = Command("reset loader");
    EXPECT_TRUE(LoaderHas(again, "No load in progress, nothing to reset")) << again;
    tftpd->Signal(SIGCONT);
    EXPECT_TRUE(LoaderIdleWithout(*unit_, "big.pkg"));
    EXPECT_FALSE(LoaderHas(LoaderSince(*unit_, mark), "File transfer successfully completed"));
}

TEST_F(LoaderFailuresPeersTest, AServerByNameNeedsANameServerThatKnowsIt)
{
    const std::string text = "set system name=byname\r\n";
    LoaderFilePut(unit_->served + "/byname.cfg", text);
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served);
    auto http = LoaderPythonHttpStart(*unit_->host, unit_->served);
    const std::string none = Command("load method=tftp server=tftphost.test file=byname.cfg");
    EXPECT_TRUE(LoaderHas(none, "IP name server not set")) << none;
    EXPECT_FALSE(LoaderHas(none, "Load initiated")) << none;

    auto dns = LoaderDnsmasqStart(*unit_->host, "tftphost.test");
    ASSERT_TRUE(LoaderHas(Command("add ip dns primary=198.18.255.2"), "Operation successful"));
    struct {
        const char *line;
        const char *said;
        const char *name;  // the file it makes ("" for none)
    } const cases[] = {
        {"load method=tftp server=tftphost.test file=byname.cfg", "File transfer successfully completed", "byname.cfg"},
        {"load method=http server=tftphost.test file=byname.cfg destfile=byhttp.cfg",
         "File transfer successfully completed", "byhttp.cfg"},
        {"load method=tftp server=other.test file=byname.cfg destfile=other1.cfg", "TFTP open failed", ""},
        {"load method=http server=other.test file=byname.cfg destfile=other2.cfg",
         "Load not started : Unable to resolve domain name", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const size_t mark = LoaderMark(*unit_);
        ASSERT_TRUE(LoaderHas(Command(c.line), "Load initiated"));
        const std::string end = LoaderTransferEnd(*unit_, mark);
        EXPECT_TRUE(LoaderHas(end, c.said)) << end;
        const std::string show = Command("show loader");
        EXPECT_TRUE(LoaderHas(LoaderShown(show, "Current Load:", "Server"),
                              *c.name != '\0' ? "tftphost.test (198.18.255.2)" : "other.test"))
            << show;
        if (*c.name != '\0') {
            std::string bytes;
            ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", c.name, &bytes));
            EXPECT_EQ(bytes, text);
        }
    }
    EXPECT_TRUE(LoaderIdleWithout(*unit_, "other"));
}

}  // namespace
