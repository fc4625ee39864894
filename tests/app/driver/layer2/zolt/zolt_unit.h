// Ring protection on the in-process switch (board 255, 24 ports up): a
// control VLAN 100 "ctl" tagged on ports 1 and 2, a data VLAN 10 "ten"
// tagged on 1 and 2 and untagged on 3, domains made as the commands make
// them, ring frames from a neighbour, and link changes as the chip layer
// reports them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "swil2mc.h"
#include "swiportvlan.h"
#include "switch_fixture.h"
#include "zoltint.h"

inline constexpr uint32_t CTL_VID = 100;
inline constexpr uint32_t DATA_VID = 10;
inline constexpr uint32_t STATUS_LINK = 0x40;  // the link bit of a port's active mode word
// The master of the neighbour's frames.
inline constexpr uint8_t PEER_MAC[6] = {0x02, 0x00, 0x5E, 0x00, 0x00, 0x07};

class zoltUnitTest : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        // The chips take the control VLAN's rules as told (the master flag by VID).
        chipOps_ = switchL2McChipOps_g;
        controlRules_.clear();
        switchL2McChipOps_g.zoltControlVlanEnable = [](switchInstanceT *, uint32_t master, uint32_t vid) {
            controlRules_[vid] = master;
            return 0;
        };
        switchL2McChipOps_g.zoltControlVlanDisable = [](switchInstanceT *, uint32_t vid) {
            controlRules_.erase(vid);
            return 0;
        };
        zoltModuleInit();
        MakeVlan(CTL_VID, "ctl", {}, {1, 2});
        MakeVlan(DATA_VID, "ten", {3}, {1, 2});
        logRecordedTake();
        Console();
    }
    void TearDown() override
    {
        while (auto *domain = reinterpret_cast<zoltDomainT *>(utlListRemoveFirst(zoltDomainList_f))) {
            zoltDomainDisable(domain, 0);
            zoltDomainDestroy(domain, 1, 0);
        }
        Sent();
        switchL2McChipOps_g = chipOps_;
        switchFixture::TearDown();
    }

    static inline switchL2McChipOpsT chipOps_{};
    static inline std::map<uint32_t, uint32_t> controlRules_;

    // A domain on the control VLAN's ports 1 and 2 as CREATE makes it.
    static zoltDomainT *Domain(uint8_t mode, const char *name = "r1", uint32_t vid = CTL_VID, uint32_t port0 = 1,
                               uint32_t port1 = 2, uint32_t helloMs = ZOLT_HELLO_DEFAULT_MS)
    {
        zoltDomainT *domain = zoltDomainCreate(name, mode, vid, Port(port0), Port(port1), helloMs,
                                               ZOLT_FAILOVER_DEFAULT_MS, 0, ZOLT_TRAP_ENABLED);
        zoltIngressFilterSet(domain, 0);
        utlListAddTail(zoltDomainList_f, reinterpret_cast<uintptr_t>(domain));
        return domain;
    }
    static void DataVlan(zoltDomainT *domain, uint32_t vid, const char *name)
    {
        vlanKeyT key{};
        std::snprintf(key.name, sizeof key.name, "%s", name);
        key.vid = vid;
        EXPECT_EQ(zoltDataVlanAdd(domain, &key), 1u);
    }
    // Takes the domain off the list and destroys it.
    static void Destroy(zoltDomainT *domain)
    {
        utlListFindRemove(zoltDomainList_f, reinterpret_cast<uintptr_t>(domain->name));
        zoltDomainDisable(domain, 0);
        EXPECT_EQ(zoltDomainDestroy(domain, 1, 0), 1u);
    }

    // A sound 110-byte frame of the master PEER_MAC on the VID.
    static std::vector<uint8_t> RingFrame(uint8_t type, uint8_t state, uint32_t vid = CTL_VID)
    {
        zoltDomainT sender{};
        sender.controlVid = vid;
        sender.helloMs = ZOLT_HELLO_DEFAULT_MS;
        sender.failoverMs = ZOLT_FAILOVER_DEFAULT_MS;
        std::memcpy(sender.masterMac, PEER_MAC, 6);
        std::vector<uint8_t> frame(ZOLT_FRAME_SIZE);
        zoltMsgBuild(&sender, type, state, frame.data());
        for (const uint32_t offset : {ZOLT_OFF_SA, ZOLT_OFF_EEP_MAC, ZOLT_OFF_SYSTEM_MAC})
            std::memcpy(&frame[offset], PEER_MAC, 6);
        return frame;
    }
    // Hands the frame to the receive entry as the switch layer does: its
    // length counts 4 FCS bytes unless given; the buffer holds zeros past it.
    static void Receive(const std::vector<uint8_t> &frame, uint32_t display, int32_t length = -1)
    {
        switchPktT *packet = Frame(frame, 128);
        packet->length = static_cast<uint16_t>(length < 0 ? frame.size() + 4 : static_cast<uint32_t>(length));
        packet->totalLength = packet->length;
        zoltApiRxPktPort(packet, Port(display));
    }

    // The port's link goes down or comes up, as the chip layer reports it.
    static void Link(uint32_t display, bool up)
    {
        switchPortT *port = switchPortGet(Port(display));
        port->siModeAct = up ? port->siModeAct | STATUS_LINK : port->siModeAct & ~STATUS_LINK;
        zoltApiLinkUpDown(Port(display), up ? 1 : 0);
    }
    // 1 while the switch layer keeps the port out of the VLAN.
    static uint32_t Blocked(uint32_t display, uint32_t vid) { return switchPortIsVlanDisabled(Port(display), vid); }
};
