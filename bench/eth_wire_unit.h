// The ETH component tests' unit for the Ethernet benchmarks: board 255's
// TSEC1 on the rig's "tsec1" veth end, the benchmark's thread as the main
// loop.
#pragma once

#include <string>

#include "eth_unit.h"
#include "ethint.h"
#include "if_table.h"
#include "test_netns.h"
#include "utltimer.h"

class ethWireUnitT : public ethUnitTest {
public:
    void TestBody() override {}
    // Boots the module, attaches TSEC1's wire and waits for the link.
    bool Start(const TestNetns &modelSide, std::string *reason)
    {
        SetUpTestSuite();
        Boot();
        // The frames the controller sends go to the wire only.
        EthModelWireTap(ethModelControllerT::Tsec1, nullptr, nullptr);
        {
            TestNetnsEnter enter(modelSide);
            boardEthernetPortT port;
            port.kind = boardEthernetAttachKindT::Interface;
            port.name = "tsec1";
            if (!enter.Entered() || EthModelAttach(ethModelControllerT::Tsec1, port, reason) != ethModelStatusT::Ok)
                return false;
        }
        const bool up = ServeUntil([] {
            Ticks(0, 1);
            return ethInstanceGet(0)->ifRecord->ifOperStatus == IF_STATUS_UP;
        });
        if (!up)
            *reason = "the link did not come up";
        return up && !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }
    // One pass of the main loop's ETH rows.
    static void Serve()
    {
        if (ethWork_g != 0)
            ethService();
        utlTimerProcess();
    }
    static switchPktT *FramePacket(uint32_t slot)
    {
        static const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        return Packet(Frame(broadcast, ETH_WIRE_TYPE, ETH_WIRE_FRAME), slot);
    }
};
