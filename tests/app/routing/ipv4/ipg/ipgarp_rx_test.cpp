// ARP receive and reply on a VLAN interface: the answer and what is
// learned, the refusals, off-subnet senders, spoofing and unsolicited replies.
#include "ipgarp_fixture.h"
#include "log.h"

namespace {

class ArpRx : public arpFixture {};

TEST_F(ArpRx, ARequestIsAnsweredOutOfItsPortAndTheSenderLearned)
{
    Request(1, MAC_H1, H1, OWN);
    const auto sent = ArpSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].display, 1u);
    EXPECT_TRUE(sent[0].untagged);
    EXPECT_EQ(sent[0].src, SwitchMac()) << "the frame's source is the interface's address";
    EXPECT_EQ(sent[0].dst, MAC_H1);
    EXPECT_EQ(sent[0].op, 2);
    EXPECT_EQ(sent[0].sha, SwitchMac());
    EXPECT_EQ(sent[0].spa, OWN);
    EXPECT_EQ(sent[0].tha, MAC_H1);
    EXPECT_EQ(sent[0].tpa, H1);

    const ipArpCountersT &c = ipArpCounters_g;
    EXPECT_EQ(c.arpRxPkts, 1u);
    EXPECT_EQ(c.arpRxReqPkts, 1u);
    EXPECT_EQ(c.arpTxPkts, 1u);
    EXPECT_EQ(c.arpTxRespPkts, 1u);
    EXPECT_EQ(c.arpRxDiscPkts, 0u);

    const ipArpEntryT *entry = ipArpFind(H1, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->hwType, IP_ARP_HW_SWITCH_PORT);
    EXPECT_EQ(entry->entryType, IP_ARP_TYPE_DYNAMIC);
    EXPECT_EQ(entry->port, Port(1));
    const auto chip = Chip();
    ASSERT_FALSE(chip.empty());
    const arpChipCallT &add = chip.back();
    EXPECT_EQ(add.what, "add");
    EXPECT_EQ(add.address, H1);
    EXPECT_EQ(add.mask, 0xFFFFFFFFu);
    EXPECT_EQ(add.mac, MAC_H1);
    EXPECT_EQ(add.port, Port(1));
    EXPECT_EQ(add.hwInterface, Int()->hwHandle);
    EXPECT_EQ(arpCore_g.deferred, std::vector<uint32_t>{H1});
}

TEST_F(ArpRx, RefusedPacketsAreCountedAndExplainedAndNotAnswered)
{
    const macT broadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    struct caseT {
        const char *debug;
        std::vector<uint8_t> arp;
    };
    const caseT cases[] = {
        {"discarded, network source IP address", Arp(1, MAC_H1, SUBNET, {}, OWN)},
        {"discarded, broadcast source IP address", Arp(1, MAC_H1, ArpIp(198, 18, 1, 255), {}, OWN)},
        {"discarded, spoofed source IP address", Arp(1, MAC_H1, OWN, {}, OWN)},
        {"discarded, illegal source IP address", Arp(1, MAC_H1, 0xFFFFFFFF, {}, OWN)},
        {"discarded, illegal source MAC address", Arp(1, broadcast, H1, {}, OWN)},
        {"discarded, illegal source MAC address", Arp(1, macT{}, H1, {}, OWN)},
        {"discarded, illegal source MAC address", Arp(2, macT{}, H1, {}, OWN)},
        {"<< arp: discarded, (prot=2048 hwtype=6)", Arp(1, MAC_H1, H1, {}, OWN, 6)},
        {"<< arp: discarded, (opcode=3)", Arp(3, MAC_H1, H1, {}, OWN)},
    };
    uint32_t discarded = 0;
    for (const caseT &c : cases) {
        Receive(1, c.arp, MAC_H1);
        EXPECT_EQ(ipArpCounters_g.arpRxDiscPkts, ++discarded) << c.debug;
        EXPECT_TRUE(ArpSent().empty()) << c.debug;
        EXPECT_NE(Debug().find(c.debug), std::string::npos) << c.debug;
    }
    EXPECT_EQ(ipArpFind(H1, nullptr), nullptr);
    // A zero sender claiming a learned neighbour's address leaves its entry.
    Request(2, MAC_H2, H2, OWN);
    ArpSent();
    Receive(1, Arp(1, macT{}, H2, {}, OWN), MAC_H1);
    Receive(1, Arp(1, macT{}, H2, {}, H2), MAC_H1);
    const ipArpEntryT *kept = ipArpFind(H2, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::memcmp(kept->hwAddress, MAC_H2.data(), 6), 0);
    EXPECT_EQ(kept->port, Port(2));
    EXPECT_EQ(ipArpCounters_g.arpRxDiscPkts, discarded + 2);
    EXPECT_TRUE(ArpSent().empty());
    // A packet shorter than an ARP header is refused without reading past it.
    Receive(1, std::vector<uint8_t>(), MAC_H1);
    EXPECT_TRUE(ArpSent().empty());
}

TEST_F(ArpRx, AnOffSubnetSenderIsAnsweredButNotLearned)
{
    const uint32_t far = ArpIp(198, 19, 7, 7);
    Request(2, MAC_H2, far, OWN);
    const auto sent = ArpSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].tpa, far);
    EXPECT_EQ(ipArpFind(far, nullptr), nullptr);
    // Asking for another address with proxy ARP off.
    Request(2, MAC_H2, far, H1);
    EXPECT_TRUE(ArpSent().empty());
    EXPECT_NE(Debug().find("ignored, indirect request w/ no matching int."), std::string::npos);
}

TEST_F(ArpRx, SpoofedRepliesUnsolicitedRepliesAndZeroSenders)
{
    logRecordedTake();
    Reply(1, MAC_H1, OWN, OWN);
    EXPECT_NE(LogTexts().find("IP, ARP [reply] ignoring spoofed address 198.18.1.254 from 02-00-00-00-01-01"),
              std::string::npos);
    Reply(2, MAC_H2, H2, OWN);
    EXPECT_EQ(ipArpFind(H2, nullptr), nullptr) << "nothing waited for it";
    EXPECT_EQ(ipArpCounters_g.arpRxRespPkts, 1u) << "the spoofed one was discarded before";
    Request(1, MAC_H1, 0, OWN);
    EXPECT_EQ(ArpSent().size(), 1u);
    EXPECT_EQ(ipArpFind(0, nullptr), nullptr);
}

}  // namespace

namespace {

// An attachment that leaves the link header of sent frames to its
// protocol: ARP builds it, tag included.
TEST_F(ArpRx, AnAttachmentThatBuildsNoHeaderGetsWholeFrames)
{
    vlanProtocolDetach(Int()->vlanArpHandle, 1);
    vlanProtocolAttachT request{};
    request.moduleId = IP_ARP_MODULE_ID;
    request.userData = IfIndex();
    request.vid = 1;
    request.encapsulation = VLAN_ENCAP_ETHII;
    const uint16_t type = 0x0806;
    request.typeValue = &type;
    request.buildHeader = 0;
    request.receive = ipArpVlanReceive;
    vlanProtocolAttach(&request);
    ASSERT_EQ(request.result, VLAN_ATTACH_DONE);
    Int()->vlanArpHandle = static_cast<uint16_t>(request.slot);
    Request(1, MAC_H1, H1, OWN);
    const std::string debug = Debug();
    const auto sent = ArpSent();
    ASSERT_EQ(sent.size(), 1u) << debug;
    EXPECT_EQ(sent[0].display, 1u);
    EXPECT_EQ(sent[0].dst, MAC_H1);
    EXPECT_EQ(sent[0].src, SwitchMac());
    EXPECT_EQ(sent[0].op, 2);
    EXPECT_EQ(sent[0].tpa, H1);
    EXPECT_NE(ipArpFind(H1, nullptr), nullptr);
}

}  // namespace
