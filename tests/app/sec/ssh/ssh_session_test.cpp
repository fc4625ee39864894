// SSH server sessions over TCP on our own address: accepting and refusing
// connections, the identification exchange, the dispatcher's answers, the
// shell and command sessions on a TTY, disconnects and the timers. Past
// the identification the tests play a client whose login left it in clear
// (cipher none), so the packets are read and written as they are framed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ssh_unit.h"
#include "tcp.h"
#include "mono_app_main.h"
#include "tty.h"
#include "user.h"

namespace {

class sshSessionTest : public sshUnitTest {
protected:
    // The logs whose text holds the words.
    static size_t LogsWith(const std::vector<logRecordedT> &logs, const std::string &words)
    {
        return static_cast<size_t>(std::count_if(logs.begin(), logs.end(), [&](const logRecordedT &record) {
            return record.text.find(words) != std::string::npos;
        }));
    }
    // The messages the client received since the last take.
    std::vector<sshTestMsgT> Received()
    {
        stream_ += Read();
        return Messages(stream_);
    }
    // The text of the STDOUT_DATA messages among them.
    static std::string Output(const std::vector<sshTestMsgT> &messages)
    {
        std::string text;
        for (const sshTestMsgT &message : messages)
            if (message.type == SSH_SMSG_STDOUT_DATA && message.data.size() >= 4)
                text.append(message.data.begin() + 4, message.data.end());
        return text;
    }
    static long CountOf(const std::vector<sshTestMsgT> &messages, uint32_t type)
    {
        return std::count_if(messages.begin(), messages.end(),
                             [type](const sshTestMsgT &message) { return message.type == type; });
    }
    static std::vector<uint32_t> Types(const std::vector<sshTestMsgT> &messages)
    {
        std::vector<uint32_t> types;
        for (const sshTestMsgT &message : messages)
            types.push_back(message.type);
        return types;
    }
    // A logged-in client with a pty and a shell.
    tcpTcbT *Shell()
    {
        tcpTcbT *client = LoggedIn();
        Write(client, Packet(SSH_CMSG_REQUEST_PTY));
        Write(client, Packet(SSH_CMSG_EXEC_SHELL));
        return client;
    }

    std::string stream_;
};

TEST_F(sshSessionTest, IdentificationOfVersionOnePointFiveOnlyIsAccepted)
{
    struct caseT {
        const char *line;
        bool accepted;
    } cases[] = {
        {"SSH-1.5-PuTTY_Release_0.78\n", true},
        {"SSHx1y5\n", true},
        {"SSH-1.99-OpenSSH\n", false},
        {"SSH-2.0-OpenSSH_9.2\n", false},
        {"ssh-1.5-lower\n", false},
        {"SSH-1\n", false},
    };
    Enable();
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        tcpTcbT *client = Dial();
        EXPECT_EQ(Read(), "SSH-1.5-Server\n");
        const uint32_t before = sshServer_g.counters.rxVersionID;
        Write(client, std::string(c.line));
        EXPECT_EQ(sshServer_g.counters.rxVersionID, before + 1);
        const auto logs = Logs();
        EXPECT_EQ(LogsWith(logs, "Rejecting SSH connection from 198.18.1.1 incompatible versions"),
                  c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
            TCP_Close(client);
            Run();
            EXPECT_EQ(sshSessionCount(), 0u);
        } else {
            // The public-key message comes next (here without keys the
            // key exchange ends the connection itself).
            TCP_Close(client);
            Run();
        }
    }
}

TEST_F(sshSessionTest, ConnectionsBeyondMaximumOrWhileDisabledAreRejected)
{
    Enable();
    sshServer_g.maxSessions = 2;
    tcpTcbT *first = Dial();
    tcpTcbT *second = Dial();
    EXPECT_EQ(Read(), "SSH-1.5-Server\nSSH-1.5-Server\n");
    EXPECT_EQ(sshSessionCount(), 2u);
    tcpTcbT *third = Dial();
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(ClientState(third), TCP_STATE_CLOSE_WAIT);
    EXPECT_EQ(LogsWith(Logs(), "Rejecting SSH connection from 198.18.1.1 no resources"), 1u);
    EXPECT_EQ(sshSessionCount(), 2u);
    // A slot that frees is taken again.
    TCP_Close(first);
    TCP_Close(third);
    Run();
    EXPECT_EQ(sshSessionCount(), 1u);
    tcpTcbT *again = Dial();
    EXPECT_EQ(Read(), "SSH-1.5-Server\n");
    EXPECT_NE(Session(SSH_SLOT_FIRST), nullptr);
    EXPECT_EQ(Session(SSH_SLOT_FIRST)->tcb->tcpConnRemPort, again->tcpConnLocalPort);
    // Maximum 0, and a disabled server, take nobody.
    sshServer_g.maxSessions = 0;
    Dial();
    sshServer_g.maxSessions = 6;
    sshServer_g.enabled = 0;
    Dial();
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(LogsWith(Logs(), "no resources"), 2u);
    EXPECT_EQ(sshSessionCount(), 2u);
    TCP_Close(second);
    TCP_Close(again);
    Run();
}

TEST_F(sshSessionTest, ListenersOpenOnceAndCloseWithTheirSessions)
{
    Enable();
    Enable();
    ASSERT_NE(Session(SSH_SLOT_LISTEN4), nullptr);
    ASSERT_NE(Session(SSH_SLOT_LISTEN6), nullptr);
    EXPECT_EQ(Session(SSH_SLOT_LISTEN4)->serviceMode, SSH_MODE_LISTEN);
    EXPECT_EQ(sshSessionCount(), 0u);
    EXPECT_NE(TCP_FindListener(SSH_PORT), nullptr);
    sshServer_g.enabled = 0;
    sshListenersClose();
    Run();
    EXPECT_EQ(Session(SSH_SLOT_LISTEN4), nullptr);
    EXPECT_EQ(Session(SSH_SLOT_LISTEN6), nullptr);
    EXPECT_EQ(TCP_FindListener(SSH_PORT), nullptr);
    tcpTcbT *client = Dial();
    EXPECT_EQ(Read(), "");
    EXPECT_NE(ClientState(client), TCP_STATE_ESTABLISHED);
}

TEST_F(sshSessionTest, PtyIsGrantedInRequestStateOnly)
{
    Enable();
    tcpTcbT *client = LoggedIn();
    sshSessionT *session = Session();
    session->protocolState = SSH_STATE_AUTHEN;
    Write(client, Packet(SSH_CMSG_REQUEST_PTY));
    EXPECT_TRUE(Received().empty());
    session->protocolState = SSH_STATE_REQUEST;
    sshServer_g.shell = 0;
    Write(client, Packet(SSH_CMSG_REQUEST_PTY));
    EXPECT_EQ(Types(Received()), std::vector<uint32_t>{SSH_SMSG_FAILURE});
    EXPECT_EQ(session->protocolState, SSH_STATE_REQUEST);
    sshServer_g.shell = 1;
    Write(client, Packet(SSH_CMSG_REQUEST_PTY));
    EXPECT_EQ(Types(Received()), std::vector<uint32_t>{SSH_SMSG_SUCCESS});
    EXPECT_EQ(session->protocolState, SSH_STATE_OPEN);
    EXPECT_EQ(session->serviceMode, SSH_MODE_PTY);
    EXPECT_EQ(session->counters.rxCMSGReqPty, 3u);
    // A command after the pty is typed into a shell that stays open.
    Write(client, Packet(SSH_CMSG_EXEC_CMD, String("xyzzy")));
    EXPECT_EQ(session->serviceMode, SSH_MODE_SHELL);
    ASSERT_NE(session->tty, 0u);
    EXPECT_NE(Output(Received()).find("xyzzy"), std::string::npos);
    Seconds(6);
    EXPECT_EQ(CountOf(Received(), SSH_SMSG_EXITSTATUS), 0);
}

TEST_F(sshSessionTest, RefusedUnsupportedAndUnknownMessages)
{
    Enable();
    tcpTcbT *client = LoggedIn();
    struct caseT {
        uint32_t type;
        bool failure;
        uint32_t sshCountersT::*counter;
    } cases[] = {
        {SSH_CMSG_AUTH_RHOSTS, true, &sshCountersT::rxCMSGAuthRhosts},
        {SSH_CMSG_AUTH_RHOSTS_RSA, true, &sshCountersT::rxCMSGAuthRhostsRSA},
        {SSH_CMSG_PORT_FORWARD_REQUEST, true, &sshCountersT::rxCMSGReqPortForwarding},
        {SSH_CMSG_AGENT_REQUEST_FORWARDING, true, &sshCountersT::rxCMSGReqAgentForwarding},
        {SSH_CMSG_X11_REQUEST_FORWARDING, true, &sshCountersT::rxCMSGReqX11Forwarding},
        {SSH_CMSG_REQUEST_COMPRESSION, true, &sshCountersT::rxCMSGReqCompression},
        {SSH_CMSG_MAX_PACKET_SIZE, true, &sshCountersT::rxUnSupportedMsg},
        {SSH_MSG_IGNORE, false, &sshCountersT::rxUnSupportedMsg},
        {SSH_MSG_CHANNEL_DATA, false, &sshCountersT::rxUnSupportedMsg},
        {SSH_SMSG_SUCCESS, false, &sshCountersT::rxUnSupportedMsg},  // the client's, on a server
        {SSH_CMSG_WINDOW_SIZE, false, &sshCountersT::rxCMSGWindowSize},
        {0, false, &sshCountersT::rxUnknownMsg},
        {26, false, &sshCountersT::rxUnknownMsg},
        {45, false, &sshCountersT::rxUnknownMsg},
        {255, false, &sshCountersT::rxUnknownMsg},
    };
    const sshSessionT *session = Session();
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.type);
        const uint32_t before = session->counters.*c.counter;
        Write(client, Packet(c.type, U32(7)));
        const auto messages = Received();
        EXPECT_EQ(Types(messages), c.failure ? std::vector<uint32_t>{SSH_SMSG_FAILURE} : std::vector<uint32_t>{});
        EXPECT_EQ(session->counters.*c.counter, before + 1);
    }
    EXPECT_EQ(session->protocolState, SSH_STATE_REQUEST);
}

TEST_F(sshSessionTest, ShellSessionRunsOnItsOwnTtyUntilLogoff)
{
    Enable();
    tcpTcbT *client = Shell();
    sshSessionT *session = Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->serviceMode, SSH_MODE_SHELL);
    const uint32_t tty = session->tty;
    ASSERT_NE(tty, 0u);
    EXPECT_EQ(sshIsSshTty(tty), 1u);
    EXPECT_EQ(sshIsSshTty(TTY_FIRST), 0u);
    char *description = nullptr;
    ttyNamesGet(tty, &description);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description, "SSH 2");
    uint8_t mode = 0;
    uint8_t character = 0;
    ttyAttentionGet(tty, &mode, &character);
    EXPECT_EQ(character, 0x10);
    EXPECT_STREQ(ttyLoginNameGet(tty), "manager");
    auto messages = Received();
    EXPECT_NE(Output(messages).find("SSH session now in ESTABLISHED state"), std::string::npos);
    // Two data messages in one segment both reach the line editor, the
    // second once the TTY has taken the first.
    std::vector<uint8_t> both = Packet(SSH_CMSG_STDIN_DATA, String("ab"));
    const std::vector<uint8_t> second = Packet(SSH_CMSG_STDIN_DATA, String("cd"));
    both.insert(both.end(), second.begin(), second.end());
    Write(client, both);
    EXPECT_NE(Output(Received()).find("abcd"), std::string::npos);
    // Input longer than one receive buffer reaches the TTY whole.
    std::string lines;
    for (int line = 0; line < 3; ++line)
        lines += "#" + std::string(900, 'a') + "\r";
    Write(client, Packet(SSH_CMSG_STDIN_DATA, String(lines)));
    const std::string echoed = Output(Received());
    EXPECT_GE(std::count(echoed.begin(), echoed.end(), 'a'), 2700);
    EXPECT_EQ(session->counters.rxPktDataOverflow, 0u);
    // A data string longer than its packet is dropped and counted.
    std::vector<uint8_t> overlong = U32(50);
    overlong.push_back('x');
    Write(client, Packet(SSH_CMSG_STDIN_DATA, overlong));
    EXPECT_EQ(session->counters.rxPktDataOverflow, 1u);
    Write(client, Packet(SSH_CMSG_STDIN_DATA, String("\x15logoff\r")));
    messages = Received();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, SSH_SMSG_EXITSTATUS);
    EXPECT_EQ(messages.back().data, U32(0));
    Write(client, Packet(SSH_CMSG_EXIT_CONFIRMATION));
    EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
    TCP_Close(client);
    Run();
    EXPECT_EQ(Session(), nullptr);
    uint32_t owner = 0;
    ttySessionOwnerGet(tty, nullptr, nullptr, &owner);
    EXPECT_NE(owner, SSH_MODULE_ID) << "the TTY ended with the connection";
}

TEST_F(sshSessionTest, ASecurityOfficersShellCountsAsActiveUntilItsConnectionEnds)
{
    Enable();
    userRecordT *manager = userFindByName("manager");
    ASSERT_NE(manager, nullptr);
    manager->securityOfficer = 1;
    monoAppSecurityMode_g = 1;
    const uint32_t before = userSecOffCountGet();
    tcpTcbT *client = Shell();
    ASSERT_NE(Session(), nullptr);
    uint16_t active = 0;
    ttySecOffActiveGet(Session()->tty, &active);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(userSecOffCountGet(), before + 1);
    // The client goes without a word: the connection's end logs the user off.
    TCP_Close(client);
    Run();
    EXPECT_EQ(Session(), nullptr);
    EXPECT_EQ(userSecOffCountGet(), before);
    monoAppSecurityMode_g = 0;
    manager->securityOfficer = 0;
}

TEST_F(sshSessionTest, CommandWithoutPtyEndsWithExitStatusOne)
{
    Enable();
    tcpTcbT *client = LoggedIn();
    Write(client, Packet(SSH_CMSG_EXEC_CMD, String("show ssh")));
    sshSessionT *session = Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->serviceMode, SSH_MODE_CMD);
    EXPECT_EQ(session->protocolState, SSH_STATE_OPEN);
    Seconds(2);
    auto messages = Received();
    const std::string output = Output(messages);
    EXPECT_EQ(output.find("show ssh"), std::string::npos) << "no echo: " << output;
    EXPECT_EQ(CountOf(messages, SSH_SMSG_EXITSTATUS), 0);
    // Played a second at a time: the client confirms before the close-down.
    messages.clear();
    for (int second = 0; second < 5 && CountOf(messages, SSH_SMSG_EXITSTATUS) == 0; ++second) {
        Seconds(1);
        const auto more = Received();
        messages.insert(messages.end(), more.begin(), more.end());
    }
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, SSH_SMSG_EXITSTATUS);
    EXPECT_EQ(messages.back().data, U32(1));
    // Output after EXITSTATUS is not sent.
    utlPrint(session->tty, "late\r\n");
    EXPECT_EQ(Output(Received()), "");
    Write(client, Packet(SSH_CMSG_EXIT_CONFIRMATION));
    EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
}

TEST_F(sshSessionTest, CommandOutputIsNotPagedAndOutlivesTheClientsEof)
{
    Enable();
    tcpTcbT *client = LoggedIn();
    // plink sends EOF right after the command when its input is empty.
    std::vector<uint8_t> both = Packet(SSH_CMSG_EXEC_CMD, String("show ssh counter"));
    const std::vector<uint8_t> eof = Packet(SSH_CMSG_EOF);
    both.insert(both.end(), eof.begin(), eof.end());
    Write(client, both);
    EXPECT_EQ(ClientState(client), TCP_STATE_ESTABLISHED);
    std::vector<sshTestMsgT> messages;
    for (int second = 0; second < 8 && CountOf(messages, SSH_SMSG_EXITSTATUS) == 0; ++second) {
        Seconds(1);
        const auto more = Received();
        messages.insert(messages.end(), more.begin(), more.end());
    }
    const std::string output = Output(messages);
    EXPECT_GT(std::count(output.begin(), output.end(), '\n'), 30) << output;
    EXPECT_EQ(output.find("--More--"), std::string::npos) << output;
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, SSH_SMSG_EXITSTATUS);
    Write(client, Packet(SSH_CMSG_EXIT_CONFIRMATION));
    EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
}

TEST_F(sshSessionTest, ScpCommandsNeedTheService)
{
    Enable();
    struct caseT {
        const char *command;
        uint32_t service;
        uint32_t mode;  // 0: disconnected as not available
    } cases[] = {
        {"scp -t a.cfg", 1, SSH_MODE_SCP},
        {"scp -t a.cfg", 0, 0},
        {"scp", 1, SSH_MODE_CMD},
        {"scp ", 1, SSH_MODE_CMD},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.service != 0 ? " on" : " off"));
        sshScpServiceSet(c.service);
        const uint32_t transfers = sshScpCountersGet()->downloadTotal;
        tcpTcbT *client = LoggedIn();
        Write(client, Packet(SSH_CMSG_EXEC_CMD, String(c.command)));
        sshSessionT *session = Session();
        ASSERT_NE(session, nullptr);
        const auto messages = Received();
        const bool refused = !messages.empty() && messages.back().type == SSH_MSG_DISCONNECT &&
                             messages.back().data == String("SCP service is not available.");
        EXPECT_EQ(refused, c.mode == 0);
        if (c.mode == 0)
            EXPECT_EQ(session->rxEnabled, 0u);
        else
            EXPECT_EQ(session->serviceMode, c.mode);
        // Only an SCP request reaches SCP.
        EXPECT_EQ(sshScpCountersGet()->downloadTotal, transfers + (c.mode == SSH_MODE_SCP ? 1u : 0u));
        TCP_Close(client);
        Run();
        stream_.clear();
        Logs();
    }
    sshScpServiceSet(0);
}

TEST_F(sshSessionTest, ReceivedDisconnectIsLoggedWithItsReason)
{
    Enable();
    struct caseT {
        std::string reason;
        const char *logged;
    } cases[] = {
        {"bye now", "bye now"},
        {std::string(35, 'r'), "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr"},
        {std::string(36, 'r'), "peer request"},
        {"", "peer request"},
    };
    for (const caseT &c : cases) {
        tcpTcbT *client = LoggedIn();
        Write(client, Packet(SSH_MSG_DISCONNECT, String(c.reason)));
        const auto logs = Logs();
        EXPECT_EQ(LogsWith(logs, std::string("Disconnecting SSH connection from 198.18.1.1 ") + c.logged), 1u)
            << c.reason;
        EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
        TCP_Close(client);
        Run();
    }
    // A reason longer than the packet is not read past its end.
    tcpTcbT *client = LoggedIn();
    std::vector<uint8_t> data = U32(20);
    data.push_back('z');
    Write(client, Packet(SSH_MSG_DISCONNECT, data));
    EXPECT_EQ(LogsWith(Logs(), "from 198.18.1.1 peer request"), 1u);
    TCP_Close(client);
    Run();
}

TEST_F(sshSessionTest, DisconnectClosesAfterOneSecondOrSendsASecondInOpenState)
{
    Enable();
    for (const uint32_t state : {SSH_STATE_REQUEST, SSH_STATE_OPEN}) {
        SCOPED_TRACE(state);
        tcpTcbT *client = LoggedIn();
        sshSessionT *session = Session();
        session->protocolState = state;
        sshDisconnect(session, "session is deleted by user");
        auto messages = Received();
        ASSERT_EQ(Types(messages), std::vector<uint32_t>{SSH_MSG_DISCONNECT});
        EXPECT_EQ(messages[0].data, String("session is deleted by user"));
        EXPECT_EQ(LogsWith(Logs(), "Disconnecting SSH session from 198.18.1.1 session is deleted by user"), 1u);
        // Received data is not read any more.
        Write(client, Packet(SSH_CMSG_REQUEST_PTY));
        EXPECT_TRUE(Received().empty());
        messages.clear();
        for (int second = 0; second < 3 && messages.empty() && ClientState(client) == TCP_STATE_ESTABLISHED;
             ++second) {
            Seconds(1);
            messages = Received();
        }
        if (state == SSH_STATE_OPEN) {
            ASSERT_EQ(Types(messages), std::vector<uint32_t>{SSH_MSG_DISCONNECT});
            EXPECT_EQ(messages[0].data, String(""));
            // A peer that still does not close loses the connection.
            EXPECT_EQ(ClientState(client), TCP_STATE_ESTABLISHED);
            Seconds(2);
            EXPECT_TRUE(Received().empty());
            EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
        }
        TCP_Close(client);
        Run();
        EXPECT_EQ(Session(), nullptr);
        stream_.clear();
    }
}

// A peer that goes on sending after the disconnect (an upload cut short)
// still gets its close through: what it sends is taken and dropped, so its
// data does not fill the window and hold its FIN, and the slot, behind it.
TEST_F(sshSessionTest, DataSentAfterTheDisconnectIsDroppedAndThePeersCloseFreesTheSlot)
{
    Enable();
    tcpTcbT *client = LoggedIn();
    sshSessionT *session = Session();
    session->protocolState = SSH_STATE_OPEN;
    sshDisconnect(session, "session is deleted by user");
    ASSERT_EQ(Types(Received()), std::vector<uint32_t>{SSH_MSG_DISCONNECT});
    Write(client, std::string(16 * SSH_TCP_WINDOW, 'x'));
    TCP_Close(client);
    for (int second = 0; second < 5 && Session() != nullptr; ++second)
        Seconds(1);
    EXPECT_EQ(Session(), nullptr);
    stream_.clear();
}

TEST_F(sshSessionTest, LoginTimeoutDisconnects)
{
    Enable();
    sshServer_g.loginTimeout = 3;
    tcpTcbT *client = Dial();
    EXPECT_EQ(Read(), "SSH-1.5-Server\n");
    Seconds(2);
    EXPECT_TRUE(Received().empty());
    Seconds(2);
    const auto messages = Received();
    ASSERT_EQ(Types(messages), std::vector<uint32_t>{SSH_MSG_DISCONNECT});
    EXPECT_EQ(messages[0].data, String("login timeout"));
    Seconds(2);
    EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
}

TEST_F(sshSessionTest, LogoffWithOutputQueuedSendsItAllThenExitStatusAndClosesUnconfirmed)
{
    Enable();
    tcpTcbT *client = Shell();
    sshSessionT *session = Session();
    ASSERT_NE(session, nullptr);
    Received();
    // The client stops reading: its window fills and output queues here.
    user_.read = false;
    std::string expected;
    for (uint32_t line = 0; line < 200 && session->txQueue == nullptr; ++line) {
        char text[80];
        std::snprintf(text, sizeof text, "line %03u %s\r\n", line, std::string(60, 'x').c_str());
        expected += text;
        utlPrint(session->tty, "%s", text);
        Run();
    }
    ASSERT_NE(session->txQueue, nullptr) << "the output never queued";
    userLogoff(session->tty);
    Run();
    user_.read = true;
    std::vector<sshTestMsgT> messages;
    for (int pass = 0; pass < 200 && (messages.empty() || messages.back().type != SSH_SMSG_EXITSTATUS); ++pass) {
        tcpTestData(client);
        const auto more = Received();
        messages.insert(messages.end(), more.begin(), more.end());
    }
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, SSH_SMSG_EXITSTATUS);
    EXPECT_NE(Output(messages).find(expected), std::string::npos) << "output lost before EXITSTATUS";
    EXPECT_TRUE(stream_.empty()) << "a broken frame followed";
    // The peer never confirms: the connection still closes.
    EXPECT_EQ(ClientState(client), TCP_STATE_ESTABLISHED);
    for (int second = 0; second < 3 && ClientState(client) == TCP_STATE_ESTABLISHED; ++second)
        Seconds(1);
    EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
}

TEST_F(sshSessionTest, IdleShellIsLoggedOff)
{
    Enable();
    sshIdleTimeoutApply(3);
    tcpTcbT *client = Shell();
    ASSERT_NE(Session(), nullptr);
    Received();
    // Back to 0: the timers stop; and on again.
    sshIdleTimeoutApply(0);
    EXPECT_EQ(utlTimerIsRunning(&Session()->idleTimer), 0u);
    sshIdleTimeoutApply(3);
    Seconds(2);
    // Input restarts the idle time.
    Write(client, Packet(SSH_CMSG_STDIN_DATA, String("a")));
    Seconds(2);
    auto messages = Received();
    EXPECT_EQ(CountOf(messages, SSH_SMSG_EXITSTATUS), 0);
    Seconds(3);
    messages = Received();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, SSH_SMSG_EXITSTATUS);
    // A peer that never confirms loses the connection, even with the idle
    // timeout turned off meanwhile.
    sshIdleTimeoutApply(0);
    for (int second = 0; second < 3 && ClientState(client) == TCP_STATE_ESTABLISHED; ++second)
        Seconds(1);
    EXPECT_EQ(ClientState(client), TCP_STATE_CLOSE_WAIT);
}

}  // namespace
