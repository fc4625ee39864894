// GARP on the in-process switch (board 255, 24 ports up, the default
// spanning-tree instance with its GVRP application, VLAN 1 untagged on
// every port), the 100 ms tick clock the test drives, cables between unit
// ports that carry what one port sends to the other's receive path, and
// GVRP frames built from message octets.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "garpint.h"
#include "mono_app_int.h"
#include "switch_fixture.h"
#include "sys.h"
#include "utltimerint.h"

inline constexpr uint8_t GVRP_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x21};
inline constexpr uint8_t GMRP_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x20};
// Uptime units (10 ms) in one tick of the GARP timers' tick queue.
inline constexpr uint32_t UPTIME_PER_TICK = 10;

class garpUnitTest : public switchFixture {
protected:
    void SetUp() override
    {
        switchUnitBootsGarp_g = true;
        switchFixture::SetUp();
        app_ = garpAppFind("default");
        ASSERT_NE(app_, nullptr);
        Console();
    }
    void TearDown() override
    {
        cable_.clear();
        switchFixture::TearDown();
        switchUnitBootsGarp_g = false;
    }

    // Enables the application and lets the first declarations go out,
    // forgetting what was sent.
    void Enable()
    {
        garpAppEnable(app_, SWITCH_CONSOLE);
        Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS + 1);
        Frames(0);
        kept_.clear();
    }
    // The default application's record of front port d.
    garpPortT *Rec(uint32_t display) const
    {
        garpPortT *record = nullptr;
        return garpPortFind(app_->ports, Port(display), &record) != 0 ? record : nullptr;
    }
    // The machine of the VID's GID index on the port (the VID must be known).
    garpGidMachineT &Machine(uint32_t display, uint32_t vid) const
    {
        uint32_t index = GARP_GID_NONE;
        EXPECT_EQ(garpGvdFindEntry(&app_->gvd, vid, &index), 1u) << "VID " << vid;
        return Rec(display)->machines[index < GARP_GID_COUNT ? index : 0];
    }
    bool Known(uint32_t vid) const
    {
        uint32_t index = 0;
        return garpGvdFindEntry(&app_->gvd, vid, &index) != 0;
    }

    // A GVRP frame received on the port through the VLAN layer: tagged with
    // the VID (1 unless given), the 802.3 length (the LLC header and the octets given after the
    // protocol identifier, unless one is given), protocol identifier 1
    // unless given. The frame is padded to 64 bytes with the FCS.
    static void Receive(uint32_t display, const std::vector<uint8_t> &messages, int32_t length8023 = -1,
                        uint16_t protocolId = 1, const uint8_t *da = GVRP_DA, uint16_t vid = 1)
    {
        const uint32_t length = length8023 >= 0 ? static_cast<uint32_t>(length8023) : 5 + messages.size();
        std::vector<uint8_t> afterTag{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x42, 0x42,
                                      0x03, static_cast<uint8_t>(protocolId >> 8), static_cast<uint8_t>(protocolId)};
        afterTag.insert(afterTag.end(), messages.begin(), messages.end());
        const uint32_t bytes = std::max<uint32_t>(64, 16 + afterTag.size() + 4);
        vlanRxPkt(0, TaggedFrame(display, da, afterTag, bytes, vid));
    }
    // A frame of `bytes` (the FCS counted) from the peer 02-00-00-00-00-44
    // on the port, tagged with the VID (1 unless given), with these octets after the tag.
    static switchPktT *TaggedFrame(uint32_t display, const uint8_t *da, const std::vector<uint8_t> &afterTag,
                                   uint32_t bytes, uint16_t vid = 1)
    {
        const uint8_t SOURCE_AND_TAG[10] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x44, 0x81, 0x00,
                                            static_cast<uint8_t>(vid >> 8), static_cast<uint8_t>(vid)};
        std::vector<uint8_t> head(16 + afterTag.size());
        std::memcpy(head.data(), da, 6);
        std::memcpy(head.data() + 6, SOURCE_AND_TAG, sizeof SOURCE_AND_TAG);
        std::memcpy(head.data() + 16, afterTag.data(), afterTag.size());
        switchPktT *packet = Frame(head, bytes);
        packet->totalLength = bytes;
        switchPktInfo(packet)->port = Port(display);
        return packet;
    }
    // A frame as sent (from its destination address) received on the port,
    // with an FCS added.
    static void ReceiveFrame(uint32_t display, const std::vector<uint8_t> &frame)
    {
        std::vector<uint8_t> whole = frame;
        whole.resize(std::max<size_t>(frame.size(), 60) + 4, 0);
        switchPktT *packet = Frame(whole, static_cast<uint32_t>(whole.size()));
        packet->totalLength = packet->length;
        switchPktInfo(packet)->port = Port(display);
        vlanRxPkt(0, packet);
    }

    // Ports a and b cabled to each other.
    void Cable(uint32_t a, uint32_t b)
    {
        Carry();
        cable_[a] = b;
        cable_[b] = a;
    }
    // Takes what the unit sent: frames on cabled ports reach the far port,
    // the others are kept for Frames().
    void Carry()
    {
        for (uint32_t round = 0; round < 16; ++round) {
            const std::vector<sentT> sent = Sent();
            if (sent.empty())
                return;
            for (const sentT &s : sent) {
                if (auto cabled = cable_.find(s.display); cabled != cable_.end())
                    ReceiveFrame(cabled->second, s.frame);
                kept_.push_back(s);
            }
        }
        ADD_FAILURE() << "the ports never stopped sending";
    }
    // The frames the port sent since the last call.
    std::vector<std::vector<uint8_t>> Frames(uint32_t display)
    {
        Carry();
        std::vector<std::vector<uint8_t>> frames;
        std::vector<sentT> rest;
        for (sentT &s : kept_)
            (s.display == display ? frames.push_back(s.frame) : rest.push_back(s));
        kept_ = rest;
        return frames;
    }
    // Runs the clock for `ticks` of 100 ms, carrying what is sent.
    void Tick(uint32_t ticks)
    {
        for (uint32_t tick = 0; tick < ticks; ++tick) {
            Carry();
            monoAppTickState_g.uptimeTicks += UPTIME_PER_TICK;
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            do
                utlTimerProcess();
            while ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0);
            Carry();
        }
    }

    // The messages of a sent frame: the octets after the protocol identifier.
    static std::vector<uint8_t> Messages(const std::vector<uint8_t> &frame)
    {
        return frame.size() > GARP_PDU_HEADER ? std::vector<uint8_t>(frame.begin() + GARP_PDU_HEADER, frame.end())
                                              : std::vector<uint8_t>{};
    }

    garpApplicationT *app_ = nullptr;
    std::map<uint32_t, uint32_t> cable_;
    std::vector<sentT> kept_;
};
