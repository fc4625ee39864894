// The SSL commands through the real command processor: the refusals, the
// debug flags, the saved configuration line and its replay, and the SHOW SSL
// displays (the statistics as the handshake feeds them, the counters'
// layout).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "encoint.h"
#include "sec_test_setup.h"
#include "sslcmd.h"
#include "sslmain.h"

namespace {

constexpr uint16_t CONSOLE = 16;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The line of a display that starts with `label`, without its line end.
std::string LineOf(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return "";
    return text.substr(at, text.find("\r\n", at) - at);
}

class sslCmdShellTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        secTestUtilitiesReady();
        sslInit();
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        sslInit();
        sslGlobal_g.counters = sslCountersT{};
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    // The module's configuration lines, without the heading.
    static std::string ConfigLines()
    {
        cmdDriverCollect();
        sslConfigWrite(CONSOLE, 1);
        const std::string text = cmdDriverCollect().text(CONSOLE);
        std::string lines;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            if (!line.empty() && line[0] != '#')
                lines += line + "\n";
            at = end + 2;
        }
        return lines;
    }
};

TEST_F(sslCmdShellTest, RefusedLinesPrintTheirMessageAndChangeNothing)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"ENABLE SSL", "Parameter DEBUG was required in the command line but not given"},
        {"DISABLE SSL", "Parameter DEBUG was required in the command line but not given"},
        {"ENABLE SSL DEBUG=TRACE DEBUG=STATE", "Parameter DEBUG was incorrectly entered twice"},
        {"SET SSL", "One or more parameters may be missing"},
        {"SET SSL CACHETIMEOUT=90 CACHETIMEOUT=120", "Parameter CACHETIMEOUT was incorrectly entered twice"},
        {"SET SSL CACHETIMEOUT=59", "CACHETIMEOUT"},
        {"SET SSL CACHETIMEOUT=601", "CACHETIMEOUT"},
        {"SET SSL MAXSESSIONS=5001", "MAXSESSIONS"},
        {"SET SSL DEBUGIPADDRESS=198.18.0", "DEBUGIPADDRESS"},
        {"SHOW SSL COUNTERS SESSIONS", "Parameters COUNTERS and SESSIONS mutually exclusive"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, c.message)) << c.line << ": " << out;
        EXPECT_FALSE(Has(out, "Operation successful")) << c.line;
        EXPECT_FALSE(Has(out, "Session Database")) << c.line;
        EXPECT_EQ(sslGlobal_g.debugFlags, 0u) << c.line;
        EXPECT_EQ(sslGlobal_g.cacheTimeout, SSL_CACHE_TIMEOUT_DEFAULT) << c.line;
        EXPECT_EQ(sslGlobal_g.maxSessions, SSL_MAX_SESSIONS_DEFAULT) << c.line;
        EXPECT_EQ(sslGlobal_g.debugIpAddress, 0u) << c.line;
    }
}

TEST_F(sslCmdShellTest, DebugFlagsAndTheirDisplay)
{
    struct caseT {
        const char *line;
        uint32_t flags;
        const char *mode;
    };
    // Each line applies to the flags the one before left.
    const caseT cases[] = {
        {"ENABLE SSL DEBUG", 0x7, "PKT,STATE,TRACE "},
        {"DISABLE SSL DEBUG=PACKET", 0x6, "STATE,TRACE "},
        {"ENABLE SSL DEBUG=TIMESTAMP", 0xE, "STATE,TRACE ,TIMESTAMP "},
        {"DISABLE SSL DEBUG=STATE", 0xC, "TRACE TIMESTAMP "},
        {"DISABLE SSL DEBUG=TIMESTAMP", 0x4, "TRACE "},
        {"ENABLE SSL DEBUG=PACKET", 0x5, "PKT,TRACE "},
        // The shell's disable text for the module, at the shortest keywords.
        {"DIS SSL DEB=ALL", 0, "NONE"},
    };
    for (const caseT &c : cases) {
        EXPECT_TRUE(Has(Run(c.line), "Operation successful")) << c.line;
        EXPECT_EQ(sslGlobal_g.debugFlags, c.flags) << c.line;
        EXPECT_EQ(LineOf(Run("SHOW SSL"), "Debug Mode"),
                  std::string("Debug Mode ............................. ") + c.mode)
            << c.line;
    }
    EXPECT_EQ(sslGlobal_g.debugOutput, CONSOLE);
}

TEST_F(sslCmdShellTest, TheSavedLineNamesOnlyWhatDiffersAndReadsBack)
{
    EXPECT_EQ(ConfigLines(), "");
    EXPECT_TRUE(Has(Run("SET SSL CACHETIMEOUT=600 MAXSESSIONS=2000"), "Info (1108003): Operation successful."));
    EXPECT_EQ(ConfigLines(), "set ssl  ca=600\n");
    Run("SET SSL DEBUGIPADDRESS=198.18.0.9 MAXSESSIONS=0");
    const std::string saved = ConfigLines();
    EXPECT_EQ(saved, "set ssl  de=198.18.0.9 ca=600 max=0\n");
    // The line replayed on a fresh start gives the same settings.
    sslInit();
    EXPECT_TRUE(Has(Run(saved.substr(0, saved.size() - 1)), "Operation successful"));
    EXPECT_EQ(sslGlobal_g.debugIpAddress, 0xC6120009u);
    EXPECT_EQ(sslGlobal_g.cacheTimeout, 600u);
    EXPECT_EQ(sslGlobal_g.maxSessions, 0u);
    // ALL is the default address; with the others at theirs the line goes.
    Run("SET SSL DEBUGIPADDRESS=ALL CACHETIMEOUT=300 MAXSESSIONS=2000");
    EXPECT_EQ(sslGlobal_g.debugIpAddress, 0u);
    EXPECT_EQ(ConfigLines(), "");
    // Debug flags are never saved.
    Run("ENABLE SSL DEBUG=ALL");
    EXPECT_EQ(ConfigLines(), "");
}

TEST_F(sslCmdShellTest, TheCipherListFollowsTheEnginesProcesses)
{
    uint32_t saved[ENCO_PROCESS_COUNT];
    std::copy(std::begin(encoProcessTable_g), std::end(encoProcessTable_g), saved);
    struct caseT {
        bool des, des3, rsa;
        std::vector<uint16_t> list;
        const char *ciphers;
    };
    const caseT cases[] = {
        {true, true, true, {0x000A, 0x0009, 0x0008}, "DES, 3DES, RSA"},
        {false, true, true, {0x000A}, "3DES, RSA"},
        {true, false, true, {0x0009, 0x0008}, "DES, RSA"},
        {true, true, false, {}, "DES, 3DES, RSA"},
    };
    for (const caseT &c : cases) {
        encoProcessTable_g[ENCO_PROCESS_DES] = c.des ? 1 : 0;
        encoProcessTable_g[ENCO_PROCESS_3DES] = c.des3 ? 1 : 0;
        encoProcessTable_g[ENCO_PROCESS_RSA] = c.rsa ? 1 : 0;
        sslInit();
        std::vector<uint16_t> list;
        for (uint16_t suite : sslGlobal_g.cipherList) {
            if (suite == 0)
                break;
            list.push_back(suite);
        }
        EXPECT_EQ(list, c.list) << c.ciphers;
        EXPECT_EQ(sslGlobal_g.cipherList[c.list.size()], 0) << "the list ends with 0";
        EXPECT_EQ(LineOf(Run("SHOW SSL"), "Ciphers Available"),
                  std::string("Ciphers Available ...................... ") + c.ciphers);
    }
    std::copy(std::begin(saved), std::end(saved), encoProcessTable_g);
    sslInit();
}

TEST_F(sslCmdShellTest, ShowSslStatistics)
{
    std::string out = Run("SHOW SSL");
    EXPECT_EQ(LineOf(out, "Last Handshake Time"), "Last Handshake Time (ms) ............... -");
    EXPECT_EQ(LineOf(out, "Av. Handshake Time"), "Av. Handshake Time (ms) ................ -");
    EXPECT_EQ(LineOf(out, "Max. Handshake Time"), "Max. Handshake Time (ms) ............... -");
    EXPECT_EQ(LineOf(out, "Maximum Number"), "Maximum Number of Sessions ............. 2000 sessions ");
    EXPECT_EQ(LineOf(out, "Cache Timeout"), "Cache Timeout .......................... 300 seconds ");
    EXPECT_EQ(LineOf(out, "Debug IP Address"), "Debug IP Address ....................... ALL");
    EXPECT_TRUE(Has(out, "Servers:\r\n ID     IP Address       Port     Application     Connections\r\n"));
    // Eleven handshakes: the ring keeps the last ten; the first, the
    // longest, stays the maximum.
    sslHandshakeTimeAdd(500);
    for (uint32_t n = 1; n <= 10; ++n)
        sslHandshakeTimeAdd(10 * n);
    Run("SET SSL DEBUGIPADDRESS=198.18.0.9");
    out = Run("SHOW SSL");
    EXPECT_EQ(LineOf(out, "Last Handshake Time"), "Last Handshake Time (ms) ............... 100");
    EXPECT_EQ(LineOf(out, "Av. Handshake Time"), "Av. Handshake Time (ms) ................ 55");
    EXPECT_EQ(LineOf(out, "Max. Handshake Time"), "Max. Handshake Time (ms) ............... 500");
    EXPECT_EQ(LineOf(out, "Debug IP Address"), "Debug IP Address ....................... 198.18.0.9");
}

TEST_F(sslCmdShellTest, HandshakeRateOverTenSecondWindowsAcrossMidnight)
{
    // A window opened 4 s before midnight; 29 more CLIENT HELLOs in it, and
    // the one 10 s after its start computes 30 / 10.
    const uint32_t start = SYS_MS_PER_DAY - 4000;
    sslHandshakeRateCount(start);
    for (uint32_t n = 1; n < 30; ++n)
        sslHandshakeRateCount((start + n * 300) % SYS_MS_PER_DAY);
    sslHandshakeRateCount(6000);
    const std::string out = Run("SHOW SSL");
    EXPECT_EQ(LineOf(out, "Handshakes/Second"), "Handshakes/Second ...................... 3");
    EXPECT_EQ(LineOf(out, "Max Handshakes/Second"), "Max Handshakes/Second .................. 3");
    EXPECT_EQ(sslTickElapsed(SYS_MS_PER_DAY - 500, 700), 1200u);
}

TEST_F(sslCmdShellTest, CountersTwoToALineUnderTheirTitles)
{
    sslGlobal_g.counters.tcp.inData = 7;
    sslGlobal_g.counters.tcp.outData = 123456;
    sslGlobal_g.counters.main.sslStop = 2;
    sslGlobal_g.counters.server.hsHashFailTls = 1;
    const std::string out = Run("SHOW SSL COUNTERS");
    EXPECT_EQ(out.find("Show SSL Counters\r\n" + std::string(70, '-') + "\r\nTCP:\r\n"), 0u) << out;
    EXPECT_TRUE(Has(out, "     inData .................. 7        outData ................. 123456\r\n")) << out;
    // A value of more than five digits is printed whole; Main's odd last
    // counter stands alone.
    EXPECT_TRUE(Has(out, "Main:\r\n     inHSMessages ............ 0        inUnexpected ............ 0    \r\n"
                         "     sslStop ................. 2    \r\nServer:\r\n"))
        << out;
    EXPECT_TRUE(Has(out, "hsHashFail(tls) ......... 1    ")) << out;
    EXPECT_TRUE(Has(out, "     closeRequestNoConnection  0    ")) << out;
    for (const char *title : {"Client:\r\n", "Alerts Received:\r\n", "Alerts Sent:\r\n", "Enco:\r\n",
                              "Session Resumption Cache:\r\n     sessionCreated "})
        EXPECT_TRUE(Has(out, title)) << title;
}

}  // namespace
