// The virtual MAC and ARP through the state machine: becoming Master
// installs the MAC and announces every address, an address added while
// Master is announced, a refused install keeps the router a Backup, and
// yielding or shutting down takes the MAC away.
#include <string>

#include "vrrp_fixture.h"

namespace {

constexpr uint32_t MASTER_DOWN_TENTHS = 36;  // priority 100, ADINTERVAL 1
const std::vector<uint32_t> FURTHER = {vrrpAddr(198, 18, 80, 250), vrrpAddr(198, 18, 80, 251)};

class vrrpMasterMacTest : public vrrpTest {
protected:
    // The announced addresses of the gratuitous replies sent since the last take.
    static std::vector<uint32_t> Announced()
    {
        std::vector<uint32_t> addresses;
        for (const vrrpFrameT &frame : Arps()) {
            const arpPacketT arp = frame.Arp();
            if (arp.tpa == 0xFFFFFFFF && frame.Source() == VirtualMac(arp.sha[5]))
                addresses.push_back(arp.spa);
        }
        return addresses;
    }
    // 1 when the MAC is a further address of the IPv4 slot of vlan10.
    bool OnVlan10(const vrrpMacT &mac) const
    {
        const vlanAttachmentT *attachment = vlanGetVlanPt(VID10)->protocolSlots[Vlan10()->vlanIpHandle];
        for (const vlanAttachMacT *entry = attachment->secondaryAddrs; entry != nullptr; entry = entry->next) {
            if (entry->own == 0 && std::memcmp(entry->mac, mac.data(), 6) == 0)
                return true;
        }
        return false;
    }
    // A Backup on vlan10 with three addresses.
    static vrrpVrT *ThreeAddressBackup()
    {
        vrrpVrT *vr = Running(Config(7));
        if (vr == nullptr)
            return nullptr;
        for (uint32_t address : FURTHER)
            EXPECT_EQ(vrrpAddressAdd(7, address), 1u);
        EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
        Frames();
        LogTexts();
        return vr;
    }
};

TEST_F(vrrpMasterMacTest, BecomingMasterInstallsTheMacAndAnnouncesEveryAddressOnceAndAnAddedOneAgain)
{
    vrrpVrT *vr = ThreeAddressBackup();
    ASSERT_NE(vr, nullptr);
    EXPECT_FALSE(OnVlan10(VirtualMac(7))) << "never installed in BACKUP";
    Tenths(MASTER_DOWN_TENTHS);
    ASSERT_EQ(vr->state, VRRP_STATE_MASTER);
    EXPECT_TRUE(OnVlan10(VirtualMac(7)));
    EXPECT_EQ(Announced(), (std::vector<uint32_t>{VIRTUAL10, FURTHER[0], FURTHER[1]}));
    // ADD VRRP IPADDRESS while Master: every address again, the new one too.
    const uint32_t added = vrrpAddr(198, 18, 80, 252);
    Output();
    const std::string output = Run("add vrrp=7 ipaddress=198.18.80.252");
    ASSERT_NE(output.find("Operation successful"), std::string::npos) << output;
    EXPECT_EQ(Announced(), (std::vector<uint32_t>{VIRTUAL10, FURTHER[0], FURTHER[1], added}));
    // Shutting down takes the MAC off.
    vrrpStateMachine(VRRP_EVENT_SHUTDOWN, 7, 0, 0);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    EXPECT_FALSE(OnVlan10(VirtualMac(7)));
}

TEST_F(vrrpMasterMacTest, ARefusedMacInstallKeepsTheRouterABackupAndLogsTheCode)
{
    vrrpVrT *vr = ThreeAddressBackup();
    ASSERT_NE(vr, nullptr);
    // The MAC is on the slot already: the list refuses it with code 4.
    ASSERT_EQ(vlanAttachMacAdd(VirtualMac(7).data(), VID10, Vlan10()->vlanIpHandle), 0u);
    Tenths(MASTER_DOWN_TENTHS);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_TRUE(Announced().empty());
    EXPECT_TRUE(Adverts().empty());
    EXPECT_NE(LogTexts().find("vrrp7: Failed to add virtual MAC to receive address list. code 4\n"),
              std::string::npos);
    EXPECT_EQ(vr->masterPeriods, 0u);
}

TEST_F(vrrpMasterMacTest, AMasterThatYieldsTakesItsMacOffAndAnswersNoMore)
{
    vrrpVrT *vr = ThreeAddressBackup();
    ASSERT_NE(vr, nullptr);
    Tenths(MASTER_DOWN_TENTHS);
    ASSERT_EQ(vr->state, VRRP_STATE_MASTER);
    Frames();
    vrrpAdvertT better;
    better.vrid = 7;
    better.priority = 200;
    better.addresses = {VIRTUAL10, FURTHER[0], FURTHER[1]};
    Receive(better, Vlan10());
    ASSERT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_FALSE(OnVlan10(VirtualMac(7)));
    Frames();
    ArpReceive(Vlan10(), IP_ARP_OP_REQUEST, HOST_MAC, HOST10, VIRTUAL10);
    EXPECT_TRUE(Arps().empty()) << "a Backup does not answer for the virtual address";
}

}  // namespace
