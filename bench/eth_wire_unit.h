// The ETH component tests' unit for the Ethernet benchmarks: board 255's
// TSEC1 on the rig's "tsec1" veth end, the benchmark's thread as the main
// loop; and the set-up both directions share around it.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "eth_unit.h"
#include "eth_wire_rig.h"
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

// The rig, the unit on it, an ETH attachment for ETH_WIRE_TYPE and a packet
// socket on host hm's e0: what a benchmark of either direction runs on.
struct ethWireBenchT {
    ethWireRigT rig;
    ethWireUnitT unit;
    uint16_t type = ETH_WIRE_TYPE;
    ethProtocolAttachT request{};
    int socket = -1;

    // Makes all of it, attaching with `receive` and `transmitDone` (ETH
    // builds the header when `buildHeader`); false with the benchmark
    // skipped, what was made taken down again.
    bool Start(benchmark::State &state, bool buildHeader, ethRxCallbackT receive, ethTxDoneCallbackT transmitDone)
    {
        std::string reason;
        if (!rig.Make(&reason) || !unit.Start(rig.Model(), &reason)) {
            state.SkipWithError(reason.c_str());
            return false;
        }
        request.moduleId = 18;
        request.typeValue = &type;
        request.encapsulation = ETH_ENCAP_ETHII;
        request.buildHeader = buildHeader ? 1 : 0;
        request.receive = receive;
        request.transmitDone = transmitDone;
        ethProtocolAttach(&request);
        socket = EthWireSocket(rig.Host(), "e0");
        if (request.result != ETH_ATTACH_OK || socket < 0) {
            state.SkipWithError("no attachment or no socket on e0");
            Stop();
            return false;
        }
        return true;
    }
    // The attachment's slot (its encapsulation handle).
    uint32_t Slot() const { return request.encapsulation; }
    void Stop()
    {
        if (socket >= 0)
            close(socket);
        socket = -1;
        if (request.result == ETH_ATTACH_OK)
            ethProtocolDetach(request.encapsulation, 0);
        unit.Stop();
    }
};
