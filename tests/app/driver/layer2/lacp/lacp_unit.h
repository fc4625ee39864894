// The LACP module on the in-process switch (board 255, 24 full-duplex
// ports up, LACP enabled) and a sound LACPDU to start frames from.
#pragma once

#include <cstring>
#include <vector>

#include "lacp.h"
#include "lacpint.h"
#include "lacppktint.h"
#include "switch_fixture.h"

// The full-duplex bit of a switch port's active mode word.
inline constexpr uint32_t MODE_FULL = 0x1000;
inline constexpr uint8_t PARTNER_MAC[6] = {0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};

class lacpUnitTest : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        // Full-duplex links: a half-duplex one keeps LACP off its port.
        for (uint32_t display = 1; display <= 24; ++display)
            switchPortGet(Port(display))->siModeAct |= MODE_FULL;
        lacpMainInitialise();
        lacpMainLacpEnable(SWITCH_CONSOLE);
        Console();
    }
    // A sound tagged LACPDU (128 bytes) from a partner, actor port 7.
    static std::vector<uint8_t> Pdu()
    {
        std::vector<uint8_t> f(LACP_PDU_SIZE, 0);
        std::memcpy(&f[LACP_OFF_DA], LACP_SLOW_PROTOCOLS_DA, 6);
        std::memcpy(&f[LACP_OFF_SA], PARTNER_MAC, 6);
        f[LACP_OFF_TPID] = 0x81;
        f[LACP_OFF_TCI + 1] = 1;
        f[LACP_OFF_ETHERTYPE] = 0x88;
        f[LACP_OFF_ETHERTYPE + 1] = 0x09;
        f[LACP_OFF_SUBTYPE] = LACP_SUBTYPE_LACP;
        f[LACP_OFF_VERSION] = LACP_VERSION;
        f[LACP_OFF_ACTOR_TLV] = LACP_TLV_ACTOR;
        f[LACP_OFF_ACTOR_LEN] = LACP_INFO_LENGTH;
        f[LACP_OFF_ACTOR_SYS_PRI] = 0x80;
        std::memcpy(&f[LACP_OFF_ACTOR_SYSTEM], PARTNER_MAC, 6);
        f[LACP_OFF_ACTOR_KEY + 1] = 9;
        f[LACP_OFF_ACTOR_PORT_PRI] = 0x80;
        f[LACP_OFF_ACTOR_PORT + 1] = 7;
        f[LACP_OFF_ACTOR_STATE] = 0x3d;
        f[LACP_OFF_PARTNER_TLV] = LACP_TLV_PARTNER;
        f[LACP_OFF_PARTNER_LEN] = LACP_INFO_LENGTH;
        f[LACP_OFF_COLLECTOR_TLV] = LACP_TLV_COLLECTOR;
        f[LACP_OFF_COLLECTOR_LEN] = LACP_COLLECTOR_LENGTH;
        return f;
    }
    // Hands the frame's first `bytes` to the receive entry of the port; the
    // packet's length counts the CRC as the switch's does. The rest of the
    // buffer holds the frame's stale continuation.
    static void Receive(const std::vector<uint8_t> &frame, uint32_t bytes, uint32_t display)
    {
        switchPktT *packet = Frame(frame, LACP_PDU_SIZE);
        packet->length = bytes + LACP_PDU_CRC_SIZE;
        lacpApiRxPkt(packet, Port(display));
    }
    static lacpPortT *Record(uint32_t display) { return lacpMainPortRecordGet(Port(display)); }
};
