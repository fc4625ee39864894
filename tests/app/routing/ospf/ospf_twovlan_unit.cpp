// The two-VLAN OSPF fixture: vlan1 and vlan2 with a /24 network each.
#include <cstdio>

#include "ospf_unit.h"

namespace {

constexpr uint32_t MASK24_f = 0xFFFFFF00;

}  // namespace

void ospfTwoVlanTest::SetUp()
{
    ospfTest::SetUp();
    int32_t status = 1;
    vlans_[0] = ipgVlanFresh(1, &status);
    ASSERT_NE(vlans_[0], nullptr) << status;
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "v2");
    key.vid = 2;
    vlans_[1] = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
    ASSERT_NE(vlans_[1], nullptr) << status;
    vlanListAdd(vlans_[1]);
    for (uint32_t vid : {1u, 2u}) {
        const ipLogIntT *logInt = VlanNetwork(vid, ipgAddr(198, 18, vid, 1), MASK24_f);
        ASSERT_NE(logInt, nullptr) << "vlan" << vid;
        ipIntIndex_[vid - 1] = logInt->ipInt->index;
    }
}

void ospfTwoVlanTest::TearDown()
{
    ospfTest::TearDown();
    for (vlanRecordT *vlan : vlans_)
        ipgVlanDrop(vlan);
}
