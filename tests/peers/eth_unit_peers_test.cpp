// A booted unit of board 255 whose TSEC1 is attached to a veth end ("if:")
// in a namespace of its own, the other end "e0" in the host namespace hm:
// SHOW ETH shows the link the PHY negotiated over the wire and counts the
// peer's broadcasts; the link follows the peer's interface going down and
// up, announced after the debounce (with eth0's interface triggers), a
// shorter flap never. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>
#include <utility>

#include "eth_unit_peers_fixture.h"

namespace {

using namespace std::chrono_literals;

// Longer than the link debounce (2.5 s).
constexpr auto DEBOUNCE_PAST = 3500ms;
// eth0's row of SHOW INTERFACE (administrative, then operational status).
constexpr const char *ETH0_UP = "eth0           Up              Up ";
constexpr const char *ETH0_DOWN = "eth0           Up              Down ";

// Five 60-byte broadcasts of type 0x88B5 from the namespace's e0, through
// a packet socket (no address needed).
const char *const BROADCASTS =
    "import socket\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
    "s.bind(('e0', 0))\n"
    "frame = b'\\xff' * 6 + b'\\x02\\x00\\x00\\x55\\x55\\x55' + b'\\x88\\xb5' + bytes(46)\n"
    "for _ in range(5):\n"
    "    s.send(frame)\n";

class EthUnitPeersTest : public EthUnitPeersFixture {
protected:
    EthUnitPeersTest() : EthUnitPeersFixture("eth-peers") {}
    // The "Last change at" seconds of SHOW ETH=0 COUNTERS; empty when missing.
    std::string LastChange()
    {
        const std::string shown = Command("show eth=0 counters");
        const std::string label = "Last change at: ";
        const size_t at = shown.find(label);
        if (at == std::string::npos)
            return {};
        const size_t from = shown.find_first_not_of(' ', at + label.size());
        return shown.substr(from, shown.find(' ', from) - from);
    }
};

TEST_F(EthUnitPeersTest, ShowEthShowsTheNegotiatedLinkAndCountsThePeersBroadcasts)
{
    ASSERT_NO_FATAL_FAILURE(Boot("un", "hm"));
    TestNetns &hm = Host();
    // The counters are longer than a page.
    Command("set asyn page=off");

    std::string shown;
    ASSERT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up", &shown)) << shown;
    for (const char *line : {"\r\nState for ETH instance 0:\r\n\n", "    Configured speed/duplex ......... Auto-negotiate",
                             "    Actual speed/duplex ............. 1000 Mbps, full duplex \r\n",
                             "    Auto-negotiation ................ complete", "   PHY Port Information:"})
        EXPECT_TRUE(has(shown, line)) << line << "\n" << shown;
    EXPECT_FALSE(has(shown, "Max BW Limit")) << shown;

    ASSERT_TRUE(hm.Run({"python3", "-c", BROADCASTS}));
    EXPECT_TRUE(CommandUntil("show eth=0 counters", "ifExtnsBroadcastsRxOKs           5", &shown)) << shown;
    EXPECT_TRUE(has(shown, "ifInUnknownProtos                5")) << shown;
    EXPECT_TRUE(has(shown, "UnwantedBroad                    5")) << shown;
    EXPECT_TRUE(has(shown, "ifInOctets                     360")) << shown;

    // The peer going down takes the link down with no traffic to tell it:
    // the PHY at once, the interface after the debounce (25 ticks of 100 ms),
    // when its last change moves; up again likewise.
    ASSERT_TRUE(CommandUntil("show interface", ETH0_UP, &shown)) << shown;
    const std::string upFirst = LastChange();
    // Triggers on eth0's events each add a line to a script of their own.
    Command("enable trigger");
    for (const auto &[number, event] : {std::pair{"1", "down"}, std::pair{"2", "up"}}) {
        const std::string name = event;
        shown = Command("add script=" + name + " text=\"add script=" + name + "s text=x\"");
        ASSERT_TRUE(has(shown, "File : " + name + ".scp")) << shown;
        shown = Command(std::string("create trigger=") + number + " interface=eth0 event=" + name + " script=" +
                        name + ".scp");
        ASSERT_TRUE(has(shown, "Trigger successfully added")) << shown;
    }
    ASSERT_TRUE(hm.Run({"ip", "link", "set", "e0", "down"}));
    EXPECT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ down", &shown)) << shown;
    EXPECT_TRUE(CommandUntil("show interface", ETH0_DOWN, &shown)) << shown;
    const std::string downAt = LastChange();
    EXPECT_NE(downAt, upFirst);
    EXPECT_TRUE(CommandUntil("show script=downs", "1:x\r\n", &shown)) << shown;
    ASSERT_TRUE(hm.Run({"ip", "link", "set", "e0", "up"}));
    EXPECT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up", &shown)) << shown;
    EXPECT_TRUE(CommandUntil("show interface", ETH0_UP, &shown)) << shown;
    const std::string upAt = LastChange();
    EXPECT_NE(upAt, downAt);
    EXPECT_TRUE(CommandUntil("show script=ups", "1:x\r\n", &shown)) << shown;

    // Down and up again within the debounce announce nothing: the flap's
    // half second and the wait past the debounce are the times checked.
    ASSERT_TRUE(hm.Run({"sh", "-c", "ip link set e0 down; sleep 0.5; ip link set e0 up"}));
    std::this_thread::sleep_for(DEBOUNCE_PAST);
    EXPECT_TRUE(has(Command("show interface"), ETH0_UP));
    EXPECT_EQ(LastChange(), upAt);
    // Each trigger ran once in all.
    for (const char *script : {"show script=downs", "show script=ups"}) {
        shown = Command(script);
        EXPECT_TRUE(has(shown, "1:x\r\n") && !has(shown, "2:x")) << shown;
    }
}

}  // namespace
