// The DVMRP commands over the fixture's interfaces: the debug options and
// the session that receives them, the untagged receive-error lines that
// stop with the last option, and the counter table's layout.
#include <gtest/gtest.h>

#include "dvmrp_fixture.h"

namespace {

using dvmrpCmd = dvmrpTest;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(dvmrpCmd, DisablingTheLastDebugOptionStopsEveryDebugLine)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpInterfaceT *other = DvmrpVlan(31);
    const uint32_t peer = Peer(lan, 2);
    ASSERT_NE(TwoWay(lan, peer), nullptr);
    EXPECT_TRUE(has(Run("enable dvmrp debug=probe interface=vlan30"), "Operation successful"));
    EXPECT_TRUE(has(Run("enable dvmrp debug=graft interface=vlan31"), "Operation successful"));
    EXPECT_EQ(lan->debugOptions, DVMRP_DEBUG_PROBE);
    Receive(lan, peer, Message(12, {}));
    EXPECT_TRUE(has(DebugText(), "DVMRP>>ReceivePkt>>DVMRP unsupported code, 12 from source 198.18.30.2"));

    // One interface keeps an option: the untagged lines still come.
    EXPECT_TRUE(has(Run("disable dvmrp debug=probe interface=vlan30"), "Operation successful"));
    Receive(lan, peer, Message(12, {}));
    EXPECT_TRUE(has(DebugText(), "unsupported code"));
    EXPECT_TRUE(has(Run("disable dvmrp debug=all interface=vlan31"), "Operation successful"));
    EXPECT_EQ(other->debugOptions, 0u);
    EXPECT_EQ(dvmrp_g.debugOut, 0u);
    Receive(lan, peer, Message(12, {}));
    Receive(lan, Peer(lan, 9), Message(DVMRP_CODE_GRAFT, {}));
    dvmrpProbeAll();
    EXPECT_EQ(DebugText(), "");
    EXPECT_EQ(lan->counters.receivedBad[DVMRP_KIND_TOTAL], 4u);
}

TEST_F(dvmrpCmd, TheCountersTableShowsEachKindInFieldsOfTen)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    Probe(lan, Peer(lan, 2), 1);
    const std::string shown = Run("show dvmrp counters");
    EXPECT_TRUE(has(shown, "\r\nDVMRP Interface Counters\r\nInterface: vlan30"
                           "\r\n            Rcv Pkts     Rcv Bad Pkts   Send Pkts"
                           "\r\n----------------------------------"
                           "\r\nProbe                1            0              2"
                           "\r\nReport               0            0              0"))
        << shown;
    EXPECT_TRUE(has(shown, "\r\nTotal                1            0              2\r\n----------------------------------"))
        << shown;
}

}  // namespace
