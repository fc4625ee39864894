// A port's speed and mode requests, bandwidth limit, rate conversion and
// MAU objects on the reference board over recording driver slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "mono_app_int.h"
#include "qos_port_unit.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "switch_unit.h"
#include "swmxportcfg.h"

namespace {

std::vector<uint32_t> modes_f;

int32_t slot33_f(switchInstanceT *, switchPortT *, uint32_t mode)
{
    modes_f.push_back(mode);
    return 0;
}

int32_t slot44_f(switchInstanceT *, switchPortT *, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

class PortPhy : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        swmxDriverFuncs_g.portSetMode = slot33_f;
        Boot(255);
        modes_f.clear();
        record_ = switchPortGet(2);
        ASSERT_NE(record_, nullptr);
    }
    switchPortT *record_ = nullptr;
};

TEST_F(PortPhy, AutonegotiationOnAGigabitPortAsksForCode5AndAgainChangesNothing)
{
    record_->gigCapable = 1;
    record_->siModeReq = 0x2000;
    switchWork_g = 0;
    switchPortSetSpeedMode(2, 1, 0, 0, 0);
    ASSERT_EQ(modes_f.size(), 1u);
    EXPECT_EQ(modes_f[0] & 0xF0FF, 0x5001u);
    EXPECT_NE(switchWork_g & SWITCH_WORK_PORT_RESET, 0u) << "the port reset pass applies it";
    switchPortSetSpeedMode(2, 1, 0, 0, 0);
    EXPECT_EQ(modes_f.size(), 1u);
    // Forced 100 Mbit/s full duplex with autonegotiation at that speed.
    switchPortSetSpeedMode(2, 0, SWITCH_SPEED_100, 2, 1);
    ASSERT_EQ(modes_f.size(), 2u);
    EXPECT_EQ(modes_f[1] & 0xF0FF, 0x3081u);
}

TEST_F(PortPhy, RequestsThePortCannotDoAreRefused)
{
    struct caseT {
        uint32_t capability, autoneg, speed, duplex, masterSlave, autoAtSpeed, mdi;
        const char *message;  // nullptr: accepted
    };
    const caseT cases[] = {
        {0x08, 0, SWITCH_SPEED_100, 2, 0, 0, 0, nullptr},
        {0x08, 0, SWITCH_SPEED_1000, 2, 0, 0, 0, "Port 3 cannot be set to the specified speed or duplex mode"},
        {0x08, 1, 0, 0, 0, 0, 0, "Port 3 cannot be set to the specified speed or duplex mode"},
        {0x808, 1, SWITCH_SPEED_10, 1, 0, 1, 0, "Port 3 cannot be set to the specified speed or duplex mode"},
        {0x808, 1, 0, 0, 0, 0, 0, nullptr},
        {0x80008, 0, 0, 0, 3, 0, 0, "Port 3 does not support or can not be set to the specified master/slave mode"},
        {0x180008, 0, 0, 0, 3, 0, 0, nullptr},
        {0x08, 0, 0, 0, 0, 0, 1, "Auto MDI/MDI-X is not able to be controlled for this port"},
    };
    for (const caseT &c : cases) {
        record_->capability = c.capability;
        const uint32_t ok =
            switchPortCheckSpeedModeRequest(2, SWITCH_CONSOLE, c.autoneg, c.speed, c.duplex, c.masterSlave,
                                            c.autoAtSpeed, c.mdi);
        const std::string text = Console();
        if (c.message == nullptr) {
            EXPECT_EQ(ok, 1u) << text;
            EXPECT_EQ(text, "");
        } else {
            EXPECT_EQ(ok, 0u) << c.message;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
    record_->cfgSpeed = SWITCH_SPEED_10000;
    record_->cfgDuplex = 2;
    record_->capability = 0xFF;
    EXPECT_EQ(switchPortIsCapableOfConfigSpeedDuplex(record_), 0u);
}

TEST_F(PortPhy, AutomaticMdiNeedsAutonegotiation)
{
    record_->capability = 0x1000000;
    record_->debugHandle = SWITCH_CONSOLE;
    record_->siModeReq = 0x3000;
    EXPECT_EQ(switchPortSetAutoMdi(2, 1, 1), 0u);
    EXPECT_NE(Console().find("Auto MDI/MDI-X can not be enabled when speed/duplex is forced"), std::string::npos);
    record_->siModeReq |= 0x1;
    EXPECT_EQ(switchPortSetAutoMdi(2, 1, 1), 1u);
    EXPECT_EQ(modes_f.back() & 0x800, 0x800u);
    EXPECT_EQ(switchPortSetAutoMdi(2, 1, 1), 0u);
    EXPECT_NE(Console().find("Auto MDI/MDI-X already enabled"), std::string::npos);
}

TEST_F(PortPhy, BandwidthOfATrunkMemberOrWithoutTheDriverOperationIsRefused)
{
    record_->trunkMember = 1;
    EXPECT_EQ(switchPortSetMaxBandwidth(2, SWITCH_CONSOLE, 1000, 0), SWITCH_ERR_GENERAL);
    EXPECT_NE(Console().find("Port 3 is in a trunk group; cannot set maximum bandwidth"), std::string::npos);
    record_->trunkMember = 0;
    EXPECT_EQ(switchPortSetMaxBandwidth(2, SWITCH_CONSOLE, 1000, 0), -197);
    EXPECT_NE(Console().find("Port Bandwidth Limiting unavailable on this product"), std::string::npos);
    void *slots[SWITCH_DRIVER_SLOTS];
    std::memcpy(slots, &record_->switchInstPt->rtn, sizeof slots);
    slots[44] = reinterpret_cast<void *>(slot44_f);
    std::memcpy(&record_->switchInstPt->rtn, slots, sizeof slots);
    EXPECT_EQ(switchPortSetMaxBandwidth(2, SWITCH_CONSOLE, 1000, 0), 0);
    EXPECT_EQ(switchPortSetMaxBandwidth(99, SWITCH_CONSOLE, 1000, 0), SWITCH_ERR_NO_PORT);
}

TEST_F(PortPhy, TheRateIsClampedToTheLineRate)
{
    struct caseT {
        uint32_t code;
        uint32_t rate;
        int32_t result;
        uint32_t clamped;
    };
    const caseT cases[] = {{0, 5000000, 0, 1000000},  {3, 500, 0, 500},           {5, 2000000, 0, 1000000},
                           {6, 20000000, 0, 10000000}, {7, 9000000, 0, 9000000}, {8, 100, -200, 0}};
    for (const caseT &c : cases) {
        record_->siModeAct = c.code << 12;
        uint32_t clamped = 0;
        EXPECT_EQ(swmxPortRateLimitConvert(record_, c.rate, &clamped), c.result) << c.code;
        EXPECT_EQ(clamped, c.clamped) << c.code;
    }
    uint32_t clamped = 0;
    EXPECT_EQ(switchPortRateConvert(99, 1, &clamped), -200);
}

TEST_F(PortPhy, ASlowerPortOfAPolicyWarnsAtMostOncePer400Ticks)
{
    record_->maxSpeedClass = SWITCH_SPEED_1000;
    const uint32_t start = monoAppTickState_g.uptimeTicks;
    monoAppTickState_g.uptimeTicks = 10000;
    record_->timeStamp = 0;
    const std::string warning = "Port 3 is operating at less than its maximum speed:\r\nthis may affect QoS policy 7";
    switchPortBandwidthLimitCheck(record_, SWITCH_SPEED_100, 1);
    EXPECT_EQ(Console().find("less than its maximum"), std::string::npos) << "no policy, no warning";
    ASSERT_EQ(qosUnitPortPolicySet(2, 7), 1u);
    struct caseT {
        uint32_t tick;
        uint32_t speed;
        bool warned;
    };
    const caseT cases[] = {{10000, SWITCH_SPEED_100, true},  {10399, SWITCH_SPEED_100, false},
                           {10400, SWITCH_SPEED_1000, false}, {10400, SWITCH_SPEED_10, true},
                           {10500, SWITCH_SPEED_10, false}};
    for (const caseT &c : cases) {
        monoAppTickState_g.uptimeTicks = c.tick;
        switchPortBandwidthLimitCheck(record_, c.speed, 1);
        const std::string text = Console();
        EXPECT_EQ(text.find(warning) != std::string::npos, c.warned) << c.tick << " " << c.speed << " " << text;
    }
    qosUnitPortPolicySet(2, QOS_NONE);
    qosPolicyDestroyAll();
    monoAppTickState_g.uptimeTicks = start;
}

TEST_F(PortPhy, MauTypesFollowTheLinkAndTheJack)
{
    ifRecordT *entry = record_->ifEntry;
    ASSERT_NE(entry, nullptr);
    entry->mau.present = 1;
    record_->autoneg = 1;
    struct caseT {
        uint32_t jack, code;
        bool up;
        uint32_t type, status;
    };
    const caseT cases[] = {{2, 5, true, 30, 3}, {8, 5, true, 26, 3}, {2, 0, true, 10, 3},
                           {12, 0, true, 12, 3}, {2, 5, false, 0, 4}};
    for (const caseT &c : cases) {
        entry->mau.jackType = c.jack;
        entry->ifOperStatus = c.up ? IF_STATUS_UP : IF_STATUS_DOWN;
        record_->siModeAct = c.code << 12 | (c.up ? 0x40 : 0);
        switchPortUpdateMauType(record_);
        EXPECT_EQ(entry->mau.type, c.type) << c.jack << " " << c.code;
        EXPECT_EQ(entry->mau.status, c.status);
    }
    record_->autoneg = 0;
    record_->cfgSpeed = SWITCH_SPEED_100;
    record_->cfgDuplex = 2;
    entry->mau.jackType = 2;
    switchPortSetMauDefaultType(record_);
    EXPECT_EQ(entry->mau.defaultType, 16u);
}

}  // namespace

namespace {

TEST_F(PortPhy, CountersByNumberComeFromTheBanksAndTheInterface)
{
    for (uint32_t n = 0; n < 24; ++n)
        record_->counters[n] = 100 + n;  // first bank 100-111, second bank 112-123
    ifRecordT *entry = record_->ifEntry;
    ASSERT_NE(entry, nullptr);
    entry->ifInOctets = 1000;
    entry->ifOutOctets = 24;
    entry->ifInUcastPkts = 1;
    entry->ifInNUcastPkts = 2;
    entry->ifOutUcastPkts = 4;
    entry->ifOutNUcastPkts = 8;
    entry->ifInErrors = 16;
    struct caseT {
        uint32_t id;
        uint32_t ok;
        uint32_t value;
    };
    const caseT cases[] = {{0, 0, 0},         {1, 1, 112},       {2, 1, 1024},      {3, 1, 31},
                           {6, 1, 100 + 101}, {7, 1, 113},       {10, 1, 116},      {11, 1, 102 + 103},
                           {12, 1, 118},      {17, 1, 123},      {18, 0, 0}};
    for (const caseT &c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(switchPortCounterGet(2, c.id, &value), c.ok) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
    const caseT ifCases[] = {{1, 1, entry->ifIndex}, {20101, 1, entry->ifIndex}, {20102, 1, 100}, {20111, 1, 109},
                             {20113, 1, 110},        {20116, 1, 111},            {20112, 0, 0},   {5, 0, 0}};
    for (const caseT &c : ifCases) {
        uint32_t value = 0;
        EXPECT_EQ(switchPortIfCounterGet(2, &value, c.id), c.ok) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
    uint32_t duplex = 0;
    record_->siModeAct &= ~0x40U;
    EXPECT_EQ(switchPortIfCounterGet(2, &duplex, 4), 1u);
    EXPECT_EQ(duplex, 3u) << "link down";
}

}  // namespace
