// Service connections between sessions: the five slots of a session, the
// pause by attention and its message, Control-X offering the paused
// connections in turn, host ports freed, default services refused, the
// line-inactive event, the CONNECT PORT busy test and the debug line.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "log.h"
#include "mono.h"
#include "tty.h"
#include "tty_connect.h"
#include "tty_int.h"
#include "tty_owner.h"
#include "user.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

// What each owner context was sent, and every stop-input call by context.
std::map<uint32_t, std::string> written_f;
std::vector<uint32_t> stopped_f;

uint32_t ownerWrite(uint32_t context, switchPktT *chain)
{
    written_f[context] += TtyChainTake(chain);
    return 1;
}

void ownerStop(uint32_t context) { stopped_f.push_back(context); }

void portClose(uint32_t port) { ttySessionClose(ttyFindByAsynPort(port)); }

class ttyConnectTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        shell_ = cmdThreadRecord_g;
        cmdThreadRecord_g = nullptr;
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        ttyModuleInit();
        userModuleInit();
        written_f.clear();
        stopped_f.clear();
        logRecordedTake();
        const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TERMINAL_SERVER, TTY_KIND_ASYN, 0, ownerWrite,
                                          nullptr, ownerStop, nullptr, portClose, 0};
        port_ = ttyAttach(&params);
        ttyDescriptionSet(port_, "Asyn 0");
        Serve();
        written_f.clear();
    }
    void TearDown() override
    {
        userPurge();
        ttyReset();
        cmdThreadRecord_g = shell_;
    }

    // A session standing for a peer, written to and stopped by `context`.
    static uint32_t Peer(uint32_t context, const char *description)
    {
        const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TELNET, TTY_KIND_GUI, context, ownerWrite,
                                          nullptr, ownerStop, nullptr, nullptr, 0};
        const uint32_t tty = ttyAttach(&params);
        ttyDescriptionSet(tty, description);
        return tty;
    }
    static void Serve()
    {
        TtyServe();
    }
    static std::string Written(uint32_t context)
    {
        Serve();
        std::string taken;
        taken.swap(written_f[context]);
        return taken;
    }
    void Type(const std::string &bytes)
    {
        ttyReceive(port_, TtyReceivedMake(bytes));
        Serve();
    }
    void LogIn()
    {
        Type("manager\r");
        Type(std::string(USER_MANAGER_PASSWORD_DEFAULT) + "\r");
        written_f.clear();
    }
    static std::string Line(uint32_t tty)
    {
        char *text = nullptr;
        uint32_t length = 0;
        ttyLineGet(tty, &text, &length);
        return text != nullptr ? std::string(text, length) : std::string();
    }
    static std::vector<std::string> LoggedTexts()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            texts.push_back(record.text);
        return texts;
    }

    uint32_t port_ = 0;
    threadRecordT *shell_ = nullptr;
};

TEST_F(ttyConnectTest, FiveConnectionsSucceedTheSixthAndASecondToOnePeerFail)
{
    std::vector<uint32_t> peers;
    for (uint32_t i = 0; i < 6; ++i)
        peers.push_back(Peer(100 + i, "Peer"));
    for (uint32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(ttyConnect(port_, peers[i]), 1u) << i;
        const ttySessionT *user = ttySessionFind(port_);
        const ttySessionT *peer = ttySessionFind(peers[i]);
        EXPECT_EQ(user->currentSlot, i);
        EXPECT_EQ(user->connections[i].peerTty, peers[i]);
        EXPECT_EQ(user->connections[i].peerModule, TTY_OWNER_TELNET);
        EXPECT_EQ(user->connections[i].peerKind, TTY_KIND_GUI);
        EXPECT_EQ(peer->connected, 1u);
        EXPECT_EQ(peer->connections[0].peerTty, port_);
        EXPECT_EQ(peer->connections[0].peerModule, TTY_OWNER_TERMINAL_SERVER);
    }
    EXPECT_EQ(ttyConnect(port_, peers[5]), 0u) << "no sixth slot";
    EXPECT_EQ(ttySessionFind(peers[5])->connected, 0u) << "a refused connection changes nothing";

    ttyDisconnect(port_, peers[4]);
    EXPECT_EQ(ttyConnect(port_, peers[1]), 0u) << "a second connection to the same peer";
    EXPECT_EQ(ttyConnect(port_, 0x1fff), 0u) << "no session";
    EXPECT_EQ(ttyConnect(port_, peers[5]), 1u) << "the freed slot is taken again";
    EXPECT_EQ(ttySessionFind(port_)->currentSlot, 4u);
}

TEST_F(ttyConnectTest, AttentionFromTheLinePausesTheCurrentConnection)
{
    ttySecureSet(port_, 0);
    const uint32_t first = Peer(101, "Asyn 1");
    const uint32_t second = Peer(102, "Asyn 2");
    ASSERT_EQ(ttyConnect(port_, first), 1u);
    ASSERT_EQ(ttyConnect(port_, second), 1u);
    Written(0);

    ttyAsynLineEvent(port_, TTY_LINE_EVENT_ATTENTION);
    const std::string shown = Written(0);
    EXPECT_EQ(shown.rfind("\r\n\r\nSession 2 to Asyn 2 paused\r\n\r\n\r\n\r\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("> "), std::string::npos) << "the prompt follows: " << shown;
    // Stop-input gets the peer's owner context, as flow control gives it.
    EXPECT_EQ(stopped_f, std::vector<uint32_t>{102});
    const ttySessionT *user = ttySessionFind(port_);
    EXPECT_EQ(user->connected, 0u);
    EXPECT_EQ(user->pausedSlot, 1u);
    EXPECT_NE(user->connections[1].peerModule, 0u) << "the slot stays in use";
    EXPECT_EQ(ttySessionFind(second)->inputFlowState, 0u);

    ttyAsynLineEvent(port_, TTY_LINE_EVENT_ATTENTION);
    EXPECT_EQ(ttySessionFind(port_)->attentionSeen, 1u) << "not connected: the next key is an attention command";
    EXPECT_EQ(Written(0), "");
}

TEST_F(ttyConnectTest, AttentionEventIsIgnoredWhenTheAttentionIsACharacter)
{
    ttyAttentionSet(port_, TTY_ATTENTION_CHARACTER, 0x1e);
    ASSERT_EQ(ttyConnect(port_, Peer(101, "Asyn 1")), 1u);
    ttyAsynLineEvent(port_, TTY_LINE_EVENT_ATTENTION);
    EXPECT_EQ(ttyConnectedGet(port_), 1u);
    EXPECT_TRUE(stopped_f.empty());
}

TEST_F(ttyConnectTest, ControlXOffersThePausedConnectionsInTurn)
{
    ttySecureSet(port_, 0);
    std::vector<uint32_t> peers;
    for (uint32_t i = 0; i < 4; ++i) {
        peers.push_back(Peer(100 + i, ("Asyn " + std::to_string(i + 1)).c_str()));
        ASSERT_EQ(ttyConnect(port_, peers[i]), 1u);
    }
    ttyDisconnect(port_, peers[1]);
    ttyDisconnect(port_, peers[2]);
    ttySessionT *user = ttySessionFind(port_);
    user->connected = 0;
    user->pausedSlot = 0;

    Written(0);

    const char *expected[] = {"reconnect 4  ( Asyn 4 )", "reconnect 1  ( Asyn 1 )", "reconnect 4  ( Asyn 4 )"};
    for (const char *line : expected) {
        Type("\x18");
        EXPECT_EQ(Line(port_), line);
        const std::string shown = Written(0);
        EXPECT_EQ(shown.size() - shown.rfind(line), std::strlen(line)) << "the line ends the echo: " << shown;
    }

    ttyDisconnect(port_, peers[0]);
    ttyDisconnect(port_, peers[3]);
    Type("\x15typed\x18");
    EXPECT_EQ(Line(port_), "typed") << "no slot in use: the line stays";
}

TEST_F(ttyConnectTest, DisconnectingAHostPortTellsTheOtherSide)
{
    const uint32_t host = Peer(101, "Asyn 1");
    ttyServiceNameSet(host, "PRINTER");
    ASSERT_EQ(ttyConnect(port_, host), 1u);
    Written(0);
    ttyDisconnect(port_, host);
    EXPECT_EQ(Written(0), "\r\nHost port ( PRINTER ) free\r\n\r\n");
    EXPECT_EQ(Written(101), "");
    EXPECT_EQ(ttyConnectedGet(port_), 0u);
    EXPECT_EQ(ttyConnectedGet(host), 0u);
    EXPECT_EQ(ttySessionFind(port_)->currentSlot, TTY_SLOT_NONE);

    // Both sides named: each tells the other, the user side with a blank line more.
    ASSERT_EQ(ttyConnect(port_, host), 1u);
    ttyServiceNameSet(port_, "MODEM");
    ttyDisconnect(port_, host);
    EXPECT_EQ(Written(0), "\r\nHost port ( PRINTER ) free\r\n\r\n");
    EXPECT_EQ(Written(101), "\r\nHost port ( MODEM ) free\r\n");

    ttyDisconnect(host, port_);
    EXPECT_EQ(Written(0) + Written(101), "") << "sessions not connected: nothing happens";
}

TEST_F(ttyConnectTest, HostPortFindTakesOnlyAFreeHostPortOfThatName)
{
    const uint32_t host = Peer(101, "Asyn 1");
    ttyServiceNameSet(host, "Printer");
    EXPECT_EQ(ttyHostPortFind("PRINTER"), host);
    EXPECT_EQ(ttyHostPortFind("MODEM"), 0u);
    ASSERT_EQ(ttyConnect(port_, host), 1u);
    EXPECT_EQ(ttyHostPortFind("printer"), 0u) << "a connected host port is not free";
    ttyDisconnect(port_, host);
    ttyDefaultServiceSet(host, 1);
    EXPECT_EQ(ttyHostPortFind("printer"), 0u) << "a default service is not a host port";
}

TEST_F(ttyConnectTest, DefaultServiceNamesAreCheckedAndLookedUp)
{
    struct caseT {
        const char *name;
        const char *logged;
    };
    const caseT cases[] = {
        // The illegal form's port number is padded to 3 columns; the log
        // record ends at its last printable character.
        {"print-1", "Illegal default service name - asyn0"},
        {"print_1", "Illegal default service name - asyn0"},
        {"Print1", "Unknown default service name - asyn0"},
    };
    ttyDefaultServiceSet(port_, 1);
    for (const caseT &c : cases) {
        ttyServiceNameSet(port_, c.name);
        EXPECT_EQ(ttyDefaultServiceRequest(port_), port_);
        const std::vector<std::string> texts = LoggedTexts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0], c.logged) << c.name;
        EXPECT_EQ(ttyConnectedGet(port_), 0u);
    }
    ttyDefaultServiceSet(port_, 0);
    EXPECT_EQ(ttyDefaultServiceRequest(port_), port_);
    EXPECT_TRUE(LoggedTexts().empty()) << "a host port has no default service";
    EXPECT_EQ(ttyDefaultServiceRequest(0x1fff), 0u);
}

TEST_F(ttyConnectTest, DefaultServiceWithoutAFreeSlotIsLogged)
{
    for (uint32_t i = 0; i < TTY_CONNECTION_SLOTS; ++i)
        ASSERT_EQ(ttyConnect(port_, Peer(100 + i, "Peer")), 1u);
    ttyDefaultServiceSet(port_, 1);
    ttyServiceNameSet(port_, "Print1");
    ttyDefaultServiceRequest(port_);
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"No free connections for default service - asyn0"});
}

TEST_F(ttyConnectTest, LineInactiveReleasesConnectionsAndLogsTheUserOff)
{
    LogIn();
    uint8_t method = 0;
    ttyLoggedInGet(port_, &method);
    ASSERT_NE(method, 0u);
    const uint32_t peer = Peer(101, "Asyn 1");
    ASSERT_EQ(ttyConnect(port_, peer), 1u);
    Written(0);

    ttyAsynLineEvent(port_, TTY_LINE_EVENT_INACTIVE);
    EXPECT_EQ(ttyConnectionActiveGet(port_), 0u);
    EXPECT_EQ(ttyConnectionActiveGet(peer), 0u);
    ttyLoggedInGet(port_, &method);
    EXPECT_EQ(method, 0u);
    const std::string shown = Written(0);
    const size_t logoff = shown.find("\r\n\r\n");
    ASSERT_NE(logoff, std::string::npos) << shown;
    EXPECT_NE(shown.find(" login: ", logoff), std::string::npos) << shown;
    EXPECT_EQ(ttyInputModeGet(port_), 2u) << "back at the login name";
}

TEST_F(ttyConnectTest, LineInactiveOnAnOpenPortOnlyReleasesConnections)
{
    ttySecureSet(port_, 0);
    const uint32_t peer = Peer(101, "Asyn 1");
    ASSERT_EQ(ttyConnect(port_, peer), 1u);
    Written(0);
    ttyAsynLineEvent(port_, TTY_LINE_EVENT_INACTIVE);
    EXPECT_EQ(ttyConnectionActiveGet(port_), 0u);
    EXPECT_EQ(Written(0).find(" login: "), std::string::npos);
    ttyAsynLineEvent(port_, 3);
    ttyAsynLineEvent(0x1fff, TTY_LINE_EVENT_INACTIVE);
}

TEST_F(ttyConnectTest, APortIsBusyOnlyWhileItsSessionHasAConnection)
{
    EXPECT_EQ(ttyAsynPortBusy(0), 0u) << "an idle port takes a connection";
    const uint32_t peer = Peer(101, "Telnet 1");
    ASSERT_EQ(ttyConnect(peer, port_), 1u);
    EXPECT_EQ(ttyAsynPortBusy(0), 1u);
    ttySessionFind(port_)->connected = 0;
    EXPECT_EQ(ttyAsynPortBusy(0), 1u) << "a paused connection still holds the port";
    ttyDisconnect(peer, port_);
    EXPECT_EQ(ttyAsynPortBusy(0), 0u);
    EXPECT_EQ(ttyAsynPortBusy(7), 1u) << "a port without a session";
}

TEST_F(ttyConnectTest, DebugLineShowsTheRecordAndItsFlowStates)
{
    ttyDebugLinePrint(port_);
    const std::string shown = Written(0);
    char expected[96];
    std::snprintf(expected, sizeof(expected),
                  "\r\nttyPtr %08x Buffers 00, inputFlowState 1 outputFlowState 1\r\n",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ttySessionFind(port_))));
    EXPECT_EQ(shown, expected);
}

}  // namespace
