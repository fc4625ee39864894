// SCP as a host's client sees it on the wire: a session logged in over TCP
// on our own address (in clear, as the session fixture leaves it), its
// "scp" command, the SCP messages in data messages both ways, and the end
// of the transfer, against the file server on the board model's flash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_interface.h"
#include "file_server_test_unit.h"
#include "shim_file.h"
#include "ssh_unit.h"
#include "sshscpint.h"

namespace {

class scpWireTest : public sshUnitTest {
protected:
    static void SetUpTestSuite()
    {
        sshUnitTest::SetUpTestSuite();
        ASSERT_TRUE(fileservertest::Unit::Start());
    }
    void SetUp() override
    {
        sshUnitTest::SetUp();
        fileDeleteMatching("flash:*.cfg");
        fileDeleteMatching("flash:*.cfg$$$");
        Enable();
        sshScpServiceSet(1);
        client_ = LoggedIn("manager");
        ASSERT_NE(client_, nullptr);
        stream_.clear();
    }

    void Command(const std::string &text) { Write(client_, Packet(SSH_CMSG_EXEC_CMD, String(text))); }
    void Input(const std::string &bytes) { Write(client_, Packet(SSH_CMSG_STDIN_DATA, String(bytes))); }
    // The messages received since the last call.
    std::vector<sshTestMsgT> Received()
    {
        stream_ += Read();
        return Messages(stream_);
    }
    // The data strings of the received STDOUT_DATA messages, in order.
    std::vector<std::string> Output()
    {
        std::vector<std::string> strings;
        for (const sshTestMsgT &message : Received()) {
            EXPECT_EQ(message.type, SSH_SMSG_STDOUT_DATA);
            if (message.type == SSH_SMSG_STDOUT_DATA && message.data.size() >= 4)
                strings.emplace_back(message.data.begin() + 4, message.data.end());
        }
        return strings;
    }
    static std::string File(const std::string &name)
    {
        const fileHandleT handle = FileIfaceOpen(name.c_str(), FILE_MODE_READ, nullptr);
        if (FileIfaceHandleIsInvalid(handle))
            return "";
        std::string bytes;
        char chunk[FILE_CHUNK_SIZE];
        for (uint32_t got; (got = FileIfaceRead(handle, chunk, sizeof chunk, nullptr)) != 0;)
            bytes.append(chunk, got);
        FileIfaceClose(handle, nullptr);
        return bytes;
    }

    tcpTcbT *client_ = nullptr;
    std::string stream_;
    const std::string ok_ = std::string(1, '\0');
};

TEST_F(scpWireTest, AHostSendsAFileAndEachStepIsAnsweredOk)
{
    Command("scp -t wire.cfg");
    EXPECT_EQ(Output(), std::vector<std::string>{ok_});
    EXPECT_EQ(Session()->protocolState, SSH_STATE_OPEN);
    Input("C0644 5 wire.cfg\n");
    EXPECT_EQ(Output(), std::vector<std::string>{ok_});
    Input("hello");
    Input(ok_);
    // The end byte is acknowledged, then the session ends with status 0.
    const std::vector<sshTestMsgT> end = Received();
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[0].type, SSH_SMSG_STDOUT_DATA);
    EXPECT_EQ(end[0].data, String(ok_));
    EXPECT_EQ(end[1].type, SSH_SMSG_EXITSTATUS);
    EXPECT_EQ(end[1].data, U32(0));
    EXPECT_EQ(File("flash:wire.cfg"), "hello");
}

TEST_F(scpWireTest, AHostFetchesAFileWithItsTimeLineInBoundedDataMessages)
{
    std::string bytes;
    for (uint32_t at = 0; at < SCP_DATA_MAX + 100; ++at)
        bytes.push_back(static_cast<char>('a' + at % 26));
    const fileHandleT handle = FileIfaceOpen("flash:src.cfg", FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(handle));
    FileIfaceWrite(handle, bytes.data(), bytes.size(), nullptr);
    FileIfaceClose(handle, nullptr);

    Command("scp -p -f src.cfg");
    EXPECT_EQ(Output(), std::vector<std::string>{});  // the sink speaks first
    Input(ok_);
    const std::vector<std::string> time = Output();
    ASSERT_EQ(time.size(), 1u);
    const uint32_t seconds = sshScpSourceFileTime(Session()->scp);
    EXPECT_EQ(time[0], "T" + std::to_string(seconds) + " 0 " + std::to_string(seconds) + " 0\n");
    Input(ok_);
    EXPECT_EQ(Output(), std::vector<std::string>{"C0666 " + std::to_string(bytes.size()) + " src.cfg\n"});
    Input(ok_);
    EXPECT_EQ(Output(), (std::vector<std::string>{bytes.substr(0, SCP_DATA_MAX), bytes.substr(SCP_DATA_MAX), ok_}));
    Input(ok_);
    const std::vector<sshTestMsgT> end = Received();
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].type, SSH_SMSG_EXITSTATUS);
    EXPECT_EQ(end[0].data, U32(0));
}

TEST_F(scpWireTest, ARefusedNameEndsTheSessionWithTheErrorAsReason)
{
    Command("scp -t ../up.cfg");
    const std::vector<sshTestMsgT> end = Received();
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].type, SSH_MSG_DISCONNECT);
    EXPECT_EQ(end[0].data, String("Filename is invalid"));
    EXPECT_EQ(Session()->scp, nullptr);
}

TEST_F(scpWireTest, ASessionWhoseTransferWasGivenUpIsDisconnectedAtItsStart)
{
    sshSessionT *session = Session();
    session->serviceMode = SSH_MODE_SCP;  // its record already gone
    EXPECT_EQ(sshScpClientRun(session), 0u);
    Run();
    const std::vector<sshTestMsgT> end = Received();
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].type, SSH_MSG_DISCONNECT);
}

}  // namespace
