// The questions the IPv4 core, ARP and the switch layer ask about virtual
// addresses and MACs: only Masters answer for addresses and MACs, on their
// own interface (type and number), adoption only where it is on.
#include "ip.h"
#include "vrrp_fixture.h"

namespace {

constexpr uint32_t FURTHER10 = vrrpAddr(198, 18, 80, 250);
constexpr uint32_t BACKUP10 = vrrpAddr(198, 18, 80, 253);

class vrrpFindTest : public vrrpTest {
protected:
    void SetUp() override
    {
        vrrpTest::SetUp();
        // 7: Master on vlan10 with a further address; 8: Backup on vlan10
        // adopting; 9: Master on eth0 adopting.
        vrrpConfigT backup = Config(8, BACKUP10);
        backup.adopt = 1;
        vrrpConfigT eth = Config(9, VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0);
        eth.adopt = 1;
        const std::pair<vrrpConfigT, uint32_t> routers[] = {
            {Config(7, VIRTUAL10), VRRP_STATE_MASTER},
            {backup, VRRP_STATE_BACKUP},
            {eth, VRRP_STATE_MASTER},
        };
        for (const auto &[config, state] : routers) {
            vrrpVrT *vr = Create(config);
            ASSERT_NE(vr, nullptr);
            vr->state = state;
        }
        ASSERT_EQ(vrrpAddressAdd(7, FURTHER10), 1u);
    }
};

TEST_F(vrrpFindTest, AddressesAreAMastersOnItsOwnInterfaceOnly)
{
    struct caseT {
        uint32_t address;
        uint32_t number;
        uint32_t type;
        uint32_t master;
    };
    const caseT cases[] = {
        {VIRTUAL10, VID10, VRRP_IF_TYPE_VLAN, 7},
        {FURTHER10, VID10, VRRP_IF_TYPE_VLAN, 7},
        {BACKUP10, VID10, VRRP_IF_TYPE_VLAN, 0},  // a Backup's
        {0, VID10, VRRP_IF_TYPE_VLAN, 7},         // any Master over vlan10
        {VIRTUAL10, VID20, VRRP_IF_TYPE_VLAN, 0},
        {VIRTUAL10, 0, VRRP_IF_TYPE_ETH, 0},
        {VIRTUAL10, VID10, VRRP_IF_TYPE_ETH, 0},  // the number alone is not the interface
        {0, 0, VRRP_IF_TYPE_ETH, 9},
        {VIRTUAL_ETH, 0, VRRP_IF_TYPE_ETH, 9},
        {VIRTUAL10, VID10, 0, 0},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(vrrpMasterFind(c.address, c.number, c.type), c.master)
            << std::hex << c.address << " " << std::dec << c.number << " " << std::hex << c.type;
    }
    struct ownerT {
        uint32_t address;
        uint32_t masterAddress;
        uint32_t owner;
    };
    const ownerT owners[] = {
        {VIRTUAL10, 1, 7}, {FURTHER10, 1, 7}, {BACKUP10, 0, 8}, {VIRTUAL_ETH, 1, 9}, {OWN10, 0, 0}, {0, 0, 0},
    };
    for (const ownerT &o : owners) {
        EXPECT_EQ(vrrpMasterAddress(o.address), o.masterAddress) << std::hex << o.address;
        EXPECT_EQ(vrrpAddressOwnerFind(o.address), o.owner) << std::hex << o.address;
    }
}

TEST_F(vrrpFindTest, AnAdoptedAddressIsAnAdoptingMastersAndNamesItsInterface)
{
    struct caseT {
        uint32_t address;
        uint32_t found;
        uint32_t type;
        uint32_t number;
    };
    const caseT cases[] = {
        {VIRTUAL_ETH, 1, VRRP_IF_TYPE_ETH, 0},
        {VIRTUAL10, 0, 0, 0},  // Master without adoption
        {BACKUP10, 0, 0, 0},   // adopting Backup
        {0, 0, 0, 0},
    };
    for (const caseT &c : cases) {
        uint32_t type = 0xDEAD;
        uint32_t number = 0xBEEF;
        EXPECT_EQ(vrrpAdoptedAddressFind(c.address, &type, &number), c.found) << std::hex << c.address;
        EXPECT_EQ(type, c.type) << std::hex << c.address;
        EXPECT_EQ(number, c.number) << std::hex << c.address;
    }
    vrrpVrGet(7)->adopt = 1;
    uint32_t type = 0;
    uint32_t number = 0;
    EXPECT_EQ(vrrpAdoptedAddressFind(FURTHER10, &type, &number), 1u);
    EXPECT_EQ(type, VRRP_IF_TYPE_VLAN);
    EXPECT_EQ(number, VID10);
}

TEST_F(vrrpFindTest, VirtualMacsInterfacesAndSourceAddresses)
{
    const vrrpMacT host = HOST_MAC;
    const vrrpMacT unused = VirtualMac(100);
    EXPECT_EQ(vrrpMacIsVirtual(unused.data()), 1u);
    EXPECT_EQ(vrrpMacIsVirtual(host.data()), 0u);
    EXPECT_EQ(vrrpVirtualMacMasterGet(VirtualMac(7).data()), 7u);
    EXPECT_EQ(vrrpVirtualMacMasterGet(VirtualMac(8).data()), 0u) << "a Backup";
    EXPECT_EQ(vrrpVirtualMacMasterGet(unused.data()), 0u) << "no router";
    EXPECT_EQ(vrrpVirtualMacMasterGet(host.data()), 0u);
    EXPECT_EQ(vrrpVirtualMacGet(7), vrrpVrGet(7)->virtualMac);
    EXPECT_EQ(std::memcmp(vrrpVirtualMacGet(100), unused.data(), 6), 0);

    EXPECT_EQ(vrrpInterfaceInUse(ipIfIdVlan(VID10)), 1u);
    EXPECT_EQ(vrrpInterfaceInUse(ipIfIdVlan(VID20)), 0u);
    EXPECT_EQ(vrrpInterfaceInUse(ipIfIdEth(0)), 1u);
    EXPECT_EQ(vrrpInterfaceInUse(ipIfIdEth(1)), 0u);

    EXPECT_EQ(vrrpSourceAddressGet(7), OWN10);
    EXPECT_EQ(vrrpSourceAddressGet(9), OWN_ETH);
    EXPECT_EQ(vrrpSourceAddressGet(100), 0u);
    vrrpVrT *nowhere = Create(Config(10, vrrpAddr(198, 18, 30, 254), VRRP_IF_TYPE_VLAN, 30));
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(vrrpSourceAddressGet(10), 0u) << "no IP interface over VLAN 30";
}

}  // namespace
