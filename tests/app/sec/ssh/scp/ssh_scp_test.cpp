// SCP transfers through the module's entries, as the dispatcher hands them
// a host's "scp" command and its data, against the file server on the board
// model's flash. The session is a record of the test's own that never
// reached the key exchange, so a close only releases the transfer; what
// the unit sends is not looked at here, the files and counters are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "enco.h"
#include "file_test_unit.h"
#include "loader_transfer.h"
#include "mono_app_main.h"
#include "sec_test_setup.h"
#include "sshscpint.h"
#include "tty.h"
#include "user.h"

namespace {

class scpTest : public fileUnitTest {
protected:
    static void SetUpTestSuite()
    {
        fileUnitTest::SetUpTestSuite();
        sshScpInitialise();
    }
    void SetUp() override
    {
        fileUnitTest::SetUp();
        ttyModuleInit();
        userModuleInit();
        Account("alice", 1, 0);
        Account("bob", 0, 0);
        fileDeleteMatching("flash:*.cfg");
        fileDeleteMatching("flash:*.txt");
        fileDeleteMatching("flash:*.cfg$$$");
        fileDeleteMatching("flash:*.txt$$$");
        sshScp_g.counters = {};
        session = {};
        session.tag = SSH_SESSION_TAG;
        session.number = 2;
        session.protocolState = SSH_STATE_INITIAL;
        session.serverRole = 1;
        std::strcpy(session.userName, "alice");
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        if (sshServer_g.sessions[session.number] == &session)
            sshServer_g.sessions[session.number] = nullptr;
        sshScpCleanup(&session, nullptr);
        userPurge();
        ttyReset();
    }

    static void Account(const char *name, uint16_t manager, uint16_t officer)
    {
        userRecordT record{};
        std::strcpy(record.name, name);
        record.manager = manager;
        record.securityOfficer = officer;
        record.mtu = USER_MTU_DEFAULT;
        record.login = 1;
        userPasswordStore(&record, "secret", 6);
        ASSERT_NE(userAccountAdd(&record), nullptr);
    }

    uint32_t Command(const std::string &text) { return sshScpServerCommand(&session, text.c_str()); }
    void Piece(const std::string &bytes)
    {
        sshScpData(&session, session.serverRole != 0 ? SSH_CMSG_STDIN_DATA : SSH_SMSG_STDOUT_DATA,
                   reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }
    uint32_t State() const { return session.scp != nullptr ? session.scp->state : SCP_STATE_CLOSED; }
    // The SCP log records since the last call.
    static std::vector<std::string> Logs()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &log : cmdDriverCollect().logs) {
            if (log.module == SSH_MODULE_ID && log.type == SCP_LOG_TYPE)
                texts.push_back(log.text);
        }
        return texts;
    }

    sshSessionT session{};
};

struct parseCaseT {
    const char *text;
    uint32_t valid;
    uint32_t options;
    const char *name;
};

TEST(scpParse, OptionsOneLetterPerWordAndTheRestIsTheName)
{
    const parseCaseT cases[] = {
        {"-t up.cfg", 1, SCP_OPTION_T, "up.cfg"},
        {"-v -t up.cfg\n", 1, SCP_OPTION_V | SCP_OPTION_T, "up.cfg"},
        {"  -p -f down.cfg  ", 1, SCP_OPTION_P | SCP_OPTION_F, "down.cfg"},
        {"-t -r x.cfg", 1, SCP_OPTION_T, "-r x.cfg"},  // options end at -t
        {"-r -t x.cfg", 0, SCP_OPTION_R | SCP_OPTION_T, "x.cfg"},
        {"-d -t x.cfg", 0, SCP_OPTION_D | SCP_OPTION_T, "x.cfg"},
        {"-pt x.cfg", 0, SCP_OPTION_P, "x.cfg"},  // one letter per word: no -t
        {"x.cfg", 0, 0, "x.cfg"},
        {"-q -f x.cfg", 1, SCP_OPTION_F, "x.cfg"},
    };
    for (const parseCaseT &c : cases) {
        scpCommandT command{};
        EXPECT_EQ(sshScpCommandParse(c.text, &command), c.valid) << c.text;
        EXPECT_EQ(command.options, c.options) << c.text;
        EXPECT_STREQ(command.fileName, c.name) << c.text;
    }
}

TEST(scpParse, ResponsesByTheirFirstByte)
{
    struct responseCaseT {
        std::string bytes;
        uint32_t kind;
        const char *text;
    };
    const responseCaseT cases[] = {
        {std::string(1, '\0'), SCP_RESPONSE_OK, ""},
        {"\x01warned\nmore", SCP_RESPONSE_WARNING, "warned"},
        {"\x02no space", SCP_RESPONSE_ERROR, "no space"},
        {"odd\x01tail", SCP_RESPONSE_OTHER, "odd"},
        {"", SCP_RESPONSE_OTHER, ""},
    };
    for (const responseCaseT &c : cases) {
        scpResponseT response{};
        sshScpResponseRead(reinterpret_cast<const uint8_t *>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()),
                           &response);
        EXPECT_EQ(response.kind, c.kind) << c.text;
        EXPECT_STREQ(response.text, c.text);
    }
    EXPECT_STREQ(sshScpErrorText(4), "Filename is invalid");
    EXPECT_STREQ(sshScpErrorText(22), "Flash is currently busy");
    EXPECT_STREQ(sshScpErrorText(23), "");
    EXPECT_STREQ(sshScpStateName(7), "WaitClosed");
    EXPECT_STREQ(sshScpStateName(8), "Unknown");
}

TEST_F(scpTest, TheServiceLogsOnlyItsChanges)
{
    sshScpServiceSet(0);
    Logs();
    EXPECT_EQ(sshScpServiceSet(1), 1u);
    EXPECT_EQ(sshScpServiceSet(1), 1u);
    EXPECT_EQ(sshScpServiceSet(0), 0u);
    EXPECT_EQ(sshScpServiceSet(0), 0u);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"SCP service has been enabled", "SCP service has been disabled."}));
    EXPECT_EQ(sshScpServiceGet(), 0u);
}

TEST_F(scpTest, OnlyAPlainNameOfTheFlashRootIsAFile)
{
    const std::pair<const char *, uint32_t> cases[] = {
        {"up.cfg", SCP_DEVICE_FLASH},
        {"flash:up.cfg", SCP_DEVICE_FLASH},
        {"FLASH:up.cfg", SCP_DEVICE_FLASH},
        {"../up.cfg", SCP_DEVICE_NONE},
        {"flash:../up.cfg", SCP_DEVICE_NONE},
        {"dir/up.cfg", SCP_DEVICE_NONE},
        {"/up.cfg", SCP_DEVICE_NONE},
        {"flash:/up.cfg", SCP_DEVICE_NONE},
        {"a\\up.cfg", SCP_DEVICE_NONE},
        {"card:up.cfg", SCP_DEVICE_NONE},
        {"myflash:up.cfg", SCP_DEVICE_NONE},
        {"flash:nvs:up.cfg", SCP_DEVICE_NONE},
        {"up*.cfg", SCP_DEVICE_NONE},
        {"", SCP_DEVICE_NONE},
    };
    for (const auto &[name, device] : cases)
        EXPECT_EQ(sshScpDeviceGet(name), device) << name;
}

TEST_F(scpTest, AFileIsReceivedUnderATemporaryName)
{
    ASSERT_EQ(Command("scp -t up.cfg"), 1u);
    EXPECT_EQ(State(), SCP_STATE_OPEN);
    EXPECT_EQ(session.serviceMode, SSH_MODE_SCP);
    Piece("T1700000000 0 1700000000 0\n");
    EXPECT_EQ(State(), SCP_STATE_CONTROL);
    EXPECT_EQ(session.scp->modificationTime, 1700000000u);
    Piece("C0644 11 other-name.cfg\n");
    EXPECT_EQ(State(), SCP_STATE_RXDATA);
    Piece("hello ");
    EXPECT_FALSE(fileExists("flash:up.cfg"));  // only the temporary file so far
    Piece("world");
    EXPECT_EQ(State(), SCP_STATE_WAITCLOSED);
    EXPECT_FALSE(fileExists("flash:up.cfg"));  // named only on the source's end byte
    EXPECT_EQ(sshScp_g.counters.downloadSuccess, 0u);
    Piece(std::string(1, '\0'));
    EXPECT_EQ(session.scp, nullptr);
    EXPECT_EQ(Content("flash:up.cfg"), "hello world");
    EXPECT_FALSE(fileExists("flash:up.cfg$$$"));

    const sshScpCountersT &counters = sshScp_g.counters;
    EXPECT_EQ(counters.downloadTotal, 1u);
    EXPECT_EQ(counters.downloadSuccess, 1u);
    EXPECT_EQ(counters.downloadFailed, 0u);
    EXPECT_EQ(counters.writeFileSuccess, 2u);
}

TEST_F(scpTest, LinesSplitAcrossDataMessagesAreGathered)
{
    // A client may send one line in several data messages.
    ASSERT_EQ(Command("scp -t split.cfg"), 1u);
    for (const char *piece : {"T17", "00000000 0 1700000000 0\n", "C0644 4 ", "split.cfg", "\nab"})
        Piece(piece);
    EXPECT_EQ(session.scp->modificationTime, 1700000000u);
    EXPECT_EQ(State(), SCP_STATE_RXDATA);
    Piece("cd");
    Piece(std::string(1, '\0'));
    EXPECT_EQ(Content("flash:split.cfg"), "abcd");

    // A line that never ends is refused once it is longer than a line can be.
    ASSERT_EQ(Command("scp -t long.cfg"), 1u);
    Piece("C0644 4 ");
    Piece(std::string(SCP_LINE_MAX, 'n'));
    EXPECT_EQ(session.scp, nullptr);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Client error"});
    EXPECT_FALSE(fileExists("flash:long.cfg$$$"));
}

TEST_F(scpTest, TheFileLineAndItsDataInOnePieceAndAnEmptyFile)
{
    ASSERT_EQ(Command("scp -t one.cfg"), 1u);
    Piece(std::string("C0644 3 one.cfg\nabc") + '\0');
    EXPECT_EQ(Content("flash:one.cfg"), "abc");
    EXPECT_EQ(session.scp, nullptr);

    ASSERT_EQ(Command("scp -t empty.cfg"), 1u);
    Piece("C0644 0 empty.cfg\n");
    EXPECT_EQ(State(), SCP_STATE_WAITCLOSED);
    Piece(std::string(1, '\0'));
    EXPECT_TRUE(fileExists("flash:empty.cfg"));
    EXPECT_EQ(Content("flash:empty.cfg"), "");
    EXPECT_EQ(sshScp_g.counters.downloadSuccess, 2u);
}

TEST_F(scpTest, RefusedCommandsWriteNothingAndLogTheError)
{
    Make("flash:there.cfg", "old");
    Make("flash:image.bin", "not sent");
    struct refusalT {
        const char *user;
        const char *command;
        const char *log;
    };
    const refusalT cases[] = {
        {"alice", "scp -r -t x.cfg", "Invalid command or option - scp -r -t x.cfg"},
        {"alice", "scp -pt x.cfg", "Invalid command or option - scp -pt x.cfg"},
        {"bob", "scp -t x.cfg", "Permission denied - bob"},
        {"nobody", "scp -t x.cfg", "Permission denied - nobody"},
        {"alice", "scp -t ../x.cfg", "Filename is invalid - ../x.cfg"},
        {"alice", "scp -t card:x.cfg", "Filename is invalid - card:x.cfg"},
        {"alice", "scp -t flash:/x.cfg", "Filename is invalid - flash:/x.cfg"},
        {"alice", "scp -t a-name-longer-than-the-forty-one-characters.cfg",
         "Filename is invalid - a-name-longer-than-the-forty-one-characters.cfg"},
        {"alice", "scp -t there.cfg", "File already exists - there.cfg"},
        {"alice", "scp -t keys.ukf", "File type is not allowed - keys.ukf"},
        {"alice", "scp -t noextension", "File type is not allowed - noextension"},
        {"alice", "scp -f missing.cfg", "File does not exist - missing.cfg"},
        {"alice", "scp -f image.bin", "File is not uploadable - image.bin"},
    };
    for (const refusalT &c : cases) {
        std::strcpy(session.userName, c.user);
        EXPECT_EQ(Command(c.command), 0u) << c.command;
        EXPECT_EQ(session.scp, nullptr) << c.command;
        const std::vector<std::string> logs = Logs();
        ASSERT_EQ(logs.size(), 1u) << c.command;
        EXPECT_EQ(logs[0], c.log);
    }
    EXPECT_FALSE(fileExists("flash:x.cfg"));
    EXPECT_EQ(Content("flash:there.cfg"), "old");
}

TEST_F(scpTest, AManagerCopiesOnlyOutsideSecureMode)
{
    monoAppSecurityMode_g = 1;
    EXPECT_EQ(Command("scp -t x.cfg"), 0u);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Permission denied - alice"});
    Account("carol", 1, 1);
    std::strcpy(session.userName, "carol");
    EXPECT_EQ(Command("scp -t x.cfg"), 1u);
    monoAppSecurityMode_g = 0;
}

TEST_F(scpTest, ASizeBeyondTheFreeSpaceIsRefusedBeforeAnyByte)
{
    ASSERT_EQ(Command("scp -t big.cfg"), 1u);
    Piece("C0644 " + std::to_string(fileFlashFreeSpaceGet()) + " big.cfg\n");
    EXPECT_EQ(session.scp, nullptr);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Insufficient space to store file"});
    EXPECT_FALSE(fileExists("flash:big.cfg"));
    EXPECT_FALSE(fileExists("flash:big.cfg$$$"));

    ASSERT_EQ(Command("scp -t huge.cfg"), 1u);
    Piece("C0644 99999999999 huge.cfg\n");
    EXPECT_EQ(Logs(), std::vector<std::string>{"Insufficient space to store file"});
    EXPECT_EQ(sshScp_g.counters.downloadFailed, 2u);
    EXPECT_EQ(sshScp_g.counters.writeFileRequest, 0u);
}

TEST_F(scpTest, ACutTransferAndBinaryDataLeaveNoFile)
{
    ASSERT_EQ(Command("scp -t cut.cfg"), 1u);
    Piece("C0644 100 cut.cfg\n");
    Piece("half of it");
    ASSERT_TRUE(fileExists("flash:cut.cfg$$$"));
    sshScpCleanup(&session, "connection lost");
    EXPECT_FALSE(fileExists("flash:cut.cfg"));
    EXPECT_FALSE(fileExists("flash:cut.cfg$$$"));

    std::string binary;
    for (int value = 0; value < 200; ++value)
        binary.push_back(static_cast<char>(value));
    ASSERT_EQ(Command("scp -t text.txt"), 1u);
    Piece("C0644 " + std::to_string(binary.size()) + " text.txt\n");
    Piece(binary);
    EXPECT_EQ(Logs(), std::vector<std::string>{"File contains binary data"});
    EXPECT_FALSE(fileExists("flash:text.txt"));
    EXPECT_FALSE(fileExists("flash:text.txt$$$"));

    // A remote error ends the transfer too.
    ASSERT_EQ(Command("scp -t told.cfg"), 1u);
    Piece("\x02lost the file\n");
    EXPECT_EQ(Logs(), std::vector<std::string>{"Remote error - lost the file"});
    EXPECT_EQ(sshScp_g.counters.downloadFailed, 3u);
    EXPECT_EQ(sshScp_g.counters.downloadSuccess, 0u);
}

TEST_F(scpTest, AnEndByteOtherThanOkLeavesNoFile)
{
    const std::pair<std::string, const char *> cases[] = {
        {"\x02" "write failed\n", "Remote error - write failed"},
        {"\x01" "warned\n", "Remote error - warned"},
        {"x", "Client error"},
    };
    for (const auto &[end, log] : cases) {
        ASSERT_EQ(Command("scp -t end.cfg"), 1u);
        Piece("C0644 3 end.cfg\nabc");
        ASSERT_EQ(State(), SCP_STATE_WAITCLOSED);
        Piece(end);
        EXPECT_EQ(session.scp, nullptr) << log;
        EXPECT_EQ(Logs(), std::vector<std::string>{log});
        EXPECT_FALSE(fileExists("flash:end.cfg")) << log;
        EXPECT_FALSE(fileExists("flash:end.cfg$$$")) << log;
    }
    EXPECT_EQ(sshScp_g.counters.downloadSuccess, 0u);
    EXPECT_EQ(sshScp_g.counters.downloadFailed, 3u);
}

TEST_F(scpTest, ASecondTransferOfTheSameNameLeavesTheFirstAlone)
{
    sshSessionT second = session;
    second.number = 3;
    sshServer_g.sessions[2] = &session;
    sshServer_g.sessions[3] = &second;
    ASSERT_EQ(Command("scp -t same.cfg"), 1u);
    Piece("C0644 6 same.cfg\n");
    Piece("first");
    EXPECT_EQ(sshScpServerCommand(&second, "scp -t same.cfg"), 0u);
    EXPECT_EQ(Logs(), std::vector<std::string>{"File already exists - same.cfg"});
    Piece("!");
    Piece(std::string(1, '\0'));
    EXPECT_EQ(Content("flash:same.cfg"), "first!");
    sshServer_g.sessions[2] = nullptr;
    sshServer_g.sessions[3] = nullptr;
}

TEST_F(scpTest, ASourceSendsInBoundedStepsOfTheTransmitQueue)
{
    const std::string bytes(20 * SCP_DATA_MAX + 7, 'x');
    Make("flash:down.cfg", bytes);
    ASSERT_EQ(Command("scp -p -f down.cfg"), 1u);
    EXPECT_EQ(session.scp->fileSize, bytes.size());
    const std::string ok(1, '\0');
    Piece(ok);  // -p: the time line first
    EXPECT_EQ(State(), SCP_STATE_CONTROL);
    Piece(ok);
    EXPECT_EQ(State(), SCP_STATE_READY);
    session.txCount = SCP_QUEUE_PAUSE + 1;  // nothing while more than two wait
    Piece(ok);
    EXPECT_EQ(State(), SCP_STATE_TXDATA);
    EXPECT_EQ(session.scp->bytesTransferred, 0u);
    session.txCount = SCP_QUEUE_PAUSE;  // then the queue is filled to ten
    sshScpTransmitResume(&session);
    EXPECT_EQ(session.scp->bytesTransferred, (SCP_QUEUE_MAX - SCP_QUEUE_PAUSE) * SCP_DATA_MAX);
    session.txCount = 0;
    for (int round = 0; round < 5 && State() == SCP_STATE_TXDATA; ++round)
        sshScpTransmitResume(&session);
    EXPECT_EQ(State(), SCP_STATE_WAITCLOSED);
    EXPECT_EQ(session.scp->bytesTransferred, bytes.size());
    EXPECT_EQ(sshScp_g.counters.uploadSuccess, 0u);  // counted on the peer's answer
    Piece(ok);
    EXPECT_EQ(session.scp, nullptr);
    const sshScpCountersT &counters = sshScp_g.counters;
    EXPECT_EQ(counters.uploadTotal, 1u);
    EXPECT_EQ(counters.uploadSuccess, 1u);
    EXPECT_EQ(counters.readFileSuccess, 21u);
    EXPECT_EQ(Content("flash:down.cfg"), bytes);
}

TEST_F(scpTest, ASourceWithoutTimeGoesToTheFileLineAndStopsAtARefusal)
{
    Make("flash:down.cfg", "abc");
    ASSERT_EQ(Command("scp -f down.cfg"), 1u);
    Piece(std::string(1, '\0'));
    EXPECT_EQ(State(), SCP_STATE_READY);
    Piece("\x01" "disk full\n");  // in Ready anything but OK ends it
    EXPECT_EQ(session.scp, nullptr);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Remote error - disk full"});
    EXPECT_EQ(sshScp_g.counters.uploadFailed, 1u);
    EXPECT_EQ(Content("flash:down.cfg"), "abc");

    // The peer's error on the end byte fails the transfer.
    ASSERT_EQ(Command("scp -f down.cfg"), 1u);
    for (int step = 0; step < 2; ++step)
        Piece(std::string(1, '\0'));
    ASSERT_EQ(State(), SCP_STATE_WAITCLOSED);
    Piece("\x02" "short write\n");
    EXPECT_EQ(session.scp, nullptr);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Remote error - short write"});
    EXPECT_EQ(sshScp_g.counters.uploadFailed, 2u);
    EXPECT_EQ(sshScp_g.counters.uploadSuccess, 0u);
}

TEST_F(scpTest, TheLoaderFollowsAClientDownloadToItsEnd)
{
    loaderTransferT loader{};
    std::strcpy(loader.localName, "got.cfg");
    std::strcpy(loader.remoteName, "/srv/got.cfg");
    loader.outputHandle = UTL_PRINT_HANDLE_DISCARD;
    session.serverRole = 0;
    scpInfoT *scp = sshScpRecordTake(&session);
    scp->direction = SCP_DOWNLOAD;
    scp->loader = &loader;
    loader.sshSession = session.number;
    ASSERT_EQ(sshScpClientRun(&session), 1u);
    EXPECT_EQ(State(), SCP_STATE_OPEN);
    Piece("C0644 5 got.cfg\n");
    EXPECT_EQ(loader.totalSize, 5u);
    EXPECT_EQ(loader.loadStatus, LOADER_STATUS_IN_PROGRESS);
    Piece("12345");
    EXPECT_EQ(loader.bytesDone, 5u);
    Piece(std::string(1, '\0'));
    EXPECT_EQ(loader.loadStatus, LOADER_STATUS_COMPLETED);
    EXPECT_EQ(loader.reportNumber, LOADER_MSG_TRANSFER_OK);
    EXPECT_EQ(loader.sshSession, 0u);
    EXPECT_EQ(Content("flash:got.cfg"), "12345");

    // A transfer the server ends is reported aborted with the peer's text.
    loaderTransferT second = loader;
    second.reportNumber = 0;
    std::strcpy(second.localName, "next.cfg");
    scp = sshScpRecordTake(&session);
    scp->direction = SCP_DOWNLOAD;
    scp->loader = &second;
    ASSERT_EQ(sshScpClientRun(&session), 1u);
    Piece("\x01scp: /srv/next.cfg: No such file\n");
    EXPECT_EQ(second.loadStatus, LOADER_STATUS_FAILED);
    EXPECT_EQ(second.reportNumber, LOADER_MSG_ABORTED);
    EXPECT_STREQ(second.reportText, "Load aborted : scp: /srv/next.cfg: No such file");
    EXPECT_FALSE(fileExists("flash:next.cfg"));
}

// A server sends up to its packet size in one STDOUT message: one longer
// than a pool buffer comes through the dispatcher as a chain and reaches
// the transfer whole.
TEST_F(scpTest, AServerMessageOverSeveralBuffersReachesTheLoaderWhole)
{
    loaderTransferT loader{};
    std::strcpy(loader.localName, "big.cfg");
    std::strcpy(loader.remoteName, "/srv/big.cfg");
    loader.outputHandle = UTL_PRINT_HANDLE_DISCARD;
    session.serverRole = 0;
    sshServer_g.sessions[session.number] = &session;
    scpInfoT *scp = sshScpRecordTake(&session);
    scp->direction = SCP_DOWNLOAD;
    scp->loader = &loader;
    loader.sshSession = session.number;
    ASSERT_EQ(sshScpClientRun(&session), 1u);
    std::string body;
    for (uint32_t at = 0; body.size() < 4079; ++at)
        body += at % 64 == 63 ? '\n' : static_cast<char>('a' + at % 26);
    Piece("C0644 4079 big.cfg\n");

    std::string message(4, '\0');
    message[2] = static_cast<char>(body.size() >> 8);
    message[3] = static_cast<char>(body.size() & 0xFF);
    message += body;
    encoPacketT *chain = nullptr;
    encoPacketT *last = nullptr;
    for (size_t at = 0; at < message.size(); at += 1500) {
        encoPacketT *buffer = sshPacketBufferGet();
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(sshPutBytes(buffer, reinterpret_cast<const uint8_t *>(message.data()) + at,
                              static_cast<uint32_t>(std::min<size_t>(1500, message.size() - at))),
                  1u);
        (last == nullptr ? chain : last->next) = buffer;
        last = buffer;
    }
    chain->totalLength = static_cast<uint32_t>(message.size());
    sshReaderT reader;
    sshReaderInit(&reader, chain->data, chain->length);
    reader.messageLength = static_cast<uint32_t>(message.size());
    EXPECT_EQ(sshDispatch(&session, SSH_SMSG_STDOUT_DATA, &reader, chain), 0u);
    while (chain != nullptr) {
        encoPacketT *next = chain->next;
        monoAppBufferFree(chain);
        chain = next;
    }
    EXPECT_EQ(session.counters.rxPktDataOverflow, 0u);
    EXPECT_EQ(loader.bytesDone, body.size());
    Piece(std::string(1, '\0'));
    EXPECT_EQ(loader.reportNumber, LOADER_MSG_TRANSFER_OK) << loader.reportText;
    EXPECT_EQ(Content("flash:big.cfg"), body);
}

TEST_F(scpTest, TheLoaderIsToldOfALocalNameThatCannotBeUsed)
{
    loaderTransferT loader{};
    std::strcpy(loader.localName, "../up.cfg");
    loader.upload = 1;
    loader.localDevice = LOADER_DEVICE_FLASH;
    loader.outputHandle = UTL_PRINT_HANDLE_DISCARD;
    session.serverRole = 0;
    scpInfoT *scp = sshScpRecordTake(&session);
    scp->direction = SCP_UPLOAD;
    scp->loader = &loader;
    EXPECT_EQ(sshScpClientRun(&session), 0u);
    EXPECT_EQ(session.scp, nullptr);
    EXPECT_EQ(loader.reportNumber, LOADER_MSG_NOT_STARTED);
    EXPECT_STREQ(loader.reportText, "Load not started : Filename is invalid");
    EXPECT_EQ(Logs(), std::vector<std::string>{"Filename is invalid - ../up.cfg"});
    EXPECT_EQ(sshScp_g.counters.uploadFailed, 1u);
}

}  // namespace
