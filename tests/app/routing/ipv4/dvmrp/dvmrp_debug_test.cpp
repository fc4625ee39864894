// The debug lines of received prunes, grafts and graft-acks as their
// options print them: the sender's address and the interface's name where
// the line says. (The route table's lines are tested with the routes.)
#include <gtest/gtest.h>

#include "dvmrp_fixture.h"

namespace {

using dvmrpDebugLines = dvmrpTest;

TEST_F(dvmrpDebugLines, EachReceivedKindPrintsItsSenderAndInterface)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    const uint32_t peer = Peer(lan, 2);
    ASSERT_NE(TwoWay(lan, peer), nullptr);
    DebugOn(lan, DVMRP_DEBUG_ALL);
    struct caseT {
        uint8_t code;
        std::vector<uint8_t> body;
        const char *line;
    } const cases[] = {
        {DVMRP_CODE_PRUNE, Words({0xC6122805, 0xEF010101, 7200}),
         "\r\nDVMRP>>Debug>>Receive PRUNE from neighbour 198.18.30.2 on interface vlan30\r\n"},
        {DVMRP_CODE_GRAFT, Words({0xC6122805, 0xEF010101}),
         "\r\nDVMRP>>Debug>>Receive GRAFT from neighbour 198.18.30.2 on interface vlan30\r\n"},
        {DVMRP_CODE_GRAFT_ACK, Words({0xC6122805, 0xEF010101}),
         "\r\nDVMRP>>Debug>>Receive GRAFT ACK from neighbour 198.18.30.2 on interface vlan30\r\n"},
    };
    for (const caseT &c : cases) {
        Receive(lan, peer, Message(c.code, c.body));
        const std::string text = DebugText();
        EXPECT_NE(text.find(c.line), std::string::npos) << int(c.code) << "\n" << text;
    }
}

}  // namespace
