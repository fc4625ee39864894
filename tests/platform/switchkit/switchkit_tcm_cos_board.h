// The class-of-service board: board 255 through the kit's start-up, VLAN
// 10 tagged on ports 1 and 4 of device 0, DSCP marking on, and one kit
// action that every port of device 0 takes as the default PCE action;
// frames in on port 1, seen as they leave port 4.
#pragma once

#include "switchkit_cos.h"
#include "switchkit_pce_board.h"
#include "switchkit_qos.h"

namespace switchkitcostest {

constexpr macT HOST = {0x02, 0x00, 0x00, 0x00, 0x05, 0x01};
constexpr uint16_t VID = 10;
constexpr uint8_t IN_PORT = 1;
constexpr uint8_t TAGGED_PORT = 4;
constexpr uint8_t IN_PRIORITY = 5;
constexpr uint8_t ECN = 0x01;
constexpr uint32_t TAGGED_IP = 18;  // the IP header behind a tag

// An IPv6 frame, tagged, with the traffic class given; its payload zeros.
inline std::vector<uint8_t> Ipv6Frame(uint8_t trafficClass)
{
    std::vector<uint8_t> f = EthFrame(Station(9), HOST, 0x86DD, VID, IN_PRIORITY, 18 + 40 + 8);
    f[TAGGED_IP] = uint8_t(0x60 | trafficClass >> 4);
    f[TAGGED_IP + 1] = uint8_t(trafficClass << 4);
    f[TAGGED_IP + 6] = 17;
    f[TAGGED_IP + 7] = 64;
    return f;
}

inline std::vector<uint8_t> Ipv4Frame(uint8_t dscp)
{
    const ipFlowT flow{.source = Ip(198, 18, 0, 1), .destination = Ip(198, 18, 0, 2), .tos = uint8_t(dscp << 2 | ECN)};
    std::vector<uint8_t> f = UdpFrame(Station(9), HOST, flow, VID, 64);
    f[14] = uint8_t(IN_PRIORITY << 5);
    return f;
}

class SwitchKitCosPath : public SwitchKitPceBoard {
protected:
    void SetUp() override
    {
        SwitchKitPceBoard::SetUp();
        VlanWrite(VID, {{0, TAGGED_PORT}, {0, IN_PORT}}, {});
        ASSERT_EQ(gcosDscpMarkingEnable(0, 1), GT_OK);
        action_ = switchkitpcetest::ActionMake(kitActionRequestT{});
        ASSERT_EQ(gtPclDefaultPceActionSet(action_), GT_OK);
    }

    void ActionSet(const kitActionRequestT &request) { ASSERT_EQ(gtActionUpdateAction(action_, &request), GT_OK); }

    // The frame as it left the tagged port of device 0 (empty when it did
    // not).
    static std::vector<uint8_t> Out(const std::vector<uint8_t> &frame)
    {
        for (const switchKitTestFrameT &f : PceFate(0, IN_PORT, frame).out) {
            if (f.device == 0 && f.port == TAGGED_PORT) {
                return f.data;
            }
        }
        return {};
    }

    static kitActionRequestT Marking(uint32_t markCmd, uint8_t dscp)
    {
        kitActionRequestT request{};
        request.markCmd = markCmd;
        request.dscp = dscp;
        return request;
    }

    uint32_t action_ = 0;
};

}  // namespace switchkitcostest
