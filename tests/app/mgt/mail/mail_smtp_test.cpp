// The mailer's SMTP sessions against a server played by the test: a TCP
// listener on port 25 of the router's own address, reached through TCP's
// delivery between own-address connections. A mail walks HELO .. QUIT with
// its header and a dot-transparent body; a multi-line reply split across
// segments answers one command; an ETRN request skips the mail commands; a
// refusing server ends the mail with the error log; the commands check
// their parameters, and a mail that cannot be queued says why.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipgnam.h"
#include "log.h"
#include "mail.h"
#include "mailint.h"
#include "sys.h"
#include "tty.h"
#include "utltimer.h"
#include "tcp_peer.h"
#include "utlprint.h"

namespace {

constexpr char HOST[] = "unit.example";

class mailSmtpTest : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        ipgDnsInit();
        mailModuleInit();
        std::strcpy(mailConfig_g.hostName, HOST);
        mailConfig_g.smtpServer = TCP_TEST_OWN;
        server_ = listen(MAIL_SMTP_PORT);
        ASSERT_NE(server_, nullptr);
        logRecordedTake();
    }
    void TearDown() override
    {
        while (mailEntryT *entry = mailEntryFirst())
            mailDelete(entry);
        // The next start of the module finds its timer off every queue.
        utlTimerStop(&mailConfig_g.timer);
        settle();
        ipgDnsPurge();
        tcpTest::TearDown();
    }

    // The server's side of the mailer's connection (after it formed).
    tcpTcbT *Session()
    {
        for (auto it = user_.tcbs.rbegin(); it != user_.tcbs.rend(); ++it)
            if (*it != server_ && (*it)->tcpConnState == TCP_STATE_ESTABLISHED)
                return *it;
        return nullptr;
    }
    // The server sends the text; the mailer's answer is what the server
    // received since.
    std::string Reply(const std::string &text)
    {
        user_.received.clear();
        tcpTcbT *session = Session();
        EXPECT_NE(session, nullptr);
        if (session == nullptr)
            return "";
        TCP_SendData(session, reinterpret_cast<const uint8_t *>(text.data()), static_cast<uint32_t>(text.size()), 0);
        settle();
        return user_.received;
    }
    static std::string Run(const std::string &line, uint8_t privilege = 2)
    {
        cmdDriverLineT how;
        how.privilege = privilege;
        return cmdDriverRun(line, how).text();
    }
    // Timer periods of the mailer (60 s: six ticks of the 10 s queue).
    void Periods(uint32_t n)
    {
        for (uint32_t tick = 0; tick < n * MAIL_TIMER_TICKS; ++tick) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_10S);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
            settle();
        }
    }
    static std::string Logs()
    {
        std::string texts;
        for (const logRecordedT &record : logRecordedTake())
            texts += record.text + "\n";
        return texts;
    }

    tcpTcbT *server_ = nullptr;
};

TEST_F(mailSmtpTest, AMailWalksTheWholeSessionAndItsSubjectIsOnlyASubject)
{
    ASSERT_EQ(mailSubmit("<ops@example.net>", 0, "Re: ETRN setup", nullptr, nullptr, ".starts with a dot"), 1u);
    settle();
    EXPECT_EQ(Reply("220 mail.example ready\r\n"), std::string("HELO ") + HOST + "\r\n");
    // A multi-line reply split across segments answers HELO once.
    EXPECT_EQ(Reply("250-mail.example\r\n25"), "");
    EXPECT_EQ(Reply("0 HELP\r\n"), std::string("MAIL FROM:<manager@") + HOST + ">\r\n");
    EXPECT_EQ(Reply("250 ok\r\n"), "RCPT TO:<ops@example.net>\r\n");
    EXPECT_EQ(Reply("250 ok\r\n"), "DATA\r\n");
    const std::string data = Reply("354 go ahead\r\n");
    EXPECT_EQ(data.rfind(std::string("From: <manager@") + HOST + ">\r\nTo: <ops@example.net>\r\n"
                         "Subject: Re: ETRN setup\r\n",
                         0),
              0u)
        << data;
    const size_t body = data.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << data;
    EXPECT_EQ(data.substr(body + 4), "..starts with a dot\r\n.\r\n");
    EXPECT_EQ(Reply("250 queued\r\n"), "QUIT\r\n");
    Reply("221 bye\r\n");
    EXPECT_EQ(mailEntryFirst(), nullptr);
    EXPECT_EQ(mailConfig_g.mailsSent, 1u);
    const std::string logs = Logs();
    EXPECT_NE(logs.find("Mail 0001 to ops@example.net submitted"), std::string::npos) << logs;
    EXPECT_NE(logs.find("Mail 0001 connection to ops@example.net closed"), std::string::npos) << logs;
}

TEST_F(mailSmtpTest, AnEtrnRequestSendsEhloEtrnAndQuitOnly)
{
    ASSERT_EQ(mailEtrnSubmit("ops@example.net", 0, "example.net"), 1u);
    settle();
    EXPECT_EQ(Reply("220 ready\r\n"), std::string("EHLO ") + HOST + "\r\n");
    EXPECT_EQ(Reply("250 ok\r\n"), "ETRN example.net\r\n");
    EXPECT_EQ(Reply("250 queue started\r\n"), "QUIT\r\n");
    Reply("221 bye\r\n");
    EXPECT_EQ(mailEntryFirst(), nullptr);
}

TEST_F(mailSmtpTest, ARefusingServerEndsTheMailWithTheErrorLog)
{
    ASSERT_EQ(mailSubmit("ops@example.net", 0, nullptr, nullptr, nullptr, "hello"), 1u);
    settle();
    Reply("220 ready\r\n");
    Reply("250 ok\r\n");
    EXPECT_EQ(Reply("250 ok\r\n"), "RCPT TO:<ops@example.net>\r\n");
    Reply("452 mailbox full\r\n");
    EXPECT_EQ(mailEntryFirst(), nullptr);
    const std::string logs = Logs();
    EXPECT_NE(logs.find("Mail error - 0001 bad response (452) from server"), std::string::npos) << logs;
}

// A mail deleted while its connection closes hears nothing more of it: no
// debug line of an entry that is gone follows its "deleted".
TEST_F(mailSmtpTest, ADeletedMailHearsNothingMoreOfItsConnection)
{
    EXPECT_NE(Run("enable mail debug").find("Operation successful"), std::string::npos);
    ASSERT_EQ(mailSubmit("ops@example.net", 0, nullptr, nullptr, nullptr, "hello"), 1u);
    settle();
    Reply("220 ready\r\n");
    Reply("250 ok\r\n");
    Reply("250 ok\r\n");
    Reply("452 mailbox full\r\n");
    settle();
    utlPrintFlush();
    const std::string shown = cmdDriverCollect().text();
    const size_t deleted = shown.find("MAIL 0001 deleted");
    ASSERT_NE(deleted, std::string::npos) << shown;
    EXPECT_EQ(shown.find("MAIL 0000", deleted), std::string::npos) << shown.substr(deleted);
    EXPECT_EQ(mailEntryFirst(), nullptr);
    Run("disable mail debug");
}

// A log batch: its lines split across buffers keep their transparency dot,
// and a header of the longest host name, recipient and subject fits.
TEST_F(mailSmtpTest, ALogBatchKeepsItsDotsAcrossBuffersAndTheLongestHeaderFits)
{
    const std::string host(MAIL_HOSTNAME_MAX, 'h');
    std::strcpy(mailConfig_g.hostName, host.c_str());
    const std::string to = std::string(MAIL_ADDRESS_MAX - 12, 't') + "@example.net";
    const std::string subject(MAIL_SUBJECT_MAX, 's');
    switchPktT *first = nullptr;
    switchPktT **link = &first;
    for (const std::string text : {"one\r\n.t", "wo\r\n", ".three\r\n"}) {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + sizeof(switchPktT);
        buffer->length = static_cast<uint16_t>(text.size());
        std::memcpy(buffer->data, text.data(), text.size());
        *link = buffer;
        link = &buffer->nextBuffer;
    }
    ASSERT_EQ(mailSubmit(to.c_str(), 0, subject.c_str(), nullptr, first, nullptr), 1u);
    settle();
    Reply("220 ready\r\n");
    Reply("250 ok\r\n");
    Reply("250 ok\r\n");
    Reply("250 ok\r\n");
    const std::string data = Reply("354 go ahead\r\n");
    EXPECT_NE(data.find("Subject: " + subject + "\r\n"), std::string::npos) << data;
    EXPECT_NE(data.find("To: <" + to + ">\r\n"), std::string::npos) << data;
    const size_t body = data.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << data;
    EXPECT_EQ(data.substr(body + 4), "one\r\n..two\r\n..three\r\n\r\n.\r\n");
    EXPECT_EQ(Logs().find("Mail 0001"), std::string::npos) << "a log batch logs nothing of its own";
}

TEST_F(mailSmtpTest, TheCommandsCheckTheirParametersAndARefusedMailSaysWhy)
{
    mailConfig_g.hostName[0] = '\0';
    EXPECT_NE(Run("mail to=ops@example.net message=hi").find("No MAIL HOSTNAME currently available or configured"),
              std::string::npos);
    EXPECT_NE(Run("set mail hostname=unit@example smtpserver=198.18.1.1").find("Operation successful"),
              std::string::npos);
    EXPECT_STREQ(mailConfig_g.hostName, "unit.example");
    EXPECT_NE(Run("mail to=ops@example.net file=a.txt message=hi").find("Parameters FILE and MESSAGE mutually exclusive"),
              std::string::npos);
    EXPECT_NE(Run("set mail smtpserver=224.0.0.1").find("invalid IP address or netmask"), std::string::npos);
    EXPECT_EQ(mailConfig_g.smtpServer, TCP_TEST_OWN);
    // A full queue: the reason is printed and nothing more is queued.
    for (uint32_t n = 0; n < MAIL_QUEUE_MAX; ++n)
        ASSERT_EQ(mailSubmit("ops@example.net", 0, nullptr, nullptr, nullptr, "hi"), 1u) << n;
    cmdDriverLineT manager;
    manager.privilege = 2;
    const cmdDriverResultT full = cmdDriverRun("mail to=ops@example.net message=onemore", manager);
    const std::string refused = full.text();
    EXPECT_NE(refused.find("The mail was not queued: the mail queue is full"), std::string::npos) << refused;
    bool logged = false;
    for (const logRecordedT &record : full.logs)
        logged = logged || record.text == "Mail error - queue length exceeded, to ops@example.net";
    EXPECT_TRUE(logged);
    EXPECT_EQ(mailConfig_g.queuedCount, MAIL_QUEUE_MAX);
    Run("reset mail");
    settle();

    std::string shown = Run("show mail");
    const std::string rule(78, '-');
    EXPECT_NE(shown.find("\r\n\r\nMAIL\r\n"
                         "  Host Name ............ unit.example\r\n"
                         "  SMTP Server .......... 198.18.1.1\r\n"
                         "  State ................ name server not set\r\n"
                         "  Debug ................ disabled\r\n"
                         "  Mails Sent ........... 0\r\n"
                         "\r\nDate/Time   Id    To                   Subject              State      Retries\r\n" +
                         rule + "\r\nno current entries\r\n" + rule + "\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(Run("mail to=ops@example.net subject=test message=hi").find("Operation successful"), std::string::npos);
    shown = Run("show mail");
    EXPECT_NE(shown.find("ops@example.net      test                 Connect    0\r\n"), std::string::npos) << shown;
    EXPECT_NE(Run("delete mail=99").find("mail entry not found"), std::string::npos);
    EXPECT_NE(Run("reset mail").find("Operation successful"), std::string::npos);
    EXPECT_EQ(mailEntryFirst(), nullptr);

    // A user session may look, not send, change or debug.
    for (const char *line : {"mail to=ops@example.net message=hi", "set mail hostname=other", "delete mail=1",
                             "reset mail", "enable mail debug"})
        EXPECT_EQ(Run(line, 0).find("Operation successful"), std::string::npos) << line;
    EXPECT_EQ(mailEntryFirst(), nullptr);
    EXPECT_STREQ(mailConfig_g.hostName, "unit.example");
    EXPECT_EQ(mailConfig_g.debug, 0u);
    EXPECT_NE(Run("show mail", 0).find("  Host Name ............ unit.example\r\n"), std::string::npos);

    // Debug lines go to the session that asked, until that session ends.
    EXPECT_NE(Run("enable mail debug").find("Operation successful"), std::string::npos);
    EXPECT_EQ(mailConfig_g.debug, 1u);
    ttySessionEndNotify(mailConfig_g.debugTty);
    EXPECT_EQ(mailConfig_g.debug, 0u);

    mailConfigWrite(UTL_PRINT_HANDLE_CONSOLE, 1);
    EXPECT_NE(cmdDriverCollect().text().find("set mail hostname=unit.example smtpserver=198.18.1.1\r\n"),
              std::string::npos);
    // 0.0.0.0 removes the server; a line with only the host name keeps its blank.
    Run("set mail smtpserver=0.0.0.0");
    EXPECT_EQ(mailConfig_g.smtpServer, 0u);
    mailConfigWrite(UTL_PRINT_HANDLE_CONSOLE, 1);
    EXPECT_NE(cmdDriverCollect().text().find("set mail hostname=unit.example\r\n"), std::string::npos);
    Run("set mail hostname=none");
    mailConfigWrite(UTL_PRINT_HANDLE_CONSOLE, 1);
    EXPECT_EQ(cmdDriverCollect().text().find("set mail"), std::string::npos);
}

// A log batch that cannot be queued is refused without a log message of
// its own (it would only make more mail); a one-line mail logs its refusal.
TEST_F(mailSmtpTest, ARefusedLogBatchLogsNothing)
{
    mailConfig_g.hostName[0] = '\0';
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    buffer->data = reinterpret_cast<uint8_t *>(buffer) + sizeof(switchPktT);
    buffer->length = 4;
    std::memcpy(buffer->data, "log\n", 4);
    EXPECT_EQ(mailSubmit("ops@example.net", 0, "Log messages", nullptr, buffer, nullptr), 0u);
    EXPECT_EQ(Logs(), "");
    EXPECT_EQ(mailSubmit("ops@example.net", 0, nullptr, nullptr, nullptr, "hello"), 0u);
    EXPECT_EQ(Logs(), "Mail error - mail hostname not set\n");
}

TEST_F(mailSmtpTest, TheGuiPageHoldsTheHostNameAndTheServersOctets)
{
    EXPECT_EQ(mailGuiPage(2), 0u);
    bool served = false;
    const std::vector<guiTestObjectT> objects = guiTestObjects(MAIL_MODULE_ID, 1, &served);
    ASSERT_TRUE(served);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].module, MAIL_MODULE_ID);
    const std::vector<guiTestFieldT> &fields = objects[0].fields;
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0].kind, GUI_FIELD_TEXT);
    EXPECT_EQ(fields[0].text, HOST);
    const uint8_t smtp[] = {198, 18, 1, 1};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fields[5 + i].field, 6 + i);
        EXPECT_EQ(fields[5 + i].kind, GUI_FIELD_NUMBER);
        EXPECT_EQ(fields[5 + i].text, std::to_string(smtp[i]));
    }
}

TEST(mailBracketAddress, OnlyADottedAddressOfEightToSixteenCharactersCounts)
{
    struct caseT {
        const char *to;
        uint32_t address;
    };
    const caseT cases[] = {
        {"ops@[198.18.1.10]", 0xC612010A},
        {"ops@[1.2.3.4]", 0},  // 7 characters
        {"ops@[198.18.100.100]", 0xC6126464},
        {"ops@[0.000.0.0]", 0},            // the address 0
        {"ops@[198.18.1.256]", 0},
        {"ops@[198.18.1]", 0},
        {"ops@[198.18.1.1.1]", 0},
        {"ops@[mail.example]", 0},
        {"ops@]198.18.1.10[", 0},
        {"ops@example.net", 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(mailBracketAddress(c.to), c.address) << c.to;
}

// No server on the port: each refused attempt waits 60 periods, SHOW MAIL
// counts them, and the twentieth ends the mail. A server that greets and
// then says nothing: the mail ends 16 periods after the last command.
TEST_F(mailSmtpTest, RefusedConnectionsAreRetriedAndASilentServerTimesOut)
{
    TCP_CloseListener(MAIL_SMTP_PORT);
    settle();
    ASSERT_EQ(mailSubmit("ops@example.net", 0, "retry", nullptr, nullptr, "hello"), 1u);
    settle();
    mailEntryT *entry = mailEntryFirst();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->retries, 1u);
    EXPECT_EQ(entry->countdown, MAIL_RETRY_PERIODS);
    Periods(MAIL_RETRY_PERIODS);
    ASSERT_EQ(mailEntryFirst(), entry);
    EXPECT_EQ(entry->retries, 2u);
    EXPECT_NE(Run("show mail").find("ops@example.net      retry                Connect    2\r\n"), std::string::npos);
    Periods(MAIL_RETRY_PERIODS * (MAIL_RETRIES_MAX - 2));
    EXPECT_EQ(mailEntryFirst(), nullptr) << "the twentieth attempt ends the mail";

    server_ = listen(MAIL_SMTP_PORT);
    ASSERT_EQ(mailSubmit("ops@example.net", 0, nullptr, nullptr, nullptr, "hello"), 1u);
    settle();
    EXPECT_EQ(Reply("220 ready\r\n"), std::string("HELO ") + HOST + "\r\n");
    Periods(MAIL_REPLY_PERIODS - 1);
    EXPECT_NE(mailEntryFirst(), nullptr);
    Periods(1);
    EXPECT_EQ(mailEntryFirst(), nullptr);
}

TEST(mailReplyParse, FinalLinesContinuationsAndNonReplies)
{
    struct caseT {
        const char *text;
        uint32_t used;
        int32_t code;
    };
    const caseT cases[] = {
        {"220 ready\r\n", 11, 220},
        {"250-one\r\n250-two\r\n250 three\r\nrest", 29, 250},
        {"250-one\r\n250", 0, 0},
        {"250\r\n", 5, 250},
        {"hello\r\n", 7, -1},
        {"354 go", 0, 0},
    };
    for (const caseT &c : cases) {
        int32_t code = 0;
        EXPECT_EQ(mailReplyParse(c.text, static_cast<uint32_t>(std::strlen(c.text)), &code), c.used) << c.text;
        if (c.used != 0) {
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
}

// Without an SMTP server the recipient's domain is looked up at the name
// server: its MX record, and when it has none its A record; a domain
// without either ends the mail with the error log.
TEST_F(mailSmtpTest, TheServerIsFoundByTheDomainsMxThenARecord)
{
    // The name server is our own address: the only one with a route here.
    constexpr uint32_t NAME_SERVER = TCP_TEST_OWN;
    mailConfig_g.smtpServer = 0;
    ipGlobal_g.enabled = 1;
    ASSERT_EQ(ipgDnsNameServerSet(NAME_SERVER, 0, 1, 0), 1u);
    // Answers the one query sent, of the type, with the address (0: none).
    const auto answer = [&](uint8_t type, uint32_t address) {
        const std::vector<ipUdpSentT> sent = ipUdpSentTake();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].packet[sent[0].packet.size() - 3], type);
        ipUdpTestDeliver(ipDnsTestReply(sent[0], address), NAME_SERVER, 53, TCP_TEST_OWN, sent[0].sourcePort);
        settle();
    };
    ipUdpSentTake();
    ASSERT_EQ(mailSubmit("ops@example.net", 0, "found", nullptr, nullptr, "hello"), 1u);
    settle();
    ASSERT_NE(mailEntryFirst(), nullptr);
    EXPECT_EQ(mailEntryFirst()->state, static_cast<uint32_t>(MAIL_STATE_GET_MX));
    answer(15, 0);
    EXPECT_EQ(mailEntryFirst()->state, static_cast<uint32_t>(MAIL_STATE_GET_IP));
    answer(1, TCP_TEST_OWN);
    EXPECT_EQ(Reply("220 mail.example ready\r\n"), std::string("HELO ") + HOST + "\r\n");
    mailDelete(mailEntryFirst());
    settle();
    Logs();

    ASSERT_EQ(mailSubmit("ops@nowhere.example", 0, "lost", nullptr, nullptr, "hello"), 1u);
    settle();
    answer(15, 0);
    answer(1, 0);
    EXPECT_EQ(mailEntryFirst(), nullptr);
    const std::string logs = Logs();
    EXPECT_NE(logs.find("Mail error - 0002 unable to resolve ops@nowhere.example"), std::string::npos) << logs;
    ipGlobal_g.enabled = 0;
}

}  // namespace
