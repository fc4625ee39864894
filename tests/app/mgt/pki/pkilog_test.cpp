// The PKI log messages: each number logs its row under module 95, type 50,
// with the caller's source and line; the second argument always goes in
// the type its text converts; a number past the table is a fatal assertion.
#include <gtest/gtest.h>

#include <thread>

#include "char_session.h"
#include "cmd_driver.h"
#include "log.h"
#include "os.h"
#include "pkilog.h"
#include "stderr_capture.h"
#include "test_exception.h"

namespace {

class PkiLog : public cmdDriverTest {};

TEST_F(PkiLog, EachNumberLogsItsRow)
{
    struct rowT {
        uint32_t number;
        const char *first;
        const char *text;     // second argument as text (nullptr: as number 3)
        uint32_t subtype;
        uint32_t severity;
        const char *logged;
    };
    const rowT rows[] = {
        {PKI_LOG_ENROLL_DONE, "req1", nullptr, 4, 3, "Certificate enrollment req1 for keypair 3 done"},
        {PKI_LOG_ENROLL_FAILED, "req1", nullptr, 4, 5, "Certificate enrollment req1 for keypair 3 failed"},
        {PKI_LOG_KEY_UPDATE_DONE, "kur", nullptr, 4, 3, "Certificate key update kur for keypair 3 done"},
        {PKI_LOG_CERT_DELETED, "c1", "COMMAND", 1, 6, "Certificate c1 added from COMMAND deleted from database"},
        {PKI_LOG_MANUAL_TRUSTED, "root", nullptr, 1, 4, "Certificate root manually set to be trusted"},
        {PKI_LOG_USER_REVOKED, "ee", "crl1", 1, 4, "User added certificate ee found to be revoked in CRL crl1"},
        {PKI_LOG_CHAIN_TOO_LONG, "deep", nullptr, 1, 6, "Certificate deep validation failed cert chain too long (3)"},
        {PKI_LOG_CRL_TOO_LARGE, "big", nullptr, 2, 6, "CRL big is too large to process"},
        {PKI_LOG_SSL_EXPIRED, "web", nullptr, 1, 4, "SSL certificate web has expired"},
    };
    logRecordedTake();
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.number);
        if (row.text != nullptr)
            pkiLog("mgt\\mgtcommn\\pki\\pkicrtvu", 100 + row.number, row.number, row.first, row.text);
        else
            pkiLog("mgt\\mgtcommn\\pki\\pkicrtvu", 100 + row.number, row.number, row.first, 3u);
        const std::vector<logRecordedT> logs = logRecordedTake();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].text, row.logged);
        EXPECT_EQ(logs[0].module, PKI_LOG_MODULE_ID);
        EXPECT_EQ(logs[0].type, PKI_LOG_TYPE);
        EXPECT_EQ(logs[0].subtype, row.subtype);
        EXPECT_EQ(logs[0].severity & LOG_SEVERITY_MASK, row.severity);
        EXPECT_EQ(logs[0].line, 100 + row.number);
        EXPECT_EQ(logs[0].source.empty(), false);
    }

    // The argument forms never mismatch a conversion: a text where the row
    // wants a number gives 0, a number where it wants a text gives "".
    pkiLog("pkicrtvu", 7, PKI_LOG_CHAIN_TOO_LONG, "deep");
    pkiLog("pkicrtvu", 7, PKI_LOG_USER_REVOKED, "ee", 5u);
    const std::vector<logRecordedT> logs = logRecordedTake();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].text, "Certificate deep validation failed cert chain too long (0)");
    EXPECT_EQ(logs[1].text, "User added certificate ee found to be revoked in CRL");
}

TEST_F(PkiLog, NumberPastTheTableIsAFatalAssertion)
{
    ASSERT_TRUE(CharSessionInitialise());
    OsExceptionHistoryClear();
    logRecordedTake();
    StderrCapture capture;
    std::thread([] { pkiLog("pkicrtvu", 42, PKI_LOG_MESSAGES, "x", "y"); }).detach();
    ASSERT_TRUE(WaitForException(0x20003));
    EXPECT_TRUE(capture.WaitFor("!file mgt\\mgtcommn\\pki\\pkimsg line 42\r\n"));
    EXPECT_TRUE(logRecordedTake().empty());
}

}  // namespace
