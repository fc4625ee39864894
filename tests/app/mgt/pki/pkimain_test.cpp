// The PKI module's frame: the parameter display after start-up, the
// configuration lines of the global parameters (only what differs, read
// back by the command processor to the same output), debugging that
// follows the session enabling it, the units' trace lines, the service's
// order between the validation and candidate-issuer queues, and the UTC
// clock the units compare certificate times with.
#include <gtest/gtest.h>

#include <string>

#include "pki.h"
#include "pki_unit.h"
#include "pkicrtvg.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr uint32_t TERMINAL = 17;
constexpr char HEADER[] = "\r\n# PKI configuration\r\n";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class pkiModuleTest : public pkiUnitTest {
protected:
    static std::string Config()
    {
        Output();
        pkiConfigWrite(CONSOLE, 0);
        return Output();
    }
    static std::string Parameters()
    {
        Output();
        pkiCmdActionShowGlobalParameters(CONSOLE);
        return Output();
    }
};

TEST_F(pkiModuleTest, StartUpParametersAreTheDefaults)
{
    EXPECT_EQ(Parameters(), "\r\nPKI Module parameters:\r\n"
                            "  subjectAltName .......... \r\n"
                            "  CRL update period ....... 24 hours\r\n"
                            "  CMP retry period ........ 30 seconds\r\n"
                            "  CMP maximum retries ..... 1\r\n"
                            "  Max. # of certificates .. 24\r\n"
                            "  Debug device ............ 16\r\n"
                            "  Debug types enabled:  none\r\n");
    EXPECT_EQ(Config(), HEADER);
}

TEST_F(pkiModuleTest, ConfigurationWritesWhatDiffersAndReadsBackTheSame)
{
    struct rowT {
        const char *command;
        const char *line;  // nullptr: nothing written
    };
    const rowT rows[] = {
        {"set pki crlupdateperiod=24", nullptr},
        {"set pki crlupdateperiod=1", "set pki crlup=1\r\n"},
        {"set pki cmpretrymax=0", "set pki cmpretrym=0\r\n"},
        {"set pki cmpretryperiod=600", "set pki cmpretryp=600\r\n"},
        {"set pki subjectaltname=switch.example.net", "set pki su=switch.example.net\r\n"},
        {"set pki certstorelimit=12", "set pki certst=12\r\n"},
    };
    std::string expected = HEADER;
    for (const rowT &row : rows) {
        Command(row.command);
        if (row.line != nullptr)
            expected += row.line;
        EXPECT_EQ(Config(), expected) << row.command;
    }
    // The lines, run as the boot script runs them, give the same output.
    const std::string written = Config();
    pkiCmdActionPurge(CONSOLE);
    EXPECT_EQ(Config(), HEADER);
    std::string::size_type at = std::string(HEADER).size();
    while (at < written.size()) {
        const std::string::size_type end = written.find("\r\n", at);
        const std::string reply = Command(written.substr(at, end - at));
        EXPECT_FALSE(Has(reply, "rror")) << reply;
        at = end + 2;
    }
    EXPECT_EQ(Config(), written);
}

TEST_F(pkiModuleTest, SubjectAltNameNoneEmptiesAndBlanksAreQuoted)
{
    pkiCmdActionSetGlobalParameters(CONSOLE, true, "ops desk", false, 0, false, 0, false, 0, false, 0);
    const std::string quoted = Config();
    EXPECT_EQ(quoted, std::string(HEADER) + "set pki su=\"ops desk\"\r\n");
    pkiCmdActionSetGlobalParameters(CONSOLE, true, "NoNe", false, 0, false, 0, false, 0, false, 0);
    EXPECT_EQ(pkiGlobalParams_g.subjectAltName[0], '\0');
    EXPECT_EQ(Config(), HEADER);
    // Read back whole, blank included.
    Command("set pki su=\"ops desk\"");
    EXPECT_STREQ(pkiGlobalParams_g.subjectAltName, "ops desk");
    EXPECT_EQ(Config(), quoted);
}

TEST_F(pkiModuleTest, DebugGoesToTheSessionThatEnabledIt)
{
    pkiCmdActionEnableDebug(TERMINAL, PKI_DEBUG_STATE);
    EXPECT_EQ(pkiGlobalParams_g.debugMask, 0x8148u);
    EXPECT_EQ(pkiGlobalParams_g.debugDevice, TERMINAL);
    pkiTrace(PKI_DEBUG_CRLSTATE, pkiUnitT::CRLI, pkiTraceKindT::EVENT, " name %s -> UPTODATE", "c");
    EXPECT_EQ(Output(TERMINAL), "\r\nPKI CRLI  EVENT: name c -> UPTODATE");
    EXPECT_EQ(Output(CONSOLE), "");
    EXPECT_TRUE(Has(Command("show debug active"), "CRTVU_STATE"));

    pkiCmdActionDisableDebug(CONSOLE, PKI_DEBUG_ALL);
    EXPECT_EQ(pkiGlobalParams_g.debugMask, 0u);
    EXPECT_EQ(pkiGlobalParams_g.debugDevice, TERMINAL);
    pkiTrace(PKI_DEBUG_CRLSTATE, pkiUnitT::CRLI, pkiTraceKindT::EVENT, " name %s -> UPTODATE", "c");
    EXPECT_EQ(Output(TERMINAL), "");

    pkiCmdActionEnableDebug(TERMINAL, PKI_DEBUG_CRLTRACE);
    EXPECT_TRUE(Has(Parameters(), "  Debug device ............ 17\r\n  Debug types enabled:  \r\n"
                                  "                        CRLTRACE\r\n"));
    pkiCmdActionPurge(CONSOLE);
    EXPECT_EQ(pkiGlobalParams_g.debugMask, 0u);
    EXPECT_EQ(pkiGlobalParams_g.debugDevice, 16u);
}

TEST_F(pkiModuleTest, TraceLinesCarryUnitAndKindInTheUnitsColumns)
{
    struct rowT {
        pkiUnitT unit;
        pkiTraceKindT kind;
        const char *prefix;
    };
    const rowT rows[] = {
        {pkiUnitT::CERT, pkiTraceKindT::INFO, "\r\nPKI CERT   INFO:"},
        {pkiUnitT::CERT, pkiTraceKindT::ERROR, "\r\nPKI CERT  ERROR:"},
        {pkiUnitT::CRTVU, pkiTraceKindT::INFO, "\r\nPKI CRTVU  INFO:"},
        {pkiUnitT::CRTVG, pkiTraceKindT::EVENT, "\r\nPKI CRTVG EVENT:"},
        {pkiUnitT::CRTDB, pkiTraceKindT::ERROR, "\r\nPKI CRTDB ERROR:"},
        {pkiUnitT::M, pkiTraceKindT::ERROR, "\r\nPKI M      ERROR:"},
        {pkiUnitT::MCMP, pkiTraceKindT::INFO, "\r\nPKI MCMP   INFO:"},
        {pkiUnitT::MMSG, pkiTraceKindT::ERROR, "\r\nPKI MMSG   ERROR:"},
    };
    pkiCmdActionEnableDebug(TERMINAL, PKI_DEBUG_CERTTRACE);
    for (const rowT &row : rows) {
        pkiTrace(PKI_DEBUG_CERTTRACE, row.unit, row.kind, " x %u", 7u);
        EXPECT_EQ(Output(TERMINAL), std::string(row.prefix) + " x 7");
    }
    // A type that is off prints nothing, prefix included.
    EXPECT_EQ(pkiTrace(PKI_DEBUG_CRLTRACE, pkiUnitT::CRLI, pkiTraceKindT::INFO, " y"), 0u);
    EXPECT_EQ(pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionPurge called\r\n"), 0u);
    EXPECT_EQ(Output(TERMINAL), "");
}

TEST_F(pkiModuleTest, PassWithoutValidationEventLeavesCandidateEventForTheNextPass)
{
    const uint32_t missed = pkiCrtvgCounters_g.eventRequestNotFound;
    // A candidate-issuer event (for a request that is gone) waits, and the
    // validation bit is set with nothing in the validation queue.
    crtvgEventPost(0xFFFF, 0);
    pkiWorkSet(PKI_WORK_CRTVU);
    pkiService();
    EXPECT_EQ(pkiCrtvgCounters_g.eventRequestNotFound, missed);
    EXPECT_EQ(pkimWork_g, PKI_WORK_CRTVG);
    pkiService();
    EXPECT_EQ(pkiCrtvgCounters_g.eventRequestNotFound, missed + 1);
    EXPECT_EQ(pkimWork_g, 0u);
}

TEST_F(pkiModuleTest, UtcTimeIsTheLocalClockLessItsOffset)
{
    utlDateTimeT local{};
    local.year = 27;
    local.month = 1;
    local.day = 1;
    local.minute = 30;
    local.hundredths = 42;
    local.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    rtcFixtureSet(&local, 3600);
    utlDateTimeT now{};
    pkiNowUtc(&now);
    EXPECT_EQ(now.year, 26);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 31);
    EXPECT_EQ(now.hour, 23);
    EXPECT_EQ(now.minute, 30);
    EXPECT_EQ(now.hundredths, 42);
}

TEST_F(pkiModuleTest, CountersShowEveryUnitInOrder)
{
    Output();
    pkiCmdActionShowCounters(CONSOLE);
    const std::string shown = Output();
    const auto cert = shown.find("PKI CERTIFICATE UNIT COUNTERS:");
    const auto crl = shown.find("PKI CRL UNIT COUNTERS:");
    const auto management = shown.find("PKI MANAGEMENT UNIT COUNTERS:\r\n CMP COUNTERS:\r\n"
                                       "  startedEnrollment                 0  startedKeyUpdate                  0\r\n");
    ASSERT_NE(cert, std::string::npos);
    ASSERT_NE(crl, std::string::npos);
    ASSERT_NE(management, std::string::npos);
    EXPECT_LT(cert, crl);
    EXPECT_LT(crl, management);
    EXPECT_TRUE(Has(shown, "  fileWriteFailed                   0  CSRCreationError                  0\r\n"));
}

}  // namespace
