// A rule chain as the kit's PCE blocks: every field the rule's profile
// selects for its packet type, its own value and mask where it matches
// and "not compared" elsewhere, the kit packet type and sub-types, and
// the failures a profile that does not fit the rule gives.
#include <array>

#include "swmx_pclm_alloc_unit.h"

namespace {

constexpr std::array<uint8_t, 6> ALL = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

pclRuleInfoT Rule(uint32_t packetType, std::initializer_list<pclMatchFieldT> slots, uint8_t profile = 0)
{
    pclRuleInfoT rule{};
    rule.packetType = packetType;
    rule.mgmtProfileIndex = profile;
    std::copy(slots.begin(), slots.end(), rule.matchInfo);
    return rule;
}

struct builtT {
    int32_t result;
    std::vector<pceBlockT> blocks;
};

class SwmxPclBlockFields : public swmxPclAllocTest {
protected:
    void SetUp() override
    {
        swmxPclAllocTest::SetUp();
        // Profile 0: IPv4 protocol and source port, IPv6 next header, and
        // the destination MAC, the VID and an IPX socket for other Ethernet.
        ProfileSet(0, 0, {{Slot(22), Slot(25)}, {Slot(34)}, {Slot(4), Slot(7), Slot(30)}, {}});
    }
    void TearDown() override
    {
        for (std::vector<pceBlockT> &blocks : built_) {
            pceBlockT *array = ArrayOf(blocks);
            swmxPclPceBlocksFree(array, static_cast<uint32_t>(blocks.size()));
        }
        swmxPclAllocTest::TearDown();
    }
    // The blocks of the rules chained in order (their filters freed at the end).
    builtT Build(std::vector<pclRuleInfoT> rules)
    {
        for (size_t n = 0; n + 1 < rules.size(); ++n)
            rules[n].next = &rules[n + 1];
        std::vector<pceBlockT> blocks(rules.size());
        const int32_t result =
            swmxPclAllocatorRuleChainCreatePceBlockFields(0, rules.empty() ? nullptr : &rules[0], blocks.data());
        built_.push_back(blocks);
        return {result, blocks};
    }
    static std::vector<uint32_t> FieldIds(const pceBlockT &block)
    {
        std::vector<uint32_t> ids;
        for (uint32_t n = 0; n < block.numFields; ++n)
            ids.push_back(block.filter[n].fieldType);
        return ids;
    }
    static const pceFilterFieldT &Field(const pceBlockT &block, uint32_t kitField)
    {
        for (uint32_t n = 0; n < block.numFields; ++n)
            if (block.filter[n].fieldType == kitField)
                return block.filter[n];
        ADD_FAILURE() << "no field " << kitField;
        return pceEmptyFilter;
    }
    static std::array<uint8_t, 6> Value(const pceFilterFieldT &field) { return std::to_array(field.value); }
    static std::array<uint8_t, 6> Mask(const pceFilterFieldT &field) { return std::to_array(field.mask); }

private:
    // The caller's array: the blocks' filters handed to the helper that frees them.
    static pceBlockT *ArrayOf(const std::vector<pceBlockT> &blocks)
    {
        auto *array = static_cast<pceBlockT *>(std::calloc(blocks.size() + 1, sizeof(pceBlockT)));
        std::copy(blocks.begin(), blocks.end(), array);
        return array;
    }
    std::vector<std::vector<pceBlockT>> built_;
};

TEST_F(SwmxPclBlockFields, DefaultRulesAndAnEmptyChainNeedNoProfile)
{
    EXPECT_EQ(Build({}).result, 0);
    // Profile 7 does not exist: a default rule never asks for it.
    const builtT built = Build({Rule(SWMX_PCL_PACKET_DEFAULT, {Slot(4)}, 7), Rule(SWMX_PCL_PACKET_DEFAULT, {}, 7)});
    ASSERT_EQ(built.result, 0);
    for (const pceBlockT &block : built.blocks) {
        EXPECT_EQ(block.pktType, KIT_PCE_PKT_DEFAULT);
        EXPECT_EQ(block.filter, &pceEmptyFilter);
        EXPECT_EQ(block.numFields, 0U);
    }
}

TEST_F(SwmxPclBlockFields, ARunOfOneProfileIsConvertedOnceAcrossDefaultRules)
{
    Reports("all");
    const builtT built = Build({Rule(SWMX_PCL_PACKET_IPV6, {Slot(34, {6}, {0xFF})}), Rule(SWMX_PCL_PACKET_DEFAULT, {}),
                                Rule(SWMX_PCL_PACKET_IPV6, {})});
    ASSERT_EQ(built.result, 0);
    // One conversion traces the profile's six fields once.
    EXPECT_EQ(Count(Console(), "selected pssPktType"), 6U);
    EXPECT_EQ(FieldIds(built.blocks[0]), std::vector<uint32_t>{0x30});
    EXPECT_EQ(Value(Field(built.blocks[0], 0x30))[0], 6);
    EXPECT_EQ(Mask(Field(built.blocks[0], 0x30))[0], 0);
    EXPECT_EQ(Mask(Field(built.blocks[2], 0x30)), ALL);
}

TEST_F(SwmxPclBlockFields, PacketTypesAndSubTypesFollowTheRulesFields)
{
    struct caseT {
        const char *name;
        pclRuleInfoT rule;
        uint32_t pktType;
        uint32_t pktTypeSet;
        std::vector<uint32_t> fields;
    };
    const caseT cases[] = {
        {"IPv4 on a port", Rule(SWMX_PCL_PACKET_IPV4, {Slot(25, {0, 80}, {0xFF, 0xFF})}), 7, 0x03, {0x28, 0x2B}},
        {"IPv4 on an ICMP type", Rule(SWMX_PCL_PACKET_IPV4, {Slot(25, {8}, {0xFF}, SWMX_PCL_L4MSG_ICMP_TYPE)}), 0, 0,
         {0x28, 0x2B}},
        {"IPv6", Rule(SWMX_PCL_PACKET_IPV6, {}), 1, 0, {0x30}},
        {"layer 2 on every frame", Rule(SWMX_PCL_PACKET_ETHERNET, {Slot(4)}), 7, 0x6F, {0x00, 0x3A, 0xC8}},
        {"other Ethernet alone", Rule(SWMX_PCL_PACKET_ETHERNET, {Slot(42)}), 7, 0x40, {0x00, 0x3A, 0xC8}},
        {"an IPX field narrows", Rule(SWMX_PCL_PACKET_ETHERNET, {Slot(4), Slot(30)}), 7, 0x40, {0x00, 0x3A, 0xC8}},
    };
    for (const caseT &c : cases) {
        const builtT built = Build({c.rule});
        ASSERT_EQ(built.result, 0) << c.name;
        EXPECT_EQ(built.blocks[0].pktType, c.pktType) << c.name;
        EXPECT_EQ(built.blocks[0].pktTypeSet, c.pktTypeSet) << c.name;
        EXPECT_EQ(FieldIds(built.blocks[0]), c.fields) << c.name;
        EXPECT_EQ(built.blocks[0].actionId, 0U) << c.name;
    }
}

TEST_F(SwmxPclBlockFields, EachCodeIsEncodedForItsKitField)
{
    // Profile 1 selects the processor's flags and header fields.
    ProfileSet(0, 1,
               {{Slot(19), Slot(23), Slot(27)},
                {Slot(34)},
                {Slot(0), Slot(1), Slot(2), Slot(3), Slot(4), Slot(6), Slot(7)},
                {}});
    struct caseT {
        const char *name;
        pclMatchFieldT slot;
        uint32_t packetType;
        uint32_t kitField;
        std::array<uint8_t, 6> value;
        std::array<uint8_t, 6> mask;
    };
    const caseT cases[] = {
        {"destination MAC", Slot(4, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0xFF, 0xFF, 0xFF}), 2, 0x00,
         {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0, 0, 0, 0xFF, 0xFF, 0xFF}},
        {"VID", Slot(7, {0x01, 0x23}, {0x0F, 0xFF}), 2, 0xC8, {0x01, 0x23}, {0, 0}},
        {"VID with bits above twelve", Slot(7, {0xF1, 0x23}, {0x00, 0xFF}), 2, 0xC8, {0x01, 0x23}, {0x0F, 0}},
        {"known destination", NumberSlot(3, 0), 2, 0xC6, {1}, {0}},
        {"unknown destination", NumberSlot(3, 1), 2, 0xC6, {0}, {0}},
        {"destination 5", NumberSlot(3, 5), 2, 0xC6, {0}, {0}},
        {"routed", NumberSlot(0, 1), 2, 0xC5, {1}, {0}},
        {"bridged", NumberSlot(0, 7), 2, 0xC5, {0}, {0}},
        {"broadcast", NumberSlot(2, 2), 2, 0xC7, {2}, {0}},
        {"MAC type out of range", NumberSlot(2, 4), 2, 0xC7, {0}, {0}},
        {"ingress interface", NumberSlot(1, 0x1234, 0xFF00), 2, 0xC9, {0x12, 0x34}, {0x00, 0xFF}},
        {"Ethernet type", Slot(6, {0x08, 0x06}, {0xFF, 0xFF}), 2, 0x02, {0x08, 0x06}, {0, 0}},
        {"header length", Slot(19, {0x45}, {0x0F}), 0, 0x25, {0x05}, {0}},
        {"source address", Slot(23, {10, 1, 2, 3}, {0xFF, 0xFF, 0xFF, 0}), 0, 0x29, {10, 1, 2, 3}, {0, 0, 0, 0xFF}},
        {"TCP flags", Slot(27, {0x12}, {0x3F}), 0, 0x2D, {0x12}, {0xC0}},
    };
    for (const caseT &c : cases) {
        const builtT built = Build({Rule(c.packetType, {c.slot}, 1)});
        ASSERT_EQ(built.result, 0) << c.name;
        const pceFilterFieldT &field = Field(built.blocks[0], c.kitField);
        EXPECT_EQ(Value(field), c.value) << c.name;
        EXPECT_EQ(Mask(field), c.mask) << c.name;
        // Every other field of the row is not compared.
        for (uint32_t n = 0; n < built.blocks[0].numFields; ++n)
            if (built.blocks[0].filter[n].fieldType != c.kitField)
                EXPECT_EQ(Mask(built.blocks[0].filter[n]), ALL) << c.name;
    }
}

TEST_F(SwmxPclBlockFields, AProfileThatDoesNotFitTheRuleIsRefused)
{
    Reports();
    // Profile 1 has no IPv4 and no IPv6 fields.
    ProfileSet(0, 1, {{}, {}, {Slot(4)}, {}});
    builtT built = Build({Rule(SWMX_PCL_PACKET_IPV4, {Slot(22)}, 1)});
    ASSERT_EQ(built.result, 0);
    EXPECT_EQ(built.blocks[0].numFields, 0U);
    EXPECT_EQ(Build({Rule(SWMX_PCL_PACKET_IPV6, {}, 1)}).result, -198);
    EXPECT_EQ(Build({Rule(SWMX_PCL_PACKET_ETHERNET, {Slot(4)}, 1)}).result, -198);
    EXPECT_EQ(Count(Console(), "pktType for PCE not found on profile"), 2U);
    // A code no PCE carries, when the profile selects its field.
    ProfileSet(0, 1, {{Slot(35)}, {}, {}, {}});
    EXPECT_EQ(Build({Rule(SWMX_PCL_PACKET_IPV4, {Slot(35)}, 1)}).result, -198);
    EXPECT_NE(Console().find("    Invalid field type 35\r\n"), std::string::npos);
    // A packet type past the default.
    EXPECT_EQ(Build({Rule(9, {}, 0)}).result, -200);
    EXPECT_NE(Console().find("invalid packet type in rule.\r\n"), std::string::npos);
    // A failure stops the chain: the first rule keeps its filter.
    built = Build({Rule(SWMX_PCL_PACKET_IPV6, {}), Rule(SWMX_PCL_PACKET_IPV6, {}, 1), Rule(SWMX_PCL_PACKET_IPV6, {})});
    EXPECT_EQ(built.result, -198);
    EXPECT_EQ(built.blocks[0].numFields, 1U);
    EXPECT_EQ(built.blocks[2].filter, nullptr);
}

}  // namespace
