// Whether a user rule matches on a VLAN ID on a device: the VID of the
// first of its copies that carries one, 1 for a rule without one, and the
// refusals.
#include "swmx_pclm_block_unit.h"

namespace {

constexpr uint32_t UNTOUCHED = 0xA5A5A5A5;

class SwmxPclVid : public swmxPclBlockTest {};

TEST_F(SwmxPclVid, AUserRuleGivesTheVidItMatchesOn)
{
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {Vid(10)}), 0);
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {UdpDport(1000)}), 0);
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_PORT_FIRST + 2, 2, {Vid(0xFFE), UdpDport(1001)}), 0);
    ASSERT_EQ(Add(1, SWMX_PCL_BIND_GLOBAL, 3, {Vid(30)}), 0);
    struct caseT {
        uint32_t userIndex;
        int32_t result;
        uint32_t vid;
    };
    for (const caseT &c : {caseT{0, 0, 10}, caseT{1, 1, 0}, caseT{2, 0, 0xFFE}, caseT{3, 1, 0}}) {
        uint32_t vid = UNTOUCHED;
        EXPECT_EQ(swmxPclRuleMatchesOnVid(&Dyn(0), USER, c.userIndex, &vid), c.result) << c.userIndex;
        EXPECT_EQ(vid, c.vid) << c.userIndex;
    }
    uint32_t vid = UNTOUCHED;
    EXPECT_EQ(swmxPclRuleMatchesOnVid(&Dyn(1), USER, 3, &vid), 0);
    EXPECT_EQ(vid, 30u);
}

TEST_F(SwmxPclVid, RefusalsStoreNothing)
{
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {Vid(10)}), 0);
    Extended();
    uint32_t vid = UNTOUCHED;
    Console();
    EXPECT_EQ(swmxPclRuleMatchesOnVid(&Dyn(0), SWMX_PCL_USERS, 0, &vid), -198);
    EXPECT_EQ(swmxPclRuleMatchesOnVid(&Dyn(0), USER, 7, &vid), -199);
    Dyn(0).pclMgmtInst = 2;
    EXPECT_EQ(swmxPclRuleMatchesOnVid(&Dyn(0), USER, 0, &vid), -198);
    const std::string out = Console();
    EXPECT_NE(out.find("userId 6 not valid"), std::string::npos);
    EXPECT_NE(out.find("userId 5,userIndex 7 Info2MgmtRec Not Found"), std::string::npos);
    EXPECT_NE(out.find("pclMgmtInst not valid for devNum"), std::string::npos);
    EXPECT_EQ(vid, UNTOUCHED);
}

}  // namespace
