// MSTP over the in-process switch (board 255, two instances of 12 front
// ports, every port up) with GARP, spanning tree and the VLANs started as a
// unit boots them, then MSTP's start-up. MSTP stays disabled until a test
// enables it. Helpers build and inject received BPDUs and collect the
// BPDUs sent on a port; the kit's spanning-tree groups created and
// destroyed are recorded ("create 1", "destroy 1", first instance only).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "garp.h"
#include "mstp.h"
#include "mstpint.h"
#include "swiprim.h"
#include "switch_fixture.h"
#include "utlcmd.h"

inline std::vector<std::string> mstpUnitKit_g;  // the kit's spanning-tree group calls

class mstpUnit : public switchFixture {
protected:
    void SetUp() override
    {
        switchUnitBootsGarp_g = true;
        switchFixture::SetUp();
        mstpUnitKit_g.clear();
        for (uint32_t index = 0; index < 2; ++index) {
            InstanceSlotSet(switchInstTable_g[index], SWITCH_SLOT_STP_CREATE, reinterpret_cast<void *>(KitCreate));
            InstanceSlotSet(switchInstTable_g[index], SWITCH_SLOT_STP_DESTROY, reinterpret_cast<void *>(KitDestroy));
        }
        mstpInitialise();
        Console();
    }
    void TearDown() override
    {
        // Back to the start-up state: MSTP disabled, no MSTI.
        mstpPurge();
        for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
            if (mstpPortT *record = mstpBridge_g.ports[port]; record != nullptr) {
                if (record->pendingBpdu != nullptr)
                    monoAppBufferChainFree(record->pendingBpdu);
                record->pendingBpdu = nullptr;
                utlTimerStop(&record->portTimer);
            }
            if (mstpTreePortT *cistPort = mstpBridge_g.cistPorts[port]; cistPort != nullptr)
                utlTimerStop(&cistPort->vars.debug.timer);
        }
        if (mstpBridge_g.mstiList != nullptr) {
            utlListIterT it{};
            for (utlListIterInit(&it, mstpBridge_g.mstiList); utlListIterValid(&it) != 0;) {
                auto *msti = reinterpret_cast<mstpTreeT *>(utlListIterGet(&it));
                for (mstpTreePortT *treePort : msti->ports) {
                    if (treePort != nullptr)
                        utlTimerStop(&treePort->vars.debug.timer);
                }
            }
        }
        if (mstpTimerQueue_g.tag != 0)
            utlTimerQueueDestroy(&mstpTimerQueue_g);
        // The GVRP applications give their port records back to the pool
        // before GARP is dropped with the unit: a long run of tests would
        // otherwise use the pool up.
        for (const char *name : {"CIST", "default"})
            garpGvrStpDestroy(name);
        switchFixture::TearDown();
        switchUnitBootsGarp_g = false;
    }

    // The LLC and BPDU octets after the tag of a received frame: 802.3
    // length (BPDU length + 3, or `lengthField` when given), 42 42 03, BPDU.
    static std::vector<uint8_t> BpduBody(const std::vector<uint8_t> &bpdu, int32_t lengthField = -1)
    {
        const uint32_t field =
            lengthField < 0 ? static_cast<uint32_t>(bpdu.size() + 3) : static_cast<uint32_t>(lengthField);
        std::vector<uint8_t> body{static_cast<uint8_t>(field >> 8), static_cast<uint8_t>(field), 0x42, 0x42, 0x03};
        body.insert(body.end(), bpdu.begin(), bpdu.end());
        return body;
    }
    // A BPDU as received on a front port, tagged with the VID, with the
    // 4-byte CRC counted in its length (the CPU path's rule).
    static switchPktT *BpduFrame(uint32_t display, const std::vector<uint8_t> &bpdu, int32_t lengthField = -1,
                                 uint32_t vid = 1)
    {
        const std::vector<uint8_t> body = BpduBody(bpdu, lengthField);
        uint32_t length = static_cast<uint32_t>(16 + body.size() + 4);
        if (length < 64)
            length = 64;
        return RxFrame(vid, display, STP_DA, body, length);
    }
    // Hands a received BPDU to MSTP as the spanning tree's receive path does.
    static void Inject(uint32_t display, const std::vector<uint8_t> &bpdu, int32_t lengthField = -1)
    {
        mstpApiBpduReceive(BpduFrame(display, bpdu, lengthField), Port(display));
    }
    // The frames sent to the spanning-tree address on a front port since
    // the last call (every queued frame is taken and freed).
    static std::vector<std::vector<uint8_t>> SentBpdus(uint32_t display)
    {
        std::vector<std::vector<uint8_t>> frames;
        for (const sentT &sent : Sent()) {
            if (sent.display == display && sent.frame.size() >= 6 && std::memcmp(sent.frame.data(), STP_DA, 6) == 0)
                frames.push_back(sent.frame);
        }
        return frames;
    }
    // Sets the speed the port's link reports (10, 100, 1000 or 10000 Mb/s).
    static void PortSpeed(uint32_t display, uint32_t mbps)
    {
        constexpr uint32_t CODE_MASK = 0xF000;
        const uint32_t code = mbps == 10000 ? 0x6000 : mbps == 1000 ? 0x4000 : mbps == 100 ? 0x2000 : 0;
        switchPortT *port = switchPortGet(Port(display));
        port->siModeAct = (port->siModeAct & ~CODE_MASK) | code;
    }
    static int32_t KitCreate(switchInstanceT *instance, uint32_t stpIndex)
    {
        if (instance->index == 0)
            mstpUnitKit_g.push_back("create " + std::to_string(stpIndex));
        return 0;
    }
    static int32_t KitDestroy(switchInstanceT *instance, uint32_t stpIndex)
    {
        if (instance->index == 0)
            mstpUnitKit_g.push_back("destroy " + std::to_string(stpIndex));
        return 0;
    }
    // The BPDU octets of a sent frame (after the tag, length and LLC).
    static std::vector<uint8_t> BpduOf(const std::vector<uint8_t> &frame)
    {
        if (frame.size() <= 21)
            return {};
        return std::vector<uint8_t>(frame.begin() + 21, frame.end());
    }
    // Runs a command line as the session of the handle does (16 the
    // console); what it printed there.
    static std::string Line(std::string line, uint16_t handle = 16)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = handle;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        return cmdDriverCollect().text(handle);
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    using switchFixture::Has;
};
