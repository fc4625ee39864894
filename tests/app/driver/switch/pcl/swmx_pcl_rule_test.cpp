// The policy-rule manager's rules in the kit model's table: each record of
// a rule's chain one policy rule, its match fields as the kit's fields and
// its packet type as the kit's; the kinds' rules in order, the records of
// a rule consecutive, a rule deleted whole, and the table's limits.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "swmx_vlan_unit.h"
#include "swmxpcl.h"
#include "switchkit_log.h"
#include "switchkit_policy.h"

namespace {

using kitMatchesT = std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES>;

pclMatchFieldT Slot(uint32_t code, std::initializer_list<uint8_t> value, std::initializer_list<uint8_t> mask)
{
    pclMatchFieldT slot{1, code, 0, {}, {}};
    std::copy(value.begin(), value.end(), slot.value);
    std::copy(mask.begin(), mask.end(), slot.mask);
    return slot;
}

// A slot of a processor flag: a number in its first four bytes, high first.
pclMatchFieldT NumberSlot(uint32_t code, uint32_t number, uint32_t mask = 0xFFFFFFFF)
{
    pclMatchFieldT slot{1, code, 0, {}, {}};
    for (uint32_t n = 0; n < 4; ++n) {
        slot.value[n] = static_cast<uint8_t>(number >> (24 - 8 * n));
        slot.mask[n] = static_cast<uint8_t>(mask >> (24 - 8 * n));
    }
    return slot;
}

pclRuleInfoT Record(uint32_t packetType, std::initializer_list<pclMatchFieldT> slots)
{
    pclRuleInfoT record{};
    record.packetType = packetType;
    std::copy(slots.begin(), slots.end(), record.matchInfo);
    return record;
}

kitPclMatchT KitMatch(uint32_t field, std::initializer_list<uint8_t> value, std::initializer_list<uint8_t> mask)
{
    kitPclMatchT m{1, field, {}, {}};
    std::copy(value.begin(), value.end(), m.value.begin());
    std::copy(mask.begin(), mask.end(), m.mask.begin());
    return m;
}

kitPclMatchT KitNumber(uint32_t field, uint32_t number)
{
    kitPclMatchT m{1, field, {}, {}};
    const uint32_t all = 0xFFFFFFFF;
    std::memcpy(m.value.data(), &number, 4);
    std::memcpy(m.mask.data(), &all, 4);
    return m;
}

// A match as text: "-" unused, else the field, the value and the mask.
std::string Text(const kitPclMatchT &m)
{
    if (m.inUse == 0)
        return "-";
    std::ostringstream out;
    out << std::hex << m.field << ":";
    for (uint8_t b : m.value)
        out << " " << uint32_t(b);
    out << " /";
    for (uint8_t b : m.mask)
        out << " " << uint32_t(b);
    return out.str();
}

// The policy rules written to the kit: index, packet type and matches.
struct writtenT {
    uint32_t index;
    uint32_t packetType;
    kitMatchesT matches;
};

std::vector<writtenT> Written()
{
    std::vector<writtenT> written;
    for (const switchKitCallT &call : SwitchKitCallLogGet()) {
        if (call.name != "pclRuleWrite" || call.record.size() != sizeof(kitMatchesT))
            continue;
        writtenT w{call.args[1], call.args[2], {}};
        std::memcpy(w.matches.data(), call.record.data(), sizeof(kitMatchesT));
        written.push_back(w);
    }
    return written;
}

class SwmxPclRule : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        swmxPclClear();
        DataPathUp();
    }
    void TearDown() override
    {
        swmxPclClear();
        swmxVlanTest::TearDown();
    }
    int32_t Add(uint32_t kind, uint32_t index, const std::vector<pclRuleInfoT> &records,
                       uint32_t command = SWMX_PCL_DROP)
    {
        std::vector<pclRuleInfoT> chain = records;
        for (size_t n = 0; n + 1 < chain.size(); ++n)
            chain[n].next = &chain[n + 1];
        swmxPclInfoT info{};
        EXPECT_EQ(swmxPclInitialisePclInfo(&info), 0);
        info.packetCmd = command;
        info.ruleChain = chain.empty() ? nullptr : chain.data();
        return swmxPclRuleAdd(&Dyn(0), kind, index, &info, 1);
    }
};

TEST_F(SwmxPclRule, MatchFieldsAndPacketTypesBecomeTheKitsOwn)
{
    const uint32_t ANY = SWITCHKIT_POLICY_PACKET_ANY;
    struct caseT {
        const char *what;
        pclRuleInfoT record;
        uint32_t packetType;
        std::vector<kitPclMatchT> matches;
    };
    const caseT cases[] = {
        {"VID: twelve bits", Record(SWMX_PCL_PACKET_ETHERNET, {Slot(SWMX_PCL_CODE_VID, {0xF1, 0x23}, {0xFF, 0xFF})}),
         ANY, {KitMatch(SWITCHKIT_POLICY_FIELD_VID, {0xF1, 0x23}, {0x0F, 0xFF})}},
        {"MAC DA under a mask, then bytes 12-13",
         Record(SWMX_PCL_PACKET_ETHERNET, {Slot(SWMX_PCL_CODE_MAC_DA, {0, 0x11, 0x22, 0x33, 0x44, 0x55},
                                                {0xFF, 0xFF, 0xFF}),
                                           Slot(SWMX_PCL_CODE_ETHERTYPE, {0x08, 0x06}, {0xFF, 0xFF})}),
         ANY,
         {KitMatch(SWITCHKIT_POLICY_FIELD_MAC_DA, {0, 0x11, 0x22, 0x33, 0x44, 0x55}, {0xFF, 0xFF, 0xFF}),
          KitMatch(SWITCHKIT_POLICY_FIELD_ETHERTYPE, {0x08, 0x06}, {0xFF, 0xFF})}},
        {"MAC type: the number compared whole",
         Record(SWMX_PCL_PACKET_ETHERNET, {NumberSlot(SWMX_PCL_CODE_MAC_DA_TYPE, 2, 0)}), ANY,
         {KitNumber(SWITCHKIT_POLICY_FIELD_DA_TYPE, 2)}},
        {"routed, and 0 as a known destination",
         Record(SWMX_PCL_PACKET_IPV4, {NumberSlot(0, 1), NumberSlot(3, 0)}), SWITCHKIT_POLICY_PACKET_IPV4,
         {KitNumber(SWITCHKIT_POLICY_FIELD_ROUTED, 1), KitNumber(SWITCHKIT_POLICY_FIELD_DA_KNOWN, 1)}},
        {"ingress interface: 16 bits high first", Record(SWMX_PCL_PACKET_IPV4, {NumberSlot(1, 0x0102, 0xFFFF)}),
         SWITCHKIT_POLICY_PACKET_IPV4, {KitMatch(SWITCHKIT_POLICY_FIELD_INLIF, {0x01, 0x02}, {0xFF, 0xFF})}},
        {"IPv4: header length, flags, TCP flags keep their bits",
         Record(SWMX_PCL_PACKET_IPV4, {Slot(19, {0x45}, {0xFF}), Slot(21, {0x40}, {0xFF}), Slot(27, {0x12}, {0xFF}),
                                       Slot(SWMX_PCL_CODE_L4_DPORT, {0x13, 0x88}, {0xFF, 0xFF})}),
         SWITCHKIT_POLICY_PACKET_IPV4,
         {KitMatch(0x25, {0x45}, {0x0F}), KitMatch(0x27, {0x40}, {0xE0}), KitMatch(0x2D, {0x12}, {0x3F}),
          KitMatch(0x2C, {0x13, 0x88}, {0xFF, 0xFF})}},
        {"IPv6 with the MLD template's fields",
         Record(SWMX_PCL_PACKET_IPV6, {Slot(SWMX_PCL_CODE_IPV6_NEXT_HEADER, {0}, {0xFF}),
                                       Slot(SWMX_PCL_CODE_L3_BYTE40, {58}, {0xFF})}),
         SWITCHKIT_POLICY_PACKET_IPV6, {KitMatch(0x30, {0}, {0xFF}), KitMatch(0x33, {58}, {0xFF})}},
        {"other Ethernet with IPX fields: other Ethernet only",
         Record(SWMX_PCL_PACKET_ETHERNET, {Slot(SWMX_PCL_CODE_ETHERTYPE, {0x81, 0x37}, {0xFF, 0xFF}),
                                           Slot(30, {0x04, 0x52}, {0xFF, 0xFF})}),
         SWITCHKIT_POLICY_PACKET_ETHERNET,
         {KitMatch(SWITCHKIT_POLICY_FIELD_ETHERTYPE, {0x81, 0x37}, {0xFF, 0xFF}), KitMatch(0x3A, {0x04, 0x52},
                                                                                           {0xFF, 0xFF})}},
        {"other Ethernet on layer-3 bytes alone",
         Record(SWMX_PCL_PACKET_ETHERNET, {Slot(SWMX_PCL_CODE_L3_BYTE0 + 2, {0xAA}, {0xFF})}),
         SWITCHKIT_POLICY_PACKET_ETHERNET, {KitMatch(0x7C + 2, {0xAA}, {0xFF})}},
        {"an L5 byte", Record(SWMX_PCL_PACKET_IPV4, {Slot(SWMX_PCL_CODE_L5_BYTE0 + 37, {0x01}, {0x0F})}),
         SWITCHKIT_POLICY_PACKET_IPV4, {KitMatch(0x3C + 37, {0x01}, {0x0F})}},
        {"default: every frame, whatever the slots hold",
         Record(SWMX_PCL_PACKET_DEFAULT, {Slot(SWMX_PCL_CODE_VID, {0, 1}, {0xFF, 0xFF})}), ANY, {}},
    };
    for (const caseT &c : cases) {
        SwitchKitCallLogClear();
        ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {c.record}), 0) << c.what;
        const std::vector<writtenT> written = Written();
        ASSERT_EQ(written.size(), 1u) << c.what;
        EXPECT_EQ(written[0].index, 0u) << c.what;
        EXPECT_EQ(written[0].packetType, c.packetType) << c.what;
        kitMatchesT expected{};
        std::copy(c.matches.begin(), c.matches.end(), expected.begin());
        for (uint32_t n = 0; n < SWITCHKIT_POLICY_MATCHES; ++n)
            EXPECT_EQ(Text(written[0].matches[n]), Text(expected[n])) << c.what << ", match " << n;
        ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_KIND_HWFILTER, 0), 0);
    }
    // A packet type or code the table cannot hold: nothing written.
    SwitchKitCallLogClear();
    EXPECT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {Record(4, {})}), -198);
    EXPECT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {Record(0, {Slot(SWMX_PCL_FIELD_CODES, {}, {})})}), -198);
    EXPECT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {}), -198) << "no chain";
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_HWFILTER), 0u);
}

// A frame of VLAN vid in on device 0's port 1: the ports it reached.
class SwmxPclChain : public SwmxPclRule {
protected:
    std::set<uint32_t> Fate(uint32_t vid)
    {
        return Ports(In(1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, int(vid))));
    }
    static pclRuleInfoT VidRecord(uint32_t vid)
    {
        return Record(SWMX_PCL_PACKET_ETHERNET,
                      {Slot(SWMX_PCL_CODE_VID, {uint8_t(vid >> 8), uint8_t(vid)}, {0x0F, 0xFF})});
    }
};

TEST_F(SwmxPclChain, ARulesRecordsSitTogetherInKindOrderAndGoTogether)
{
    for (uint32_t vid : {10, 20, 30, 40})
        VlanMake(vid, {}, {1, 2});
    // Filter rule 0: VLANs 10, 20, 30 (three records); a ring rule (a lower
    // kind) forwards VLAN 20 ahead of it.
    ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {VidRecord(10), VidRecord(20), VidRecord(30)}), 0);
    ASSERT_EQ(Add(SWMX_PCL_KIND_RING, 0, {VidRecord(20)}, SWMX_PCL_FORWARD), 0);
    ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {VidRecord(40)}, SWMX_PCL_FORWARD), 0);
    EXPECT_TRUE(Fate(10).empty());
    EXPECT_TRUE(Fate(20).contains(2)) << "the ring rule is first";
    EXPECT_TRUE(Fate(30).empty());
    EXPECT_TRUE(Fate(40).contains(2));
    // Table: ring, filter 0 (VLAN 40), filter 1 (10, 20, 30).
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_HWFILTER), 2u);
    // Deleting filter rule 1 takes its three records out; the table closes up.
    SwitchKitCallLogClear();
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_KIND_HWFILTER, 1), 0);
    uint32_t invalidated = 0;
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        invalidated += call.name == "pclRuleInvalidate" && call.args[1] >= 2 && call.args[1] <= 4;
    EXPECT_EQ(invalidated, 3u);
    for (uint32_t vid : {10, 30})
        EXPECT_TRUE(Fate(vid).contains(2)) << vid;
    EXPECT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_KIND_HWFILTER, 1), -198);
}

TEST_F(SwmxPclChain, AnInsertionKeepsEveryOtherRuleInTheTableWhileItIsWritten)
{
    // Three one-record rules; a fourth put first is written from the end
    // down, so each rule's new place is written before its old one.
    for (uint32_t vid : {10, 20, 30})
        ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_HWFILTER), {VidRecord(vid)}), 0);
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {VidRecord(5), VidRecord(6)}), 0);
    std::vector<uint32_t> indexes;
    for (const writtenT &w : Written())
        indexes.push_back(w.index);
    EXPECT_EQ(indexes, (std::vector<uint32_t>{4, 3, 2, 1, 0}));
}

// A write the kit refuses while a rule goes in: the rule is refused and the
// table is written back as it was.
TEST_F(SwmxPclChain, ARefusedWriteLeavesTheTableAsItWas)
{
    for (uint32_t vid : {10, 20})
        VlanMake(vid, {}, {1, 2});
    ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {VidRecord(10)}), 0);
    SwitchKitCallFaultOnce("pclRuleWrite", GT_FAIL, 1);
    EXPECT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {VidRecord(20)}), -198);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_HWFILTER), 1u);
    EXPECT_TRUE(Fate(10).empty()) << "the first rule still drops VLAN 10";
    EXPECT_TRUE(Fate(20).contains(2)) << "the refused rule is not in the table";
}

TEST_F(SwmxPclChain, AKindOrTheTableFullRefusesARule)
{
    for (uint32_t n = 0; n < SWMX_PCL_HWFILTER_RULES; ++n)
        ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, n, {VidRecord(10)}), 0);
    EXPECT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, {VidRecord(10)}), SWMX_PCL_TABLE_FULL);
    swmxPclClear();
    // 1024 entries in all: a chain that would pass them is refused whole.
    std::vector<pclRuleInfoT> chain(SWITCHKIT_POLICY_RULES - 1, VidRecord(10));
    ASSERT_EQ(Add(SWMX_PCL_KIND_HWFILTER, 0, chain), 0);
    EXPECT_EQ(Add(SWMX_PCL_KIND_RING, 0, {VidRecord(20), VidRecord(30)}), SWMX_PCL_TABLE_FULL);
    EXPECT_EQ(Add(SWMX_PCL_KIND_RING, 0, {VidRecord(20)}), 0);
}

}  // namespace
