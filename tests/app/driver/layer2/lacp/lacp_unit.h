// The LACP module on the in-process switch (board 255, 24 full-duplex
// ports up, LACP enabled), a sound LACPDU to start frames from, the 100 ms
// tick clock the test drives, and the far ends of the unit's ports: a cable
// to another unit port, or a link to a partner system the fixture plays.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lacp.h"
#include "lacpint.h"
#include "lacppktint.h"
#include "log.h"
#include "mono_app_int.h"
#include "switch_fixture.h"
#include "switrunk.h"
#include "sys.h"
#include "utltimerint.h"

// The full-duplex bit of a switch port's active mode word, and its link bit.
inline constexpr uint32_t MODE_FULL = 0x1000;
inline constexpr uint32_t MODE_LINK_UP = 0x40;
inline constexpr uint32_t MODE_CODE_MASK = 0xF000;
inline constexpr uint32_t MODE_CODE_SHIFT = 12;
inline constexpr uint8_t PARTNER_MAC[6] = {0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};
// Uptime units (10 ms) in one tick of the LACP timers' tick queue.
inline constexpr uint32_t UPTIME_PER_TICK = 10;
inline constexpr uint32_t TICKS_PER_SECOND = 10;

// One link of the partner system to a unit port. The partner answers as an
// LACP system does: it records what the unit's LACPDUs say of the unit,
// sends when the LACPDU it would send changed, and sends periodically (each
// second while the unit asks for short timeouts, else every 30 s) unless
// both ends are passive. In synchronization it collects and distributes
// once the unit is in synchronization too.
struct lacpPartnerLinkT {
    uint16_t number = 0;  // the partner's port number
    bool up = true;       // frames cross the link
    bool active = true;
    bool shortTimeout = true;
    bool synchronizes = true;
    std::vector<uint8_t> heard;  // the unit's last LACPDU, empty before the first
    std::vector<uint8_t> sent;   // the partner's last LACPDU
    uint32_t idle = 0;           // ticks since the partner last sent
};

class lacpUnitTest : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        // Full-duplex links: a half-duplex one keeps LACP off its port.
        for (uint32_t display = 1; display <= 24; ++display)
            switchPortGet(Port(display))->siModeAct |= MODE_FULL;
        logRecordedTake();
        lacpMainInitialise();
        lacpMainLacpEnable(SWITCH_CONSOLE);
        Console();
    }
    void TearDown() override
    {
        Carry();
        for (auto &[display, link] : partner_)
            link.up = false;
        switchFixture::TearDown();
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

    // ---------------------------------------------------------------- far ends

    // Ports a and b cabled to each other; what they sent before went nowhere.
    void Cable(uint32_t a, uint32_t b)
    {
        Carry();
        cable_[a] = b;
        cable_[b] = a;
    }
    // The partner's port `number` on unit port `display`; what the port sent
    // before went nowhere.
    lacpPartnerLinkT &Connect(uint32_t display, uint16_t number)
    {
        Carry();
        lacpPartnerLinkT &link = partner_[display];
        link.number = number;
        return link;
    }
    // The unit port's link goes down or comes up, as the chip layer reports it.
    static void Link(uint32_t display, bool up)
    {
        switchPortT *port = switchPortGet(Port(display));
        port->siModeAct = up ? port->siModeAct | MODE_LINK_UP : port->siModeAct & ~MODE_LINK_UP;
        lacpApiLinkUpDown(lacpInstanceOf(Port(display)), lacpPortNumberOf(Port(display)), up ? 1 : 0);
    }

    // The unit port's link, still up, runs at full or half duplex, as the
    // chip layer reports a renegotiated link (the mode word's speed and
    // duplex code, full duplex in its lowest bit).
    static void Duplex(uint32_t display, bool full)
    {
        switchPortT *port = switchPortGet(Port(display));
        port->siModeAct = full ? port->siModeAct | MODE_FULL : port->siModeAct & ~MODE_FULL;
        lacpApiLinkUpdateSpeed(lacpInstanceOf(Port(display)), lacpPortNumberOf(Port(display)),
                               (port->siModeAct & MODE_CODE_MASK) >> MODE_CODE_SHIFT);
    }

    // The partner's LACPDU on a link: its own port and state, and the unit
    // port as the unit last described it.
    static std::vector<uint8_t> PartnerPdu(const lacpPartnerLinkT &link)
    {
        std::vector<uint8_t> f = Pdu();
        f[LACP_OFF_ACTOR_PORT] = static_cast<uint8_t>(link.number >> 8);
        f[LACP_OFF_ACTOR_PORT + 1] = static_cast<uint8_t>(link.number);
        const bool unitSync =
            !link.heard.empty() && (link.heard[LACP_OFF_ACTOR_STATE] & LACP_BIT_SYNCHRONIZATION) != 0;
        uint8_t state = LACP_BIT_AGGREGATION;
        state |= link.active ? LACP_BIT_ACTIVITY : 0;
        state |= link.shortTimeout ? LACP_BIT_TIMEOUT : 0;
        if (link.synchronizes)
            state |= LACP_BIT_SYNCHRONIZATION | (unitSync ? LACP_BIT_COLLECTING | LACP_BIT_DISTRIBUTING : 0);
        f[LACP_OFF_ACTOR_STATE] = state;
        if (!link.heard.empty())
            std::memcpy(&f[LACP_OFF_PARTNER_SYS_PRI], &link.heard[LACP_OFF_ACTOR_SYS_PRI],
                        LACP_OFF_ACTOR_STATE + 1 - LACP_OFF_ACTOR_SYS_PRI);
        return f;
    }
    // Whether the partner sends at all: one end is active.
    static bool PartnerSends(const lacpPartnerLinkT &link)
    {
        return link.active || (!link.heard.empty() && (link.heard[LACP_OFF_ACTOR_STATE] & LACP_BIT_ACTIVITY) != 0);
    }
    void PartnerSend(lacpPartnerLinkT &link, uint32_t display)
    {
        link.sent = PartnerPdu(link);
        link.idle = 0;
        Receive(link.sent, LACP_PDU_SIZE, display);
    }

    // Takes what the unit sent, counts its LACPDUs by port and carries each
    // to the port's far end, with the answers, until nothing more is sent.
    void Carry()
    {
        for (uint32_t round = 0; round < 64; ++round) {
            const std::vector<sentT> sent = Sent();
            if (sent.empty())
                return;
            for (const sentT &s : sent) {
                if (s.frame.size() < LACP_PDU_SIZE || s.frame[LACP_OFF_ETHERTYPE] != 0x88 ||
                    s.frame[LACP_OFF_ETHERTYPE + 1] != 0x09)
                    continue;
                ++lacpdus_[s.display];
                if (auto cabled = cable_.find(s.display); cabled != cable_.end()) {
                    Receive(s.frame, LACP_PDU_SIZE, cabled->second);
                    continue;
                }
                auto linked = partner_.find(s.display);
                if (linked == partner_.end() || !linked->second.up)
                    continue;
                lacpPartnerLinkT &link = linked->second;
                link.heard = s.frame;
                if (PartnerSends(link) && PartnerPdu(link) != link.sent)
                    PartnerSend(link, s.display);
            }
        }
        ADD_FAILURE() << "the ports never stopped sending";
    }
    // Runs the clock for `ticks` of 100 ms: the uptime, the LACP timers and
    // the partner's periodic LACPDUs, with what the unit sends carried.
    void Tick(uint32_t ticks)
    {
        for (uint32_t tick = 0; tick < ticks; ++tick) {
            Carry();
            for (auto &[display, link] : partner_) {
                // Until it hears the unit, the partner assumes short timeouts.
                const bool fast = link.heard.empty() || (link.heard[LACP_OFF_ACTOR_STATE] & LACP_BIT_TIMEOUT) != 0;
                if (++link.idle >= (fast ? 1 : 30) * TICKS_PER_SECOND && link.up && PartnerSends(link))
                    PartnerSend(link, display);
            }
            monoAppTickState_g.uptimeTicks += UPTIME_PER_TICK;
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            do
                utlTimerProcess();
            while ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0);
            Carry();
        }
    }
    // LACPDUs the unit sent on the port since the last call.
    uint32_t Lacpdus(uint32_t display)
    {
        Carry();
        const uint32_t count = lacpdus_[display];
        lacpdus_[display] = 0;
        return count;
    }

    // ---------------------------------------------------------------- views

    static bool Collecting(uint32_t display) { return Record(display)->muxState == LACP_MUXM_COLLECTING_DISTRIBUTING; }
    // The trunk group that holds the port, or null.
    static switchTrunkT *Trunk(uint32_t display) { return switchPortGetTrunk(Port(display)); }
    // The texts of the log records made since the last call.
    static std::vector<std::string> Logs()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            texts.push_back(record.text);
        return texts;
    }

    std::map<uint32_t, uint32_t> cable_;
    std::map<uint32_t, lacpPartnerLinkT> partner_;
    std::map<uint32_t, uint32_t> lacpdus_;
};
